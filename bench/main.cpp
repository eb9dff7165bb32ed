/*
 * Runs the registered benchmarks, reporting in microseconds, and exits with 1 on an unknown flag.
 */
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::SetDefaultTimeUnit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
