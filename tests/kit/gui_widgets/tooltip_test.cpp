// Tooltips: shown after the hover delay, gone after their time to live or on input, kept
// inside the screen, and tracked by widget id across panels.
#include <Kestrova/Font.h>
#include <Kestrova/Timer.h>

#include "../gui/gui_fixture.h"
#include "gui/manager/gui_mgr_pimpl.h"

using namespace Kestrova;

namespace {

// Follows a tooltip from the start of a hover to its end, on the driver's frames and simulated
// input. The tests read the GUI manager's internal tooltip state, where hoverSince and shownSince
// hold tick times and a shownSince of 0 means nothing is shown. They compare those times with the
// timer, and count pixels in the tip's own colours to find the box on screen. One frame is taken
// as at most 17 ms, so 62 frames carry a hover past its delay of 1000 ms.
constexpr uint64_t kFrameMs = 17;

class TooltipTest : public GuiTest {
protected:
    // Returns a reference to the live state, so each call sees what the last input or frame did.
    const GuiTooltip& tooltip() { return partOf<GUIMgr::PIMPL>(gui()).tooltip; }
    uint64_t now() { return Main::instance().timer().getTicksNow(); }
    // A button with a tooltip, whose box is drawn in pure colours.
    WidgetButton* tipped(Panel* panel, int id, const char* text) {
        // The button fills its panel, so a pointer anywhere over the panel hovers it.
        WidgetButton* button = makeButton(panel, text, id, 0, 0, panel->baseWidget().getWidth(),
                                          panel->baseWidget().getHeight());
        if (!button) return nullptr;
        button->setTooltip(text);
        button->setTooltipBackgroundColor(255, 0, 255, 255);
        button->setTooltipBorderColor(0, 255, 0, 255);
        return button;
    }
    // The match is exact: a box still fading in blends with the black screen and does not count.
    static bool isTooltipColour(SDL_Color c) { return (c.r == 255 && c.g == 0 && c.b == 255) || (c.r == 0 && c.g == 255 && c.b == 0); }
};

TEST_F(TooltipTest, ShownAfterTheHoverDelayAndGoneForGoodAfterItsTimeToLive) {
    Panel* panel = makePanel("tips", 20, 20, 100, 40);
    WidgetButton* button = tipped(panel, 1, "Saves the map");
    ASSERT_NE(button, nullptr);
    button->setTooltipTTL(2000);
    driver->moveMouse(110, 50);
    // The move itself starts the hover; no frame has to run first.
    const uint64_t hoverStart = tooltip().hoverSince();
    ASSERT_GT(hoverStart, 0u);

    while (now() < hoverStart + 1000) {
        EXPECT_EQ(tooltip().shownSince(), 0u) << "at " << now() - hoverStart << " ms";
        driver->runFrames(1);
    }
    const uint64_t shownAt = tooltip().shownSince();
    EXPECT_GE(shownAt, hoverStart + 1000);
    // The tip appears on the first frame at or after the delay, so it can be late by less than one
    // frame.
    EXPECT_LT(shownAt, hoverStart + 1000 + kFrameMs);
    EXPECT_EQ(tooltip().text(), "Saves the map");

    // Faded in after 500 ms, beside the pointer (8 right, 16 down) over the black screen.
    driver->runFrames(32);
    // The padding left of the text.
    const SDL_Rect box{119, 67, 4, 10};
    // The box starts at 110 + 8 = 118 and 50 + 16 = 66. The sample begins one pixel further in and
    // is 4 by 10, so 40 matches mean that all of it is covered.
    EXPECT_EQ(driver->countPixels(box, isTooltipColour), 40);

    while (now() < shownAt + 2000) {
        EXPECT_NE(tooltip().shownSince(), 0u);
        driver->runFrames(1);
    }
    EXPECT_EQ(tooltip().shownSince(), 0u);
    // Ninety frames outlast another hover delay, so a tip that restarted under a resting pointer
    // would show here.
    driver->runFrames(90);
    EXPECT_EQ(tooltip().shownSince(), 0u) << "the pointer never left";
    EXPECT_EQ(driver->countPixels(box, isTooltipColour), 0);

    // Leaving the widget and coming back starts a new hover.
    driver->moveMouse(300, 300);
    driver->moveMouse(110, 50);
    driver->runFrames(62);
    EXPECT_NE(tooltip().shownSince(), 0u);
}

TEST_F(TooltipTest, InputDismissesItUntilThePointerLeaves) {
    Panel* panel = makePanel("tips", 20, 20, 100, 40);
    ASSERT_NE(tipped(panel, 1, "Opens a file"), nullptr);
    driver->moveMouse(60, 40);
    driver->runFrames(62);
    ASSERT_NE(tooltip().shownSince(), 0u);
    driver->pressKey(SDLK_A);
    // The key press dismisses the tip at once, before another frame runs.
    EXPECT_EQ(tooltip().shownSince(), 0u);
    driver->runFrames(120);
    EXPECT_EQ(tooltip().shownSince(), 0u);
}

TEST_F(TooltipTest, ShowingOrHidingAnyWidgetStartsANewHoverDelay) {
    Panel* panel = makePanel("tips", 20, 20, 100, 40);
    ASSERT_NE(tipped(panel, 1, "Opens a file"), nullptr);
    Panel* other = makePanel("other", 200, 200, 50, 50);
    // This button is in another panel, far from the pointer, so hiding it doesn't change what is
    // hovered.
    WidgetButton* elsewhere = makeButton(other, "elsewhere", 2, 0, 0, 20, 20);
    ASSERT_NE(elsewhere, nullptr);
    driver->moveMouse(60, 40);
    driver->runFrames(62);
    ASSERT_NE(tooltip().shownSince(), 0u);
    elsewhere->hide();
    driver->runFrames(1);
    EXPECT_EQ(tooltip().shownSince(), 0u);
    const uint64_t newHover = tooltip().hoverSince();
    // The pointer has not moved, yet a new hover is already being timed.
    EXPECT_GT(newHover, 0u);
    driver->runFrames(61);
    // This also proves that the tip is shown, since a shownSince of 0 would fail it.
    EXPECT_GE(tooltip().shownSince(), newHover + 1000);
}

TEST_F(TooltipTest, ABoxNearTheBottomRightCornerEndsFourPixelsInsideTheScreen) {
    const int width = driver->screen().getWidth(), height = driver->screen().getHeight();
    Panel* panel = makePanel("corner", width - 60, height - 30, 60, 30);
    ASSERT_NE(tipped(panel, 1, "A tip in the corner"), nullptr);
    // The usual 8 pixels right and 16 down of the pointer would start the box 2 pixels from the
    // right edge and below the bottom one, so it has to be moved inside.
    driver->moveMouse(static_cast<float>(width - 10), static_cast<float>(height - 10));
    driver->runFrames(100);
    ASSERT_NE(tooltip().shownSince(), 0u);
    const auto tipPixels = [&](int x, int y, int w, int h) { return driver->countPixels({x, y, w, h}, isTooltipColour); };
    // The last three columns and rows must be free of the tip, while the three just before them
    // must contain some of it. Together the checks pin down where the box ends.
    EXPECT_EQ(tipPixels(width - 3, 0, 3, height), 0);
    EXPECT_EQ(tipPixels(0, height - 3, width, 3), 0);
    EXPECT_GT(tipPixels(width - 6, height - 40, 3, 35), 0);
    EXPECT_GT(tipPixels(width - 80, height - 6, 75, 3), 0);
}

// A screen drawing a picture half its window's size: the box stands beside the pointer in the
// picture, and the built-in font a game also draws with keeps the place the game gave it.
TEST_F(TooltipTest, OnAScreenDrawingInALogicalSizeTheBoxStandsBesideThePointer) {
    Screen& screen = driver->screen();
    ASSERT_TRUE(screen.setLogicalPresentation(screen.getWidth() / 2, screen.getHeight() / 2,
                                              SDL_LOGICAL_PRESENTATION_LETTERBOX));
    FontMgr& fonts = Main::instance().fontMgr();
    Font* shared = fonts.get(fonts.getBuiltin("Arial10Black"));
    ASSERT_NE(shared, nullptr);
    // An unusual placement, so any position left behind by drawing the tip would show in the
    // checks at the end.
    ASSERT_TRUE(shared->setPosition(Position{0.0f, Position::CENTER}, Position{-4.0f, Position::BOTTOM}));
    Panel* panel = makePanel("tips", 20, 20, 100, 40);
    ASSERT_NE(tipped(panel, 1, "Saves the map"), nullptr);
    // The mouse moves in window pixels, twice those of the picture, so this points at (60, 30)
    // there.
    driver->moveMouse(2 * 60, 2 * 30);
    driver->runFrames(100);
    ASSERT_NE(tooltip().shownSince(), 0u);
    // The padding left of the text at (69, 47) in the picture, twice that in the window.
    EXPECT_EQ(driver->countPixels({138, 94, 8, 20}, isTooltipColour), 160);
    EXPECT_EQ(shared->getPositionX().anchor, Position::CENTER);
    EXPECT_EQ(shared->getPositionY().anchor, Position::BOTTOM);
    EXPECT_EQ(shared->getPositionY().value, -4.0f);
}

TEST_F(TooltipTest, TheSameIdInAnotherPanelKeepsTheRunningTooltip) {
    Panel* left = makePanel("left", 20, 20, 100, 40);
    Panel* right = makePanel("right", 120, 20, 100, 40);
    ASSERT_NE(tipped(left, 5, "From the left"), nullptr);
    ASSERT_NE(tipped(right, 5, "From the right"), nullptr);
    driver->moveMouse(60, 40);
    // About half the delay, so the tip is still pending when the pointer changes panels.
    driver->runFrames(30);
    const uint64_t hoverStart = tooltip().hoverSince();
    ASSERT_GT(hoverStart, 0u);
    // The panels touch at x = 120, and both buttons have id 5.
    driver->moveMouse(160, 40);
    EXPECT_EQ(tooltip().hoverSince(), hoverStart) << "the hover goes on";
    // Forty frames alone fall short of the delay. The tip shows only because the 30 before the
    // move still count.
    driver->runFrames(40);
    const uint64_t shownAt = tooltip().shownSince();
    ASSERT_NE(shownAt, 0u);
    driver->moveMouse(60, 40);
    EXPECT_EQ(tooltip().shownSince(), shownAt);
    EXPECT_EQ(tooltip().text(), "From the left");
}

}  // namespace
