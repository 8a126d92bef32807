// main() of the benchmarks that need widgets: an offscreen QApplication around Google
// Benchmark's runner. Linked into every bench_*.cpp that does not define BENCHMARK_MAIN.
#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
