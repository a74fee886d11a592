// Registering, running and completing console commands.
#include <Kestrova/Log.h>
#include <Kestrova/Widget.h>

#include <stdexcept>
#include <vector>

#include "console_fixture.h"
#include "core/commands/current_console.h"
#include "core/log/default_log.h"

namespace {

using Kestrova::Console;

// Outlives the single test, so a test has to run a recording command before it reads this.
std::vector<std::string> lastArgs;

// The command's own name comes first in args, so "say hi" records two words.
int recordArgs(Kestrova::vector<Kestrova::string>* args, Console*) {
    lastArgs.clear();
    for (const auto& arg : *args) lastArgs.emplace_back(arg.data(), arg.size());
    return 0;
}

// The two failing handlers differ in what the console prints for them: -510 brings the help text
// along, -1791 only the failure line.
int failArgument(Kestrova::vector<Kestrova::string>*, Console*) { return -510; }
int failNotFound(Kestrova::vector<Kestrova::string>*, Console*) { return -1791; }

std::vector<std::string> texts(const Kestrova::vector<Console::Completion>& completions) {
    std::vector<std::string> out;
    for (const auto& c : completions) out.emplace_back(c.text.data(), c.text.size());
    return out;
}

// A refusal code tells which argument was wrong: -511 the name, -510 the help, -509 the handler.
// The rows share one console and run in order, because the last one needs the "say" registered
// just before it to get -2047 for a taken name.
TEST_F(ConsoleTest, RegistrationRefusesBadNamesHelpAndHandlers) {
    const struct {
        const char* name;
        const char* help;
        Console::PlainHandler handler;
        int result;
    } rows[] = {
        {"", "help", recordArgs, -511},     {"two words", "help", recordArgs, -511},
        {"tab\tname", "help", recordArgs, -511}, {"quote\"d", "help", recordArgs, -511},
        {"it's", "help", recordArgs, -511}, {"back\\slash", "help", recordArgs, -511},
        {"ctrl\x01", "help", recordArgs, -511}, {"nohelp", "", recordArgs, -510},
        {"nohandler", "help", nullptr, -509}, {"say", "Say it", recordArgs, 0},
        {"say", "Again", failArgument, -2047},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(console->addCmdHandler(row.name, row.help, row.handler), row.result);
    }
    // The first registration stays in force.
    EXPECT_EQ(run("say hi"), 0);
    // A completion can only be attached to a command that is already registered; an empty one is
    // accepted.
    EXPECT_EQ(console->setCmdCompletion("nosuch", {}), -1791);
    EXPECT_EQ(console->setCmdCompletion("say", {}), 0);
}

TEST_F(ConsoleTest, ExecutionSplitsArgumentsAndReportsFailures) {
    ASSERT_EQ(console->addCmdHandler("say", "Say it\n  say <words>", recordArgs), 0);
    ASSERT_EQ(console->addCmdHandler("bad", "Bad usage\n  bad <x>", failArgument), 0);
    ASSERT_EQ(console->addCmdHandler("missing", "Finds nothing", failNotFound), 0);
    // Grows along with the console, since printed() returns everything since creation. Comparing
    // the whole text after each step also shows that a step printed nothing extra.
    std::string expected;

    // A line without words counts as success and leaves no output.
    EXPECT_EQ(run(""), 0);
    EXPECT_EQ(run("   \t "), 0);
    EXPECT_EQ(printed(), expected);

    // Quotes group and then vanish: 'c d'x becomes the one word c dx. The escaped quote inside
    // "q\"q" survives as a plain one, while the backslash outside quotes is kept.
    EXPECT_EQ(run("say \"a b\" 'c d'x \"q\\\"q\" back\\slash"), 0);
    EXPECT_EQ(lastArgs, (std::vector<std::string>{"say", "a b", "c dx", "q\"q", "back\\slash"}));
    EXPECT_EQ(printed(), expected);

    // The split fails before any command is looked up, so the handler does not run on half a line.
    EXPECT_EQ(run("say \"open"), -511);
    expected += " Unclosed quote\n";
    EXPECT_EQ(printed(), expected);

    EXPECT_EQ(run("nope 1"), -1791);
    expected += " Unknown command 'nope'; type 'help'\n";
    EXPECT_EQ(printed(), expected);

    // The handler's -510 is passed through to the caller. The help follows the failure line with
    // one blank put before its first line; its second line keeps just the two blanks it was
    // registered with.
    EXPECT_EQ(run("bad 1"), -510);
    expected += " Command 'bad' failed: EC_BAD_ARGUMENT_2 (code -510)\n Bad usage\n  bad <x>\n";
    EXPECT_EQ(printed(), expected);

    // The same code as for an unknown command, so a caller can tell the two apart only by the
    // printed text.
    EXPECT_EQ(run("missing"), -1791);
    expected += " Command 'missing' failed: EC_UNKNOWN_ID (code -1791)\n";
    EXPECT_EQ(printed(), expected);
}

TEST_F(ConsoleTest, ReadOnlyOrDisabledConsolesExecuteNothing) {
    ASSERT_EQ(console->addCmdHandler("say", "Say it", recordArgs), 0);
    console->setReadOnly(true);
    EXPECT_TRUE(console->isReadOnly());
    EXPECT_EQ(run("say x"), -2047);
    // Lifted again so that the next refusal can come only from the disabled widget.
    console->setReadOnly(false);

    console->baseWidget().show();
    console->baseWidget().disable();
    EXPECT_EQ(run("say x"), -2047);
    // No enable() comes in between: being disabled blocks execution only while the widget is
    // shown.
    console->baseWidget().hide();
    // A hidden console still executes.
    EXPECT_EQ(run("say x"), 0);
}

// Two consoles are used so that the current one visibly changes: outer runs in the first and calls
// inner in the second. The handlers write to this test's locals by reference, so they may run only
// while the test body does.
TEST_F(ConsoleTest, TheRunningConsoleIsCurrentAndRestoredAfterNestedCommands) {
    Console* seenOuter = nullptr;
    Console* seenInner = nullptr;
    Console* afterInner = nullptr;
    int depthInside = 0;
    const int otherId = kit->guiMgr().create("other console", Kestrova::GUIMgr::KIND_CONSOLE);
    Console* other = kit->guiMgr().getConsole(otherId);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->addCmdHandler("inner", "Inner",
                                   [&](Kestrova::vector<Kestrova::string>*, Console*) {
                                       seenInner = Kestrova::currentConsole();
                                       depthInside = Kestrova::commandDepth();
                                       return 0;
                                   },
                                   {}),
              0);
    ASSERT_EQ(console->addCmdHandler("outer", "Outer",
                                     [&](Kestrova::vector<Kestrova::string>*, Console*) {
                                         seenOuter = Kestrova::currentConsole();
                                         other->executeCmd("inner");
                                         // Read after the nested call has returned, to show that
                                         // the outer console was put back rather than cleared.
                                         afterInner = Kestrova::currentConsole();
                                         return 0;
                                     },
                                     {}),
              0);
    ASSERT_EQ(console->addCmdHandler("throws", "Throws",
                                     [](Kestrova::vector<Kestrova::string>*, Console*) -> int {
                                         throw std::runtime_error("handler failed");
                                     },
                                     {}),
              0);

