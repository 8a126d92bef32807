// What opening the Browser menu costs for its "Open With" list: asking whether the handlers
// changed (the stamp of the applications folders and mimeapps.list files), which every opening
// does, against reading them again (every desktop entry of the machine), which an opening does
// only after a change. Run on this machine's own folders.
#include "kit/Utility.h"
#include "platform/desktop/MimeApps.h"

#include <benchmark/benchmark.h>

namespace {

void BM_OpenWithUnchanged(benchmark::State& state)
{
    qsizetype size = 0;
    for (auto _ : state)
        size = platform::MimeApps::sourcesStamp().size();
    state.counters["stamp_bytes"] = double(size);
}

void BM_OpenWithReadAgain(benchmark::State& state)
{
    qsizetype handlers = 0;
    for (auto _ : state)
        handlers = Utility::urlSchemeHandlers(QStringLiteral("http")).size();
    state.counters["handlers"] = double(handlers);
}

} // namespace

BENCHMARK(BM_OpenWithUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenWithReadAgain)->Unit(benchmark::kMillisecond);
