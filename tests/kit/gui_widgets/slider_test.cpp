// Sliders: the thumb drawn where the value puts it, and the value taken from clicks, on
// both axes.
#include <Kestrova/WidgetSlider.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "../gui/gui_fixture.h"
#include "core/main/update_loop.h"

using namespace Kestrova;

namespace {

constexpr int kPanelX = 20, kPanelY = 20, kSliderX = 30, kSliderY = 30;

class SliderTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        panel = makePanel("sliders", kPanelX, kPanelY, 400, 300);
    }
    WidgetSlider* makeSlider(eSliderAxis axis) {
        WidgetSlider* slider = panel->createSlider("slider", 1, axis);
        EXPECT_NE(slider, nullptr);
        if (slider) slider->setPosition(absolute(kSliderX), absolute(kSliderY));
        return slider;
    }
    // A point of the slider, from its top-left corner, on the screen.
    float screenX(WidgetSlider* slider, float x) const {
        return static_cast<float>(panel->baseWidget().getX() + slider->getX()) + x;
    }
    float screenY(WidgetSlider* slider, float y) const {
        return static_cast<float>(panel->baseWidget().getY() + slider->getY()) + y;
    }

    // Margins before and after the track along the slider's axis, range, value and thumb.
    static void setUp(WidgetSlider* slider, int before, int after, int minimum, int maximum, int value, int thumb) {
        if (slider->getAxis() == SA_HORIZONTAL)
            slider->setMargin(0, after, 0, before);
        else
            slider->setMargin(before, 0, after, 0);
        slider->setRange(minimum, maximum);
        slider->setValue(value);
        slider->setThumbSize(thumb);
    }

    Panel* panel = nullptr;
};

TEST_F(SliderTest, ANewSliderHasTheDefaults) {
    WidgetSlider* slider = makeSlider(SA_HORIZONTAL);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getWidth(), 100);
    EXPECT_EQ(slider->getHeight(), 15);
    int minimum = -1, maximum = -1;
    slider->getRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 9);
    EXPECT_EQ(slider->getValue(), 4);
    EXPECT_EQ(slider->setValue(-3), 0);
    EXPECT_EQ(slider->getValue(), 0);
    EXPECT_EQ(slider->setRange(3, 1), -511);
    EXPECT_EQ(slider->setAxis(static_cast<eSliderAxis>(2)), -511);
    EXPECT_EQ(slider->setThumbSize(-1), -511);
    EXPECT_EQ(slider->getPageSize(), 0);
    EXPECT_EQ(slider->setPageSize(-1), -511);
    EXPECT_EQ(panel->createSlider("bad", 2, static_cast<eSliderAxis>(2)), nullptr);
    EXPECT_EQ(panel->getWidgetByID(2), nullptr);
    ASSERT_EQ(panel->closeWidget(1), 0);
    WidgetSlider* vertical = makeSlider(SA_VERTICAL);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->getWidth(), 15);
    EXPECT_EQ(vertical->getHeight(), 100);
}

TEST_F(SliderTest, TheThumbSitsWhereTheValuePutsIt) {
    struct Case {
        eSliderAxis axis;
        int width, height, marginBefore, marginAfter, minimum, maximum, value, thumbSize;
        int thumbStart, thumbLength;  // along the axis, from the widget's edge
    };
    const Case cases[] = {
        {SA_HORIZONTAL, 100, 15, 0, 0, 0, 9, 4, 0, 40, 10},    // 4/9 of 90, a tenth of the track
        {SA_HORIZONTAL, 100, 15, 0, 0, 0, 10, 5, 20, 40, 20},  // a thumb of 20 leaves 80
        {SA_HORIZONTAL, 120, 15, 10, 10, 0, 4, 4, 0, 90, 20},  // margins shorten the track
        {SA_VERTICAL, 15, 100, 0, 0, 0, 9, 0, 0, 0, 10},
        {SA_VERTICAL, 15, 100, 20, 0, 0, 3, 2, 0, 60, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " value " << c.value);
        WidgetSlider* slider = makeSlider(c.axis);
        ASSERT_NE(slider, nullptr);
        slider->setSize(c.width, c.height);
        setUp(slider, c.marginBefore, c.marginAfter, c.minimum, c.maximum, c.value, c.thumbSize);
        slider->setBackgroundColor(0, 0, 200, WS_NORMAL);
        slider->setBackgroundColor(250, 0, 0, WS_ACTION);
        driver->runFrames(1);
        const auto redAt = [&](int along) {
            const float across = (c.axis == SA_HORIZONTAL ? c.height : c.width) / 2.0f;
            const float x = c.axis == SA_HORIZONTAL ? static_cast<float>(along) : across;
            const float y = c.axis == SA_HORIZONTAL ? across : static_cast<float>(along);
            return driver->pixel(static_cast<int>(screenX(slider, x)), static_cast<int>(screenY(slider, y))).r == 250;
        };
        EXPECT_TRUE(redAt(c.thumbStart + 1));
        EXPECT_TRUE(redAt(c.thumbStart + c.thumbLength - 2));
        if (c.thumbStart > 1) {
            EXPECT_FALSE(redAt(c.thumbStart - 2));
        }
        const int length = c.axis == SA_HORIZONTAL ? c.width : c.height;
        if (c.thumbStart + c.thumbLength + 1 < length) {
            EXPECT_FALSE(redAt(c.thumbStart + c.thumbLength + 1));
        }
        ASSERT_EQ(panel->closeWidget(1), 0);
    }
}

