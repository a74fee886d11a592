/*
 * Builds two CSV texts from the verbose records: one with a row per sample interval holding
 * running totals, the other with a row per size bucket holding counts. Both share the same header
 * and module order. The columns are pointers into the caller's map, so the map must not change
 * until the text is finished.
 */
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

template <class... Values>
void appendFormatted(std::string& text, const char* format, Values... values) {
    char piece[128];
    const int length = std::snprintf(piece, sizeof piece, format, values...);
    // snprintf returns the length the whole text would have had, so a piece that was cut adds only
    // the 127 characters really written.
    if (length > 0) text.append(piece, std::min(size_t(length), sizeof piece - 1));
}

std::string headerText(const std::vector<Column>& columns) {
    // The "sep=," line tells spreadsheet programs which separator is used; the lone comma on the
    // next line leaves an empty cell above the row labels.
    std::string text = "sep=,\n,";
    for (Column column : columns) appendFormatted(text, "%s-Module,", displayName(column->first));
    return text + "\n";
}

}  // namespace

std::string evolutionText(const VerboseRecordMap& records, int sampleIntervalMs) {
    const std::vector<Column> columns = columnsOf(records);
    std::string text = headerText(columns);
    size_t rows = 0;
    for (Column column : columns) rows = std::max(rows, column->second.samples.size());
    std::vector<int64_t> totals(columns.size(), 0);
    for (size_t row = 0; row < rows; ++row) {
        appendFormatted(text, "%.2f,", double(row) * sampleIntervalMs / 1000.0);
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::vector<int64_t>& samples = columns[i]->second.samples;
            if (row < samples.size()) {
                // Samples are summed down the rows: 100, 50 and -30 print as 100, 150 and 120.
                totals[i] += samples[row];
                appendFormatted(text, "%zd,", std::make_signed_t<size_t>(totals[i]));
            } else {
                text += "0,";
            }
        }
        text += "\n";
    }
    return text;
}

std::string histogramText(const VerboseRecordMap& records) {
    const std::vector<Column> columns = columnsOf(records);
    std::string text = headerText(columns);
    for (unsigned bucket = 0; bucket < kHistogramBuckets; ++bucket) {
        const char* prefix = bucket == 0 ? "<=" : bucket < 17 ? "" : bucket < 20 ? "(Direct OS Call) " : "(Direct OS Call) >";
        // Bounds double from 8 B in bucket 0 to 4 MB in bucket 19; beyond that the bound stays at
        // 4 MB and the prefix adds ">".
        const int64_t upperBound = bucket < 20 ? int64_t(8) << bucket : int64_t(4) << 20;
        char bound[64];
        formatByteSize(upperBound, bound, sizeof bound, true);
        appendFormatted(text, "%s%s,", prefix, bound);
        for (Column column : columns) appendFormatted(text, "%u,", unsigned(column->second.buckets[bucket]));
        text += "\n";
    }
    return text;
}

}  // namespace Kestrova::Accounting
