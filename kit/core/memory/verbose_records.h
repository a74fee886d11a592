#pragma once
// The verbose level's records per module: a histogram of requested sizes and the evolution of
// the module's bytes, one sample per sampling period.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Kestrova::Accounting {

inline constexpr unsigned kHistogramBuckets = 21;

struct VerboseRecord {
    uint32_t buckets[kHistogramBuckets];
    std::vector<int64_t> samples;  // byte deltas, one per sampling period
};

using VerboseRecordMap = std::unordered_map<unsigned, VerboseRecord>;

// 0 up to 8 bytes, then one bucket per power of two up to 4 MiB (19), and 20 beyond.
unsigned histogramBucketOf(size_t size);

void recordVerboseAlloc(unsigned module, size_t size);
void recordVerboseFree(unsigned module, size_t size);
void setSampleInterval(int milliseconds);
bool anyVerboseRecord();

// Writes the CSV files from the records, read under their lock; a file that cannot be
// written is skipped.
void writeVerboseFiles();

}  // namespace Kestrova::Accounting
