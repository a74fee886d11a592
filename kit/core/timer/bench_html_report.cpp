// The HTML page that compares micro-benchmarks, the first of them the baseline.
#include <Kestrova/Routines.h>
#include <Kestrova/Timer.h>
#include <SDL3/SDL_iostream.h>

#include <cctype>
#include <cstdio>

#include "core/log/default_log.h"
#include "core/platform/local_time.h"
#include "core/timer/bench_page_template.h"
#include "core/timer/timer_pimpl.h"
#include "core/tool/whole_file_write.h"

// Every line of the report goes to the default log, when there is one.
#define KESTROVA_TIMER_LOG(...)                          \
    do {                                                 \
        if (Log* log = defaultLog()) log->msg(__VA_ARGS__); \
    } while (0)

namespace Kestrova {

namespace {

// Parallel lists: the same index in each one belongs to the same benchmark, and index 0 is the
// baseline.
struct ReportColumns {
    vector<string> names;
    vector<double> fastest, slowest, average, median, stdDev;
};

// Letters and digits of the title, blanks as '_', "Report" when nothing is left.
string fileTitle(const string& title) {
    // "Sort, 2 runs!" becomes "Sort_2_runs". Other characters are dropped, which keeps path
    // separators out of the file name. The unsigned char matters because isalnum must not be given
    // a negative value.
    string out;
    for (unsigned char ch : title) {
        if (std::isalnum(ch) && ch < 0x80)
            out.push_back(static_cast<char>(ch));
        else if (ch == ' ')
            out.push_back('_');
    }
    return out.empty() ? string("Report") : out;
}

// Strict in both directions, so equal values are never better than each other and the earlier row
// keeps its mark in a tie.
bool better(double a, double b, bool higherIsBetter) { return higherIsBetter ? a > b : a < b; }

struct BestWorst {
    size_t best = 0;
    size_t worst = 0;
};

// Both indices start at 0 and move only on a strict improvement. For 5, 3, 9 with lower better,
// best ends at 1 and worst at 2. When all values are equal, both stay 0.
BestWorst bestAndWorst(const vector<double>& values, bool higherIsBetter) {
    BestWorst found;
    for (size_t i = 1; i < values.size(); ++i) {
        if (better(values[i], values[found.best], higherIsBetter)) found.best = i;
        if (better(values[found.worst], values[i], higherIsBetter)) found.worst = i;
    }
    return found;
}

// The format must take exactly one double. Text longer than 63 characters is cut.
string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return string(text);
}

// Best is tested before worst, so with a single row, or with all values equal, row 0 is shown as
// best. The value is written with the baseline's unit and metric whichever benchmark it came from,
// to agree with the column heads.
string valueCell(double value, size_t row, const BestWorst& marks, const MicroBenchmark& baseline) {
    const char* open = row == marks.best ? "<td class='best'>" : row == marks.worst ? "<td class='worst'>" : "<td>";
    return string(open) + benchValueText(value, baseline) + "</td>";
}

// Needs at least one row, since the baseline average is read without a check. Marks are worked out
// per column first, then the rows are written in the order of the lists.
string tableRows(const ReportColumns& columns, const MicroBenchmark& baseline) {
    const bool higherIsBetter = baseline.metric == Timer::BM_THROUGHPUT;
    // This order must match the column heads in the page template: Fastest, Slowest, Average,
    // Median, StdDev.
    const vector<double>* lists[] = {&columns.fastest, &columns.slowest, &columns.average, &columns.median,
                                     &columns.stdDev};
    BestWorst marks[5];
    for (int i = 0; i < 5; ++i) marks[i] = bestAndWorst(*lists[i], higherIsBetter);

    // The floor avoids dividing by zero when the baseline average is 0.
    const double base = columns.average[0] < 0.000001 ? 0.000001 : columns.average[0];
    vector<double> deltas;
    // With a base of 200, an average of 150 gives -25, which is an improvement for latency and a
    // loss for throughput.
    for (double average : columns.average) deltas.push_back((average - base) / base * 100.0);
    // The delta that improves most on the baseline; the baseline itself when none does.
    size_t bestDelta = 0;
    // While `bestDelta` is 0 the comparison uses 0.0 and not deltas[0], because the floor above
    // can make deltas[0] differ from zero: a baseline average of 0 gives -100.
    for (size_t i = 1; i < deltas.size(); ++i)
        if (better(deltas[i], bestDelta == 0 ? 0.0 : deltas[bestDelta], higherIsBetter)) bestDelta = i;

    string rows;
    for (size_t row = 0; row < columns.names.size(); ++row) {
        rows += "<tr><td>" + columns.names[row] + "</td>";
        for (int i = 0; i < 5; ++i) rows += valueCell((*lists[i])[row], row, marks[i], baseline);
        // The baseline's delta is written as a fixed text for the same reason, and it never
        // carries a mark.
        if (row == 0) {
            rows += "<td>0.00%</td>";
        } else {
            // Each row behind the baseline is marked worst, but only one row can be marked best.
            // An improvement that is not the largest, or no change at all, stays plain.
            const bool worse = higherIsBetter ? deltas[row] < 0.0 : deltas[row] > 0.0;
            rows += row == bestDelta ? "<td class='best'>" : worse ? "<td class='worst'>" : "<td>";
            rows += number("%.2f", deltas[row]) + "%</td>";
        }
        rows += "</tr>\n";
    }
    return rows;
}

// "%g" keeps six significant digits, so the chart and the CSV export carry rounded numbers:
// 1234567 becomes 1.23457e+06, which JavaScript reads as a number. An empty list gives "[]".
string jsArray(const vector<double>& values) {
    string out = "[";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + number("%g", values[i]);
    return out + "]";
}

string jsNames(const vector<string>& names) {
    string out = "[";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", \"" : "\"") + names[i] + "\"";
    return out + "]";
}

