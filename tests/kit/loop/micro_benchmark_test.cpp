// Micro-benchmarks of the timer: samples, statistics, the log report and the HTML page.
#include <Kestrova/Timer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "../core/kit_fixture.h"
#include "fake_clock.h"

namespace {

using Kestrova::Timer;

// Every sample comes from run(), which moves the fake clock only between start and stop. A
// sample's length is therefore exact, and the statistics can be worked out by hand.
class MicroBenchmark : public KitTest {
protected:
    Timer& timer() { return Kestrova::Main::instance().timer(); }

    // One run of the given length in nanoseconds.
    void run(int id, uint64_t ns, uint64_t work = 1) {
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks in
        // that test still run.
        ASSERT_TRUE(timer().benchStart(id));
        clock.advanceNs(ns);
        ASSERT_TRUE(timer().benchStop(id, work));
    }

    FakeClock clock;
};

TEST_F(MicroBenchmark, CreationChecksMetricAndUnitAndReusesNames) {
    // The unit has to suit the metric: "ms" is refused for latency and an empty unit for
    // throughput, both with -510. A metric value of 2 gets its own code, -511, even with a valid
    // unit.
    EXPECT_EQ(timer().benchCreate("x", 0, "ms", Timer::BM_LATENCY), -510);
    EXPECT_EQ(timer().benchCreate("x", 0, "", Timer::BM_THROUGHPUT), -510);
    EXPECT_EQ(timer().benchCreate("x", 0, "ns", static_cast<Timer::eBenchMetric>(2)), -511);
    const int id = timer().benchCreate("x", 0, "ns", Timer::BM_LATENCY);
    // The three refused calls used up no id, so the first benchmark gets 1.
    EXPECT_EQ(id, 1);
    // The name alone decides: an open "x" gives back its id although reserve, unit and metric
    // differ.
    EXPECT_EQ(timer().benchCreate("x", 10, "ops", Timer::BM_THROUGHPUT), id);
    // A negative reserve reserves nothing instead of failing.
    EXPECT_EQ(timer().benchCreate("y", -5, "ops", Timer::BM_THROUGHPUT), 2);
    EXPECT_TRUE(timer().benchClose(1));
    EXPECT_EQ(timer().benchCreate("x", 0, "ns", Timer::BM_LATENCY), 3) << "ids are never reused";
    // Closing an id twice fails, while -1 succeeds without naming a benchmark and closes id 3,
    // which then cannot be started.
    EXPECT_FALSE(timer().benchClose(1));
    EXPECT_TRUE(timer().benchClose(-1));
    EXPECT_FALSE(timer().benchStart(3));
}

TEST_F(MicroBenchmark, SamplesGiveTheirStatistics) {
    const int id = timer().benchCreate("lat", 4, "ns", Timer::BM_LATENCY);
    Timer::Stats stats;
    EXPECT_FALSE(timer().benchStop(id)) << "no run is open";
    EXPECT_FALSE(timer().benchStats(id, stats));
    // The samples are out of order on purpose: the median, (2 + 3) / 2, comes out right only if
    // they are sorted first.
    for (uint64_t ns : {3, 1, 4, 2}) run(id, ns);
    ASSERT_TRUE(timer().benchStats(id, stats));
    EXPECT_EQ(stats.runs, 4u);
    EXPECT_DOUBLE_EQ(stats.min, 1.0);
    EXPECT_DOUBLE_EQ(stats.max, 4.0);
    EXPECT_DOUBLE_EQ(stats.range, 3.0);
    EXPECT_DOUBLE_EQ(stats.mean, 2.5);
    EXPECT_DOUBLE_EQ(stats.median, 2.5);
    // The squared distances from the mean 2.5 are 2.25, 0.25, 0.25 and 2.25, together 5. Dividing
    // by n - 1 = 3 gives 1.666667, whose root is 1.290994.
    EXPECT_NEAR(stats.variance, 1.666667, 1e-6);
    EXPECT_NEAR(stats.stdDev, 1.290994, 1e-6);

    const int single = timer().benchCreate("one", 0, "ns", Timer::BM_LATENCY);
    run(single, 7);
    ASSERT_TRUE(timer().benchStats(single, stats));
    EXPECT_DOUBLE_EQ(stats.mean, 7.0);
    // With one sample n - 1 is 0, so the variance must be set to 0 rather than divided out.
    EXPECT_DOUBLE_EQ(stats.variance, 0.0);
}

TEST_F(MicroBenchmark, LatencyIsInNanosecondsAndThroughputPerSecond) {
    const int latency = timer().benchCreate("lat", 0, "ns", Timer::BM_LATENCY);
    const int throughput = timer().benchCreate("thr", 0, "ops", Timer::BM_THROUGHPUT);
    run(latency, 1500000);
    run(throughput, 2000000000, 5000000);  // 5 million operations in 2 s
    run(throughput, 0, 3);                 // the time is taken as at least a microsecond
    Timer::Stats stats;
    ASSERT_TRUE(timer().benchStats(latency, stats));
    EXPECT_DOUBLE_EQ(stats.mean, 1500000.0);
    ASSERT_TRUE(timer().benchStats(throughput, stats));
    // The long run gives 5,000,000 / 2 s = 2,500,000 per second. The run of no length counts as 1
    // microsecond, so its 3 operations become 3,000,000 per second and the maximum, with no
    // division by zero.
    EXPECT_DOUBLE_EQ(stats.min, 2500000.0);
    EXPECT_DOUBLE_EQ(stats.max, 3000000.0);
}

TEST_F(MicroBenchmark, TheLogReportScalesThroughputAndUsesTheLastStatistics) {
    const int id = timer().benchCreate("thr", 0, "ops", Timer::BM_THROUGHPUT);
    const int empty = timer().benchCreate("none", 0, "ns", Timer::BM_LATENCY);
    // The samples are 2,500,000 and 2,500 per second, with a mean of 1,251,250, printed as 1.25
    // Mops. Each figure picks its own prefix, so Kops and Mops can stand in one line.
    run(id, 1000000000, 2500000);
    run(id, 1000000000, 2500);
    ASSERT_TRUE(timer().benchInfo(id));
    // A benchmark without runs is still reported, with zeros, whereas an unknown id makes
    // benchInfo fail.
    ASSERT_TRUE(timer().benchInfo(empty));
    EXPECT_FALSE(timer().benchInfo(99));
    const std::string text = logText();
    EXPECT_NE(text.find("- Bench id 0x1 'thr' with 2 runs:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Average 1.25 Mops - Fastest 2.50 Kops - Slowest 2.50 Mops\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Variance "), std::string::npos);
    EXPECT_NE(text.find("- Bench id 0x2 'none' with 0 runs:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Average 0.000000 ns - Fastest 0.000000 ns - Slowest 0.000000 ns\n"), std::string::npos);

    // A sample added after the report reaches the next one only through benchStats.
    run(id, 1000000000, 1);
    // The run count is current, but the average is still the one worked out for the first report.
    // Fresh statistics would give (2,500,000 + 2,500 + 1) / 3, about 834 Kops.
    ASSERT_TRUE(timer().benchInfo(id));
    EXPECT_NE(logText().find("- Bench id 0x1 'thr' with 3 runs:\n  Average 1.25 Mops"), std::string::npos);
}

// benchInfoEx writes its page into the current directory, so each test moves into a temporary one
// and finds only its own pages there. The current directory belongs to the whole process, so tests
// of this class must not run on parallel threads.
class MicroBenchmarkPage : public MicroBenchmark {
protected:
    void SetUp() override {
        MicroBenchmark::SetUp();
        previous = std::filesystem::current_path();
        directory = uniqueTempPath("pages");
        std::filesystem::create_directories(directory);
        std::filesystem::current_path(directory);
    }
    void TearDown() override {
        // Leave the directory before deleting it, since some platforms refuse to remove the
        // current directory of a process.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
        MicroBenchmark::TearDown();
    }
    std::vector<std::string> pages() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) out.push_back(entry.path().string());
        return out;
    }

    std::filesystem::path previous;
    std::string directory;
};

