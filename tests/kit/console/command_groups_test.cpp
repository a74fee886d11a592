// Command groups described by usage lines, the manager template, and the kit's own groups.
#include <Kestrova/Log.h>
#include <Kestrova/Timer.h>

#include <vector>

#include "console_fixture.h"
#include "core/commands/command_group.h"

namespace {

using Kestrova::Console;

// Runs console lines against command groups and compares result codes, printed text and offered
// completions. One fixture registers a small group called mix and counts how often its handler is
// reached; the other tests use groups the kit brings along, such as mem, timer and log. Output
// from printed() piles up over a test, so expected strings either contain what came before or are
// cut from a remembered position. This helper copies completion texts into standard strings, by
// length, so that lists can be compared directly.
std::vector<std::string> texts(const Kestrova::vector<Console::Completion>& completions) {
    std::vector<std::string> out;
    for (const auto& c : completions) out.emplace_back(c.text.data(), c.text.size());
    return out;
}

class CommandGroupTest : public ConsoleTest {
protected:
    // A group shaped like the audio group, recording what reaches its handler.
    void SetUp() override {
        ConsoleTest::SetUp();
        // In a usage line, angle brackets mark a required argument, square brackets an optional
        // one, and words joined by bars are the literal choices. The checks and completions tested
        // below follow from these three lines.
        ASSERT_EQ(Kestrova::addCommandGroup(console, "mix", "Mixer",
                                            {{"play <id> [repeats]", "Play"},
                                             {"tag music|sfx|voice|custom [gain]", "Get or set tag gain"},
                                             {"stop", "Stop all"}},
                                            [this](Kestrova::vector<Kestrova::string>*, Console*) {
                                                // The handler succeeds whenever it is called, so an
                                                // error code from a mix command has to come from the
                                                // check in front of it.
                                                ++handled;
                                                return 0;
                                            },
                                            {}),
                  0);
    }
    Kestrova::vector<Console::Completion> complete(const char* line) {
        Kestrova::vector<Console::Completion> out;
        // The cursor position is the length of the line, so completion happens at its end.
        console->getCmdCompletions(line, static_cast<int>(std::string(line).size()), out);
        return out;
    }
    int handled = 0;
};

TEST_F(CommandGroupTest, ArgumentsAreCheckedAgainstTheUsageLines) {
    const struct {
        const char* line;
        int result;
        // A running total after the row, not a count for the row itself. The rows therefore depend
        // on their order: a refused line repeats the number above it, as "mix stop now" stays at
        // 5.
        int handled;
    } rows[] = {
        {"mix", 0, 0},  // the group alone prints its help
        {"mix foo", -511, 0},
        {"mix play", -511, 0},
        {"mix play 3", 0, 1},
        {"mix play 3 -1", 0, 2},
        {"mix play 3 -1 x", -511, 2},
        {"mix tag music", 0, 3},
        {"mix tag music 0.5", 0, 4},
        {"mix tag drums", -511, 4},
        {"mix tag Music", -511, 4},
        {"mix stop", 0, 5},
        {"mix stop now", -511, 5},
    };
    // Between them the rows cover a missing argument, one too many and a wrong literal. Literals
    // are case-sensitive, so "Music" is refused, while -1 passes as a value for repeats.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(run(row.line), row.result);
        EXPECT_EQ(handled, row.handled);
    }
}

TEST_F(CommandGroupTest, TheHelpTextListsEveryUsage) {
    const std::string help =
        " Mixer\n  mix play <id> [repeats] - Play\n  mix tag music|sfx|voice|custom [gain] - Get or set tag gain\n"
        "  mix stop - Stop all\n";
    EXPECT_EQ(run("mix"), 0);
    EXPECT_EQ(printed(), help);
    EXPECT_EQ(run("mix foo"), -511);
    // The second run adds to the first, so the expected text is the help, the error line and the
    // help once more.
    EXPECT_EQ(printed(), help + " Command 'mix' failed: EC_BAD_ARGUMENT (code -511)\n" + help);
}

