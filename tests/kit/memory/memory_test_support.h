#pragma once
// The accounting is global, its level is meant to be chosen once and its shutdown is one way:
// scenarios that need a fresh state run in a new copy of the test program.
#include <Kestrova/Memory.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace MemoryTest {

// The fresh copy prints nothing of its own; its failures reach the parent through stderr.
template <typename Scenario>
void expectInFreshProcess(Scenario scenario) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::testing::TestPartResultArray results;
            {
                ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
                scenario();
            }
            int failures = 0;
            for (int i = 0; i < results.size(); ++i) {
                const ::testing::TestPartResult& result = results.GetTestPartResult(i);
                if (!result.failed()) continue;
                ++failures;
                std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                             result.line_number(), result.message());
            }
            std::fflush(stdout);
            std::exit(failures ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

inline std::string& capturedReport() {
    static std::string text;
    return text;
}

inline void captureReportPiece(const char* piece) { capturedReport() += piece; }

// Sends every later report piece into capturedReport().
inline void captureReports() {
    capturedReport().clear();
    Kestrova::CMem::setReportOutput(captureReportPiece, -1, nullptr);
}

inline std::string reportText(int withBackEnd = 0) {
    captureReports();
    Kestrova::CMem::info(withBackEnd);
    return capturedReport();
}

// The verbose level writes its files into the current directory: this one, for the scenario.
class ScratchDirectory {
public:
    ScratchDirectory()
        : path(std::filesystem::temp_directory_path() / ("kestrova-memory-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(path.parent_path());
        std::filesystem::remove_all(path);
    }
    const std::filesystem::path path;
};

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline const char* const kReportHead = "\n========================== CMem Report ==========================\n";
inline const char* const kReportEnd = "================================================================\n";
inline const char* const kTableHead =
    " ---------------------------------------------------------------\n\n"
    "       Module    Allocs         DeAllocs        AllocSize\n"
    "  --------------------------------------------------------\n";
inline const char* const kTableRule = "  --------------------------------------------------------\n";

}  // namespace MemoryTest
