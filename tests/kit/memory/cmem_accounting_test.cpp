// What each statistics level books per module, and the report's table.
#include <Kestrova/Memory.h>
#include <gtest/gtest.h>

#include "memory_test_support.h"

using namespace Kestrova;
using namespace MemoryTest;

namespace {

// Two blocks of Zov (one through an out-of-range module number), one of tinyXML2 and one of a
// named application module; the first Zov block and the application block are freed, the
// other two are held until the scenario ends.
struct BookedScenario {
    // The members below are initialised before this body runs, so the tinyXML2 and out-of-range
    // blocks are booked first and the other two after them. Anything that must precede the
    // bookings, such as the statistics level, has to be set before the object is declared.
    BookedScenario() {
        EXPECT_EQ(CMem::setModuleName(eMemoryModule(20), "Game"), 0);
        void* first = CMem::alloc(100, MM_ZOV);
        void* game = CMem::alloc(2048, eMemoryModule(20));
        EXPECT_TRUE(first && xml && outOfRange && game);
        CMem::free(first);
        CMem::free(game);
    }
    ~BookedScenario() {
        CMem::free(xml);
        CMem::free(outOfRange);
    }
    // Shown as 2.93 KB in the report, since 3000 / 1024 = 2.9297.
    void* xml = CMem::alloc(3000, MM_TINYXML2);
    // Number 40 is booked under Zov, which therefore shows two allocations. Once the 100-byte
    // block is freed, these 40 bytes are what Zov still holds.
    void* outOfRange = CMem::alloc(40, eMemoryModule(40));
};

// Ends with the rule under the module lines; callers append the "Total" line and kReportEnd
// themselves.
std::string tableReport(const char* levelLine, const std::string& lines) {
    return std::string(kReportHead) + levelLine + kTableHead + lines + kTableRule;
}

}  // namespace

TEST(MemoryAccounting, DisabledLevelReportsNothingElse) {
    expectInFreshProcess([] {
        BookedScenario scenario;
        EXPECT_EQ(reportText(1), std::string(kReportHead) + "  Level: DISABLED\n" + kReportEnd);
    });
}

TEST(MemoryAccounting, CountersPerLevel) {
    // Expected wherever frees are booked per module. The total holds 40 + 3000 = 3040 bytes, which
    // is 2.97 KB, in two of four blocks.
    const std::string bookedLines =
        "         Zov         2                1             40 B\n"
        "    tinyXML2         1                0          2.93 KB\n"
        "        Game         1                1              0 B\n"
        "  --------------------------------------------------------\n"
        "      Total:         4                2          2.97 KB\n";
    struct Case {
        CMem::eMemStatsLevel level;
        const char* levelLine;
        std::string lines;
    };
    // At the normal level the sizes do not match up: 100 + 2048 + 3000 + 40 = 5188 bytes are
    // requested, while the two frees are credited with 128 + 2048 = 2176. The difference, 3012, is
    // not the 3040 really held, and the total shows a question mark while blocks are outstanding.
    const Case cases[] = {
        // Frees are only known as totals, booked through SDL3 with the blocks' usable sizes.
        {CMem::MSL_NORMAL, "  Level: NORMAL   |   Phase: Runtime\n",
         "         Zov         2                -                -\n"
         "    tinyXML2         1                -                -\n"
         "        SDL3         0                -                -\n"
         "        Game         1                -                -\n"
         "  --------------------------------------------------------\n"
         "      Total:         4                2                ?\n"},
        {CMem::MSL_HIGH, "  Level: HIGH   |   Phase: Runtime\n", bookedLines},
        {CMem::MSL_VERBOSE, "  Level: VERBOSE   |   Phase: Runtime\n", bookedLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelLine);
        // Each level runs in a fresh process because counters and level are shared by the whole
        // process; a second case in the same one would start with the bookings of the first.
        expectInFreshProcess([&c] {
            ScratchDirectory scratch;
            CMem::setStatsLevel(c.level);
            // Declared after the level is set, since its construction already allocates. It is
            // destroyed only when the lambda ends, so the report below still sees two held blocks.
            BookedScenario scenario;
            const std::string expected = std::string(kReportHead) + c.levelLine + kTableHead;
            EXPECT_EQ(reportText(0), expected + c.lines + kReportEnd);
        });
    }
}

// Subtracting the credited size from the requested one would give 100 - 128 = -28 bytes. As
// allocations and frees balance, one each, the total must read 0 B instead.
TEST(MemoryAccounting, NormalLevelTotalNeverNegativeWhenBalanced) {
    expectInFreshProcess([] {
        CMem::setStatsLevel(CMem::MSL_NORMAL);
        CMem::free(CMem::alloc(100, MM_ZOV));  // credited with its usable 128 bytes
        EXPECT_EQ(reportText(0), tableReport("  Level: NORMAL   |   Phase: Runtime\n",
                                             "         Zov         1                -                -\n"
                                             "        SDL3         0                -                -\n") +
                                     "      Total:         1                1              0 B\n" + kReportEnd);
    });
}

TEST(MemoryAccounting, HighLevelIgnoresBlocksTakenBeforeIt) {
    expectInFreshProcess([] {
        // Taken while the accounting is still disabled, so no booking exists for this block.
        // Freeing it later at the high level must not count as a free, or the total would show one
        // free without an allocation.
        void* early = CMem::alloc(64, MM_ZOV);
        captureReports();
        CMem::setStatsLevel(CMem::MSL_HIGH);
        EXPECT_EQ(capturedReport(), "") << "nothing was booked before the level was set";
        CMem::free(early);
        EXPECT_EQ(reportText(0), tableReport("  Level: HIGH   |   Phase: Runtime\n", "") +
                                     "      Total:         0                0              0 B\n" + kReportEnd);
    });
}

