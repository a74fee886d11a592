// The verbose level's histogram and evolution files.
#include <Kestrova/Memory.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "memory_test_support.h"

using namespace Kestrova;
using namespace MemoryTest;

namespace {

// Splits at each newline and drops it. A final newline adds no empty entry, so the last element is
// the last real row, which the evolution test relies on when it reads lines.back().
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(MemoryVerbose, HistogramBucketBoundaries) {
    expectInFreshProcess([] {
        ScratchDirectory scratch;
        CMem::setStatsLevel(CMem::MSL_VERBOSE);
        CMem::setModuleName(eMemoryModule(16), "Sizes");
        // Each limit is tried from both sides, because a bucket includes its upper bound: 8 lands
        // in "<=8 B", 9 and 16 in "16 B", 17 in "32 B", 4 MiB in the "4.00 MB" row and one byte
        // more in the ">4.00 MB" row.
        const size_t sizes[] = {8, 9, 16, 17, size_t(4) << 20, (size_t(4) << 20) + 1};
        std::vector<void*> blocks;
        for (size_t size : sizes) blocks.push_back(CMem::alloc(size, eMemoryModule(16)));
        blocks.push_back(CMem::alloc(1, MM_ZOV));
        // The returned text is not needed. The call must come before the blocks are freed and
        // before the histogram file is read.
        reportText(0);
        EXPECT_EQ(fileText("CMem-Histogram.csv"),
                  "sep=,\n,Zov-Module,Sizes-Module,\n"
                  "<=8 B,1,1,\n16 B,0,2,\n32 B,0,1,\n64 B,0,0,\n128 B,0,0,\n256 B,0,0,\n512 B,0,0,\n"
                  "1.00 KB,0,0,\n2.00 KB,0,0,\n4.00 KB,0,0,\n8.00 KB,0,0,\n16.00 KB,0,0,\n32.00 KB,0,0,\n"
                  "64.00 KB,0,0,\n128.00 KB,0,0,\n256.00 KB,0,0,\n512.00 KB,0,0,\n"
                  "(Direct OS Call) 1.00 MB,0,0,\n(Direct OS Call) 2.00 MB,0,0,\n"
                  "(Direct OS Call) 4.00 MB,0,1,\n(Direct OS Call) >4.00 MB,0,1,\n");
        for (void* block : blocks) CMem::free(block);
    });
}

TEST(MemoryVerbose, EvolutionSamplesEachPeriod) {
    expectInFreshProcess([] {
        ScratchDirectory scratch;
        CMem::setStatsLevel(CMem::MSL_VERBOSE);
        CMem::setModuleName(eMemoryModule(17), "Evo");
        CMem::setVerboseSampleInterval(0);  // raised to the shortest period, 1 ms
        CMem::elapsedMs();
        void* first = CMem::alloc(100, eMemoryModule(17));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        void* second = CMem::alloc(50, eMemoryModule(17));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        CMem::free(first);
        // The time column follows the interval in force when the file is written.
        CMem::setVerboseSampleInterval(50000);
        reportText(0);

        const std::vector<std::string> lines = linesOf(fileText("CMem-Evolution.csv"));
        // Two heading lines and at least six samples. The two sleeps last 10 ms or more together,
        // so the bound leaves room for missed periods.
        ASSERT_GE(lines.size(), 2u + 6u) << "one row per millisecond at the shortest period";
        EXPECT_EQ(lines[0], "sep=,");
        EXPECT_EQ(lines[1], ",Evo-Module,");
        EXPECT_EQ(lines[2], "0.00,100,");
        // The step is 30.00 although 50000 was requested just before the report. The second sample
        // already holds both blocks, 100 + 50 bytes.
        EXPECT_EQ(lines[3], "30.00,150,");
        // Two headings and a first row at time zero explain the 3: with 12 lines the last row is
        // sample 9, at 270.00. Only the second block is still allocated there.
        EXPECT_EQ(lines.back(), std::to_string((lines.size() - 3) * 30) + ".00,50,");
        // A sleep may overrun, so the row where 150 turns into 50 is not fixed. Only the two
        // possible totals are accepted between the rows checked exactly.
        for (size_t row = 4; row + 1 < lines.size(); ++row) {
            const std::string total = lines[row].substr(lines[row].find(',') + 1);
            EXPECT_TRUE(total == "150," || total == "50,") << lines[row];
        }
        CMem::free(second);
    });
}
