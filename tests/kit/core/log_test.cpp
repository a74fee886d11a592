/*
 * Checks the kit's logs through Log and LogMgr: level filtering, pausing, output modes, banner,
 * stamps, prefix and indentation, concurrent writing, the manager's id and naming rules, and the
 * default log's fallback to standard error. Most tests create a log, init it on a fresh temporary
 * file, send messages and then read the file back to look for exact text. LogTest shares one path
 * member between the code that opens the log and fileText, so a test that calls init itself has to
 * assign path before it calls fileText. Manager warnings and info reports are read through the
 * fixture's logText instead.
 */
#include <Kestrova/Kestrova.h>

#include "kit_fixture.h"

#include <pty.h>
#include <unistd.h>

#include <thread>
#include <vector>

using namespace Kestrova;

namespace {

// A second log of the kit writing to its own file.
class LogTest : public KitTest {
protected:
    // Leaves the new file's name in path, where fileText finds it. The mode is an int because
    // LM_FILE | LM_STDOUT yields an int, which C++ does not turn back into the enum without a
    // cast. The checks are EXPECTs because a failing ASSERT returns without a value, which a
    // function returning Log& cannot do.
    Log& makeLog(const char* name, eLogLevel level, int mode) {
        LogMgr& logs = Main::instance().logMgr();
        int id = logs.create(name);
        EXPECT_GT(id, 0);
        Log& log = *logs.get(id);
        path = uniqueTempPath(std::string(name) + ".log");
        EXPECT_TRUE(log.init(name, level, static_cast<eLogMode>(mode), path.c_str(), "", "", ""));
        return log;
    }
    std::string fileText() const { return readWholeFile(path); }
    // File that fileText reads, normally the one the test's log writes to. The standard error test
    // points it at its capture file instead.
    std::string path;
};

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// is found twice in "aaa".
size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST_F(LogTest, LevelsFilterMessages) {
    Log& log = makeLog("levels", LL_WARNING, LM_FILE);
    EXPECT_TRUE(log.msg(LL_ERROR, "error line\n"));
    EXPECT_TRUE(log.msg(LL_WARNING, "warning line\n"));
    // The filtered message still returns true, so true does not prove that the text was written.
    // Only the search in the file further down shows that it was left out.
    EXPECT_TRUE(log.msg(LL_INFO, "info line\n"));
    // 7 and -1 are both outside the accepted levels. A refused call must leave the former level in
    // force, which is why LL_WARNING is read back.
    EXPECT_EQ(log.setLogLevel(static_cast<eLogLevel>(7)), EC_BAD_ARGUMENT);
    EXPECT_EQ(log.setLogLevel(static_cast<eLogLevel>(-1)), EC_BAD_ARGUMENT);
    EXPECT_EQ(log.getLogLevel(), LL_WARNING);
    EXPECT_EQ(log.setLogLevel(LL_OFF), 0);
    // LL_OFF holds back even the critical message, again with true as the result.
    EXPECT_TRUE(log.msg(LL_CRITICAL, "critical line\n"));
    std::string text = fileText();
    EXPECT_NE(text.find("error line\n"), std::string::npos);
    EXPECT_NE(text.find("warning line\n"), std::string::npos);
    EXPECT_EQ(text.find("info line"), std::string::npos);
    EXPECT_EQ(text.find("critical line"), std::string::npos);
}

// Takes one log through its states: GS_NONE before init, GS_ENABLED after it, GS_PAUSED between
// pause and resume. Messages sent while it is not enabled return false and are dropped, not
// queued, so "while paused" must not turn up after resume either.
TEST_F(LogTest, SilentUntilInitialisedAndWhilePaused) {
    LogMgr& logs = Main::instance().logMgr();
    Log& log = *logs.get(logs.create("quiet"));
    EXPECT_EQ(log.status(), GS_NONE);
    EXPECT_FALSE(log.msg(LL_ERROR, "nowhere\n"));
    EXPECT_EQ(log.setLogMode(LM_STDOUT, ""), EC_REFUSED);
    // An empty name makes init fail, but the log stays usable: the init below still succeeds on
    // the same object.
    EXPECT_FALSE(log.init("", LL_INFO, LM_STDOUT, "", "", "", ""));

    path = uniqueTempPath("quiet.log");
    ASSERT_TRUE(log.init("quiet", LL_INFO, LM_FILE, path.c_str(), "", "", ""));
    // Once started, a log refuses another init even with identical arguments, and the first one
    // stays in force for the steps that follow.
    EXPECT_FALSE(log.init("quiet", LL_INFO, LM_FILE, path.c_str(), "", "", ""));
    EXPECT_TRUE(log.pause());
    EXPECT_EQ(log.status(), GS_PAUSED);
    EXPECT_FALSE(log.msg(LL_ERROR, "while paused\n"));
    EXPECT_TRUE(log.resume());
    EXPECT_EQ(log.status(), GS_ENABLED);
    EXPECT_TRUE(log.msg(LL_ERROR, "after resume\n"));
    std::string text = fileText();
    EXPECT_EQ(text.find("while paused"), std::string::npos);
    EXPECT_NE(text.find("after resume"), std::string::npos);
}

TEST_F(LogTest, InitWritesTheBannerToFiles) {
    LogMgr& logs = Main::instance().logMgr();
    Log& log = *logs.get(logs.create("banner"));
    path = uniqueTempPath("banner.log");
    ASSERT_TRUE(log.init("My Game", LL_INFO, LM_FILE, path.c_str(), "Ann", "ann@example.org", "example.org"));
    std::string text = fileText();
    // rfind with position 0 can match only at index 0, so this tests that the file starts with the
    // banner: the result is 0 if it does and npos if anything comes before it.
    EXPECT_EQ(text.rfind("==============================================================\n"
                         "  Kestrova GDK v0.80.0 (build 2753) Linux64\n",
                         0),
              0u)
        << text;
    // The application line shows the name given to init, "My Game", not the name "banner" under
    // which the manager knows the log.
    EXPECT_NE(text.find("\nApplication: My Game\nAuthor:      Ann <ann@example.org>\nWebsite:     example.org\n"),
              std::string::npos);
    // The values behind these labels differ between machines and runs, so only the labels are
    // matched.
    EXPECT_NE(text.find("\nSystem Information:\n|  Date: "), std::string::npos);
    EXPECT_NE(text.find("\n|  CPU: "), std::string::npos);
    EXPECT_NE(text.find("\n|  Instructions: "), std::string::npos);
    EXPECT_NE(text.find("\n|  Memory: "), std::string::npos);
    // Whatever the banner writes, the first message after it must start without indentation.
    EXPECT_EQ(log.getIndent(), 0);
}

// Follows one file through several mode changes. LM_FILEAPPEND keeps what is there, LM_FILE
// empties it, and neither writes the banner again; only init does that.
TEST_F(LogTest, FileCreatedAfreshOrAppended) {
    Log& log = makeLog("files", LL_INFO, LM_FILE);
    const std::string first = path;
    log.msg(LL_INFO, "one\n");
    EXPECT_EQ(log.getFilename(), string(first.c_str()));
    // Mode 0 closes the file; a file mode later reopens the same file, whatever is asked.
    EXPECT_EQ(log.setLogMode(LM_NULL, ""), 0);
    EXPECT_TRUE(log.msg(LL_INFO, "dropped\n") == false);
    EXPECT_EQ(log.setLogMode(LM_FILEAPPEND, uniqueTempPath("other.log").c_str()), 0);
    EXPECT_EQ(log.getLogMode(), LM_FILEAPPEND);
    log.msg(LL_INFO, "two\n");
    std::string text = readWholeFile(first);
    // "one" and "two" must be neighbours: closing and reopening the file adds nothing between
    // them, and the message sent in LM_NULL mode is lost.
    EXPECT_NE(text.find("one\ntwo\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("dropped"), std::string::npos);

    EXPECT_EQ(log.setLogMode(LM_NULL, ""), 0);
    EXPECT_EQ(log.setLogMode(LM_FILE, ""), 0);
    log.msg(LL_INFO, "three\n");
    // Compares the whole file, since LM_FILE has to drop the banner and both earlier lines,
    // leaving the new message alone.
    EXPECT_EQ(readWholeFile(first), "three\n");
}

TEST_F(LogTest, FileNamesAreAbsoluteAndDirectoriesMade) {
    LogMgr& logs = Main::instance().logMgr();
    Log& log = *logs.get(logs.create("nested"));
    std::string dir = uniqueTempPath("dir");
    // Mixes a backslash, a "." step and a directory that does not exist yet. The log has to open
    // and report this as dir/sub/x.log, creating the directories on the way.
    std::string wanted = dir + "\\sub/./x.log";
    ASSERT_TRUE(log.init("nested", LL_INFO, LM_FILE, wanted.c_str(), "", "", ""));
    EXPECT_EQ(log.getFilename(), string((dir + "/sub/x.log").c_str()));
    log.msg(LL_INFO, "inside\n");
    // Reading through the cleaned path shows that the name reported by getFilename is also the one
    // on disk, not just tidied text.
    EXPECT_NE(readWholeFile(dir + "/sub/x.log").find("inside\n"), std::string::npos);
}

// A missing file name stops init only when no other output was asked for. LM_FILE alone fails and
// leaves the log at GS_NONE, so init can be tried again; LM_FILE | LM_STDOUT starts with standard
// output alone and prints a warning.
TEST_F(LogTest, ModesWithoutAUsableFile) {
    LogMgr& logs = Main::instance().logMgr();
    Log& log = *logs.get(logs.create("nofile"));
    EXPECT_FALSE(log.init("nofile", LL_INFO, LM_FILE, "", "", "", ""));
    EXPECT_EQ(log.status(), GS_NONE);

    testing::internal::CaptureStdout();
    bool started = log.init("nofile", LL_INFO, static_cast<eLogMode>(LM_FILE | LM_STDOUT), "", "", "", "");
    std::string out = testing::internal::GetCapturedStdout();
    // Asserted only after the capture has ended: a failing ASSERT returns at once and would leave
    // standard output captured.
    ASSERT_TRUE(started);
    EXPECT_EQ(log.getLogMode(), LM_STDOUT);
    EXPECT_NE(out.find("[Log] Warning: file output backend requested but could not be enabled. Continuing with "
                       "available log modes.\n"),
              std::string::npos)
        << out;
    // The log has no file to open, so the switch fails and the mode that worked before is kept.
    EXPECT_EQ(log.setLogMode(LM_FILE, ""), EC_FILE_OPEN);
    EXPECT_EQ(log.getLogMode(), LM_STDOUT);
    // 1 and 32 are not accepted as modes, which is reported differently from a file that cannot be
    // opened.
    EXPECT_EQ(log.setLogMode(static_cast<eLogMode>(1), ""), EC_BAD_ARGUMENT);
    EXPECT_EQ(log.setLogMode(static_cast<eLogMode>(32), ""), EC_BAD_ARGUMENT);
}

// Colour codes are for a person's terminal: a pipe or a file would keep them as stray bytes.
TEST_F(LogTest, StandardOutputIsColouredPerLevelOnlyOnATerminalAndNeverStamped) {
    LogMgr& logs = Main::instance().logMgr();
    Log& log = *logs.get(logs.create("colours"));
    ASSERT_TRUE(log.init("colours", LL_TRACE, LM_STDOUT, "", "", "", ""));
    // Stamps are switched on so that their absence below means something: standard output gets the
    // prefix and the text, nothing else.
    log.setTimeStamp(true);
    log.setPrefix(">");
    // Shared by both halves of the test, so the same six messages are sent and only the target of
    // standard output differs.
    const auto writeEveryLevel = [&log] {
        log.msg(LL_CRITICAL, "c\n");
        log.msg(LL_ERROR, "e\n");
        log.msg(LL_WARNING, "w\n");
        log.msg(LL_INFO, "i\n");
        log.msg(LL_DEBUG, "d\n");
        log.msg(LL_TRACE, "t%d\n", 7);
        // Text still held in the stdio buffer would not reach the pseudo-terminal, and the read
        // loop below could wait for it forever.
        std::fflush(stdout);
    };
    // The capture sends standard output to a temporary file, so this half covers the case that is
    // not a terminal.
    testing::internal::CaptureStdout();
    writeEveryLevel();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ">c\n>e\n>w\n>i\n>d\n>t7\n");

    // On a terminal (a pseudo-terminal here, in a process of its own so that the test's own
    // output stays where it was), each level but info has its colour. The terminal turns each
    // line's end into a carriage return and a line feed.
    EXPECT_EXIT(
        {
            int terminal = -1;
            int shown = -1;
            if (openpty(&terminal, &shown, nullptr, nullptr, nullptr) != 0 || dup2(shown, STDOUT_FILENO) < 0)
                std::_Exit(2);
            writeEveryLevel();
            std::string seen;
            char bytes[512];
            for (ssize_t got; (got = read(terminal, bytes, sizeof bytes)) > 0;) {
                // A read returns whatever is ready, so the text is collected piece by piece. The
                // loop has to stop by itself after the last line: the child still holds the other
                // end of the terminal open, so one more read would block instead of reporting an
                // end. The child exits with 7 if the text matches, 1 if it differs and 2 if the
                // terminal could not be set up.
                seen.append(bytes, size_t(got));
                // The reset code is searched from ">t7" onward because earlier coloured lines end
                // with the same code and would stop the loop too soon.
                if (seen.find(">t7") != std::string::npos && seen.find("\x1b[0m", seen.find(">t7")) != std::string::npos)
                    break;
            }
            const bool coloured = seen ==
                                  "\x1b[1;35m>c\r\n\x1b[0m"
                                  "\x1b[31m>e\r\n\x1b[0m"
                                  "\x1b[33m>w\r\n\x1b[0m"
                                  ">i\r\n"
                                  "\x1b[36m>d\r\n\x1b[0m"
                                  "\x1b[90m>t7\r\n\x1b[0m";
            std::_Exit(coloured ? 7 : 1);
        },
        testing::ExitedWithCode(7), "");
}

TEST_F(LogTest, TimeStampsMarkEveryFileLineButInfo) {
    Log& log = makeLog("stamps", LL_TRACE, LM_FILE);
    EXPECT_FALSE(log.getTimeStamp());
    log.setTimeStamp(true);
    EXPECT_TRUE(log.getTimeStamp());
    log.msg(LL_INFO, "plain\n");
    log.msg(LL_WARNING, "stamped\n");
    log.msg(LL_DEBUG, "also stamped\n");
    std::string text = fileText();
    // The stamp stands directly before the text, and the info line has none. Matching exactly
    // {0.000s} means the test relies on the log's clock still reading zero here.
    EXPECT_NE(text.find("\nplain\n{0.000s}stamped\n{0.000s}also stamped\n"), std::string::npos) << text;
}

TEST_F(LogTest, PrefixAndIndentationLeadEachMessage) {
    Log& log = makeLog("indent", LL_INFO, LM_FILE);
    log.setPrefix("|");
    EXPECT_TRUE(log.pushIndent(2));
    EXPECT_TRUE(log.pushIndent(2));
    EXPECT_EQ(log.getIndent(), 4);
    // One call gets one prefix and one indentation, however many lines its text holds: "a\nb\n"
    // becomes "|    a" followed by a bare "b".
    log.msg(LL_INFO, "a\nb\n");
    // Takes the indentation from 4 back to 2, so "c" follows the prefix after two spaces.
    EXPECT_TRUE(log.popIndent());
    log.msg(LL_INFO, "c\n");
    // Clearing the prefix leaves the indentation alone: "d" still has its two spaces.
    log.clearPrefix();
    log.msg(LL_INFO, "d\n");
    EXPECT_TRUE(log.resetIndent());
    EXPECT_EQ(log.getIndent(), 0);
    // With the indentation at zero there is nothing left to pop, which is reported as false.
    EXPECT_FALSE(log.popIndent());
    log.msg(LL_INFO, "e\n");
    EXPECT_NE(fileText().find("\n|    a\nb\n|  c\n  d\ne\n"), std::string::npos) << fileText();
}

// Six threads send 400 lines each to one log. Lines of different threads may interleave in any
// order, but each line must be whole, and the lines of one thread must keep their order.
TEST_F(LogTest, ConcurrentWritersNeverTearALine) {
    Log& log = makeLog("threads", LL_INFO, LM_FILE);
    log.setPrefix("#");
    constexpr int kThreads = 6, kLines = 400;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&log, t] {
            // Each thread has its own letter and length, from 40 times "a" for thread 0 to 75
            // times "f" for thread 5, so a piece of another thread's line cannot pass as its own.
            std::string body(40 + t * 7, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) log.msg(LL_INFO, "%d:%s:%d\n", t, body.c_str(), i);
        });
    // The file is read only once all writers are done. Destroying a std::thread that was not
    // joined would also end the program.
    for (std::thread& writer : writers) writer.join();