TEST_F(MicroBenchmarkPage, ComparesAgainstTheFirstBenchmark) {
    // The first id in the list is the baseline. The means are 100 for "copy", 60 for "fast" from
    // 50 and 70, and 400 for "slow" from 400 operations in one second.
    const int base = timer().benchCreate("copy", 0, "ns", Timer::BM_LATENCY);
    const int fast = timer().benchCreate("fast", 0, "ns", Timer::BM_LATENCY);
    const int slow = timer().benchCreate("slow", 0, "ops", Timer::BM_THROUGHPUT);
    for (uint64_t ns : {100, 100}) run(base, ns);
    for (uint64_t ns : {50, 70}) run(fast, ns);
    run(slow, 1000000000, 400);

    // Id 99 does not exist. It is skipped with a warning that names it in hex, 0x63, and the other
    // three still make the page.
    ASSERT_TRUE(timer().benchInfoEx(Kestrova::vector<int>{base, 99, fast, slow}, "My bench #1"));
    const auto files = pages();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = std::filesystem::path(files[0]).filename().string();
    // In the file name spaces become underscores and the '#' disappears, while the page title
    // keeps the text as given. The digits vary from run to run, so only their number is checked.
    EXPECT_TRUE(std::regex_match(name, std::regex("Microbench_My_bench_1_[0-9]{8}_[0-9]{6}\\.html"))) << name;

    const std::string page = readWholeFile(files[0]);
    EXPECT_NE(page.find("<title>My bench #1 Microbench Report</title>\r\n"), std::string::npos);
    EXPECT_EQ(page.find("{{"), std::string::npos) << "every placeholder is filled";
    EXPECT_NE(page.find("(Lower is better)"), std::string::npos);
    EXPECT_NE(page.find("<tr><td>copy (baseline)</td><td>100.000000 ns</td>"), std::string::npos);
    // Every column is written in the baseline's unit; the fastest and slowest runs are marked.
    EXPECT_NE(page.find("<tr><td>fast</td><td class='best'>50.000000 ns</td>"), std::string::npos);
    EXPECT_NE(page.find("<tr><td>slow</td><td class='worst'>400.000000 ns</td>"), std::string::npos);
    // The baseline compared with itself. A delta is (mean - baseline) / baseline, so 60 gives -40%
    // and 400 gives 300%.
    EXPECT_NE(page.find("<td>0.00%</td></tr>\n"), std::string::npos);
    // 60 ns against 100 ns is the best delta; 400 against 100 is worse than the baseline.
    EXPECT_NE(page.find("<td class='best'>-40.00%</td></tr>\n"), std::string::npos);
    EXPECT_NE(page.find("<td class='worst'>300.00%</td></tr>\n"), std::string::npos);
    EXPECT_NE(page.find("names: [\"copy (baseline)\", \"fast\", \"slow\"],"), std::string::npos);
    EXPECT_NE(page.find("average: [100, 60, 400],"), std::string::npos);

    const std::string log = logText();
    EXPECT_NE(log.find("[Timer] Warning: Benchmark ID 0x63 not found, skipping.\n"), std::string::npos);
    EXPECT_NE(log.find("[Timer] Warning: Benchmark 'slow' has different unit/metric (ops, throughput) than baseline "
                       "(ns, latency). Using baseline settings.\n"),
              std::string::npos);
    EXPECT_NE(log.find("[Timer] Microbenchmark report saved to: Microbench_My_bench_1_"), std::string::npos);
}

