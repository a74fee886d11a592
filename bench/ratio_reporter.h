#pragma once
// A console reporter that keeps each benchmark's real time per iteration by function name, so
// a program can close its run with the kit / peer ratio.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Of a repeated benchmark's aggregates only the mean is a time per iteration; the
            // spreads that follow it (standard deviation, coefficient of variation) are not.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
            if (!run.error_occurred && run.iterations > 0) seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};
