// Where report pieces go when no callback is installed.
#include <Kestrova/Memory.h>
#include <gtest/gtest.h>

#include "memory_test_support.h"

using namespace Kestrova;
using namespace MemoryTest;

// The output settings persist from call to call, so the steps depend on their order. Mode 8 prints
// to standard output although a path is given, mode 2 appends to that path, and a callback then
// takes over from both.
TEST(MemoryReportOutput, StandardOutputAndAppendedFile) {
    expectInFreshProcess([] {
        ScratchDirectory scratch;
        const std::string path = (scratch.path / "report.txt").string();

        CMem::setReportOutput(nullptr, 8, path.c_str());
        testing::internal::CaptureStdout();
        CMem::reportPrintf("piece %d\n", 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "piece 1\n");
        EXPECT_FALSE(std::filesystem::exists(path)) << "the file is written only in a file mode";

        CMem::setReportOutput(nullptr, 2, nullptr);  // keeps the path
        CMem::reportPrintf("piece %d\n", 2);
        CMem::setReportOutput(nullptr, -1, nullptr);  // keeps the mode as well
        CMem::reportPrintf("piece %d\n", 3);
        EXPECT_EQ(fileText(path), "piece 2\npiece 3\n");

        CMem::setReportOutput(captureReportPiece, -1, nullptr);
        capturedReport().clear();
        // 600 characters exceed the limit for one piece. The rest is dropped, not sent as a second
        // piece, as the captured text ends at 511.
        CMem::reportPrintf("%s", std::string(600, 'x').c_str());
        EXPECT_EQ(capturedReport(), std::string(511, 'x')) << "a piece is cut to 511 characters";
        EXPECT_EQ(fileText(path), "piece 2\npiece 3\n") << "a callback takes everything";
    });
}
