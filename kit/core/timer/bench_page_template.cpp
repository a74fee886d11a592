// The micro-benchmark report page: summary, chart with a metric selector, table, CSV export.
#include "core/timer/bench_page_template.h"

namespace Kestrova {

// The PAGE delimiter is needed because the script contains a parenthesis followed by a quote,
// which would end a plain raw string. The metric selector's option values are used as keys into
// both `data` and `labels`, so the three must agree. The script's bestWorst follows the same rule
// as bestAndWorst in the report code, ties going to the first entry, so chart and table mark the
// same rows. If the Highcharts script did not load, draw returns early and the chart stays empty,
// while the summary, the table and the CSV export still work.
const char* const benchPageTemplate = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{TITLE}} Microbench Report</title>
<script src="https://code.highcharts.com/highcharts.js"></script>
<style>
:root { --bg: #f7f8fa; --card: #ffffff; --text: #1d2330; --muted: #5b6475; --line: #dde1e8;
        --best: #16834b; --best-bg: #e3f4ea; --worst: #c43d3d; --worst-bg: #fbe6e6; --accent: #0077b6; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #14171c; --card: #1d2129; --text: #e6e9ef; --muted: #9aa3b2; --line: #2f3542;
          --best: #4cc98a; --best-bg: #183326; --worst: #ef7676; --worst-bg: #3a1f22; --accent: #4db3e6; }
}
body { margin: 0; padding: 24px; background: var(--bg); color: var(--text);
       font-family: system-ui, -apple-system, "Segoe UI", sans-serif; }
header h1 { margin: 0 0 12px 0; font-size: 1.6em; }
.badges span { display: inline-block; margin: 0 8px 8px 0; padding: 4px 10px; border-radius: 12px;
               background: var(--card); border: 1px solid var(--line); color: var(--muted); }
