// Widget behaviour of the base: tooltips, fading, background images and their cascade,
// hover events.
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>

#include "core/main/update_loop.h"
#include "gui_fixture.h"

using namespace Kestrova;

namespace {

// Tooltip text is limited in bytes, not characters. Text that is too long is shortened and still
// accepted with 0, so a caller learns of the cut only by reading the tooltip back.
TEST_F(GuiTest, TooltipsKeepAtMostSixtyThreeBytesWithoutSplittingACharacter) {
    Panel* panel = makePanel("tips", 0, 0, 100, 100);
    WidgetButton* button = makeButton(panel, "b", 1, 0, 0, 20, 20);
    ASSERT_EQ(button->setTooltip(string(70, 'a')), 0);
    EXPECT_EQ(button->getTooltip().size(), 63u);
    // "é" takes bytes 63 and 64: it does not fit and is left out whole.
    ASSERT_EQ(button->setTooltip(string(62, 'a') + "\xC3\xA9" + "zz"), 0);
    // The 62 letters and the two-byte character need 64 bytes, one over the limit. The text ends
    // before that character, so "zz" goes too, although one "z" would have fitted in byte 63.
    EXPECT_EQ(button->getTooltip(), string(62, 'a'));
    EXPECT_EQ(button->setTooltipTTL(-1), -511);
}

TEST_F(GuiTest, AFadeOutStartedHalfwayThroughAFadeInEndsAsEarlyAsItBegan) {
    Panel* panel = makePanel("fades", 0, 0, 200, 100);
    WidgetButton* button = makeButton(panel, "b", 1, 0, 0, 20, 20);
    button->hide();
    ASSERT_EQ(button->status(), GS_HIDDEN);
    // Fading is switched on only after the first hide(), so that the button is GS_HIDDEN at once,
    // without a frame being run.
    button->setFeatures(WF_FADING, true);
    button->show();
    driver->runFrames(12);  // 200 ms: about 40 % of the way in
    button->hide();
    // The way back from 40 % takes about as long as the way in, 200 ms or 12 frames. After 9
    // frames the button must still count as shown, and after 15 it must be hidden; a fade-out of
    // full length, about 500 ms, would still be running then.
    driver->runFrames(9);
    EXPECT_EQ(button->status(), GS_SHOWN) << "still fading out";
    driver->runFrames(6);
    EXPECT_EQ(button->status(), GS_HIDDEN);
}

TEST_F(GuiTest, ABackgroundImageCascadesToTheStatesThatFollowAndGoesWithItsWidget) {
    ImageMgr& images = Main::instance().imageMgr();
    const auto makeImage = [&](const char* name, int width, int height) {
        SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        const int id = images.loadFromSurface(surface, name);
        SDL_DestroySurface(surface);
        return id;
    };
    const int first = makeImage("first", 30, 20), second = makeImage("second", 16, 8);
    ASSERT_GT(first, 0);
    Panel* panel = makePanel("backgrounds", 0, 0, 200, 100);
    WidgetButton* button = makeButton(panel, "b", 1, 0, 0, 50, 50);
    EXPECT_EQ(button->setBackgroundImage(first, -1), -511);
    EXPECT_EQ(button->setBackgroundImage(0x10000777, WS_NORMAL), -1791);

    ASSERT_EQ(button->setBackgroundImage(first, WS_NORMAL), 0);
    // The image for WS_NORMAL also sets the widget's size: the 50x50 button becomes 30x20.
    EXPECT_EQ(button->getWidth(), 30);
    EXPECT_EQ(button->getHeight(), 20);
    // WS_HOVERED and WS_DEACTIVATED take over the image's id from WS_NORMAL, while WS_PRESSED
    // stays without one, which reads as -1.
    EXPECT_EQ(button->getBackgroundImage(WS_HOVERED), first);
    EXPECT_EQ(button->getBackgroundImage(WS_DEACTIVATED), first);
    EXPECT_EQ(button->getBackgroundImage(WS_PRESSED), -1);

    // Replacing the source closes the old image and takes its copies along.
    ASSERT_EQ(button->setBackgroundImage(second, WS_NORMAL), 0);
    EXPECT_EQ(images.get(first), nullptr);
    EXPECT_EQ(button->getBackgroundImage(WS_HOVERED), second);
    // A colour takes the place of the image in the same way: the owned image is closed and the
    // copy in WS_HOVERED disappears.
    ASSERT_EQ(button->setBackgroundColor(1, 2, 3, WS_NORMAL), 0);
    EXPECT_EQ(images.get(second), nullptr);
    EXPECT_EQ(button->getBackgroundImage(WS_HOVERED), -1);

    // An owned image the application closed itself does not stand in the way of the next one.
    const int closedByApplication = makeImage("closed", 10, 10);
    ASSERT_EQ(button->setBackgroundImage(closedByApplication, WS_NORMAL), 0);
    ASSERT_EQ(images.close(closedByApplication), 0);
    // The button still holds the id of an image that is already closed, and clearing must succeed
    // all the same.
    EXPECT_EQ(button->clearBackground(WS_NORMAL), 0);
    EXPECT_EQ(button->getBackgroundImage(WS_NORMAL), -1);

    const int third = makeImage("third", 10, 10);
    // WS_PRESSED starts a cascade of its own, which reaches WS_ACTION.
    ASSERT_EQ(button->setBackgroundImage(third, WS_PRESSED), 0);
    EXPECT_EQ(button->getBackgroundImage(WS_ACTION), third);
    ASSERT_EQ(panel->closeWidget(1), 0);
    EXPECT_EQ(images.get(third), nullptr);
}

TEST_F(GuiTest, AHoverEventIsPushedOnEveryUpdateWhileTheMouseRests) {
    Panel* panel = makePanel("hover", 0, 0, 300, 200);
    WidgetButton* button = makeButton(panel, "b", 4, 10, 10, 100, 40);
    button->setFeatures(WF_MOUSEOVER_EVENT | WF_LOSTFOCUS_EVENT, true);
    int entered = 0, left = 0;
    button->setOnHoverEnter([&](Widget&) { ++entered; });
    button->setOnHoverExit([&](Widget&) { ++left; });
    driver->moveMouse(centreX(panel, button), centreY(panel, button));
    // Drops what the move itself caused, so that the three events counted below come from the
    // three frames alone.
    driver->kitEvents.clear();
    driver->runFrames(3);
    const auto hovers = driver->kitEventsWithCode(kKitEventMouseOver);
    EXPECT_EQ(hovers.size(), 3u);
    EXPECT_EQ(hovers.empty() ? 0 : hovers[0].widgetId, 4);
    // This point is inside the panel but off the button, which spans 10 to 110 by 10 to 50. Unlike
    // the repeated hover event, the enter and exit callbacks run once per visit.
    driver->moveMouse(250, 150);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(driver->kitEventsWithCode(kKitEventLostFocus).size(), 1u);
}

}  // namespace

