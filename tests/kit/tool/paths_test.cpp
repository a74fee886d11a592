/*
 * Pins how the tool takes paths apart and makes them absolute, and what its program directory and
 * date text look like. The splitting and folding cases work on the text alone, so the paths named
 * there need not exist. Results use forward slashes whatever the input used. Failed calls must
 * leave the output as it was, which the tests show by filling it beforehand.
 */
#include "tool_fixture.h"

#include <SDL3/SDL_filesystem.h>

#include <regex>
#include <string>

using Kestrova::string;

using PathNames = ToolTest;

// Backslashes are replaced one for one, so a doubled separator stays doubled.
TEST_F(PathNames, NormalizeTurnsBackslashesIntoSlashes) {
    EXPECT_EQ(tool().pathNormalize("a\\b/c\\\\d"), "a/b/c//d");
    EXPECT_EQ(tool().pathNormalize(""), "");
}

// The directory ends at the last separator and the name at the last dot after it. The extension is
// whatever follows the last dot in the whole path, so "dir.old/file" yields "old/file". A root
// directory keeps its slash, and ".hidden" is all extension with an empty name.
TEST_F(PathNames, DirectoryNameAndExtension) {
    struct Case { const char* path; const char* dir; const char* name; const char* ext; } cases[] = {
        {"dir.old/archive.tar.gz", "dir.old", "archive.tar", "gz"},
        {"dir.old/file", "dir.old", "file", "old/file"},
        {"file", "", "file", ""},
        {"a\\b\\c.txt", "a/b", "c", "txt"},
        {"/abs/x.png", "/abs", "x", "png"},
        {"/x", "/", "x", ""},
        {"\\x.y", "/", "x", "y"},
        {"dir/", "dir", "", ""},
        {".hidden", "", "", "hidden"},
    };
    for (const auto& c : cases) {
        string dir = "stale", name = "stale", ext = "stale";
        EXPECT_TRUE(tool().fileGetDir(c.path, dir));
        EXPECT_TRUE(tool().fileGetName(c.path, name));
        EXPECT_TRUE(tool().fileGetExtension(c.path, ext));
        EXPECT_EQ(dir, c.dir) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
    string out = "kept";
    EXPECT_FALSE(tool().fileGetDir("", out));
    EXPECT_FALSE(tool().fileGetName("", out));
    EXPECT_FALSE(tool().fileGetExtension("", out));
    EXPECT_EQ(out, "kept");
}

// The extension is given without its dot and must be what follows the last dot. A text with no dot
// has no extension, so "png" does not match itself.
TEST_F(PathNames, CheckExtensionIsExactAndCaseSensitive) {
    EXPECT_TRUE(tool().fileCheckExtension("a.png", "png"));
    EXPECT_TRUE(tool().fileCheckExtension("a.b.png", "png"));
    EXPECT_FALSE(tool().fileCheckExtension("a.PNG", "png"));
    EXPECT_FALSE(tool().fileCheckExtension("a.png", ".png"));
    EXPECT_FALSE(tool().fileCheckExtension("a.pngx", "png"));
    EXPECT_FALSE(tool().fileCheckExtension("png", "png"));
    EXPECT_FALSE(tool().fileCheckExtension("", "png"));
    EXPECT_FALSE(tool().fileCheckExtension("a.png", ""));
}

// Going up from the root stays at the root. Repeated separators inside a path fold into one, but
// exactly two leading slashes survive, as "//.." shows.
TEST_F(PathNames, AbsolutePathsFoldDotsLexically) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"/", "/"}, {"/..", "/"}, {"/../../a", "/a"}, {"\\a\\\\b", "/a/b"}, {"//..", "//"}, {"/a/./.", "/a"},
    };
    for (const auto& c : cases) {
        string out;
        EXPECT_TRUE(tool().fileGetAbsolutePath(c.in, out)) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    string out = "kept";
    EXPECT_FALSE(tool().fileGetAbsolutePath("", out));
    EXPECT_EQ(out, "kept");
}

TEST_F(PathNames, RelativePathsStartFromTheCurrentDirectory) {
    char* current = SDL_GetCurrentDirectory();
    ASSERT_NE(current, nullptr);
    string cwd;
    // The current directory goes through the same call, so both sides of the later comparisons are
    // in the same form.
    ASSERT_TRUE(tool().fileGetAbsolutePath(current, cwd));
    SDL_free(current);
    ASSERT_EQ(cwd.front(), '/');
    string parent;
    ASSERT_TRUE(tool().fileGetDir(cwd, parent));
    // Avoids a doubled slash when the tests run from the root directory.
    auto join = [](const string& dir, const char* rest) { return dir == "/" ? dir + rest : dir + "/" + rest; };

    // "c:x" is an ordinary relative name here, not a drive. In "a/../.." the first step up cancels
    // "a" and the second leaves the current directory, which gives its parent.
    struct Case { const char* in; string out; } cases[] = {
        {"data\\img.png", join(cwd, "data/img.png")}, {".", cwd}, {"c:x", join(cwd, "c:x")}, {"a/../..", parent},
    };
    for (const auto& c : cases) {
        string out;
        EXPECT_TRUE(tool().fileGetAbsolutePath(c.in, out)) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST_F(PathNames, ExePathIsTheDirectoryOfTheRunningProgram) {
    string dir;
    ASSERT_TRUE(tool().fileGetExePath(dir));
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_NE(dir.back(), '/');
    // The directory comes without a trailing slash, so one is added here. The check depends on the
    // test program keeping this name.
    EXPECT_TRUE(tool().fileExists(dir + "/test_kit_tool"));
}

TEST_F(PathNames, DateStampReadsLikeTheRuntimeText) {
    string stamp;
    ASSERT_TRUE(tool().getDateStamp(stamp));
    // The whole text must match, so a trailing newline would fail. The day is padded with a zero,
    // as in "05", and seconds may reach 60 for a leap second.
    EXPECT_TRUE(std::regex_match(std::string(stamp.c_str()),
                                 std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                            "(0[1-9]|[12][0-9]|3[01]) ([01][0-9]|2[0-3]):[0-5][0-9]:[0-6][0-9] [0-9]{4}")))
        << stamp;
}