TEST_F(SliderTest, AClickTakesTheValueFromThePointOrStepsFromAMargin) {
    struct Case {
        eSliderAxis axis;
        int length, marginBefore, marginAfter, minimum, maximum, value, thumbSize;
        float clickAlong;
        int expected;
    };
    const Case cases[] = {
        {SA_HORIZONTAL, 100, 0, 0, 0, 10, 0, 20, 50.0f, 5},
        {SA_HORIZONTAL, 100, 0, 0, 0, 10, 5, 20, 10.0f, 0},
        {SA_HORIZONTAL, 100, 0, 0, 0, 10, 5, 20, 90.0f, 10},
        {SA_HORIZONTAL, 100, 0, 0, 0, 10, 0, 20, 31.0f, 3},  // 2.625 rounds to 3
        {SA_VERTICAL, 100, 0, 0, 0, 9, 0, 0, 75.0f, 7},      // 7.0 + 0.5 truncates to 7
        {SA_VERTICAL, 100, 0, 0, -5, 5, 3, 0, 5.0f, -5},
        {SA_HORIZONTAL, 100, 8, 8, 0, 9, 4, 0, 3.0f, 3},     // before the track: one step down
        {SA_HORIZONTAL, 100, 8, 8, 0, 9, 4, 0, 96.0f, 5},    // after it: one step up
        {SA_VERTICAL, 100, 8, 8, 0, 9, 0, 0, 3.0f, 0},       // no step below the minimum
        {SA_VERTICAL, 100, 8, 8, 0, 9, 9, 0, 97.0f, 9},
        // The whole range of int: the ends of the track are its ends, steps stop there.
        {SA_HORIZONTAL, 100, 0, 0, INT_MIN, INT_MAX, 0, 20, 99.0f, INT_MAX},
        {SA_HORIZONTAL, 100, 0, 0, INT_MIN, INT_MAX, 0, 20, 1.0f, INT_MIN},
        {SA_HORIZONTAL, 100, 8, 8, INT_MIN, INT_MAX, INT_MAX, 0, 96.0f, INT_MAX},
        {SA_VERTICAL, 100, 8, 8, INT_MIN, INT_MAX, INT_MIN, 0, 3.0f, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " click at " << c.clickAlong);
        WidgetSlider* slider = makeSlider(c.axis);
        ASSERT_NE(slider, nullptr);
        setUp(slider, c.marginBefore, c.marginAfter, c.minimum, c.maximum, c.value, c.thumbSize);
        std::vector<int> changedTo;
        slider->setOnValueChanged([&](Widget&) { changedTo.push_back(slider->getValue()); });
        driver->kitEvents.clear();

        const float across = 7.0f;
        driver->click(screenX(slider, c.axis == SA_HORIZONTAL ? c.clickAlong : across),
                      screenY(slider, c.axis == SA_HORIZONTAL ? across : c.clickAlong));
        EXPECT_EQ(slider->getValue(), c.expected);
        EXPECT_EQ(slider->getState(), WS_HOVERED);
        const auto pushed = driver->kitEventsWithCode(kKitEventValueChanged);
        if (c.expected == c.value) {
            EXPECT_TRUE(pushed.empty());
            EXPECT_TRUE(changedTo.empty());
        } else {
            ASSERT_EQ(pushed.size(), 1u);
            EXPECT_EQ(pushed[0].widgetId, 1);
            EXPECT_EQ(pushed[0].value, c.expected);
            EXPECT_EQ(changedTo, std::vector<int>{c.expected});
        }
        ASSERT_EQ(panel->closeWidget(1), 0);
    }
}

