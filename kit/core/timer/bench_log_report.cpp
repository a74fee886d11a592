// A micro-benchmark's statistics written to the default log.
#include <Kestrova/Timer.h>

#include "core/log/default_log.h"
#include "core/timer/timer_pimpl.h"

namespace Kestrova {

// The result tells whether the id exists, not whether anything was logged: without a default log
// it is still true.
bool Timer::benchInfo(int id) {
    MicroBenchmark* bench = partOf<PIMPL>(*this).findBench(id);
    if (!bench) return false;
    Log* log = defaultLog();
    if (!log) return true;
    // Computes the statistics if that has never happened. Otherwise the stored ones are shown,
    // while the number of runs above them is the current sample count.
    const Stats& stats = reportedBenchStats(*bench);
    log->msg(LL_INFO, "- Bench id %#3x '%s' with %d runs:\n", static_cast<unsigned>(id), bench->name.c_str(),
             static_cast<int>(bench->samples.size()));
    // Indents the two lines of figures under the heading; the popIndent below must stay paired
    // with it, or later log lines would remain shifted.
    log->pushIndent(2);
    log->msg(LL_INFO, "Average %s - Fastest %s - Slowest %s\n", benchValueText(stats.mean, *bench).c_str(),
             benchValueText(stats.min, *bench).c_str(), benchValueText(stats.max, *bench).c_str());
    // The variance has its own formatter because its unit is squared.
    log->msg(LL_INFO, "Median %s - Range %s - StdDev %s - Variance %s\n", benchValueText(stats.median, *bench).c_str(),
             benchValueText(stats.range, *bench).c_str(), benchValueText(stats.stdDev, *bench).c_str(),
             benchVarianceText(stats.variance, *bench).c_str());
    log->popIndent();
    return true;
}

}  // namespace Kestrova
