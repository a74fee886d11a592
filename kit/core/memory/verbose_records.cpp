#include "core/memory/verbose_records.h"

#include <Kestrova/Memory.h>

#include <bit>
#include <mutex>
#include <new>

#include "core/framework/spin_lock.h"
#include "core/memory/memory_csv_files.h"
#include "core/tool/whole_file_write.h"

namespace Kestrova::Accounting {
namespace {

constexpr int kShortestInterval = 1;
constexpr int kLongestInterval = 30000;

// Guards the records, the interval and the time of the last sample.
constinit SpinLock verboseLock;
constinit int sampleIntervalMs = 500;
constinit uint32_t lastSampleMs = 0;  // 0 until the first period ends

// On the C runtime's heap and never destroyed, like the allocation map.
VerboseRecordMap& records() {
    static VerboseRecordMap* const map = new VerboseRecordMap;
    return *map;
}

// The sampling time is shared by all modules, but only the module at hand gets new samples.
void recordEvolution(VerboseRecord& record, int64_t delta, bool allocation, uint32_t now) {
    std::vector<int64_t>& samples = record.samples;
    const uint32_t interval = uint32_t(sampleIntervalMs);
    if (lastSampleMs + interval < now) {
        const uint32_t periods = lastSampleMs == 0 ? 1 : (now - lastSampleMs) / interval;
        samples.push_back(delta);
        samples.insert(samples.end(), periods - 1, 0);
        lastSampleMs = now;
    } else if (!samples.empty()) {
        samples.back() += delta;
    } else if (allocation) {
        samples.push_back(delta);
    }
}

}  // namespace

unsigned histogramBucketOf(size_t size) {
    if (size <= 8) return 0;
    if (size > (size_t(4) << 20)) return 20;
    return unsigned(std::bit_width(size - 1)) - 3;
}

void recordVerboseAlloc(unsigned module, size_t size) {
    const uint32_t now = CMem::elapsedMs();
    std::lock_guard guard(verboseLock);
    try {
        VerboseRecord& record = records()[module];
        ++record.buckets[histogramBucketOf(size)];
        recordEvolution(record, int64_t(size), true, now);
    } catch (const std::bad_alloc&) {
        // A sample that finds no memory is left out of the evolution.
    }
}

void recordVerboseFree(unsigned module, size_t size) {
    const uint32_t now = CMem::elapsedMs();
    std::lock_guard guard(verboseLock);
    try {
        recordEvolution(records()[module], -int64_t(size), false, now);
    } catch (const std::bad_alloc&) {
    }
}

void setSampleInterval(int milliseconds) {
    if (milliseconds < kShortestInterval) milliseconds = kShortestInterval;
    if (milliseconds > kLongestInterval) milliseconds = kLongestInterval;
    std::lock_guard guard(verboseLock);
    sampleIntervalMs = milliseconds;
}

bool anyVerboseRecord() {
    std::lock_guard guard(verboseLock);
    return !records().empty();
}

void writeVerboseFiles() {
    std::string evolution, histogram;
    {
        std::lock_guard guard(verboseLock);
        evolution = evolutionText(records(), sampleIntervalMs);
        histogram = histogramText(records());
    }
    // Writing allocates from the kit, which records under the lock: it must be free by now.
    writeFileWhole("CMem-Evolution.csv", evolution.data(), evolution.size());
    writeFileWhole("CMem-Histogram.csv", histogram.data(), histogram.size());
}

}  // namespace Kestrova::Accounting

namespace Kestrova::CMem {

void setVerboseSampleInterval(int ms) { Accounting::setSampleInterval(ms); }

}  // namespace Kestrova::CMem