TEST(MemoryAccounting, LevelChangesAfterUseAreWarned) {
    expectInFreshProcess([] {
        ScratchDirectory scratch;
        CMem::setStatsLevel(CMem::MSL_HIGH);
        // One booked block is enough for the next level change to count as coming after use.
        void* block = CMem::alloc(10, MM_ZOV);
        captureReports();
        CMem::setStatsLevel(CMem::MSL_DEBUG);
        // Both messages arrive in a fixed order, the fallback first and the warning second. The
        // comparison presumes a build in which MSL_DEBUG is not available.
        EXPECT_EQ(capturedReport(),
                  "CMem: MSL_DEBUG is only available in Debug builds. Falling back to MSL_VERBOSE.\n"
                  "\n CMem::setStatsLevel() was called after using CMem: memory stats will show incorrect results.\n");
        EXPECT_NE(reportText(0).find("  Level: VERBOSE   |   Phase: Runtime\n"), std::string::npos);
        CMem::free(block);
    });
}

// Names are accepted for modules 16 to 31 only. The calls probe just outside both ends, 15 and 32,
// as well as 0, and then the two ends themselves.
TEST(MemoryAccounting, OnlyApplicationModulesCanBeNamed) {
    expectInFreshProcess([] {
        CMem::setStatsLevel(CMem::MSL_HIGH);
        const std::string fortyCharacters(40, 'n');
        EXPECT_EQ(CMem::setModuleName(eMemoryModule(15), "X"), -1);
        EXPECT_EQ(CMem::setModuleName(eMemoryModule(0), "X"), -1);
        EXPECT_EQ(CMem::setModuleName(eMemoryModule(32), "X"), -1);
        EXPECT_EQ(CMem::setModuleName(eMemoryModule(16), fortyCharacters.c_str()), 0);
        EXPECT_EQ(CMem::setModuleName(eMemoryModule(31), "Last"), 0);
        // Module 15 cannot be renamed, yet it can be booked: its 8 bytes appear under the name
        // "User".
        void* blocks[] = {CMem::alloc(8, eMemoryModule(15)), CMem::alloc(8, eMemoryModule(16)),
                          CMem::alloc(8, eMemoryModule(31))};
        const std::string report = reportText(0);
        EXPECT_NE(report.find("        User         1                0              8 B\n"), std::string::npos);
        // The 40-character name is cut to 31: a run of 31 letters stands directly before the count
        // column, and a run of 32 occurs nowhere.
        EXPECT_NE(report.find(std::string(31, 'n') + "         1"), std::string::npos);
        EXPECT_EQ(report.find(std::string(32, 'n')), std::string::npos);
        EXPECT_NE(report.find("        Last         1"), std::string::npos);
        for (void* block : blocks) CMem::free(block);
    });
}

// Every entry point obtains 10 bytes, the calloc forms as 2 * 5 and the realloc forms by starting
// from null, which acts as a plain allocation. The count in each line is thus the number of
// entries listed for that library, 14 in total. A new routing entry needs a call here, and its
// library's line and the total adjusted.
TEST(MemoryAccounting, EachRoutingEntryBooksItsLibrary) {
    expectInFreshProcess([] {
        CMem::setStatsLevel(CMem::MSL_HIGH);
        void* blocks[] = {
            sdlMalloc(10), sdlCalloc(2, 5), sdlRealloc(nullptr, 10),
            xmlAlloc(10),
            xmpCalloc(2, 5), xmpZeroAlloc(10), xmpRealloc(nullptr, 10),
            vorbisMalloc(10), pngMalloc(10), zlibMalloc(10),
            flacMalloc(10), flacRealloc(nullptr, 10),
            mp3Malloc(10), mp3Realloc(nullptr, 10),
        };
        // No module is passed when freeing, and one function takes the blocks of all the entries.
        // The equal counts in each line show that a free is credited to the module that booked the
        // block.
        for (void* block : blocks) CMem::freeAligned(block);
        EXPECT_EQ(reportText(0), tableReport("  Level: HIGH   |   Phase: Runtime\n",
                                             "    tinyXML2         1                1              0 B\n"
                                             "        SDL3         3                3              0 B\n"
                                             "      libxmp         3                3              0 B\n"
                                             "  stb-vorbis         1                1              0 B\n"
                                             "      libpng         1                1              0 B\n"
                                             "     zlib-ng         1                1              0 B\n"
                                             "     dr_flac         2                2              0 B\n"
                                             "      dr_mp3         2                2              0 B\n") +
                                     "      Total:        14               14              0 B\n" + kReportEnd);
    });
}

TEST(MemoryAccounting, KitObjectsAndContainersBookTheirModules) {
    // The payload is 48 bytes and the report expects exactly 48 B, so the base class must add
    // nothing to the object's size.
    struct Widget : CMemAllocator {
        char payload[48];
    };
    expectInFreshProcess([] {
        CMem::setStatsLevel(CMem::MSL_HIGH);
        Widget* widget = new (std::nothrow) Widget;
        ASSERT_NE(widget, nullptr);
        // A hundred ints of 4 bytes make the 400 B expected under Zov-STL, in a single allocation
        // because the vector is built at its final size.
        Kestrova::vector<int> numbers(100, 7);
        const std::string report = reportText(0);
        EXPECT_NE(report.find("         Zov         1                0             48 B\n"), std::string::npos) << report;
        EXPECT_NE(report.find("     Zov-STL         1                0            400 B\n"), std::string::npos) << report;
        // Deleted after the report was taken, so the widget is still listed there with no free.
        delete widget;
    });
}
