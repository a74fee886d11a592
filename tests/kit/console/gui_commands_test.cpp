// The GUI's console commands: consoles, debug windows, panels and themes.
#include <Kestrova/Widget.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "../core/kit_fixture.h"
#include "console_fixture.h"

namespace {

using Kestrova::GUIMgr;

// Each test gives run() a command line and checks both its result code and the text that printed()
// returns, so a command that fails with the right code but the wrong message is caught too.
class GuiCommandsTest : public ConsoleTest {
protected:
    GUIMgr& gui() { return kit->guiMgr(); }
    Kestrova::Console& defaultConsole() { return *gui().getConsole(GUIMgr::DEFAULT_CONSOLE); }
    // Flushes first, so that output still pending is among the lines read. Each line is built from
    // its data and size and gets one newline, so a console holding a single line gives "test
    // console\n".
    std::string lines(Kestrova::Console& which) {
        Kestrova::ConsoleOutput& out = Kestrova::partOf<Kestrova::Console::PIMPL>(which).output;
        out.flush();
        std::string text;
        for (const auto& line : out.lines()) text += std::string(line.data(), line.size()) + "\n";
        return text;
    }
    // Drops the top byte, which carries the kind's tag, and leaves the number a user types:
    // 0x44000001 becomes "1".
    std::string local(int id) { return std::to_string(id & 0xFFFFFF); }
};

TEST_F(GuiCommandsTest, TheDefaultConsoleCannotBeClosedOrDisabled) {
    EXPECT_EQ(run("con 0 close"), -2047);
    // rfind with position 0 is a starts-with test: the command's own reason has to come first,
    // ahead of the line that reports the failure.
    EXPECT_EQ(printed().rfind(" Cannot close the default console\n Command 'con' failed:", 0), 0u) << printed();
    EXPECT_EQ(run("con 0 status disable"), -2047);
    EXPECT_NE(printed().find(" Default console cannot be disabled\n"), std::string::npos);
    // Shown first, so that hiding has something to change; on a console already hidden the status
    // check below would pass whatever the command did.
    defaultConsole().baseWidget().show();
    EXPECT_EQ(run("con 0 status hide"), 0);
    EXPECT_EQ(defaultConsole().baseWidget().status(), Kestrova::GS_HIDDEN);
    EXPECT_NE(printed().find(" Object status: hidden\n"), std::string::npos);

    // Another console goes at the end of the next GUI pass, since a command is running.
    const int other = gui().create("other", GUIMgr::KIND_CONSOLE);
    ASSERT_GT(other, 0);
    EXPECT_EQ(run(("con " + local(other) + " close").c_str()), 0);
    EXPECT_NE(printed().find(" Object closed\n"), std::string::npos);
}

TEST_F(GuiCommandsTest, ClearPutsTheConsolesNameBackAsItsFirstLine) {
    console->print("noise\n");
    EXPECT_EQ(run("clear"), 0);
    // The whole text is compared, so neither the noise nor a message about the clearing may be
    // left in the console that was cleared.
    EXPECT_EQ(lines(*console), "test console\n");
    EXPECT_EQ(run("clear again"), -511);  // the dispatcher refuses what fits no usage

    // Clearing another console says so here.
    defaultConsole().print("old text\n");
    EXPECT_EQ(run("con 0 clear"), 0);
    EXPECT_EQ(lines(defaultConsole()), "Kestrova GDK Console\n");
    EXPECT_NE(printed().find(" Console text cleared\n"), std::string::npos);
}

TEST_F(GuiCommandsTest, HistoryIsShownClearedAndSavedOneEntryPerLine) {
    // Without a file name, history save writes "<console name>.txt" into the current directory.
    // The test therefore works from a directory of its own and keeps the old one to go back to.
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path dir = uniqueTempPath("history_save");
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    Kestrova::Console::PIMPL& part = Kestrova::partOf<Kestrova::Console::PIMPL>(*console);
    // Filled directly, so the entries are known exactly. The saved file holds just these three,
    // and the history is empty after "history clear", so commands given through run() leave no
    // entries of their own.
    part.history = {"help", "gui themes", "con list"};

    EXPECT_EQ(run("history save"), 0);
    std::ifstream saved(dir / "test console.txt");
    // The extra parentheses around the first iterator keep this a variable; without them it would
    // be parsed as a function declaration.
    const std::string content((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "help\ngui themes\ncon list\n");
    EXPECT_NE(printed().find(" Console history saved to 'test console.txt' file\n"), std::string::npos);
    // A directory cannot be written as a file.
    EXPECT_EQ(run("history save ."), -2047);
    EXPECT_NE(printed().find(" Error: could not write to '.' file\n"), std::string::npos);
    // The working directory belongs to the whole process, so it is put back before its directory
    // is removed; later tests would otherwise start in one that no longer exists.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);

    EXPECT_EQ(run("history"), 0);
    EXPECT_NE(printed().find(" help\n gui themes\n con list\n"), std::string::npos);
    EXPECT_EQ(run("history clear"), 0);
    EXPECT_TRUE(part.history.empty());
}

TEST_F(GuiCommandsTest, HelpListsCommandsAndUsageLines) {
    EXPECT_EQ(run("help con info"), 0);
    // Equality rather than a search: naming a group and a subcommand narrows the help to that
    // subcommand's usage lines, with no group heading above them.
    EXPECT_EQ(printed(),
              "  con info - Inspect the GUI manager and all consoles\n"
              "  con info <id> - Inspect a console\n");
    EXPECT_EQ(run("help nosuch"), -1791);
    EXPECT_NE(printed().find(" Unknown command 'nosuch'\n"), std::string::npos);
    EXPECT_EQ(run("help"), 0);
    EXPECT_NE(printed().find(" dw - Debug window controls\n"), std::string::npos);
    EXPECT_NE(printed().find(" clear - Clear this console\n"), std::string::npos);
    // con with a console and nothing else shows the group's help.
    EXPECT_EQ(run("con 0"), 0);
    EXPECT_NE(printed().find(" con - Console controls\n  con info - "), std::string::npos);

    Kestrova::vector<Kestrova::Console::Completion> out;
    // 13 is the cursor, just behind the "st". Completion has to look past both "help" and the
    // console's id to see that a subcommand of con is being typed.
    console->getCmdCompletions("help con 0 st", 13, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, "status");
}

TEST_F(GuiCommandsTest, ThemesAreChosenByNameOrId) {
    EXPECT_EQ(run("gui theme Dark"), 0);
    EXPECT_EQ(gui().getGlobalTheme(), gui().getThemeDark());
    // Flat comes in between so that choosing id 2 has to switch back to Dark; otherwise the check
    // after it would hold even if the id did nothing.
    EXPECT_EQ(run("gui theme Flat"), 0);
    EXPECT_EQ(run("gui theme 2"), 0);
    EXPECT_EQ(gui().getGlobalTheme(), gui().getThemeDark());
    // A number that belongs to no theme is an unknown id (-1791), while a word that names none is
    // a bad argument (-511). Both leave the current theme in place.
    EXPECT_EQ(run("gui theme 99"), -1791);
    EXPECT_EQ(run("gui theme Purple"), -511);
    EXPECT_EQ(gui().getGlobalTheme(), gui().getThemeDark());
    EXPECT_EQ(run("gui themes"), 0);
    EXPECT_NE(printed().find(" 1 - Default\n 2 - Dark\n 3 - Flat\n"), std::string::npos);
}

TEST_F(GuiCommandsTest, PanelSubcommandsCheckTheirArguments) {
    const int id = gui().create("board", GUIMgr::KIND_PANEL);
    ASSERT_GT(id, 0);
    Kestrova::Panel* panel = gui().getPanel(id);
    // Widget id 7 is the one the rows below use; 8 is left free for the row that expects an
    // unknown widget.
    panel->createLabel("caption", 7);
    const std::string p = local(id);
    // The rows run in order on one panel. Malformed or out-of-range arguments give -511, and
    // well-formed ids that match nothing give -1791. nan and inf are spellings that C's float
    // parsing accepts, so their rows hold the position to finite numbers.
    const struct {
        std::string line;
        int result;
    } cases[] = {
        {"gui layout " + p + " diagonal", -511},
        {"gui layout " + p + " vertical", 0},
        {"gui size " + p + " 0 10", -511},
        {"gui size " + p + " 40000 10", -511},
        {"gui size " + p + " 200 120", 0},
        {"gui position " + p + " nan 5", -511},
        {"gui position " + p + " inf 5", -511},
        {"gui position " + p + " 12 34", 0},
        {"gui widget " + p + " x info", -511},
        {"gui widget " + p + " 8 info", -1791},
        {"gui widget " + p + " 7 hide", 0},
        {"gui widgets 999", -1791},
        {"gui widgets", -511},
        {"gui status " + p + " show", 0},
        {"gui focus board", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line.c_str()), c.result) << c.line;
    // Read after the whole table, so the accepted rows must have changed the panel and the refused
    // ones must not have: the width is 200, not 0 or 40000.
    EXPECT_EQ(panel->getLayout(), Kestrova::PL_VERTICAL);
    EXPECT_EQ(panel->baseWidget().getWidth(), 200);
    EXPECT_EQ(panel->getWidgetByID(7)->status(), Kestrova::GS_HIDDEN);
    // The focus was asked for by name, yet the manager reports the panel's full id, tag included.
    EXPECT_EQ(gui().getPanelFocus(), id);
    EXPECT_EQ(run(("gui widgets " + p).c_str()), 0);
    EXPECT_NE(printed().find(" 7 - caption\n"), std::string::npos);
}

TEST_F(GuiCommandsTest, DebugWindowsAreTunedAndTheirWatchesRemoved) {
    const int id = gui().create("stats", GUIMgr::KIND_DEBUGWINDOW);
    ASSERT_GT(id, 0);
    Kestrova::DebugWindow* window = gui().getDebugWindow(id);
    int fps = 60, frames = 7;
    ASSERT_EQ(window->addWatch("fps", &fps, nullptr), 0);
    ASSERT_EQ(window->addWatch("frames", &frames, nullptr), 0);
    const std::string w = "dw " + local(id);

    EXPECT_EQ(run((w + " refresh -3").c_str()), -511);
    // Zero is the lowest interval accepted, and it is stored as it is rather than replaced by a
    // default.
    EXPECT_EQ(run((w + " refresh 0").c_str()), 0);
    EXPECT_EQ(window->getRefreshInterval(), 0);
    EXPECT_NE(printed().find(" Refresh interval: 0ms\n"), std::string::npos);

    // A removal also lists the watches that remain with their current values, hence "frames 7"
    // after fps has gone. The same command then fails, since the name no longer matches a watch.
    EXPECT_EQ(run((w + " watch fps").c_str()), 0);
    EXPECT_NE(printed().find(" Watch 'fps' removed\n frames 7\n"), std::string::npos);
    EXPECT_EQ(run((w + " watch fps").c_str()), -1791);
    EXPECT_NE(printed().find(" Watch 'fps' not found\n"), std::string::npos);

    EXPECT_EQ(run("dw list"), 0);
    EXPECT_NE(printed().find(" id " + local(id) + " - 'stats'\n"), std::string::npos);
    EXPECT_EQ(run("dw list x"), -511);
    EXPECT_EQ(run("dw nosuch close"), -1791);

    Kestrova::vector<Kestrova::Console::Completion> out;
    // " watch " has 7 characters, so the cursor is at the end of the line: for "dw 1" that is 4 +
    // 7 = 11. The word to complete is still empty, so every remaining watch is offered, which is
    // frames alone.
    console->getCmdCompletions((w + " watch ").c_str(), static_cast<int>(w.size()) + 7, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, "frames");
    EXPECT_EQ(out[0].description, "Remove watch");
}

}  // namespace
