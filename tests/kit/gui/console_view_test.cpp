// The console the kit makes at start-up, drawn through the GUI: its frame and its text.
#include <Kestrova/Font.h>

#include "gui_fixture.h"

using namespace Kestrova;

namespace {

TEST_F(GuiTest, TheDefaultConsoleDrawsItsFrameAndItsText) {
    Console* console = gui().getConsole(GUIMgr::DEFAULT_CONSOLE);
    ASSERT_NE(console, nullptr);
    Widget& frame = console->baseWidget();
    frame.setSize(400, 120);
    frame.setPosition(absolute(20), absolute(30));
    frame.show();
    console->print("HELLO FROM THE CONSOLE\n");
    driver->runFrames(1);

    // Blue at alpha 192 over the black screen inside, the brighter border on the edge.
    const SDL_Color inside = driver->pixel(25, 40);
    EXPECT_EQ(inside.r, 0);
    EXPECT_NEAR(inside.b, 200 * 192 / 255, 2);
    const SDL_Color edge = driver->pixel(20, 90);
    EXPECT_GT(edge.b, inside.b + 40);
    EXPECT_EQ(driver->pixel(10, 90).b, 0);  // outside the frame

    // The white font leaves light pixels on the prompt line at the bottom, on the output line
    // half a line above the line over it and on the console's name above that, and none
    // higher up.
    Font* font = Main::instance().fontMgr().get(frame.getFont(WS_NORMAL));
    ASSERT_NE(font, nullptr);
    const int line = font->getHeight();
    const int promptY = 147 - line, helloY = promptY - line - line / 2;
    const auto light = [](SDL_Color c) { return c.r > 120; };
    EXPECT_GT(driver->countPixels(SDL_Rect{20, promptY, 30, line}, light), 5);
    EXPECT_GT(driver->countPixels(SDL_Rect{20, helloY, 400, line}, light), 30);
    EXPECT_GT(driver->countPixels(SDL_Rect{20, helloY - line, 400, line}, light), 30);
    EXPECT_EQ(driver->countPixels(SDL_Rect{20, 30, 400, helloY - line - 30}, light), 0);

    frame.hide();
    driver->runFrames(1);
    EXPECT_EQ(driver->pixel(25, 40).b, 0);
}

}  // namespace
