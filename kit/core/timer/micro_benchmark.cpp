// Statistics of micro-benchmark samples and the texts the reports write them with.
#include "core/timer/micro_benchmark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Kestrova {

namespace {

static_assert(sizeof(Timer::Stats) == 64, "Stats is 64 bytes");

// Kahan's compensated sum, so thousands of nearly equal samples keep their low digits.
template <typename Term>
double compensatedSum(const vector<double>& samples, Term term) {
    // Example: a sum of 1e16 plus 1.0 rounds back to 1e16 and leaves a carry of -1. The next 1.0
    // then becomes 2.0 and reaches the sum, giving 1e16 + 2, where plain addition would have
    // stayed at 1e16.
    double sum = 0.0;
    double carry = 0.0;
    for (double sample : samples) {
        const double y = term(sample) - carry;
        const double t = sum + y;
        // Algebraically zero, but in floating point it is the rounding error of the addition
        // above. The parentheses must stay, and compiler options that reorder floating-point
        // arithmetic would remove the correction.
        carry = (t - sum) - y;
        sum = t;
    }
    return sum;
}

// The format must take a double and then a string. The result is cut at 127 characters, so a very
// long unit is shortened.
string formatted(const char* format, double value, const char* unit) {
    char text[128];
    std::snprintf(text, sizeof(text), format, value, unit);
    return string(text);
}

}  // namespace

// Samples 4, 1, 3, 2 are sorted to 1, 2, 3, 4. Mean and median are both 2.5, the variance is 5 /
// 3, about 1.666667, and the standard deviation is about 1.290994.
void computeBenchStats(MicroBenchmark& bench) {
    vector<double>& samples = bench.samples;
    // Minimum, maximum and median are read by position, so the sort has to come first. The order
    // in which the samples were recorded is lost.
    std::sort(samples.begin(), samples.end());
    Timer::Stats& stats = bench.stats;
    const size_t n = samples.size();
    stats.min = samples.front();
    stats.max = samples.back();
    stats.range = stats.max - stats.min;
    stats.runs = n;
    // A single sample has no spread, and the divisor n - 1 below would be zero.
    if (n == 1) {
        stats.mean = stats.median = samples.front();
        stats.variance = 0.0;
    } else {
        stats.mean = compensatedSum(samples, [](double s) { return s; }) / static_cast<double>(n);
        // An odd count has a middle sample; an even count takes the mean of the two around the
        // middle.
        stats.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
        const double mean = stats.mean;
        // Dividing by n - 1 gives the sample variance, an estimate from a limited number of runs.
        stats.variance = compensatedSum(samples, [mean](double s) { return (s - mean) * (s - mean); }) /
                         static_cast<double>(n - 1);
    }
    stats.stdDev = std::sqrt(stats.variance);
}

const Timer::Stats& reportedBenchStats(MicroBenchmark& bench) {
    // A run count of 0 means the statistics were never computed. Samples added after a computation
    // do not trigger a new one here, and without samples the stored values are returned as they
    // are.
    if (bench.stats.runs == 0 && !bench.samples.empty()) computeBenchStats(bench);
    return bench.stats;
}

// Latency is never scaled. Throughput puts the prefix directly before the unit: 2500000 with the
// unit "op/s" gives "2.50 Mop/s", and 1500 gives "1.50 Kop/s".
string benchValueText(double value, const MicroBenchmark& bench) {
    const char* unit = bench.unit.c_str();
    if (bench.metric == Timer::BM_LATENCY) return formatted("%.6f %s", value, unit);
    if (value >= 1000000.0) return formatted("%.2f M%s", value / 1000000.0, unit);
    if (value >= 1000.0) return formatted("%.2f K%s", value / 1000.0, unit);
    return formatted("%.2f %s", value, unit);
}

string benchVarianceText(double variance, const MicroBenchmark& bench) {
    return formatted("%.6f (%s)^2", variance, bench.unit.c_str());
}

// Anything other than BM_THROUGHPUT reads as latency.
const char* benchMetricWord(Timer::eBenchMetric metric) {
    return metric == Timer::BM_THROUGHPUT ? "throughput" : "latency";
}

}  // namespace Kestrova