    EXPECT_EQ(run("outer"), 0);
    EXPECT_EQ(seenOuter, console);
    EXPECT_EQ(seenInner, other);
    // One level for outer and one for inner, counted across both consoles.
    EXPECT_EQ(depthInside, 2);
    EXPECT_EQ(afterInner, console);
    EXPECT_EQ(Kestrova::currentConsole(), nullptr);

    // The exception passes through executeCmd to the caller, and the current console and depth
    // must still be reset on the way out. Otherwise later commands would start from a stale state.
    EXPECT_THROW(run("throws"), std::runtime_error);
    EXPECT_EQ(Kestrova::currentConsole(), nullptr);
    EXPECT_EQ(Kestrova::commandDepth(), 0);
}

TEST_F(ConsoleTest, WhatAHandlerLogsIsShownInItsConsoleWhateverTheLevel) {
    Kestrova::Log* log = Kestrova::defaultLog();
    ASSERT_NE(log, nullptr);
    // Set above the level of the handler's message, so the debug line can reach the console only
    // through the capture and not because the log would let it pass.
    log->setLogLevel(Kestrova::LL_ERROR);
    ASSERT_EQ(console->addCmdHandler("chat", "Chat",
                                     [](Kestrova::vector<Kestrova::string>*, Console*) {
                                         Kestrova::defaultLog()->msg(Kestrova::LL_DEBUG, "[Test] Debug: %d\n", 42);
                                         return 0;
                                     },
                                     {}),
              0);
    EXPECT_EQ(run("chat"), 0);
    EXPECT_EQ(printed(), "[Test] Debug: 42\n");
    // Outside a command nothing is captured.
    log->msg(Kestrova::LL_ERROR, "[Test] Error: outside\n");
    // The outside message has the level the log was set to, so its absence comes from no command
    // running and not from the filter.
    EXPECT_EQ(printed(), "[Test] Debug: 42\n");
}

