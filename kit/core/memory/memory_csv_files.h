#pragma once
// The verbose level's CSV files, "CMem-Evolution.csv" and "CMem-Histogram.csv", made as texts
// while the records are locked and written afresh in the current directory after.
#include "core/memory/verbose_records.h"

#include <string>

namespace Kestrova::Accounting {

// The texts are held by the C runtime's heap: the kit's own would record them in the very
// records being read.
std::string evolutionText(const VerboseRecordMap& records, int sampleIntervalMs);
std::string histogramText(const VerboseRecordMap& records);

}  // namespace Kestrova::Accounting
