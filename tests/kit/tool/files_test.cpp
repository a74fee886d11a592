/*
 * Exercises the tool's file calls on a real file system: existence, directory creation, identity,
 * removal, renaming and line-wise text. The fixture gives each test an empty directory and makes
 * it current, so short relative paths are safe to create and delete. Tests prepare and inspect
 * files with the standard library and use the tool only for the call under test. Many paths are
 * written with backslashes, which the tool must accept as separators.
 */
#include "tool_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;
using Kestrova::string;
using Kestrova::vector;

// Each test works in a fresh temporary directory, which is also the current directory.
class Files : public ToolTest {
protected:
    // The old current directory is saved before the switch so TearDown can return to it. Process
    // id and test name make the path unique, and removing it first clears what an aborted run with
    // the same id may have left.
    void SetUp() override {
        ToolTest::SetUp();
        previous = fs::current_path();
        root = fs::temp_directory_path() /
               ("kestrova_files_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        fs::current_path(root);
    }
    // Leaves the directory before deleting it, so the process is not left with a current directory
    // that no longer exists.
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    string at(const std::string& relative) const { return string((root / relative).c_str()); }
    // Binary mode keeps line endings as given. The stream is a temporary that closes at the end of
    // the statement, so the bytes are on file when this returns.
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root, previous;
};

TEST_F(Files, ExistenceTellsFilesFromDirectories) {
    write("f.txt", "x");
    fs::create_directory("d");
    EXPECT_TRUE(tool().fileExists("f.txt"));
    EXPECT_TRUE(tool().fileExists(at("f.txt")));
    EXPECT_FALSE(tool().fileExists("d"));
    EXPECT_TRUE(tool().dirExists("d"));
    EXPECT_TRUE(tool().dirExists(".\\d"));
    EXPECT_FALSE(tool().dirExists("f.txt"));
    EXPECT_FALSE(tool().fileExists("missing"));
    EXPECT_FALSE(tool().fileExists(""));
    EXPECT_FALSE(tool().dirExists(""));
}

// Only the part up to the last separator is created, so "x/y/z/file.txt" makes x/y/z and no file.
// A bare name has no directory part and succeeds without making anything, while a trailing
// separator makes the whole path.
TEST_F(Files, DirCreateMakesTheDirectoryPartOnly) {
    EXPECT_TRUE(tool().dirCreate("name"));
    EXPECT_FALSE(fs::exists("name"));
    EXPECT_TRUE(tool().dirCreate("a\\b\\"));
    EXPECT_TRUE(fs::is_directory("a/b"));
    EXPECT_TRUE(tool().dirCreate("x/y/z/file.txt"));
    EXPECT_TRUE(fs::is_directory("x/y/z"));
    EXPECT_FALSE(fs::exists("x/y/z/file.txt"));
    EXPECT_TRUE(tool().dirCreate("x/y/z/again.txt")) << "an existing directory is fine";
    EXPECT_TRUE(tool().dirCreate(at("abs/dir/f")));
    EXPECT_TRUE(fs::is_directory(root / "abs/dir"));
    // A regular file where a directory is needed makes the creation fail.
    write("blocker", "");
    EXPECT_FALSE(tool().dirCreate("blocker/sub/f.txt"));
    EXPECT_FALSE(tool().dirCreate(""));
}

// Identity is decided by the file system and not by spelling: hard links and symbolic links count
// as the same file. A missing file is not the same as anything, even itself, and that is a plain
// answer with code 0, not an error.
TEST_F(Files, SameFileRecognisesSpellingsAndLinks) {
    write("one.txt", "1");
    write("two.txt", "2");
    fs::create_directory("d");
    fs::create_hard_link("one.txt", "hard.txt");
    fs::create_symlink(root / "one.txt", "soft.txt");
    struct Case { string a, b; bool same; } cases[] = {
        {"one.txt", at("one.txt"), true},
        {"d/../one.txt", ".\\one.txt", true},
        {"one.txt", "hard.txt", true},
        {"soft.txt", "one.txt", true},
        {"d", at("d/"), true},
        {"one.txt", "two.txt", false},
        {"one.txt", "missing.txt", false},
        {"missing.txt", "missing.txt", false},
        {"one.txt/below", "one.txt", false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves it alone is caught.
        bool same = !c.same;
        EXPECT_EQ(tool().fileIsSame(c.a, c.b, same), 0) << c.a << " " << c.b;
        EXPECT_EQ(same, c.same) << c.a << " " << c.b;
    }
}

TEST_F(Files, SameFileReportsBadPathsWithItsCodes) {
    write("one.txt", "1");
    // Each link points at the other, so following either one never reaches a file. Creating the
    // first is fine although its target does not exist yet.
    fs::create_symlink("loop_b", "loop_a");
    fs::create_symlink("loop_a", "loop_b");
    // An empty path or one with an embedded null gives the first code, and ill-formed UTF-8 gives
    // the second. The 2 in that name is not the argument's position, since a bad first path yields
    // it too.
    struct Case { string a, b; int code; } cases[] = {
        {"", "one.txt", Kestrova::EC_BAD_ARGUMENT},
        {"one.txt", "", Kestrova::EC_BAD_ARGUMENT},
        {string("one.txt\0x", 9), "one.txt", Kestrova::EC_BAD_ARGUMENT},
        {"one.txt", "bad\xff.txt", Kestrova::EC_BAD_ARGUMENT_2},
        {"\xc0\xaf", "one.txt", Kestrova::EC_BAD_ARGUMENT_2},          // overlong "/"
        {"\xed\xa0\x80.txt", "one.txt", Kestrova::EC_BAD_ARGUMENT_2},  // surrogate
        {"caf\xc3\xa9.txt", "one.txt", 0},      // well-formed, just missing
        {"loop_a", "one.txt", Kestrova::EC_FILE_OPEN},
    };
    for (const auto& c : cases) {
        // Starts as true to show that an error also sets the result to false.
        bool same = true;
        EXPECT_EQ(tool().fileIsSame(c.a, c.b, same), c.code) << c.a;
        EXPECT_FALSE(same) << c.a;
    }
}

TEST_F(Files, RemoveTakesFilesEmptyDirectoriesAndWildcards) {
    fs::create_directories("logs/keep");
    for (const char* name : {"logs/a.txt", "logs/b.txt", "logs/c.log", "logs/keep/d.txt", "top.txt", "top.TXT"}) write(name, "x");
    // Matches a.txt and b.txt, but neither c.log nor the file one level down.
    EXPECT_TRUE(tool().fileRemove("logs\\*.txt"));
    EXPECT_FALSE(fs::exists("logs/a.txt"));
    EXPECT_FALSE(fs::exists("logs/b.txt"));
    EXPECT_TRUE(fs::exists("logs/c.log"));
    EXPECT_TRUE(fs::exists("logs/keep/d.txt")) << "wildcards never reach into subdirectories";
    EXPECT_TRUE(tool().fileRemove("logs/*.txt")) << "nothing left to match";
    EXPECT_TRUE(tool().fileRemove("nowhere/*.txt"));

    EXPECT_TRUE(tool().fileRemove("*.txt")) << "a bare pattern works in the current directory";
    EXPECT_FALSE(fs::exists("top.txt"));
    EXPECT_TRUE(fs::exists("top.TXT")) << "matching is case-sensitive";
    // Each question mark stands for one character, so the three match "TXT"; top.txt is already
    // gone by now.
    EXPECT_TRUE(tool().fileRemove(at("top.???")));
    EXPECT_FALSE(fs::exists("top.TXT"));

    // The pattern matches c.log and keep. The directory still holds d.txt, so it cannot be
    // removed, but this must not stop the rest.
    EXPECT_FALSE(tool().fileRemove("logs/*")) << "the non-empty directory stays and fails the call";
    EXPECT_FALSE(fs::exists("logs/c.log")) << "the other matches are still removed";
    EXPECT_TRUE(fs::is_directory("logs/keep"));

    // The file goes first, because the directory can be removed only once it is empty.
    EXPECT_TRUE(tool().fileRemove("logs/keep/d.txt"));
    EXPECT_TRUE(tool().fileRemove("logs/keep"));
    EXPECT_TRUE(tool().fileRemove("logs/keep")) << "a path that is already gone counts as removed";
    EXPECT_FALSE(tool().fileRemove(""));
}

TEST_F(Files, RenameMovesAndReplaces) {
    write("from.txt", "payload");
    write("old.txt", "old");
    fs::create_directory("sub");
    EXPECT_TRUE(tool().fileRename("from.txt", "sub\\to.txt"));
    EXPECT_FALSE(fs::exists("from.txt"));
    EXPECT_EQ(read("sub/to.txt"), "payload");
    // An existing target is replaced, and its old content is lost.
    EXPECT_TRUE(tool().fileRename("sub/to.txt", "old.txt"));
    EXPECT_EQ(read("old.txt"), "payload");
    EXPECT_FALSE(tool().fileRename("missing.txt", "x.txt"));
    EXPECT_FALSE(tool().fileRename("", "x.txt"));
    EXPECT_FALSE(tool().fileRename("old.txt", ""));
    EXPECT_TRUE(fs::exists("old.txt"));
}

// One carriage return is dropped at the end of each line, so "x\r\r\n" keeps its first. A final
// newline ends the last line without starting an empty one, and null bytes are ordinary content.
TEST_F(Files, LinesAreReadToleratingCarriageReturns) {
    struct Case { std::string bytes; vector<string> lines; } cases[] = {
        {"a\r\nb\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"", {}},
        {"\n", {""}},
        {"x\r\r\n", {"x\r"}},
        {"last\r", {"last"}},
        {std::string("nul\0byte\n", 9), {string("nul\0byte", 8)}},
    };
    for (const auto& c : cases) {
        write("in.txt", c.bytes);
        // The earlier entry must survive, because lines are appended to the caller's list.
        vector<string> lines = {"before"};
        EXPECT_TRUE(tool().fileTovStr(lines, "in.txt"));
        vector<string> expected = {"before"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected) << c.bytes;
    }
    // Long enough to show up a reader that splits lines at a fixed buffer size.
    std::string longLine(10000, 'q');
    write("long.txt", longLine + "\nz");
    vector<string> lines;
    EXPECT_TRUE(tool().fileTovStr(lines, at("long.txt")));
    EXPECT_EQ(lines, (vector<string>{string(longLine.c_str()), "z"}));
    EXPECT_FALSE(tool().fileTovStr(lines, "missing.txt"));
    EXPECT_FALSE(tool().fileTovStr(lines, ".")) << "a directory is not a text file";
}

// Each line gets a newline, the last included, so the text reads back as the same list. Missing
// parent directories are made on the way, as with dirCreate.
TEST_F(Files, LinesAreWrittenWithNewlinesIntoCreatedDirectories) {
    vector<string> lines = {"first", "", "third"};
    EXPECT_TRUE(tool().vStrToFile(lines, "out\\deep\\lines.txt"));
    EXPECT_EQ(read("out/deep/lines.txt"), "first\n\nthird\n");
    vector<string> back;
    EXPECT_TRUE(tool().fileTovStr(back, "out/deep/lines.txt"));
    EXPECT_EQ(back, lines);

    EXPECT_TRUE(tool().vStrToFile({"short"}, "out/deep/lines.txt"));
    EXPECT_EQ(read("out/deep/lines.txt"), "short\n") << "an existing file is truncated";
    EXPECT_TRUE(tool().vStrToFile({}, "empty.txt"));
    EXPECT_EQ(read("empty.txt"), "");

    write("blocker", "");
    // Both calls fail for want of a file to open: the first has a file as its parent, the second
    // names a directory.
    EXPECT_FALSE(tool().vStrToFile(lines, "blocker/lines.txt"));
    EXPECT_FALSE(tool().vStrToFile(lines, "out/deep"));
}

#ifdef __linux__
// This device opens normally but refuses writes with a no-space error. Short text may wait in a
// buffer, so the failure may not show until the flush or close, and must still reach the caller.
TEST_F(Files, WritingFailsWhenTheDeviceIsFull) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(tool().vStrToFile({"will not fit"}, "/dev/full"));
}
#endif
