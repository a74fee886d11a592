/*
 * Checks the platform helpers that clean up paths, create parent directories, and give the local
 * time and the program's own path. Relative paths are compared with ones built from the current
 * directory, so the result does not depend on where the tests are started.
 */
#include <gtest/gtest.h>

#include "core/platform/local_time.h"
#include "core/platform/paths.h"
#include "core/platform/program_path.h"
#include "kit_fixture.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

#include <regex>
#include <string>

using namespace Kestrova;

TEST(Platform, AbsolutePathResolvesDotsUnderItsRoot) {
    char* here = SDL_GetCurrentDirectory();
    ASSERT_NE(here, nullptr);
    std::string cwd = here;
    SDL_free(here);
    if (cwd.back() != '/') cwd += '/';
    // The search starts before the trailing slash, so "/home/me/" gives "/home" and not the
    // directory itself.
    std::string parent = cwd.substr(0, cwd.rfind('/', cwd.size() - 2));
    if (parent.empty()) parent = "/";

    struct Case {
        std::string in, out;
    } cases[] = {
        {"/a/./b//c/", "/a/b/c"},
        {"/a/b/../../..", "/"},
        {"//srv/share/a/../b", "//srv/share/b"},
        {"C:/..", "C:/"},
        {"c:\\x\\..\\y", "c:/y"},
        {"data\\img.png", cwd + "data/img.png"},
        {"../x/./y/", parent + "/x/y"},
    };
    for (const Case& c : cases) {
        string out;
        ASSERT_TRUE(platform::absolutePath(c.in.c_str(), out)) << c.in;
        EXPECT_EQ(std::string(out.c_str()), c.out) << c.in;
    }
    string out;
    EXPECT_FALSE(platform::absolutePath("", out));
}

TEST(Platform, ParentDirectoriesAreMadeOnlyForPathsWithADirectory) {
    std::string root = uniqueTempPath("dirs");
    EXPECT_TRUE(platform::createParentDirectories("name"));
    EXPECT_FALSE(platform::createParentDirectories(""));
    // The trailing backslash makes b a directory instead of a file name, so both a and b are
    // created.
    EXPECT_TRUE(platform::createParentDirectories((root + "\\a\\b\\").c_str()));
    SDL_PathInfo info;
    ASSERT_TRUE(SDL_GetPathInfo((root + "/a/b").c_str(), &info));
    EXPECT_EQ(info.type, SDL_PATHTYPE_DIRECTORY);
    // The directories exist by now, which must count as success.
    EXPECT_TRUE(platform::createParentDirectories((root + "/a/b/file.txt").c_str()));
    EXPECT_EQ(platform::forwardSlashes("a\\b/c\\"), "a/b/c/");
}

TEST(Platform, LocalTimeAndProgramPath) {
    std::string stamp = platform::localTimeText().c_str();
    EXPECT_TRUE(std::regex_match(stamp, std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                                                   "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                   "[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}")))
        << stamp;
    std::string program = platform::programPath().c_str();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program[0], '/');
    // Ties the test to the name of its executable: renaming the test program means changing this
    // text.
    EXPECT_NE(program.find("test_kit_core"), std::string::npos);
}
