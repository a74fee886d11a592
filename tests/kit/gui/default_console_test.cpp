// A console's name as it shows, and the start-up console following the first screen's size.
#include "gui/console/console_pimpl.h"
#include "gui_fixture.h"

using namespace Kestrova;

namespace {

// A console keeps its name as the first line of its output, so a rename must replace that line and
// leave the text printed before it in second place.
TEST_F(GuiTest, ARenamedConsoleShowsItsNewName) {
    const int id = gui().create("Side", GUIMgr::KIND_CONSOLE);
    ASSERT_GT(id, 0);
    Console* console = gui().getConsole(id);
    console->print("first words\n");
    driver->runFrames(1);
    ASSERT_EQ(gui().setName(id, "Renamed"), 0);
    EXPECT_EQ(console->getName(), "Renamed");
    EXPECT_EQ(console->baseWidget().getName(), "Renamed");
    const vector<string>& lines = partOf<Console::PIMPL>(*console).output.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "Renamed");
    EXPECT_EQ(lines[1], "first words");
}

TEST_F(GuiTest, TheStartUpConsoleFollowsTheFirstScreensLogicalSize) {
    Widget& frame = gui().getConsole(GUIMgr::DEFAULT_CONSOLE)->baseWidget();
    // The height 402 does not divide by four: 402 * 3 / 4 = 301.5, so the result shows which way
    // it is rounded.
    ASSERT_TRUE(driver->screen().setLogicalPresentation(640, 402, SDL_LOGICAL_PRESENTATION_LETTERBOX));
    EXPECT_EQ(frame.getWidth(), 640);
    EXPECT_EQ(frame.getHeight(), 301) << "three quarters, truncated";
    // Setting the size takes over from the logical size set above: 700 wide and 500 * 3 / 4 = 375
    // high.
    ASSERT_EQ(driver->screen().setSize(700, 500), 0);
    EXPECT_EQ(frame.getWidth(), 700);
    EXPECT_EQ(frame.getHeight(), 375);
}

}  // namespace
