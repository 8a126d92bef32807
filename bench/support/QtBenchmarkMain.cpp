// main() of the benchmarks that need widgets: an offscreen QApplication around Google
// Benchmark's runner. Linked into every bench_*.cpp that does not define BENCHMARK_MAIN. The
// application object times each event it delivers (MainThreadWatch.h).
#include "MainThreadWatch.h"

#include "platform/core/Clock.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

double longest = 0;
int depth = 0;
std::function<void()> afterEachEvent;

class WatchedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth > 0)
            return QApplication::notify(receiver, event);
        ++depth;
        const double start = platform::Clock::now();
        const bool result = QApplication::notify(receiver, event);
        longest = std::max(longest, platform::Clock::now() - start);
        --depth;
        if (afterEachEvent)
            afterEachEvent();
        return result;
    }
};

} // namespace

namespace benchsupport {

void resetLongestEvent()
{
    longest = 0;
}

double longestEventSeconds()
{
    return longest;
}

void noteMainThreadWork(double seconds)
{
    longest = std::max(longest, seconds);
}

void setAfterEachEvent(std::function<void()> check)
{
    afterEachEvent = std::move(check);
}

} // namespace benchsupport

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WatchedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
