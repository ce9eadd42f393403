// The console reporter of every benchmark program, which also keeps each
// benchmark's real and processor time per iteration, in seconds, so the
// program can print its ratios to the baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            realSeconds[run.benchmark_name()] = run.GetAdjustedRealTime() / unit;
            cpuSeconds[run.benchmark_name()] = run.GetAdjustedCPUTime() / unit;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> realSeconds;
    std::map<std::string, double> cpuSeconds;
};
