// The timer's micro-benchmarks: creation, runs, samples and statistics.
#include <Kestrova/Timer.h>

#include <new>

#include "core/timer/clock.h"
#include "core/timer/timer_pimpl.h"

namespace Kestrova {

// The pointer aims into the map's own entry. Adding or closing other benchmarks leaves it valid;
// closing this one makes it dangle.
MicroBenchmark* Timer::PIMPL::findBench(int id) {
    auto found = benches.find(id);
    return found == benches.end() ? nullptr : &found->second;
}

int Timer::benchCreate(const string& name, int reserve, const string& unit, eBenchMetric metric) {
    if (metric != BM_LATENCY && metric != BM_THROUGHPUT) return EC_BAD_ARGUMENT;
    // Latency samples are nanoseconds, so any other unit would mislabel every report.
    if (unit.empty() || (metric == BM_LATENCY && unit != "ns")) return EC_BAD_ARGUMENT_2;
    PIMPL& part = partOf<PIMPL>(*this);
    // A known name gives back its existing id, and the second call's metric, unit and reserve
    // change nothing, though a bad metric or unit has already been refused above.
    if (auto existing = part.benchIds.find(name); existing != part.benchIds.end()) return existing->second;
    try {
        MicroBenchmark bench;
        bench.name = name;
        bench.unit = unit;
        bench.metric = metric;
        if (reserve > 0) bench.samples.reserve(static_cast<size_t>(reserve));
        // Closing benchmarks does not lower the counter, so an old id is not handed out again:
        // once 1 and 2 are closed, the next is 3.
        const int id = part.nextBenchId;
        part.benches.emplace(id, std::move(bench));
        part.benchIds.emplace(name, id);
        ++part.nextBenchId;
        return id;
    } catch (const std::bad_alloc&) {
        return EC_OUT_OF_MEMORY;
    }
}

bool Timer::benchStart(int id) {
    MicroBenchmark* bench = partOf<PIMPL>(*this).findBench(id);
    if (!bench) return false;
    bench->runOpen = true;
    // Read last, so that the look-up stays out of the measured time. Starting again without a stop
    // discards the earlier start.
    bench->runStartNs = Clock::nowNs();
    return true;
}

bool Timer::benchStop(int id, uint64_t work) {
    // The counter is read before the look-up, so the look-up is not measured.
    const uint64_t nowNs = Clock::nowNs();
    MicroBenchmark* bench = partOf<PIMPL>(*this).findBench(id);
    if (!bench || !bench->runOpen) return false;
    bench->runOpen = false;
    const double elapsedNs = static_cast<double>(nowNs - bench->runStartNs);
    if (bench->metric == BM_LATENCY) {
        bench->samples.push_back(elapsedNs);
    } else {
        // The time is held at one microsecond or more, which rules out a division by zero. Work of
        // 500 in 200 ns counts as 500 / 0.000001 = 5e8 per second, not 2.5e9.
        const double seconds = elapsedNs / 1e9 < 0.000001 ? 0.000001 : elapsedNs / 1e9;
        bench->samples.push_back(static_cast<double>(work) / seconds);
    }
    return true;
}

bool Timer::benchStats(int id, Stats& out) {
    MicroBenchmark* bench = partOf<PIMPL>(*this).findBench(id);
    if (!bench || bench->samples.empty()) return false;
    // Statistics are worked out on request, from the samples gathered so far. Without samples the
    // call has already failed and left `out` as it was.
    computeBenchStats(*bench);
    out = bench->stats;
    return true;
}

bool Timer::benchClose(int id) {
    PIMPL& part = partOf<PIMPL>(*this);
    if (id == -1) {
        part.benches.clear();
        part.benchIds.clear();
        return true;
    }
    MicroBenchmark* bench = part.findBench(id);
    if (!bench) return false;
    // The name must go first: `bench` points into the entry that the next line destroys.
    part.benchIds.erase(bench->name);
    part.benches.erase(id);
    return true;
}

bool Timer::benchInfoEx(int id, const string& title) { return benchInfoEx(vector<int>{id}, title); }

}  // namespace Kestrova
