#pragma once
// The verbose level's CSV files, "CMem-Evolution.csv" and "CMem-Histogram.csv", written afresh
// in the current directory; a file that cannot be opened is skipped.
#include "core/memory/verbose_records.h"

namespace Kestrova::Accounting {

void writeEvolutionFile(const VerboseRecordMap& records, int sampleIntervalMs);
void writeHistogramFile(const VerboseRecordMap& records);

}  // namespace Kestrova::Accounting