// Sets up one command without a completion and one whose completion records how it was called, so
// the tests can check both the candidates and the request behind them.
class CompletionTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_EQ(console->addCmdHandler("zz", "Sleep\n  zz <seconds>", recordArgs), 0);
        ASSERT_EQ(console->addCmdHandler(
                      "colour", "Pick a colour",
                      [](Kestrova::vector<Kestrova::string>*, Console*) { return 0; },
                      [this](const Kestrova::vector<Kestrova::string>& tokens, int index,
                             Kestrova::vector<Console::Completion>& out) {
                          // Copied, as the tests look at the words after the call has ended.
                          lastTokens.assign(tokens.begin(), tokens.end());
                          lastIndex = index;
                          // Unsorted, with red twice and without regard to the typed word, so
                          // sorting, removing duplicates and filtering are left to the console.
                          for (const char* c : {"red", "green", "red", "grey", "dark blue"})
                              out.push_back({c, "a colour"});
                      }),
                  0);
    }

    Kestrova::vector<Console::Completion> complete(const char* line, int cursor) {
        // Starts with a leftover entry: if the call did not empty its output first, "stale" would
        // turn up in the exact comparisons below.
        Kestrova::vector<Console::Completion> out{{"stale", ""}};
        EXPECT_EQ(console->getCmdCompletions(line, cursor, out), 0);
        return out;
    }

    Kestrova::vector<Kestrova::string> lastTokens;
    // -1 until the completion is called; the command itself has index 0, its first argument 1.
    int lastIndex = -1;
};

TEST_F(CompletionTest, TheFirstWordCompletesToEveryCommandOnceSorted) {
    auto all = complete("", 0);
    auto names = texts(all);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Looking at neighbours is enough to find duplicates because the list was just shown to be
    // sorted.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(names.back(), "zz");
    // The description is the first line of the help; the usage line after it is left out.
    EXPECT_EQ(all.back().description, "Sleep");

    EXPECT_EQ(texts(complete("col", 3)), std::vector<std::string>{"colour"});
    // The cursor is clipped to the line.
    EXPECT_EQ(texts(complete("zz", 99)), std::vector<std::string>{"zz"});
    // A cursor of -4 counts as 0, so nothing is typed before it and the full command list comes
    // back.
    EXPECT_EQ(texts(complete("zz", -4)).size(), names.size());
}

TEST_F(CompletionTest, ArgumentsComeFromTheCommandsCompletionFilteredAndUnique) {
    // The blank after the command opens an empty second word, hence two tokens and index 1, and an
    // empty word filters nothing out. Five candidates go in and four come out, red once.
    EXPECT_EQ(texts(complete("colour ", 7)), (std::vector<std::string>{"dark blue", "green", "grey", "red"}));
    EXPECT_EQ(lastIndex, 1);
    EXPECT_EQ(lastTokens.size(), 2u);
    EXPECT_EQ(texts(complete("colour gr", 9)), (std::vector<std::string>{"green", "grey"}));
    // Completing inside an open quote.
    EXPECT_EQ(texts(complete("colour \"dark b", 14)), std::vector<std::string>{"dark blue"});
    // Only the part before the cursor counts.
    EXPECT_EQ(texts(complete("colour red", 8)), (std::vector<std::string>{"red"}));
    // A command without a completion and an unknown command both give an empty list, and
    // complete() still expects 0 as the result.
    EXPECT_TRUE(complete("zz ", 3).empty());
    EXPECT_TRUE(complete("unknown ", 8).empty());
}

}  // namespace
