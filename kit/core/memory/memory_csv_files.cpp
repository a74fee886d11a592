#include "core/memory/memory_csv_files.h"

#include <Kestrova/Routines.h>

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "core/memory/module_names.h"

namespace Kestrova::Accounting {
namespace {

using Column = const VerboseRecordMap::value_type*;

// Columns in module order, the same for the header and every row.
std::vector<Column> columnsOf(const VerboseRecordMap& records) {
    std::vector<Column> columns;
    for (const auto& entry : records) columns.push_back(&entry);
    std::sort(columns.begin(), columns.end(), [](Column a, Column b) { return a->first < b->first; });
    return columns;
}

void writeHeader(std::FILE* file, const std::vector<Column>& columns) {
    std::fputs("sep=,\n,", file);
    for (Column column : columns) std::fprintf(file, "%s-Module,", displayName(column->first));
    std::fputs("\n", file);
}

}  // namespace

void writeEvolutionFile(const VerboseRecordMap& records, int sampleIntervalMs) {
    std::FILE* file = std::fopen("CMem-Evolution.csv", "w");
    if (!file) return;
    const std::vector<Column> columns = columnsOf(records);
    writeHeader(file, columns);
    size_t rows = 0;
    for (Column column : columns) rows = std::max(rows, column->second.samples.size());
    std::vector<int64_t> totals(columns.size(), 0);
    for (size_t row = 0; row < rows; ++row) {
        std::fprintf(file, "%.2f,", double(row) * sampleIntervalMs / 1000.0);
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::vector<int64_t>& samples = columns[i]->second.samples;
            if (row < samples.size()) {
                totals[i] += samples[row];
                std::fprintf(file, "%zd,", std::make_signed_t<size_t>(totals[i]));
            } else {
                std::fputs("0,", file);
            }
        }
        std::fputs("\n", file);
    }
    std::fclose(file);
}

void writeHistogramFile(const VerboseRecordMap& records) {
    std::FILE* file = std::fopen("CMem-Histogram.csv", "w");
    if (!file) return;
    const std::vector<Column> columns = columnsOf(records);
    writeHeader(file, columns);
    for (unsigned bucket = 0; bucket < kHistogramBuckets; ++bucket) {
        const char* prefix = bucket == 0 ? "<=" : bucket < 17 ? "" : bucket < 20 ? "(Direct OS Call) " : "(Direct OS Call) >";
        const int64_t upperBound = bucket < 20 ? int64_t(8) << bucket : int64_t(4) << 20;
        char bound[64];
        formatByteSize(upperBound, bound, sizeof bound, true);
        std::fprintf(file, "%s%s,", prefix, bound);
        for (Column column : columns) std::fprintf(file, "%u,", unsigned(column->second.buckets[bucket]));
        std::fputs("\n", file);
    }
    std::fclose(file);
}

}  // namespace Kestrova::Accounting
