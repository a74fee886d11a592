// CMem::destroy: the final report with what was never freed, the warning when the kit is still
// initialised (the memory then stays served), and the accounting refusing service once ended.
#include <Kestrova/Memory.h>
#include <gtest/gtest.h>

#include "core/memory/kit_alive_query.h"
#include "memory_test_support.h"

using namespace Kestrova;
using namespace MemoryTest;

namespace {

// Outlive the shutdown on purpose, like the static objects of an application.
void* heldBlock = nullptr;
Kestrova::string heldText;  // its destructor frees after the shutdown, which is ignored

// The comparison is exact, so the padding in front of each closing star is part of the expected
// text.
const char* const kCriticalBox =
    "\n ****************************** CRITICAL ERROR *******************************\n"
    " * Invalid shutdown sequence detected.                                       *\n"
    " * CMem::destroy() was invoked before Main::terminate().                     *\n"
    " * Program execution beyond this point is undefined and may crash.           *\n"
    " *****************************************************************************\n";

}  // namespace

// Four calls of destroy run in sequence: the first, with the kit alive, warns and reports; the
// second adds nothing; the third, with the kit down, reports again and ends the accounting; the
// fourth does nothing. Reordering the steps changes the totals checked later.
TEST(MemoryShutdown, ReportListsWhatIsStillHeldAndAnEarlyCallKeepsServing) {
    expectInFreshProcess([] {
        CMem::setStatsLevel(CMem::MSL_HIGH);
        CMem::setKitAliveQuery([] { return true; });
        heldBlock = CMem::alloc(10, MM_ZOV);
        static_cast<char*>(heldBlock)[0] = 'h';
        heldText = "a text long enough to leave the string's own buffer";
        // Gives the report one balanced pair. Together with heldBlock and the buffer of heldText
        // this makes 3 allocations and 1 free, hence the 2 active allocations expected below, one
        // of them from Zov-STL.
        CMem::free(CMem::alloc(10, MM_ZOV));

        captureReports();
        // Report pieces go to the capture callback, so whatever reaches standard output here would
        // be printed by destroy itself.
        testing::internal::CaptureStdout();
        CMem::destroy();
        const std::string printed = testing::internal::GetCapturedStdout();

        const std::string report = capturedReport();
        EXPECT_EQ(report.rfind(kCriticalBox, 0), 0u) << report;
        EXPECT_NE(report.find("  Level: HIGH   |   Phase: Shutdown\n"), std::string::npos) << report;
        EXPECT_NE(report.find("      Total:         3                1"), std::string::npos) << report;
        const std::string shutdownLines =
            "\n  2 active allocation(s) at shutdown:\n"
            "    1 from 'Zov-STL': expected behavior when global or static STL\n"
            "    objects are in use. They will be destroyed after this report.\n"
            "    1 potential leak(s).\n"
            "\n  Low-level allocator info:\n";
        EXPECT_NE(report.find(shutdownLines), std::string::npos) << report;
        EXPECT_EQ(printed, "") << "colour codes go only to a terminal";

        // The kit's threads still use their memory: it stays served.
        void* servedAfter = CMem::alloc(10, MM_ZOV);
        EXPECT_NE(servedAfter, nullptr);
        CMem::free(servedAfter);
        // Emptied so that the comparison after the second call sees only what that call adds.
        capturedReport().clear();
        testing::internal::CaptureStdout();
        CMem::destroy();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(capturedReport(), "") << "a second call while the kit runs adds nothing";

        // Once the kit is down, the next call ends the accounting.
        CMem::setKitAliveQuery([] { return false; });
        testing::internal::CaptureStdout();
        CMem::destroy();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(capturedReport().find("CRITICAL ERROR"), std::string::npos) << capturedReport();
        EXPECT_NE(capturedReport().find("  Level: HIGH   |   Phase: Shutdown\n"), std::string::npos);
        EXPECT_EQ(CMem::alloc(10, MM_ZOV), nullptr);
        // The size is far beyond the present block, so new memory would be needed, and that is
        // refused. As with the standard realloc, a refusal leaves the old block and its contents
        // alone.
        EXPECT_EQ(CMem::realloc(heldBlock, 100000, MM_ZOV), nullptr);
        EXPECT_EQ(static_cast<char*>(heldBlock)[0], 'h') << "a block still held stays valid";
        CMem::free(heldBlock);  // ignored: the accounting has ended
        testing::internal::CaptureStdout();
        // servedAfter added one allocation and one free to the earlier 3 and 1. The free of
        // heldBlock just above is not counted, otherwise this would read 3 frees.
        EXPECT_NE(reportText(0).find("      Total:         4                2"), std::string::npos);
        testing::internal::GetCapturedStdout();

        capturedReport().clear();
        CMem::destroy();
        EXPECT_EQ(capturedReport(), "") << "a second shutdown has nothing to do";
    });
}

// Frees are not known per module at this level, so the report cannot set Zov-STL blocks apart. It
// counts the one held block as a potential leak and advises a higher level.
TEST(MemoryShutdown, NormalLevelAsksForMoreDetail) {
    expectInFreshProcess([] {
        CMem::setStatsLevel(CMem::MSL_NORMAL);
        heldBlock = CMem::alloc(10, MM_ZOV);
        captureReports();
        testing::internal::CaptureStdout();
        CMem::destroy();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        const std::string report = capturedReport();
        EXPECT_EQ(report.find("CRITICAL ERROR"), std::string::npos) << "no kit query installed";
        EXPECT_NE(report.find("\n  1 active allocation(s) at shutdown:\n"
                              "    1 potential leak(s): increase the memory stats level\n"
                              "    to HIGH, VERBOSE or DEBUG to get more information.\n"),
                  std::string::npos)
            << report;
    });
}

// The query is installed but answers false, so the report starts without the critical box. With
// statistics disabled there are no counts, and the text ends right after the level line.
TEST(MemoryShutdown, NoWarningOnceTheKitIsDown) {
    expectInFreshProcess([] {
        CMem::setKitAliveQuery([] { return false; });
        captureReports();
        testing::internal::CaptureStdout();
        CMem::destroy();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(capturedReport(), std::string(kReportHead) + "  Level: DISABLED\n" + kReportEnd);
    });
}