TEST_F(CommandGroupTest, LiteralWordsAreOfferedAsCompletions) {
    // Completions come in alphabetical order, not in the order of the usage lines, which name tag
    // before stop.
    EXPECT_EQ(texts(complete("mix ")), (std::vector<std::string>{"play", "stop", "tag"}));
    EXPECT_EQ(texts(complete("mix tag ")), (std::vector<std::string>{"custom", "music", "sfx", "voice"}));
    EXPECT_EQ(texts(complete("mix tag s")), (std::vector<std::string>{"sfx"}));
    // A placeholder such as the id has no fixed words, so nothing is offered for it. An unknown
    // word offers nothing either.
    EXPECT_TRUE(complete("mix play ").empty());
    EXPECT_TRUE(complete("mix drums ").empty());
    // Group names complete with their description.
    auto groups = complete("mi");
    ASSERT_EQ(texts(groups), (std::vector<std::string>{"mix"}));
    EXPECT_EQ(std::string(groups[0].description.c_str()), "Mixer");
}

TEST_F(ConsoleTest, MemAndSysAnswerTheirCommands) {
    const std::string memHelp =
        " Memory diagnostics\n  mem info - Report memory tracked at the configured statistics level\n"
        "  mem break <allocation> - Set allocation breakpoint (debug builds only); 0 disables it\n";
    EXPECT_EQ(run("mem"), 0);
    EXPECT_EQ(printed(), memHelp);
    // One argument is given, as the usage asks, but a negative number and a word are still
    // refused. The value is checked as well as the count.
    EXPECT_EQ(run("mem break -1"), -511);
    EXPECT_EQ(run("mem break x"), -511);
    EXPECT_EQ(run("mem break 5"), 0);
    EXPECT_EQ(run("sys version"), 0);
    // The leading newline requires the version to start a line of its own. The literal has to be
    // updated whenever the version, build or platform text changes.
    EXPECT_NE(printed().find("\n Kestrova GDK v0.80.0 (build 2753) Linux64\n"), std::string::npos);
    EXPECT_EQ(run("sys info"), 0);
}