TEST_F(SliderTest, DraggingTheThumbFollowsTheMouseEvenOffTheTrack) {
    WidgetSlider* slider = makeSlider(SA_HORIZONTAL);
    ASSERT_NE(slider, nullptr);
    slider->setRange(0, 10);
    slider->setThumbSize(20);
    slider->setValue(0);
    const float y = screenY(slider, 7.0f);
    driver->moveMouse(screenX(slider, 10.0f), y);
    driver->press(screenX(slider, 10.0f), y);
    driver->runFrames(1);
    ASSERT_EQ(slider->getState(), WS_PRESSED);
    // Below the slider, level with the middle of the track.
    driver->moveMouse(screenX(slider, 50.0f), y + 40.0f);
    EXPECT_EQ(slider->getValue(), 5);
    EXPECT_EQ(slider->getState(), WS_PRESSED);
    driver->release(screenX(slider, 90.0f), y + 40.0f);
    driver->runFrames(1);
    EXPECT_EQ(slider->getValue(), 10);
    const auto pushed = driver->kitEventsWithCode(kKitEventValueChanged);
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed.back().value, 10);
    // Released: moving no longer changes it.
    driver->moveMouse(screenX(slider, 30.0f), y);
    EXPECT_EQ(slider->getValue(), 10);
}

// A scroll bar that knows its page: a click in the track before or after the thumb moves the
// value by one page toward the click, no further than the range, and holding the button there
// moves nothing more; the thumb and the margins behave as on any slider.
TEST_F(SliderTest, AClickInTheTrackOfASliderWithAPageTurnsOnePage) {
    enum Where { TRACK, THUMB, MARGIN };
    struct Case {
        eSliderAxis axis;
        int value;
        float clickAlong;
        Where where;
        int expected;
    };
    // 150 pixels with 15-pixel margins, range 0 to 59, a page of 11; the thumb is 10 pixels at
    // 15 + value / 59 * 110.
    const Case cases[] = {
        {SA_VERTICAL, 0, 100.0f, TRACK, 11},   // after the thumb: a page on
        {SA_VERTICAL, 30, 20.0f, TRACK, 19},   // before it: a page back
        {SA_VERTICAL, 55, 132.0f, TRACK, 59},  // no further than the maximum
        {SA_VERTICAL, 5, 16.0f, TRACK, 0},     // nor below the minimum
        {SA_VERTICAL, 30, 75.0f, THUMB, 30},   // on the thumb (71 to 81): taken, not moved
        {SA_VERTICAL, 30, 5.0f, MARGIN, 29},   // in a margin: one step
        {SA_VERTICAL, 30, 145.0f, MARGIN, 31},
        {SA_HORIZONTAL, 0, 100.0f, TRACK, 11},
        {SA_HORIZONTAL, 59, 40.0f, TRACK, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " value " << c.value << " click at " << c.clickAlong);
        WidgetSlider* slider = makeSlider(c.axis);
        ASSERT_NE(slider, nullptr);
        if (c.axis == SA_HORIZONTAL)
            slider->setSize(150, 15);
        else
            slider->setSize(15, 150);
        setUp(slider, 15, 15, 0, 59, c.value, 0);
        ASSERT_EQ(slider->setPageSize(11), 0);
        driver->kitEvents.clear();
        const auto at = [&](float along) {
            return c.axis == SA_HORIZONTAL ? SDL_FPoint{screenX(slider, along), screenY(slider, 7.0f)}
                                           : SDL_FPoint{screenX(slider, 7.0f), screenY(slider, along)};
        };
        const SDL_FPoint click = at(c.clickAlong);
        driver->moveMouse(click.x, click.y);
        driver->press(click.x, click.y);
        driver->runFrames(1);
        EXPECT_EQ(slider->getValue(), c.expected);
        // Held in the track with the pointer wandering a little: a page turns once.
        if (c.where == TRACK) {
            for (const float drift : {2.0f, -2.0f, 0.0f}) {
                const SDL_FPoint moved = at(c.clickAlong + drift);
                driver->moveMouse(moved.x, moved.y);
            }
        }
        driver->release(click.x, click.y);
        driver->runFrames(1);
        EXPECT_EQ(slider->getValue(), c.expected);
        const auto pushed = driver->kitEventsWithCode(kKitEventValueChanged);
        ASSERT_EQ(pushed.size(), c.expected == c.value ? 0u : 1u);
        if (!pushed.empty()) {
            EXPECT_EQ(pushed[0].value, c.expected);
        }
        ASSERT_EQ(panel->closeWidget(1), 0);
    }
}

