// Progress bars: cells laid out from the width, margins and range, filled up to the value.
#include <Kestrova/Image.h>
#include <Kestrova/WidgetSimple.h>

#include "../gui/gui_fixture.h"
#include "core/main/update_loop.h"

using namespace Kestrova;

namespace {

// Checks a progress bar through the panel that creates it: where its cells land on screen, how
// range and value constrain each other, how an image sets its size, and that the mouse leaves it
// alone. The layout test runs a frame, then compares pixels with the bar's own colours: pressed
// for filled cells, hovered for empty ones, normal for the margins. The other tests read results
// back through getters and the driver's list of kit events.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

Rgb background(Widget& widget, int state) {
    uint8_t r = 0, g = 0, b = 0;
    widget.getBackgroundColor(&r, &g, &b, state);
    return {r, g, b};
}

TEST_F(GuiTest, ProgressCellsFollowWidthMarginsAndRange) {
    struct Case {
        int width, left, right, minimum, maximum, value;
        int filledEnd;  // x of the first pixel after the filled cells, inside the bar
    };
    // A cell is the width less both margins, divided by maximum - minimum. In the third row (93 -
    // 3 - 10) / (9 - 5) = 20, and the value 7 fills 7 - 5 = 2 cells, so the filling ends at 3 + 2
    // * 20 = 43.
    const Case cases[] = {
        {110, 5, 5, 0, 10, 3, 35},   // cells of 10
        {100, 0, 0, 0, 4, 1, 25},    // cells of 25
        {93, 3, 10, 5, 9, 7, 43},    // cells of 20, the range starting at 5
        {60, 2, 2, 0, 7, 7, 58},     // full: the right margin follows
        {100, 4, 4, 0, 6, 0, 4},     // empty: every cell in the empty skin
    };
    Panel* panel = makePanel("progress", 0, 0, 300, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " range " << c.minimum << ".." << c.maximum);
        WidgetProgress* bar = panel->createProgress("bar", 1);
        ASSERT_NE(bar, nullptr);
        bar->setPosition(absolute(20), absolute(30));
        ASSERT_EQ(bar->setSize(c.width, 20), 0);
        // The order is top, right, bottom, left, so the row's left margin goes last.
        bar->setMargin(2, c.right, 2, c.left);
        ASSERT_EQ(bar->setRange(c.minimum, c.maximum), 0);
        ASSERT_EQ(bar->setValue(c.value), 0);
        driver->runFrames(1);
        // Ten pixels down is half the bar's height of 20, well clear of the top and bottom margins
        // of 2.
        const int left = panel->baseWidget().getX() + bar->getX(), y = panel->baseWidget().getY() + bar->getY() + 10;
        const auto at = [&](int x) {
            const SDL_Color pixel = driver->pixel(left + x, y);
            return Rgb{pixel.r, pixel.g, pixel.b};
        };
        // At the minimum no cell is filled, so there is nothing to sample before filledEnd.
        if (c.value > c.minimum) {
            EXPECT_EQ(at(c.filledEnd - 2), background(*bar, WS_PRESSED));
        }
        // Skipped for a full bar, where the next pixel is already margin: in the fourth row 58 + 1
        // is not below 60 - 2.
        if (c.filledEnd + 1 < c.width - c.right) {
            EXPECT_EQ(at(c.filledEnd + 1), background(*bar, WS_HOVERED));
        }
        // A margin of 0 or 1 would put the sample at left - 2, outside the bar.
        if (c.left > 1) {
            EXPECT_EQ(at(c.left - 2), background(*bar, WS_NORMAL));
        }
        if (c.right > 1) {
            EXPECT_EQ(at(c.width - c.right + 1), background(*bar, WS_NORMAL));
        }
        // Closing the bar frees id 1 for the next row.
        ASSERT_EQ(panel->closeWidget(1), 0);
    }
}

TEST_F(GuiTest, ProgressRefusesAnInvertedRangeAndClampsItsValue) {
    Panel* panel = makePanel("progress", 0, 0, 300, 100);
    WidgetProgress* bar = panel->createProgress("bar", 1);
    ASSERT_NE(bar, nullptr);
    // Neither -1 is an expected result, so getRange must have written both values.
    int minimum = -1, maximum = -1;
    bar->getRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 9);
    ASSERT_EQ(bar->setRange(0, 10), 0);
    bar->setValue(42);
    EXPECT_EQ(bar->getValue(), 10);
    // A refused range leaves the earlier 0..10 in place, as the next reads show.
    EXPECT_EQ(bar->setRange(5, 4), -511);
    bar->getRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 10);
    // Narrowing the range pulls the value along: 10 lies above 2..6 and becomes 6.
    ASSERT_EQ(bar->setRange(2, 6), 0);
    EXPECT_EQ(bar->getValue(), 6);
    bar->setValue(-3);
    EXPECT_EQ(bar->getValue(), 2);
    driver->runFrames(1);
    // Changing the value from code pushes no kit event, even where it was clamped.
    EXPECT_TRUE(driver->kitEvents.empty());
}

TEST_F(GuiTest, AProgressBarWithAFilledImageGrowsToOneImagePerCell) {
    SDL_Surface* surface = SDL_CreateSurface(12, 10, SDL_PIXELFORMAT_ARGB8888);
    const int image = Main::instance().imageMgr().loadFromSurface(surface, "cell");
    SDL_DestroySurface(surface);
    ASSERT_GT(image, 0);
    Panel* panel = makePanel("progress", 0, 0, 300, 100);
    WidgetProgress* bar = panel->createProgress("bar", 1);
    ASSERT_NE(bar, nullptr);
    bar->setMargin(3, 4, 3, 4);
    ASSERT_EQ(bar->setBackgroundImage(image, WS_PRESSED), 0);
    // The range decides the number of images: five cells of 12 pixels plus side margins of 4 + 4
    // make 68, and one image of 10 plus 3 + 3 makes a height of 16.
    ASSERT_EQ(bar->setRange(0, 5), 0);
    EXPECT_EQ(bar->getWidth(), 12 * 5 + 8);
    EXPECT_EQ(bar->getHeight(), 10 + 6);
}

TEST_F(GuiTest, AProgressBarIsNeverHovered) {
    Panel* panel = makePanel("progress", 0, 0, 300, 100);
    WidgetProgress* bar = panel->createProgress("bar", 1);
    ASSERT_NE(bar, nullptr);
    // Hover events are switched on, so a silent callback can't be put down to a missing feature
    // flag.
    bar->setFeatures(WF_MOUSEOVER_EVENT, true);
    bool entered = false;
    bar->setOnHoverEnter([&](Widget&) { entered = true; });
    driver->moveMouse(centreX(panel, bar), centreY(panel, bar));
    driver->press(centreX(panel, bar), centreY(panel, bar));
    driver->runFrames(1);
    EXPECT_EQ(bar->getState(), WS_NORMAL);
    driver->release(centreX(panel, bar), centreY(panel, bar));
    driver->runFrames(1);
    EXPECT_EQ(bar->getState(), WS_NORMAL);
    EXPECT_FALSE(entered);
    EXPECT_TRUE(driver->kitEvents.empty());
}

}  // namespace
