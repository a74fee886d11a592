// Text printed into a console: joining into lines, and the bounds that keep floods small.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "console_fixture.h"

namespace {

// An open line keeps growing across calls: "abc" and "def\n" make one line, and the 5 lands behind
// y because "x\ny" ended without a line feed.
TEST_F(ConsoleTest, PrintedTextJoinsOpenLinesAndStartsNewOnesAfterLineFeeds) {
    EXPECT_EQ(console->print("abc"), 0);
    EXPECT_EQ(console->print("def\n"), 0);
    EXPECT_EQ(printed(), "abcdef\n");
    console->print("x\ny");
    console->print("%d", 5);
    EXPECT_EQ(printed(), "abcdef\nx\ny5");
    const auto& lines = output().lines();
    EXPECT_EQ(std::string(lines[0].data(), lines[0].size()), "test console");

    // Texts printed as they are and texts through the formatter come out the same way.
    console->print("\n");
    // The percent sign arrives as an argument here and stays as it is, while the doubled one in
    // the next format shrinks to one.
    console->print("%s", "50% done, ");
    console->print("100%% done, ");
    console->print("%s|%s", "a", "b");
    console->print(" %5s\n", "ab");
    EXPECT_EQ(printed(), "abcdef\nx\ny5\n50% done, 100% done, a|b    ab\n");
}

TEST_F(ConsoleTest, PrintRefusesBadFormatsAndOversizedText) {
    EXPECT_EQ(console->print(nullptr), -511);
    const std::string huge(300000, 'a');
    // Oversized text is refused whole: the error comes back and not even a cut line shows up.
    EXPECT_EQ(console->print("%s", huge.c_str()), -2559);
    EXPECT_EQ(printed(), "");
}

TEST_F(ConsoleTest, LongLinesAreCutWithoutSplittingACharacter) {
    const std::string ascii(10000, 'a');
    console->print("%s\n", ascii.c_str());
    // 8191 ASCII bytes, then a two-byte character straddling the 8192 limit.
    const std::string straddling = std::string(8191, 'b') + "\xC3\xA9" + "tail";
    console->print("%s\n", straddling.c_str());
    output().flush();
    const auto& lines = output().lines();
    // The title plus one line per print: what lies past the limit is dropped, not carried over to
    // a further line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].size(), 8192u);
    EXPECT_EQ(lines[2].size(), 8191u);
}

TEST_F(ConsoleTest, TheScrollBackKeepsTheNewest4096Lines) {
    for (int i = 0; i < 5000; ++i) console->print("line %d\n", i);
    output().flush();
    const auto& lines = output().lines();
    ASSERT_EQ(lines.size(), 4096u);
    EXPECT_EQ(std::string(lines.front().data(), lines.front().size()), "line 904");
    EXPECT_EQ(std::string(lines.back().data(), lines.back().size()), "line 4999");
}

TEST_F(ConsoleTest, AScrolledBackViewStaysOnItsText) {
    for (int i = 0; i < 20; ++i) console->print("line %d\n", i);
    output().flush();
    output().scrollOffset = 5;
    console->print("one\ntwo\n");
    output().flush();
    // The offset counts back from the newest line, so two added lines must raise it from 5 to 7 to
    // keep the same text in view.
    EXPECT_EQ(output().scrollOffset, 7);
}

TEST_F(ConsoleTest, APendingFloodKeepsItsNewestBytes) {
    // 3000 lines of 100 bytes before the next flush: the oldest 37,856 bytes are dropped.
    const std::string padding(95, 'x');
    std::vector<int> results;
    for (int i = 0; i < 3000; ++i) results.push_back(console->print("%04d%s\n", i, padding.c_str()));
    // 2621 lines of 100 bytes make 262,100 and fit into the 262,144 that are kept; the next print
    // overflows. It returns -2559, yet its own text is stored and older bytes give way.
    EXPECT_EQ(results[2620], 0);
    EXPECT_EQ(results[2621], -2559);
    output().flush();
    const auto& lines = output().lines();
    ASSERT_EQ(lines.size(), 2u + (3000 - 379));
    EXPECT_EQ(std::string(lines[1].data(), lines[1].size()), padding.substr(52));
    EXPECT_EQ(std::string(lines[2].data(), 4), "0379");
    EXPECT_EQ(std::string(lines.back().data(), 4), "2999");
}

TEST_F(ConsoleTest, PrintsFromManyThreadsNeverTearALine) {
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i) console->print("worker %d line %d\n", t, i);
        });
    // These flushes run while the workers still print, so taking text out competes with adding it.
    // The flush after the joins collects what is left.
    for (int i = 0; i < 50; ++i) output().flush();
    for (auto& worker : workers) worker.join();
    output().flush();

    const auto& lines = output().lines();
    ASSERT_EQ(lines.size(), 1u + kThreads * kLines);
    for (size_t i = 1; i < lines.size(); ++i) {
        int t = -1;
        int n = -1;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "worker %d line %d", &t, &n), 2) << lines[i].c_str();
    }
}

}  // namespace