.badges em { color: var(--accent); font-style: normal; font-weight: 600; }
.summary { display: grid; grid-template-columns: repeat(auto-fit, minmax(180px, 1fr)); gap: 12px; margin: 16px 0; }
.panel, .card { background: var(--card); border: 1px solid var(--line); border-radius: 8px; padding: 12px 16px; }
.panel .label { color: var(--muted); font-size: 0.85em; }
.panel .value { font-size: 1.3em; font-weight: 600; margin-top: 4px; }
.panel .note { color: var(--muted); font-size: 0.85em; }
.controls { display: flex; gap: 12px; align-items: center; margin: 8px 0 12px 0; }
#chart { height: 420px; }
table { width: 100%; border-collapse: collapse; margin-top: 16px; }
th, td { padding: 6px 10px; border-bottom: 1px solid var(--line); text-align: right; }
th:first-child, td:first-child { text-align: left; }
td.best { color: var(--best); background: var(--best-bg); font-weight: 600; }
td.worst { color: var(--worst); background: var(--worst-bg); font-weight: 600; }
footer { margin-top: 24px; color: var(--muted); font-size: 0.85em; }
</style>
</head>
<body>
<header>
<h1>{{TITLE}}</h1>
<div class="badges"><span>{{CPU_NAME}}</span><span>{{TIMESTAMP}}</span><span><em>{{UNIT}}</em></span><span>{{METRIC_DIRECTION}}</span></div>
</header>
<section class="summary">
<div class="panel"><div class="label">Benchmarks</div><div class="value" id="sumCount">-</div></div>
<div class="panel"><div class="label">Baseline average</div><div class="value" id="sumBaseline">-</div><div class="note" id="sumBaselineName"></div></div>
<div class="panel"><div class="label">Best average</div><div class="value" id="sumBest">-</div><div class="note" id="sumBestName"></div></div>
<div class="panel"><div class="label">Worst average</div><div class="value" id="sumWorst">-</div><div class="note" id="sumWorstName"></div></div>
</section>
<section class="card">
<h2>Benchmark comparison</h2>
<p>Use the metric selector to compare timing distribution and stability.</p>
<div class="controls">
<label for="metric">Metric</label>
<select id="metric">
<option value="average" selected>Average</option>
<option value="median">Median</option>
<option value="fastest">Fastest</option>
<option value="slowest">Slowest</option>
<option value="stddev">StdDev</option>
</select>
<button id="exportCsv" type="button">Export CSV</button>
</div>
<div id="chart"></div>
</section>
<table>
<thead><tr><th>Bench</th><th>Fastest ({{UNIT}})</th><th>Slowest ({{UNIT}})</th><th>Average ({{UNIT}})</th><th>Median ({{UNIT}})</th><th>StdDev ({{UNIT}})</th><th>Avg delta vs baseline (%)</th></tr></thead>
<tbody>
{{TABLE_ROWS}}</tbody>
</table>
<footer>Made with the Kestrova kit's micro-benchmarks.</footer>
<script>
const data = {
  names: {{BENCH_NAMES}},
  baseline: {{BASELINE_INDEX}},
  higherIsBetter: {{METRIC_IS_HIGHER_BETTER}},
  unit: "{{UNIT}}",
  average: {{DATA_AVERAGE}},
  median: {{DATA_MEDIAN}},
  fastest: {{DATA_FASTEST}},
  slowest: {{DATA_SLOWEST}},
  stddev: {{DATA_STDDEV}}
};
const labels = { average: "Average", median: "Median", fastest: "Fastest", slowest: "Slowest", stddev: "StdDev" };
function show(v) {
  return Number.isFinite(v) ? v.toLocaleString(undefined, { maximumFractionDigits: 4 }) : "-";
}
function bestWorst(values) {
  let best = 0, worst = 0;
  for (let i = 1; i < values.length; i++) {
    const better = data.higherIsBetter ? values[i] > values[best] : values[i] < values[best];
    const worse = data.higherIsBetter ? values[i] < values[worst] : values[i] > values[worst];
    if (better) best = i;
    if (worse) worst = i;
  }
  return { best, worst };
}
function summary() {
  const bw = bestWorst(data.average);
  document.getElementById("sumCount").textContent = data.names.length;
  document.getElementById("sumBaseline").textContent = show(data.average[data.baseline]) + " " + data.unit;
  document.getElementById("sumBaselineName").textContent = data.names[data.baseline];
  document.getElementById("sumBest").textContent = show(data.average[bw.best]) + " " + data.unit;
  document.getElementById("sumBestName").textContent = data.names[bw.best];
  document.getElementById("sumWorst").textContent = show(data.average[bw.worst]) + " " + data.unit;
  document.getElementById("sumWorstName").textContent = data.names[bw.worst];
}
function draw(metric) {
  const values = data[metric];
  const bw = bestWorst(values);
  const points = values.map((v, i) => ({ y: v, color: i === bw.best ? "#16834b" : i === bw.worst ? "#c43d3d" : "#0077b6" }));
  if (typeof Highcharts === "undefined") return;
  Highcharts.chart("chart", {
    chart: { type: "column", backgroundColor: "transparent" },
    title: { text: labels[metric] + " (" + data.unit + ")" },
    subtitle: { text: data.higherIsBetter ? "Higher values are better" : "Lower values are better" },
    xAxis: { categories: data.names },
    yAxis: { title: { text: data.unit } },
    legend: { enabled: false },
    tooltip: { pointFormatter: function () { return show(this.y) + " " + data.unit; } },
    series: [{ name: labels[metric], data: points }]
  });
}
function csvCell(text) {
  const s = String(text);
  return /[",\r\n]/.test(s) ? '"' + s.replace(/"/g, '""') + '"' : s;
}
function exportCsv() {
  const u = data.unit;
  const rows = [["Bench", "Fastest (" + u + ")", "Slowest (" + u + ")", "Average (" + u + ")", "Median (" + u + ")", "StdDev (" + u + ")"]];
  for (let i = 0; i < data.names.length; i++)
    rows.push([data.names[i], data.fastest[i], data.slowest[i], data.average[i], data.median[i], data.stddev[i]]);
  const text = rows.map(r => r.map(csvCell).join(",")).join("\n") + "\n";
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type: "text/csv" }));
  link.download = "microbench.csv";
  link.click();
}
summary();
draw("average");
document.getElementById("metric").addEventListener("change", e => draw(e.target.value));
document.getElementById("exportCsv").addEventListener("click", exportCsv);
</script>
</body>
</html>
)PAGE";

}  // namespace Kestrova