TEST_F(ConsoleTest, TimerRatesAreShownAndSet) {
    kit->timer().init(Kestrova::TS_START);
    EXPECT_EQ(run("timer rate 60 30"), 0);
    EXPECT_EQ(kit->timer().getRFR(), 60);
    EXPECT_EQ(kit->timer().getLFR(), 30);
    EXPECT_EQ(printed(), " Configured: render 60, logic 30; current 60 / 30; average 60.00 / 30.00\n");
    // The refused lines are, in order, a missing logic rate, a render rate too high, a logic rate
    // too high, words in place of numbers, and an unknown subcommand.
    for (const char* refused : {"timer rate 60", "timer rate 501 30", "timer rate 60 20001", "timer rate a b",
                                "timer speed"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(run(refused), -511);
    }
    // The render rate is still 60, so the refused 501 was not applied.
    EXPECT_EQ(kit->timer().getRFR(), 60);
    EXPECT_EQ(run("timer info"), 0);
}

TEST_F(ConsoleTest, TimerBenchmarksAreListedReportedAndCompleted) {
    using Kestrova::Timer;
    ASSERT_EQ(kit->timer().benchCreate("blit", 0, "ns", Timer::BM_LATENCY), 1);
    ASSERT_EQ(kit->timer().benchCreate("parse", 0, "ops", Timer::BM_THROUGHPUT), 2);
    EXPECT_EQ(run("timer benches"), 0);
    EXPECT_EQ(printed(), " 1 - blit\n 2 - parse\n");
    EXPECT_EQ(run("timer bench 2"), 0);
    // A well-formed id without a benchmark has its own code, -2047, while text and negative
    // numbers are refused as bad arguments.
    EXPECT_EQ(run("timer bench 3"), -2047);
    EXPECT_EQ(run("timer bench x"), -511);
    EXPECT_EQ(run("timer bench -1"), -511);

    Kestrova::vector<Console::Completion> out;
    // 12 is the length of the line with its trailing space, which puts the cursor on the still
    // empty argument. The ids are offered there, not the benchmark names.
    console->getCmdCompletions("timer bench ", 12, out);
    std::vector<std::string> offered;
    for (const auto& c : out) offered.emplace_back(c.text.data(), c.text.size());
    EXPECT_EQ(offered, (std::vector<std::string>{"1", "2"}));
}

class LogGroupTest : public ConsoleTest {
protected:
    std::string listed() {
        // The length is taken before the command runs, so the substring holds this listing alone
        // and not earlier output.
        const size_t before = printed().size();
        EXPECT_EQ(run("log list"), 0);
        return printed().substr(before);
    }
};

TEST_F(LogGroupTest, ListIsSortedByTheLocalIdAsText) {
    EXPECT_EQ(listed(), " 0 - default\n");
    // The letter is 'a' plus i, so local id 1 is named logb and id 10 is logk. Ten logs are needed
    // to reach a two-digit id.
    for (int i = 1; i <= 10; ++i) ASSERT_GT(kit->logMgr().create("log" + Kestrova::string(1, char('a' + i))), 0);
    // Ids are compared as text, which puts 10 between 1 and 2.
    EXPECT_EQ(listed(),
              " 0 - default\n 1 - logb\n 10 - logk\n 2 - logc\n 3 - logd\n 4 - loge\n 5 - logf\n 6 - logg\n"
              " 7 - logh\n 8 - logi\n 9 - logj\n");
}

TEST_F(LogGroupTest, ObjectsAreNamedByNameOrLocalId) {
    // The first log created after the default one gets local id 1, so "audit" and "1" name the
    // same object in the commands below.
    const int id = kit->logMgr().create("audit");
    ASSERT_GT(id, 0);
    Kestrova::Log* audit = kit->logMgr().get(id);
    EXPECT_EQ(run("log info"), 0);
    EXPECT_EQ(run("log info audit"), 0);
    EXPECT_EQ(run("log info 1"), 0);
    // An object that cannot be found gives -1791, by id here and by name for ghost, while a wrong
    // number of arguments or an unknown level gives -511.
    EXPECT_EQ(run("log info 7"), -1791);
    EXPECT_EQ(run("log info 1 2"), -511);
    EXPECT_EQ(run("log level audit trace"), 0);
    EXPECT_EQ(audit->getLogLevel(), Kestrova::LL_TRACE);
    // Set through the id and read through the pointer found earlier, which shows that both ways
    // reach one log.
    EXPECT_EQ(run("log level 1 off"), 0);
    EXPECT_EQ(audit->getLogLevel(), Kestrova::LL_OFF);
    EXPECT_EQ(run("log level ghost off"), -1791);
    EXPECT_EQ(run("log level audit loud"), -511);
    EXPECT_EQ(run("log timestamp audit on"), 0);
    EXPECT_TRUE(audit->getTimeStamp());
}

TEST_F(LogGroupTest, ObjectArgumentsCompleteWithIdsAndNames) {
    ASSERT_GT(kit->logMgr().create("audit"), 0);
    Kestrova::vector<Console::Completion> out;
    console->getCmdCompletions("log info ", 9, out);
    // The local ids are the text to insert, and the log's name goes into the description.
    ASSERT_EQ(texts(out), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(std::string(out[1].description.c_str()), "audit");
    // The vector still holds the earlier results. The exact comparison below shows that the call
    // replaces them instead of adding to them.
    console->getCmdCompletions("log level audit ", 16, out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{"critical", "debug", "error", "info", "off", "trace", "warning"}));
    console->getCmdCompletions("log l", 5, out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{"level", "list"}));
}

TEST_F(ConsoleTest, TemplateGroupsOfLaterModulesAnswerListAndInfo) {
    for (const char* group : {"gui", "screen", "audio", "scene", "particle", "sprite", "video", "image", "font",
                              "tile", "archive", "xml"}) {
        SCOPED_TRACE(group);
        const std::string name(group);
        EXPECT_EQ(run((name + " list").c_str()), 0);
        EXPECT_EQ(run((name + " info").c_str()), 0);
        // No object with local id 7 exists in these managers, and each group reports that with the
        // same code as the log group.
        EXPECT_EQ(run((name + " info 7").c_str()), -1791);
        EXPECT_EQ(run((name + " play").c_str()), -511);
    }
}

}  // namespace