namespace {

TEST_F(GuiTest, ATooltipLooksLikeItsThemeUntilTheWidgetSaysOtherwise) {
    Panel* panel = makePanel("tooltip looks", 0, 0, 100, 100);
    WidgetButton* button = makeButton(panel, "b", 1, 0, 0, 20, 20);
    uint8_t r, g, b, a;
    button->getTooltipBackgroundColor(&r, &g, &b, &a);
    // Widened to int so that a failed comparison prints numbers instead of characters.
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{86, 102, 126, 236}));
    EXPECT_EQ(button->getTooltipFont(), Main::instance().fontMgr().getBuiltin("Arial10White"));
    button->setTooltipBackgroundColor(1, 2, 3, 4);
    ASSERT_EQ(button->setTooltipFontName("@zov/font/CourierNew8Black"), 0);
    // Two bits are set, matching the two overrides made above, colour and font.
    EXPECT_EQ(button->getTooltipOverrideMask(), 0x05u);
    button->getTooltipBackgroundColor(&r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(button->getTooltipFont(), Main::instance().fontMgr().getBuiltin("CourierNew8Black"));
    ASSERT_EQ(button->resetTooltipStyle(), 0);
    button->getTooltipBorderColor(&r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{184, 202, 224, 255}));
}

TEST_F(GuiTest, BackgroundsFromArchivesRefuseMissingNamesPathsAndStates) {
    Panel* panel = makePanel("archived", 0, 0, 100, 100);
    WidgetButton* button = makeButton(panel, "b", 1, 0, 0, 20, 20);
    EXPECT_EQ(button->setBackgroundImage(1, "", WS_NORMAL), -511);
    // With an archive path the code tells which argument was refused: -511 the path, -510 the
    // name, -509 the state. In the call above, which takes a number first, an empty name gives
    // -511.
    EXPECT_EQ(button->setBackgroundImage(string(""), "name", WS_NORMAL), -511);
    EXPECT_EQ(button->setBackgroundImage(string("some.kdc"), "", WS_NORMAL), -510);
    EXPECT_EQ(button->setBackgroundImage(string("some.kdc"), "name", -1), -509);
    EXPECT_LT(button->setBackgroundImage(string("/nonexistent/some.kdc"), "name", WS_NORMAL), 0);
    EXPECT_EQ(button->setBackgroundSprite(string(""), "name", WS_NORMAL, 0), -511);
    EXPECT_EQ(button->setBackgroundSprite(string("some.kdc"), "", WS_NORMAL, 0), -510);
    // None of the refused calls may leave an image behind.
    EXPECT_EQ(button->getBackgroundImage(WS_NORMAL), -1);
}

}  // namespace
