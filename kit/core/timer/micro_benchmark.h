#pragma once
// One micro-benchmark of the timer: its samples and the statistics computed from them.
#include <Kestrova/Timer.h>

namespace Kestrova {

struct MicroBenchmark {
    string name;
    string unit;
    Timer::eBenchMetric metric = Timer::BM_LATENCY;
    uint64_t runStartNs = 0;
    bool runOpen = false;
    vector<double> samples;
    Timer::Stats stats;
};

// Sorts the samples in place and recomputes every statistic. Needs at least one sample.
void computeBenchStats(MicroBenchmark& bench);

// The statistics as the last report or benchStats left them, computed once if never.
const Timer::Stats& reportedBenchStats(MicroBenchmark& bench);

// A value as the reports write it: latency as "%.6f ns", throughput scaled to K or M.
string benchValueText(double value, const MicroBenchmark& bench);
// A variance as the reports write it: "%.6f (unit)^2".
string benchVarianceText(double variance, const MicroBenchmark& bench);

const char* benchMetricWord(Timer::eBenchMetric metric);

}  // namespace Kestrova
