// Listing the running applications with many extra processes of the user: one call of
// RunningApplications::list() on a worker thread, as the poll and the running-applications view
// make it, with 500 extra `sleep` processes started by argument vector (and ended afterwards).
#include "platform/desktop/RunningApplications.h"

#include <benchmark/benchmark.h>

#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <csignal>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Starts `count` children "sleep 600" without a shell; ends and reaps them on destruction.
class Sleepers {
public:
    explicit Sleepers(int count)
    {
        char program[] = "sleep";
        char duration[] = "600";
        char* argv[] = { program, duration, nullptr };
        for (int i = 0; i < count; ++i) {
            pid_t pid = 0;
            if (::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) == 0)
                m_pids.push_back(pid);
        }
    }
    ~Sleepers()
    {
        for (pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }
    size_t size() const { return m_pids.size(); }

private:
    std::vector<pid_t> m_pids;
};

double threadCpuSeconds()
{
    timespec ts {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_ListRunningApplications(benchmark::State& state)
{
    Sleepers sleepers(int(state.range(0)));
    if (sleepers.size() != size_t(state.range(0))) {
        state.SkipWithError("could not start the extra processes");
        return;
    }
    platform::RunningApplications::list(); // reads the applications folders once, as the first poll does
    qsizetype found = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double seconds = QtConcurrent::run([&found, &cpuSeconds] {
                                   const auto start = std::chrono::steady_clock::now();
                                   const double cpuStart = threadCpuSeconds();
                                   found = platform::RunningApplications::list().size();
                                   cpuSeconds += threadCpuSeconds() - cpuStart;
                                   return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                                       .count();
                               }).result();
        state.SetIterationTime(seconds);
    }
    state.counters["extra_processes"] = double(sleepers.size());
    state.counters["applications"] = double(found);
    // The worker's own CPU time per listing: the figure to read on a machine busy with other work.
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_ListRunningApplications)->Arg(0)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);