// The search resumes behind the inserted value, so a value that contains its own placeholder
// cannot make the loop run forever.
void replaceAll(string& text, const string& placeholder, const string& value) {
    for (size_t at = text.find(placeholder); at != string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// Expects bare LF line ends, because a CR is added before each LF without looking at what precedes
// it.
string withCrlf(const char* text) {
    string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') out.push_back('\r');
        out.push_back(*p);
    }
    return out;
}

// 0 written, 1 not created, 2 short write.
int writeWhole(const string& path, const string& bytes) {
    // Set as soon as the callback receives a stream. If the write fails while this is still false,
    // the failure is reported as a file not created (1) and otherwise as a short write (2).
    bool created = false;
    const bool written = writeFileWhole(path, [&](SDL_IOStream* file) {
        created = true;
        return SDL_WriteIO(file, bytes.data(), bytes.size()) == bytes.size();
    });
    return written ? 0 : created ? 2 : 1;
}

}  // namespace

// Collects the statistics of the listed benchmarks, fills the page template and writes the result
// to a new path. It returns false when the list is empty, when none of the ids is found or when
// the file cannot be written. A single unknown id only costs a warning.
bool Timer::benchInfoEx(const vector<int>& ids, const string& title) {
    if (ids.empty()) {
        KESTROVA_TIMER_LOG(LL_ERROR, "[Timer] Error: No benchmarks provided for HTML report.\n");
        return false;
    }
    KESTROVA_TIMER_LOG(LL_INFO, "[Timer] Creating microbenchmark HTML report '%s'...\n", title.c_str());
    PIMPL& part = partOf<PIMPL>(*this);
    ReportColumns columns;
    const MicroBenchmark* baseline = nullptr;
    for (int id : ids) {
        MicroBenchmark* bench = part.findBench(id);
        if (!bench) {
            KESTROVA_TIMER_LOG(LL_WARNING, "[Timer] Warning: Benchmark ID %#x not found, skipping.\n",
                               static_cast<unsigned>(id));
            continue;
        }
        const Stats& stats = reportedBenchStats(*bench);
        // The baseline is the first id that is found, not necessarily the first in the list. It
        // therefore lands at index 0 of each column, which tableRows and the page's baseline index
        // rely on.
        if (!baseline) {
            baseline = bench;
            columns.names.push_back(bench->name + " (baseline)");
        } else {
            // A mismatch only warns. The numbers are not converted; they appear under the
            // baseline's unit and are ranked in its direction.
            if (bench->unit != baseline->unit || bench->metric != baseline->metric)
                KESTROVA_TIMER_LOG(LL_WARNING,
                        "[Timer] Warning: Benchmark '%s' has different unit/metric (%s, %s) than baseline (%s, %s). "
                        "Using baseline settings.\n",
                        bench->name.c_str(), bench->unit.c_str(), benchMetricWord(bench->metric),
                        baseline->unit.c_str(), benchMetricWord(baseline->metric));
            columns.names.push_back(bench->name);
        }
        // All five values are added in the same pass as the name, which keeps the lists equally
        // long.
        columns.fastest.push_back(stats.min);
        columns.slowest.push_back(stats.max);
        columns.average.push_back(stats.mean);
        columns.median.push_back(stats.median);
        columns.stdDev.push_back(stats.stdDev);
    }
    // Also protects tableRows, which reads the first average.
    if (!baseline) {
        KESTROVA_TIMER_LOG(LL_ERROR, "[Timer] Error: No valid benchmarks found for HTML report.\n");
        return false;
    }

    const bool higherIsBetter = baseline->metric == BM_THROUGHPUT;
    // A relative path, so the report lands in the current directory. The time has a resolution of
    // one second, so two reports with the same title within one second get the same path.
    const string path = "Microbench_" + fileTitle(title) + "_" + platform::localTimeFormatted("%Y%m%d_%H%M%S") + ".html";
    // Only the template's own line ends are converted; the table rows filled in later keep their
    // LF.
    string page = withCrlf(benchPageTemplate);
    replaceAll(page, "{{TITLE}}", title);
    // Replaces several occurrences: the badge, the column heads and the string in the script all
    // use this placeholder.
    replaceAll(page, "{{UNIT}}", baseline->unit);
    replaceAll(page, "{{CPU_NAME}}", getCpuName());
    replaceAll(page, "{{TIMESTAMP}}", platform::localTimeFormatted("%Y-%m-%d %H:%M:%S"));
    replaceAll(page, "{{METRIC_DIRECTION}}", higherIsBetter ? "(Higher is better)" : "(Lower is better)");
    replaceAll(page, "{{TABLE_ROWS}}", tableRows(columns, *baseline));
    replaceAll(page, "{{BENCH_NAMES}}", jsNames(columns.names));
    replaceAll(page, "{{BASELINE_INDEX}}", "0");
    // Becomes a bare JavaScript boolean, as the arrays below become literals, so the script needs
    // no parsing step.
    replaceAll(page, "{{METRIC_IS_HIGHER_BETTER}}", higherIsBetter ? "true" : "false");
    replaceAll(page, "{{DATA_AVERAGE}}", jsArray(columns.average));
    replaceAll(page, "{{DATA_MEDIAN}}", jsArray(columns.median));
    replaceAll(page, "{{DATA_FASTEST}}", jsArray(columns.fastest));
    replaceAll(page, "{{DATA_SLOWEST}}", jsArray(columns.slowest));
    replaceAll(page, "{{DATA_STDDEV}}", jsArray(columns.stdDev));

    switch (writeWhole(path, page)) {
        case 1:
            KESTROVA_TIMER_LOG(LL_ERROR, "[Timer] Error: Failed to create HTML file '%s'.\n", path.c_str());
            return false;
        case 2:
            KESTROVA_TIMER_LOG(LL_ERROR, "[Timer] Error: Failed to write HTML file '%s'.\n", path.c_str());
            return false;
        default:
            KESTROVA_TIMER_LOG(LL_INFO, "[Timer] Microbenchmark report saved to: %s\n", path.c_str());
            return true;
    }
}

}  // namespace Kestrova
