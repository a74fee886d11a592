// The prompt line: editing over UTF-8 text, history, submitting, and Tab completion.
#include <Kestrova/Log.h>

#include <string>
#include <thread>
#include <vector>

#include "console_fixture.h"
#include "core/log/default_log.h"

namespace {

using Kestrova::Console;

class PromptTest : public ConsoleTest {
protected:
    Console::PIMPL& part() { return Kestrova::partOf<Console::PIMPL>(*console); }
    void key(SDL_Keycode code, SDL_Keymod modifiers = SDL_KMOD_NONE) { part().handleKey(*console, code, modifiers); }
    void type(const std::string& text) { part().insertAtCursor(Kestrova::string(text.c_str())); }
    void submit(const std::string& text) {
        type(text);
        key(SDLK_RETURN);
    }
    std::string line() { return std::string(part().inputLine.data(), part().inputLine.size()); }
    int cursor() { return part().cursor; }
};

TEST_F(PromptTest, EditingKeysMoveOverWholeCharacters) {
    // Nothing stands before the cursor right after the prompt.
    key(SDLK_BACKSPACE);
    key(SDLK_LEFT);
    EXPECT_EQ(line(), ">");
    EXPECT_EQ(cursor(), 1);

    type("a\xC3\xA9z");  // a, e acute (two bytes), z
    key(SDLK_RIGHT);
    EXPECT_EQ(cursor(), 5);  // Right at the end stays
    key(SDLK_LEFT);
    key(SDLK_LEFT);
    EXPECT_EQ(cursor(), 2);  // Left skips both bytes of the acute e
    key(SDLK_RIGHT);
    key(SDLK_BACKSPACE);
    EXPECT_EQ(line(), ">az");
    EXPECT_EQ(cursor(), 2);
    key(SDLK_HOME);
    key(SDLK_DELETE);
    EXPECT_EQ(line(), ">z");
    key(SDLK_END);
    type("\xC3\xA9");
    key(SDLK_HOME);
    key(SDLK_RIGHT);
    key(SDLK_DELETE);
    EXPECT_EQ(line(), ">z");
    // Keys outside the table change nothing.
    key(SDLK_F5);
    key(SDLK_C);
    EXPECT_EQ(line(), ">z");
}

TEST_F(PromptTest, SubmittingEchoesRunsAndKeepsAHistoryOf256) {
    submit("help help");
    EXPECT_EQ(line(), ">");
    EXPECT_EQ(printed().rfind("help help\n help - Show command usage", 0), 0u) << printed();

    // The same line twice is stored once; an empty line is not stored.
    submit("help help");
    key(SDLK_RETURN);
    ASSERT_EQ(part().history.size(), 1u);

    for (int i = 0; i < 256; ++i) submit("zz" + std::to_string(i));
    ASSERT_EQ(part().history.size(), 256u);
    EXPECT_EQ(part().history.front(), "zz0");  // the 257th entry removed "help help"
    EXPECT_EQ(part().history.back(), "zz255");

    // Browsing keeps the line being typed and gives it back.
    type("draft");
    key(SDLK_UP);
    EXPECT_EQ(line(), ">zz255");
    key(SDLK_UP);
    EXPECT_EQ(line(), ">zz254");
    EXPECT_EQ(cursor(), 6);
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    EXPECT_EQ(line(), ">draft");
    key(SDLK_DOWN);
    EXPECT_EQ(line(), ">draft");
    for (int i = 0; i < 300; ++i) key(SDLK_UP);
    EXPECT_EQ(line(), ">zz0");
}

// Text printed without a line break leaves its line open; the submitted line is echoed on a
// line of its own after it, and right after a whole printed line without a blank one between.
TEST_F(PromptTest, ASubmittedLineIsEchoedOnALineOfItsOwn) {
    const struct {
        const char* before;
        const char* shown;
    } cases[] = {
        {"", "say\n"},
        {"loading", "loading\nsay\n"},
        {"done\n", "done\nsay\n"},
        {"one\ntwo", "one\ntwo\nsay\n"},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        console = kit->guiMgr().getConsole(
            kit->guiMgr().create(("prompt " + std::to_string(++made)).c_str(), Kestrova::GUIMgr::KIND_CONSOLE));
        ASSERT_NE(console, nullptr);
        ASSERT_EQ(console->addCmdHandler("say", "Says nothing",
                                         [](Kestrova::vector<Kestrova::string>*, Console*) { return 0; }, {}),
                  0);
        console->print("%s", c.before);
        submit("say");
        EXPECT_EQ(printed(), c.shown);
    }
}

class PromptCompletionTest : public PromptTest {
protected:
    void SetUp() override {
        PromptTest::SetUp();
        const auto none = [](Kestrova::vector<Kestrova::string>*, Console*) { return 0; };
        ASSERT_EQ(console->addCmdHandler("zzalpha", "First", none, {}), 0);
        ASSERT_EQ(console->addCmdHandler("zzbeta", "Second", none, {}), 0);
        ASSERT_EQ(console->addCmdHandler("paint", "Paint",
                                         none,
                                         [](const Kestrova::vector<Kestrova::string>&, int,
                                            Kestrova::vector<Console::Completion>& out) {
                                             out.push_back({"dark blue", "a colour"});
                                             out.push_back({"dark\"red", "a colour"});
                                         }),
                  0);
    }
    void tab() { key(SDLK_TAB); }
    void shiftTab() { key(SDLK_TAB, SDL_KMOD_LSHIFT); }
};

TEST_F(PromptCompletionTest, TabCompletesTheCommonPrefixThenCyclesBothWays) {
    type("he");
    tab();
    EXPECT_EQ(line(), ">help ");  // the only candidate, with a blank after it
    EXPECT_EQ(cursor(), 6);

    key(SDLK_ESCAPE);
    part().setTypedText("zz", 2);
    tab();
    EXPECT_EQ(line(), ">zz");  // the common prefix is no longer than what is typed
    EXPECT_EQ(part().shownCompletions.size(), 2u);
    const char* forward[] = {">zzalpha", ">zzbeta", ">zzalpha"};
    for (const char* expected : forward) {
        tab();
        EXPECT_EQ(line(), expected);
    }
    EXPECT_EQ(part().completionIndex, 0);

    // Backward from a fresh query starts at the last candidate.
    part().setTypedText("zz", 2);
    part().resetCompletion();
    shiftTab();
    EXPECT_EQ(line(), ">zzbeta");
    shiftTab();
    EXPECT_EQ(line(), ">zzalpha");
    shiftTab();
    EXPECT_EQ(line(), ">zzbeta");

    // Completing a word in the middle of the line replaces that word only.
    part().setTypedText("zzb tail", 3);
    part().resetCompletion();
    tab();
    EXPECT_EQ(line(), ">zzbeta tail");
    EXPECT_EQ(cursor(), 7);
}

TEST_F(PromptCompletionTest, ValuesAreQuotedAndCommandsWithoutCandidatesPointAtHelp) {
    type("paint da");
    tab();
    tab();
    EXPECT_EQ(line(), ">paint \"dark blue\"");
    tab();
    EXPECT_EQ(line(), ">paint \"dark\\\"red\"");
    // The quoted line splits back into the candidate.
    const auto candidates = [&] {
        Kestrova::vector<Console::Completion> out;
        console->getCmdCompletions(part().typedText(), part().cursor - 1, out);
        return out;
    }();
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].text, "dark\"red");

    part().setTypedText("clear ", 6);
    part().resetCompletion();
    tab();
    EXPECT_EQ(line(), ">clear ");
    ASSERT_EQ(part().shownCompletions.size(), 1u);
    EXPECT_EQ(part().shownCompletions[0].text, "");
    EXPECT_EQ(part().shownCompletions[0].description, "Use help clear for argument syntax");
    key(SDLK_ESCAPE);
    EXPECT_TRUE(part().shownCompletions.empty());
}

TEST_F(ConsoleTest, AnotherThreadsLogLinesStayOutOfTheRunningCommand) {
    Kestrova::Log* log = Kestrova::defaultLog();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(console->addCmdHandler("work", "Work",
                                     [](Kestrova::vector<Kestrova::string>*, Console*) {
                                         std::thread other([] {
                                             Kestrova::defaultLog()->msg(Kestrova::LL_ERROR, "[Test] from a worker\n");
                                         });
                                         other.join();
                                         Kestrova::defaultLog()->msg(Kestrova::LL_ERROR, "[Test] from the command\n");
                                         return 0;
                                     },
                                     {}),
              0);
    EXPECT_EQ(run("work"), 0);
    EXPECT_EQ(printed(), "[Test] from the command\n");
}

}  // namespace
