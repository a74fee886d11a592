// The editor's command line: at most two arguments accepted, the resolution option's name in
// any case but its x in lower case only, sizes below the minimum ignored, the later file kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../kit/core/kit_fixture.h"
#include "shell/global_status.h"

namespace {

// Builds GlobalStatus objects straight from hand-made argument arrays and compares their public
// fields with expected values. The first test runs one table of argument lists through the
// constructor, a fresh object for each row, so no state passes between rows. The second dirties an
// object's archive fields, then calls reset() and checks what is cleared and what stays.
class CommandLine : public KitTest {};

// Malformed options don't use up the limit of two, but well-formed ones do even when their size is
// ignored. So "-resolution:1920" still leaves room for both files and b.kdc wins, while
// "-resolution:800x600" followed by a.kdc leaves no room for the 1600x1200 after them.
TEST_F(CommandLine, ArgumentsAreReadAsTheRulesSay) {
    const struct {
        std::vector<std::string> arguments;
        int width;
        int height;
        std::string file;  // the name the absolute path ends with; empty for none
    } cases[] = {
        {{}, 1400, 1000, ""},
        {{"-RESOLUTION:1920x1080"}, 1920, 1080, ""},
        {{"-Resolution:1600x1200"}, 1600, 1200, ""},
        {{"-resolution:1920X1080"}, 1400, 1000, ""},
        {{"-resolution:800x600"}, 1400, 1000, ""},
        {{"-resolution:1920x600"}, 1920, 1000, ""},
        {{"-resolution:1000x1200"}, 1400, 1200, ""},
        {{"-resolution:1920"}, 1400, 1000, ""},
        {{"-resolution:1920x1080x7"}, 1400, 1000, ""},
        {{"-resolution:1920", "a.kdc", "b.kdc"}, 1400, 1000, "/b.kdc"},
        {{"a.kdc", "-resolution:1600x1200", "b.kdc"}, 1600, 1200, "/a.kdc"},
        {{"-resolution:800x600", "a.kdc", "-resolution:1600x1200"}, 1400, 1000, "/a.kdc"},
        {{"a.kdc", "b.kdc", "-resolution:1600x1200"}, 1400, 1000, "/b.kdc"},
        {{"-resolution:1920X1080", "-resolution:1500x1100", "sub\\Archive.KDC"}, 1500, 1100, "/sub/Archive.KDC"},
        // Sizes no window can hold, or that would wrap, keep the default.
        {{"-resolution:100000x100000"}, 1400, 1000, ""},
        {{"-resolution:99999999999x1000"}, 1400, 1000, ""},
        {{"-resolution:16384x1200"}, 16384, 1200, ""},
        {{"-resolution:16385x1200"}, 1400, 1200, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> storage = c.arguments;
        std::vector<char*> argv{const_cast<char*>("EditorZov")};
        // The pointers go into storage's own strings, so storage must not grow or be destroyed
        // while argv is in use.
        for (std::string& argument : storage) argv.push_back(argument.data());
        std::string description;
        for (const std::string& argument : c.arguments) description += argument + " ";

        GlobalStatus status(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(status.screenWidth, c.width) << description;
        EXPECT_EQ(status.screenHeight, c.height) << description;
        const std::string path = status.filePath.c_str();
        if (c.file.empty()) {
            EXPECT_TRUE(path.empty()) << description;
        } else {
            EXPECT_EQ(path.front(), '/') << description;
            // Without this check a shorter path would make the subtraction below wrap, and substr
            // would throw.
            ASSERT_GE(path.size(), c.file.size()) << description;
            EXPECT_EQ(path.substr(path.size() - c.file.size()), c.file) << description;
        }
        EXPECT_FALSE(status.archiveOpen);
        EXPECT_EQ(status.archiveId, 0);
        bool refused = false;
        // Only widths over the limit count as refused: 16385x1200 sets the flag although its
        // height is taken, while the too small 800x600 doesn't.
        for (const char* beyond : {"100000x", "99999999999x", "16385x"}) refused = refused || description.find(beyond) != std::string::npos;
        EXPECT_EQ(status.resolutionRefused, refused) << description;
    }
}

TEST_F(CommandLine, ResetClearsTheArchiveAndWipesTheKeyButKeepsTheSize) {
    char program[] = "EditorZov";
    char option[] = "-resolution:1600x1200";
    char* argv[] = {program, option};
    GlobalStatus status(2, argv);
    status.archiveOpen = status.archiveEncrypted = status.keySet = status.listsChanged = true;
    // Fills the whole array, not just keyLength bytes, so any byte the wipe missed would show.
    for (char& byte : status.key) byte = 'k';
    status.keyLength = 32;
    status.archiveId = 7;
    status.filePath = "/tmp/a.kdc";
    status.reset();
    EXPECT_FALSE(status.archiveOpen || status.archiveEncrypted || status.keySet || status.listsChanged);
    for (char byte : status.key) EXPECT_EQ(byte, 0);
    EXPECT_EQ(status.keyLength, 0);
    EXPECT_EQ(status.archiveId, 0);
    EXPECT_TRUE(status.filePath.empty());
    // 1600x1200 differs from the default 1400x1000, so a reset that restored the defaults would
    // fail here.
    EXPECT_EQ(status.screenWidth, 1600);
    EXPECT_EQ(status.screenHeight, 1200);
}

}  // namespace
