// Reading a hive whose one key holds many values, beside splitting the same
// text into lines in the same run, at 2,000 and 20,000 values: a reading
// that is linear in the values costs the same per value at both sizes.
#include "bench/RecordingReporter.h"

#include "platform/kernel/RegistryHive.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

std::string hiveText(int64_t values) {
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Big]\n";
    for (int64_t i = 0; i < values; ++i)
        text += "\"Value" + std::to_string(i) + "\"=\"" + std::to_string(i) + "\"\n";
    return text;
}

void BM_SplitLines(benchmark::State& state) {
    const std::string text = hiveText(state.range(0));
    for (auto _ : state) {
        std::stringstream lines(text);
        std::string line;
        int64_t count = 0;
        while (std::getline(lines, line))
            count += static_cast<int64_t>(line.size());
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseHive(benchmark::State& state) {
    const std::string text = hiveText(state.range(0));
    RegistryHive hive("HKEY_CURRENT_USER");
    for (auto _ : state)
        benchmark::DoNotOptimize(hive.parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SplitLines)->Arg(2000)->Arg(20000);
BENCHMARK(BM_ParseHive)->Arg(2000)->Arg(20000);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto seconds = [&](const char* name) { return reporter.realSeconds[name]; };
    const double small = seconds("BM_ParseHive/2000"), large = seconds("BM_ParseHive/20000");
    const double split = seconds("BM_SplitLines/20000");
    if (small > 0 && large > 0 && split > 0) {
        std::printf(
            "reading a key of 20,000 values, per value, over 2,000 values (goal about 1): %.3g\n",
            large / 10 / small);
        std::printf("reading 20,000 values over splitting their text into lines: %.3g\n",
                    large / split);
    }
    benchmark::Shutdown();
    return 0;
}