    std::string text = fileText();
    // The banner ends at the first empty line after "System Information:", and the messages start
    // right behind those two line feeds.
    size_t banner = text.find("\n\n", text.find("System Information:"));
    std::istringstream lines(text.substr(banner + 2));
    // next[t] is the number expected in thread t's next line. It grows by one per line, so a lost,
    // repeated or swapped line fails the comparison.
    std::vector<int> next(kThreads, 0);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ASSERT_EQ(line[0], '#') << line;
        // One digit is enough for 6 threads; with more than ten, the number would have to be
        // parsed.
        int t = line[1] - '0';
        // Has to come before next[t], as a torn line could give an index outside the vector.
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        std::string expected("#");
        expected += std::to_string(t);
        expected += ':';
        expected.append(static_cast<size_t>(40 + t * 7), static_cast<char>('a' + t));
        expected += ':';
        expected += std::to_string(next[t]++);
        ASSERT_EQ(line, expected);
        ++count;
    }
    // Lines missing at the end of a thread's run leave no gap for next to notice; the total of
    // 2400 catches them.
    EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LogTest, LogReportDescribesTheLog) {
    Log& log = makeLog("described", LL_DEBUG, LM_FILE | LM_STDOUT);
    log.setTimeStamp(true);
    EXPECT_TRUE(log.info(0));
    std::string text = logText();
    // The id is printed in hexadecimal without its leading zero, and a combined mode is listed
    // name by name. The report is looked for in the fixture's log text, not in this log's own
    // file.
    std::string expected = "\n- Log id 0x3000001 'described': \n"
                           "  LogMode: LM_FILE LM_STDOUT  - LogLevel: LL_DEBUG\n"
                           "  Status: enabled - TimeStamp: enabled\n"
                           "  File '" + path + "'\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

class LogMgrTest : public KitTest {};

TEST_F(LogMgrTest, CreateChecksNames) {
    LogMgr& logs = Main::instance().logMgr();
    EXPECT_EQ(logs.getCount(), 1);
    EXPECT_EQ(logs.get(0)->getName(), "default");
    // 63 characters is the longest name accepted, as the refusal of 64 shows. The first created
    // log gets 0x03000001 because 0x03000000 belongs to the default log.
    EXPECT_EQ(logs.create(string(63, 'n')), 0x03000001);
    EXPECT_EQ(logs.create(string(64, 'n')), EC_BAD_ARGUMENT);
    EXPECT_EQ(logs.create(""), EC_BAD_ARGUMENT);
    EXPECT_EQ(logs.create("@zov/log"), EC_BAD_ARGUMENT);
    EXPECT_EQ(logs.create("#hidden"), EC_BAD_ARGUMENT);
    // A name already in use is well formed, so it gets EC_REFUSED and a warning rather than
    // EC_BAD_ARGUMENT.
    EXPECT_EQ(logs.create("default"), EC_REFUSED);
    // Only the 63-character name added a log; the refused calls leave the count alone.
    EXPECT_EQ(logs.getCount(), 2);
    EXPECT_NE(logText().find("\n[LogMgr] Warning: couldn't create new log 'default' as its name is already in use.\n"),
              std::string::npos);
}

TEST_F(LogMgrTest, CloseKeepsTheDefaultLog) {
    LogMgr& logs = Main::instance().logMgr();
    int a = logs.create("a");
    int b = logs.create("b");
    EXPECT_EQ(logs.close(-5), EC_BAD_ARGUMENT);
    // The default log cannot be closed by its id, and close(0) below passes over it.
    EXPECT_EQ(logs.close(0x03000000), EC_REFUSED);
    EXPECT_EQ(logs.close(a), 0);
    EXPECT_EQ(logs.close(a), EC_UNKNOWN_ID);
    // 0 stands for all logs but the default one: b goes too, and the count falls to 1.
    EXPECT_EQ(logs.close(0), 0);
    EXPECT_EQ(logs.get(b), nullptr);
    EXPECT_EQ(logs.getCount(), 1);
    EXPECT_NE(logs.get(0), nullptr);
    // Ids are not reused. a and b had 0x03000001 and 0x03000002, so the next log gets 0x03000003
    // although both are closed.
    EXPECT_EQ(logs.create("c"), 0x03000003);
}

TEST_F(LogMgrTest, SetName) {
    LogMgr& logs = Main::instance().logMgr();
    int a = logs.create("a");
    EXPECT_EQ(logs.setName(a, "default"), EC_REFUSED);
    EXPECT_NE(logText().find("\n[LogMgr] Warning: couldn't modify the log name to 'default' as it is already in use.\n"),
              std::string::npos);
    EXPECT_EQ(logs.setName(a, "#a"), EC_BAD_ARGUMENT);
    // This id has the form of a log id but was not handed out, so the valid name does not help.
    EXPECT_EQ(logs.setName(0x03000042, "free"), EC_UNKNOWN_ID);
    EXPECT_EQ(logs.setName(a, "renamed"), 0);
    EXPECT_EQ(logs.get(a)->getName(), "renamed");
}

TEST_F(LogMgrTest, ManagerReport) {
    LogMgr& logs = Main::instance().logMgr();
    // Closed before "kept" is created, so three logs are opened in total, counting the default
    // one, but no more than two at once.
    logs.close(logs.create("gone"));
    logs.create("kept");
    EXPECT_TRUE(logs.info(-1));
    std::string text = logText();
    EXPECT_NE(text.find("\n[Log Manager] Info:\n"
                        "|  Total elements opened: 3\n"
                        "|  Maximum elements opened: 2\n"
                        "|  Current elements opened: 2\n"
                        "\n"),
              std::string::npos)
        << text;
    // info(-1) writes the counters alone, without an entry for each log.
    EXPECT_EQ(text.find("- Log id"), std::string::npos);
    EXPECT_TRUE(logs.info(0));
    // The log text keeps growing, so counts add up over the calls: info(0) writes one entry each
    // for the default log and "kept", and the call with an id then writes the entry of "kept" a
    // second time.
    EXPECT_EQ(countOf(logText(), "- Log id"), 2u);
    EXPECT_TRUE(logs.info(0x03000002));
    EXPECT_EQ(countOf(logText(), "- Log id 0x3000002 'kept'"), 2u);
}

// A game that never initialises the default log still hears of failures, on standard error.
TEST_F(LogTest, TheDefaultLogWritesWarningsAndErrorsToStandardErrorUntilInitialised) {
    // Ends the fixture's kit, so that the next instance has a default log on which init has not
    // been called.
    Main::terminate();
    LogMgr& logs = Main::instance().logMgr();
    Log& fallback = *logs.get(0);
    Log& other = *logs.get(logs.create("other"));
    path = uniqueTempPath("stderr.txt");
    std::fflush(stderr);
    // Standard error is redirected at descriptor level: dup keeps the old target and dup2 puts the
    // file in its place. The results are stored and checked only after the restore, so no check
    // runs while it is redirected.
    const int saved = dup(STDERR_FILENO);
    FILE* capture = std::fopen(path.c_str(), "w");
    ASSERT_NE(capture, nullptr);
    dup2(fileno(capture), STDERR_FILENO);
    const bool warned = fallback.msg(LL_WARNING, "warning %d\n", 1);
    const bool failed = fallback.msg(LL_ERROR, "error %d\n", 2);
    const bool told = fallback.msg(LL_INFO, "info %d\n", 3);
    const bool elsewhere = other.msg(LL_ERROR, "other log\n");
    // Anything still buffered must go out before the descriptor is switched back, or it would land
    // on the real standard error.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(capture);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(told);
    EXPECT_FALSE(elsewhere);
    // The whole text is compared: the fallback adds no banner, leaves out the info message, and is
    // not shared by other logs that lack an init.
    EXPECT_EQ(fileText(), "warning 1\nerror 2\n");

    // Once initialised, the log writes where it was told, and standard error hears nothing.
    const std::string logFile = uniqueTempPath("initialised.log");
    ASSERT_TRUE(fallback.init("game", LL_INFO, LM_FILE, logFile.c_str(), "", "", ""));
    // Opening with "w" empties the file, so the lines of the first half cannot be mistaken for new
    // output.
    capture = std::fopen(path.c_str(), "w");
    ASSERT_NE(capture, nullptr);
    const int kept = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    fallback.msg(LL_ERROR, "into the file\n");
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    close(kept);
    std::fclose(capture);
    EXPECT_EQ(fileText(), "");
    EXPECT_NE(readWholeFile(logFile).find("into the file\n"), std::string::npos);
    std::remove(logFile.c_str());
    std::remove(path.c_str());
}
