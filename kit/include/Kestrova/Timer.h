#pragma once
// The kit's clock and frame-rate keeper: the render and logic rates the update loop paces
// itself by, frame counts and rates, time since the start, and micro-benchmarks that time
// pieces of the application's own code. Main::update keeps no pace until init has run: the
// rate getters answer -1 and the counters 0 before it.
#include <Kestrova/Base.h>

#include <cstdint>
#include <vector>

namespace Kestrova {

enum eTimerState : int {
    TS_START = 0,    // start afresh, both rates back to unlimited
    TS_RESTART = 1,  // restart the counters, keep the rates; only once started
};

class KESTROVA_API Timer : public Base {
public:
    enum eBenchMetric : int {
        BM_LATENCY = 0,     // how long one run takes, in nanoseconds: lower is better
        BM_THROUGHPUT = 1,  // work per second of a run: higher is better
    };

    // Statistics of a benchmark's samples; min is reported as "Fastest", max as "Slowest".
    struct Stats {
        double min = 0.0;
        double max = 0.0;
        double range = 0.0;
        double mean = 0.0;
        double median = 0.0;
        double variance = 0.0;  // of a sample (divided by n - 1)
        double stdDev = 0.0;
        uint64_t runs = 0;
    };

    Timer();
    ~Timer() override;
    bool info(int key) override;

    // Starts the clock (TS_START) or restarts its counters (TS_RESTART; false before a start).
    bool init(eTimerState state);
    // Frames drawn per second (up to 500) and logic ticks per second (up to 20000); 0 leaves
    // that one unlimited. With a logic rate, Main::update runs fixed ticks of 1 / rate seconds.
    // Larger rates are cut to those limits. False only before init.
    bool setRate(uint16_t render, uint16_t logic);
    // The rates asked for: render (RFR) and logic (LFR); -1 before init.
    int getRFR() const;
    int getLFR() const;
    // Frames and ticks counted in the last whole second.
    unsigned getCurrentRFR() const;
    unsigned getCurrentLFR() const;
    // Averages since the start; -1 before init.
    float getAverageRFR() const;
    float getAverageLFR() const;
    // Frames and ticks since the start.
    unsigned getRenderFrames() const;
    unsigned getLogicFrames() const;
    // Milliseconds from the start to the last loop cycle; getTicksNow: to now.
    uint64_t getTicks() const;
    uint64_t getTicksNow() const;
    // getTicks in seconds; -1 before init.
    float getTime() const;
    // Nanoseconds of a monotonic clock, for measuring.
    uint64_t getHiResTime() const;

    // Micro-benchmarks, used from one thread. Ids start at 1 and are never reused.
    // Creates a benchmark with room for `reserve` samples (a negative count reserves none).
    // A latency benchmark's unit must be "ns"; a throughput unit names the work ("ops").
    // Returns the new id, the id of an existing benchmark of that name (nothing is created),
    // EC_BAD_ARGUMENT for an unknown metric, EC_BAD_ARGUMENT_2 for an empty unit or a latency
    // unit other than "ns", EC_OUT_OF_MEMORY when it cannot be allocated.
    int benchCreate(const string& name, int reserve, const string& unit, eBenchMetric metric);
    // Opens a run (an open run restarts). False for an unknown id.
    bool benchStart(int id);
    // Closes the open run and adds one sample: the elapsed nanoseconds for latency, `work`
    // per elapsed second for throughput. False for an unknown id or when no run is open.
    bool benchStop(int id, uint64_t work = 1);
    // Recomputes the statistics into `out`. False for an unknown id or no samples.
    bool benchStats(int id, Stats& out);
    // Closes one benchmark, or every one for -1. False for an unknown id.
    bool benchClose(int id);
    // Writes the benchmark's statistics to the default log. False for an unknown id.
    bool benchInfo(int id);
    // Writes an HTML page comparing the benchmarks (the first is the baseline) to
    // "Microbench_<title>_<date>_<time>.html" in the current directory. False when no id
    // names a benchmark or the file cannot be written; unknown ids are skipped with a warning.
    bool benchInfoEx(const vector<int>& ids, const string& title);
    bool benchInfoEx(int id, const string& title);

    class PIMPL;
};

}  // namespace Kestrova
