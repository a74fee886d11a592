#pragma once
// The kit's clock and frame-rate keeper: the render and logic rates the update loop paces
// itself by, frame counts and rates, time since the start, and micro-benchmarks that time
// pieces of the application's own code.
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

    bool init(eTimerState state);
    // Render rate up to 500, logic rate up to 20000 frames per second; 0 is unlimited.
    bool setRate(uint16_t render, uint16_t logic);
    int getRFR() const;
    int getLFR() const;
    unsigned getCurrentRFR() const;
    unsigned getCurrentLFR() const;
    float getAverageRFR() const;
    float getAverageLFR() const;
    unsigned getRenderFrames() const;
    unsigned getLogicFrames() const;
    uint64_t getTicks() const;
    uint64_t getTicksNow() const;
    float getTime() const;
    uint64_t getHiResTime() const;

    // Micro-benchmarks, used from one thread. Ids start at 1 and are never reused.
    // Creates a benchmark with room for `reserve` samples (a negative count reserves none).
    // A latency benchmark's unit must be "ns"; a throughput unit names the work ("ops").
    // Returns the new id, the id of an existing benchmark of that name (nothing is created),
    // -511 for an unknown metric, -510 for an empty unit or a latency unit other than "ns",
    // -1535 when it cannot be allocated.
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