TEST_F(SliderTest, ADisabledSliderDrawsItsTrackButNoThumb) {
    WidgetSlider* slider = makeSlider(SA_HORIZONTAL);
    ASSERT_NE(slider, nullptr);
    slider->setBackgroundColor(250, 0, 0, WS_ACTION);
    slider->setBackgroundColor(0, 0, 200, WS_DEACTIVATED);
    slider->disable();
    driver->runFrames(1);
    const SDL_Color thumb = driver->pixel(static_cast<int>(screenX(slider, 45.0f)), static_cast<int>(screenY(slider, 7.0f)));
    EXPECT_EQ(thumb.r, 0);
    EXPECT_EQ(thumb.b, 200);
}

// A scroll bar beside a list of 70 rows that shows 11: a vertical slider of 150 pixels whose
// 15-pixel ends step, range 0 to 59. Its thumb is long enough to take, and held, it follows
// real pointer motion at a hand's pace and at ten times that, to either end of the track and
// past it; a press on the thumb takes it where it was hit, without a jump.
TEST_F(SliderTest, AHeldThumbFollowsThePointerAtAnyPaceToTheEndsOfItsTrack) {
    constexpr int kLength = 150, kEnd = 15, kMaximum = 59;
    WidgetSlider* slider = makeSlider(SA_VERTICAL);
    ASSERT_NE(slider, nullptr);
    slider->setSize(15, kLength);
    setUp(slider, kEnd, kEnd, 0, kMaximum, 0, 0);
    slider->setBackgroundColor(0, 0, 200, WS_NORMAL);
    slider->setBackgroundColor(250, 0, 0, WS_ACTION);
    driver->runFrames(1);
    const auto thumbRows = [&] {
        std::vector<int> rows;
        for (int y = 0; y < kLength; ++y)
            if (driver->pixel(static_cast<int>(screenX(slider, 7.0f)), static_cast<int>(screenY(slider, float(y)))).r == 250)
                rows.push_back(y);
        return rows;
    };
    const std::vector<int> shown = thumbRows();
    ASSERT_GE(shown.size(), 9u) << "a thumb a pointer can take";
    const float thumbLength = float(shown.back() - shown.front() + 1);
    const float track = float(kLength - 2 * kEnd) - thumbLength;
    // Where the thumb puts the value while held `grab` pixels below its start.
    const auto valueAt = [&](float pointer, float grab) {
        const float share = std::clamp((pointer - grab - float(kEnd)) / track, 0.0f, 1.0f);
        return static_cast<int>(std::lround(share * kMaximum));
    };
    const float x = screenX(slider, 7.0f);
    for (const float pace : {300.0f, 3000.0f}) {
        SCOPED_TRACE(testing::Message() << pace << " px/s");
        // Taken near its top edge, dragged down past the slider's end, then up past its start.
        ASSERT_EQ(slider->setValue(0), 0);
        driver->runFrames(1);
        const float grab = 2.0f;
        float pointer = float(kEnd) + grab;
        driver->moveMouse(x, screenY(slider, pointer));
        driver->press(x, screenY(slider, pointer));
        driver->runFrames(1);
        EXPECT_EQ(slider->getValue(), 0) << "a press on the thumb moves nothing";
        const float perFrame = pace / GuiDriver::FRAME_RATE;
        for (const float target : {float(kLength) + 40.0f, -40.0f}) {
            while (std::fabs(target - pointer) > 0.5f) {
                pointer += std::clamp(target - pointer, -perFrame, perFrame);
                SDL_WarpMouseInWindow(driver->screen().getWindow(), x, screenY(slider, pointer));
                driver->runFrames(1);
                ASSERT_EQ(slider->getValue(), valueAt(pointer, grab)) << "pointer at " << pointer;
            }
        }
        driver->release(x, screenY(slider, pointer));
        driver->runFrames(1);
        EXPECT_EQ(slider->getValue(), 0);
    }
}

}  // namespace