TEST_F(MicroBenchmarkPage, WritesNothingWithoutABenchmark) {
    // An empty list and a list of unknown ids both fail before a file is created, but each logs
    // its own error.
    EXPECT_FALSE(timer().benchInfoEx(Kestrova::vector<int>{}, "t"));
    EXPECT_FALSE(timer().benchInfoEx(Kestrova::vector<int>{7, 8}, "t"));
    EXPECT_TRUE(pages().empty());
    const std::string log = logText();
    EXPECT_NE(log.find("[Timer] Error: No benchmarks provided for HTML report.\n"), std::string::npos);
    EXPECT_NE(log.find("[Timer] Error: No valid benchmarks found for HTML report.\n"), std::string::npos);
}

TEST_F(MicroBenchmark, TheTimerReportCountsAndReportsBenchmarks) {
    // The other benchmark tests never call init(); only the timer's own report needs a started
    // timer here.
    ASSERT_TRUE(timer().init(Kestrova::TS_START));
    const int id = timer().benchCreate("lat", 0, "ns", Timer::BM_LATENCY);
    run(id, 10);
    ASSERT_TRUE(timer().info(0));
    // The benchmark's report is embedded in the timer's, indented behind the bar, after a line
    // with the number of benchmarks.
    EXPECT_NE(logText().find("|  - Microbenchmarks: 1\n|  \n|    - Bench id 0x1 'lat' with 1 runs:\n"),
              std::string::npos)
        << logText();
}

}  // namespace
