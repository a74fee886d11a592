// What a widget of the front panel takes (a press and its release, a held thumb, the pointer
// over an open drop-down list) is that panel's: the panels behind it never see it, the front
// panel stays in front, and the widget gets its value and its event. Widgets lie inside their
// panel's frame or reach past its edge, where only the widget itself is under the pointer.
#include <Kestrova/Font.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <string>

#include "core/main/update_loop.h"
#include "gui_fixture.h"

using namespace Kestrova;

namespace {

enum class Kind { COMBO_ITEM, LIST, SLIDER_DRAG, TEXT_FIELD, CHECK_BOX, BUTTON };
enum class Behind { NONE, OVERLAPPING, WHOLE_SCREEN };
enum class Reach { INSIDE_FRAME, PAST_FRAME };

const char* nameOf(Kind kind) {
    switch (kind) {
        case Kind::COMBO_ITEM: return "combo item";
        case Kind::LIST: return "list";
        case Kind::SLIDER_DRAG: return "slider drag";
        case Kind::TEXT_FIELD: return "text field";
        case Kind::CHECK_BOX: return "check box";
        case Kind::BUTTON: return "button";
    }
    return "?";
}
const char* nameOf(Behind behind) {
    return behind == Behind::NONE ? "nothing behind" : behind == Behind::OVERLAPPING ? "overlapping panel behind"
                                                                                      : "whole-screen panel behind";
}

// The front panel's frame on the 800 x 600 screen, and where its widget lies in it: inside the
// frame, or across its right edge (not enclosed), taken at a point 40 pixels past that edge.
constexpr int FRONT_X = 100, FRONT_Y = 100, FRONT_W = 400, FRONT_H = 300;
constexpr int INSIDE_X = 220, PAST_X = 330, WIDGET_Y = 110;
constexpr float PAST_POINT_X = FRONT_X + FRONT_W + 40;
constexpr int WIDGET_ID = 7, BEHIND_ID = 900;

// What the button behind saw of the pointer.
struct Sight {
    int pressed = 0, hovered = 0, acted = 0;
};

class TakenInput : public GuiTest {
protected:
    // The panel behind, whose button covers all of it; null for none.
    Panel* makeBehind(Behind behind) {
        if (behind == Behind::NONE) return nullptr;
        const bool whole = behind == Behind::WHOLE_SCREEN;
        Panel* panel = whole ? makePanel("hud", 0, 0, 100, 100) : makePanel("board", 300, 200, 450, 350);
        if (!panel) return nullptr;
        if (whole) {
            EXPECT_EQ(panel->setSizeMode(PSM_SCREEN), 0);
        }
        const Widget& frame = panel->baseWidget();
        WidgetButton* button = makeButton(panel, "under", BEHIND_ID, 0, 0, frame.getWidth(), frame.getHeight());
        if (!button) return panel;
        button->setOnPressed([this](Widget&) { ++sight.pressed; });
        button->setOnHoverEnter([this](Widget&) { ++sight.hovered; });
        button->setOnAction([this](Widget&) { ++sight.acted; });
        return panel;
    }

    Panel* makeFront(bool modal) {
        Panel* panel = makePanel("settings", FRONT_X, FRONT_Y, FRONT_W, FRONT_H);
        if (!panel) return nullptr;
        if (modal) {
            panel->setPanelType(PT_MODAL, 0);
            panel->baseWidget().hide();
            panel->baseWidget().show();  // a modal panel takes the front when shown
        } else {
            EXPECT_EQ(gui().setPanelFocus(panel->getID()), 0);
        }
        return panel;
    }

    template <class Child>
    Child* place(Child* child, Reach reach, int y, int width, int height) {
        EXPECT_NE(child, nullptr);
        if (!child) return nullptr;
        if (reach == Reach::PAST_FRAME) child->setFeatures(WF_ENCLOSE, false);
        child->setSize(width, height);
        child->setPosition(absolute(reach == Reach::INSIDE_FRAME ? INSIDE_X : PAST_X), absolute(y));
        return child;
    }

    // A point of the widget on the screen: `dx` from its left (the point past the frame when it
    // reaches past it), `dy` from its top.
    float xOn(Panel* panel, Widget* widget, Reach reach, int dx) const {
        if (reach == Reach::PAST_FRAME) return PAST_POINT_X;
        return static_cast<float>(panel->baseWidget().getX() + widget->getX() + dx);
    }
    static float yOn(Panel* panel, Widget* widget, int dy) {
        return static_cast<float>(panel->baseWidget().getY() + widget->getY() + dy);
    }
    // Where a drag that strays off its widget ends: inside the frame, or past it over whatever
    // lies behind.
    static float dragEndX(Reach reach) {
        return reach == Reach::PAST_FRAME ? 700.0f : static_cast<float>(FRONT_X + FRONT_W - 5);
    }
    static int fontHeight(Widget& widget) {
        Font* font = Main::instance().fontMgr().get(widget.getFont(-1));
        return font ? font->getHeight() : 0;
    }

    // A press at one point and its release at another; what the panel behind saw before the
    // release is kept, as the pointer may rest over it once the widget let go.
    void pressAndRelease(float x, float y, float releaseX, float releaseY) {
        driver->moveMouse(x, y);
        driver->press(x, y);
        driver->runFrames(1);
        if (releaseX != x || releaseY != y) driver->moveMouse(releaseX, releaseY);
        seenBeforeRelease = sight;
        driver->release(releaseX, releaseY);
        driver->runFrames(1);
    }

    // The events the front widget pushed with that code.
    std::vector<GuiDriver::KitEvent> pushedByWidget(int code) const {
        std::vector<GuiDriver::KitEvent> out;
        for (const auto& event : driver->kitEventsWithCode(code))
            if (event.widgetId == WIDGET_ID) out.push_back(event);
        return out;
    }
    // One event of that code from the front widget, with that value.
    void expectOneEvent(int code, int value) const {
        const auto pushed = pushedByWidget(code);
        ASSERT_EQ(pushed.size(), 1u) << "events of code " << code;
        EXPECT_EQ(pushed[0].value, value);
    }

    // The widget of the kind, used the way a player does; its value and event read back.
    void useAndCheck(Kind kind, Panel* front, Reach reach);

    Sight sight, seenBeforeRelease;
};

void TakenInput::useAndCheck(Kind kind, Panel* front, Reach reach) {
    switch (kind) {
        case Kind::COMBO_ITEM: {
            // Low in the frame when it reaches past it, so that its list drops past the bottom too.
            const int y = reach == Reach::PAST_FRAME ? 250 : WIDGET_Y;
            auto* box = place(front->createComboBox("difficulty", WIDGET_ID), reach, y, 160, 24);
            ASSERT_NE(box, nullptr);
            for (const char* item : {"Easy", "Normal", "Hard"}) box->addItem(item);
            ASSERT_EQ(box->setVisibleItems(3), 0);
            const float openX = static_cast<float>(front->baseWidget().getX() + box->getX() + 20);
            driver->click(openX, yOn(front, box, box->getHeight() / 2));
            ASSERT_TRUE(box->isOpen());
            int top = 0;
            box->getMargin(&top, nullptr, nullptr, nullptr);
            const int line = fontHeight(*box);
            const float row3 = yOn(front, box, box->getHeight() + top + 2 * line + line / 2);
            const float itemX = xOn(front, box, reach, 40);
            pressAndRelease(itemX, row3, itemX, row3);
            EXPECT_FALSE(box->isOpen());
            EXPECT_EQ(box->getSelectedIndex(), 3);
            expectOneEvent(kKitEventSelectionChanged, 3);
            break;
        }
        case Kind::LIST: {
            auto* list = place(front->createList("saves", WIDGET_ID), reach, WIDGET_Y, 160, 100);
            ASSERT_NE(list, nullptr);
            for (const char* item : {"slot 1", "slot 2", "slot 3"}) list->addItem(item);
            int top = 0;
            list->getMargin(&top, nullptr, nullptr, nullptr);
            const int line = fontHeight(*list);
            const float x = xOn(front, list, reach, 40), y = yOn(front, list, top + line + line / 2);
            pressAndRelease(x, y, x, y);
            EXPECT_EQ(list->getSelectedIndex(), 2);
            expectOneEvent(kKitEventSelectionChanged, 2);
            break;
        }
        case Kind::SLIDER_DRAG: {
            auto* slider = place(front->createSlider("volume", WIDGET_ID, SA_HORIZONTAL), reach, 150, 160, 15);
            ASSERT_NE(slider, nullptr);
            slider->setRange(0, 100);
            slider->setThumbSize(20);
            slider->setValue(0);
            // The thumb lies inside the frame either way; the drag ends past the slider's end.
            const float thumbX = static_cast<float>(front->baseWidget().getX() + slider->getX() + 10);
            const float y = yOn(front, slider, 7);
            pressAndRelease(thumbX, y, dragEndX(reach), y + 30.0f);
            EXPECT_EQ(slider->getValue(), 100);
            const auto pushed = pushedByWidget(kKitEventValueChanged);
            ASSERT_FALSE(pushed.empty());
            EXPECT_EQ(pushed.back().value, 100);
            break;
        }
        case Kind::TEXT_FIELD: {
            auto* field = place(front->createTextEdit("player", WIDGET_ID), reach, WIDGET_Y, 160, 24);
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->setText(""));
            // The press draws a selection, the held button straying past the field.
            const float x = xOn(front, field, reach, 40), y = yOn(front, field, 12);
            pressAndRelease(x, y, dragEndX(reach), y + 30.0f);
            typeKeys("ok");
            driver->pressKey(SDLK_RETURN);
            Kestrova::string text;
            field->getText(text);
            EXPECT_EQ(std::string(text.c_str()), "ok");
            ASSERT_EQ(pushedByWidget(kKitEventValueCommitted).size(), 1u);
            break;
        }
        case Kind::CHECK_BOX: {
            auto* box = place(front->createCheckBox("vsync", WIDGET_ID), reach, WIDGET_Y, 120, 20);
            ASSERT_NE(box, nullptr);
            const float x = xOn(front, box, reach, 20), y = yOn(front, box, 10);
            pressAndRelease(x, y, x, y);
            EXPECT_TRUE(box->isChecked());
            expectOneEvent(kKitEventToggled, 1);
            break;
        }
        case Kind::BUTTON: {
            auto* button = place(front->createButton("apply", WIDGET_ID), reach, WIDGET_Y, 120, 30);
            ASSERT_NE(button, nullptr);
            int actions = 0;
            button->setOnAction([&actions](Widget&) { ++actions; });
            const float x = xOn(front, button, reach, 20), y = yOn(front, button, 15);
            pressAndRelease(x, y, x, y);
            EXPECT_EQ(actions, 1);
            expectOneEvent(kKitEventAction, 0);
            break;
        }
    }
}

TEST_F(TakenInput, WhatAFrontWidgetTakesNeverReachesThePanelsBehind) {
    for (const Kind kind :
         {Kind::COMBO_ITEM, Kind::LIST, Kind::SLIDER_DRAG, Kind::TEXT_FIELD, Kind::CHECK_BOX, Kind::BUTTON})
        for (const Reach reach : {Reach::INSIDE_FRAME, Reach::PAST_FRAME})
            for (const Behind behind : {Behind::NONE, Behind::OVERLAPPING, Behind::WHOLE_SCREEN})
                for (const bool modal : {false, true}) {
                    const char* where = reach == Reach::INSIDE_FRAME ? ", inside its frame, " : ", past its frame, ";
                    SCOPED_TRACE(std::string(nameOf(kind)) + where + nameOf(behind) +
                                 (modal ? ", modal" : ", modeless"));
                    Panel* back = makeBehind(behind);
                    Panel* front = makeFront(modal);
                    ASSERT_NE(front, nullptr);
                    // The pointer starts on the front panel's frame, away from its widget.
                    driver->moveMouse(FRONT_X + 10, FRONT_Y + 10);
                    sight = seenBeforeRelease = Sight{};
                    driver->kitEvents.clear();

                    useAndCheck(kind, front, reach);

                    EXPECT_EQ(seenBeforeRelease.hovered, 0) << "the panel behind saw the pointer";
                    EXPECT_EQ(sight.pressed, 0) << "the panel behind saw the press";
                    EXPECT_EQ(sight.acted, 0) << "the panel behind acted";
                    for (const auto& event : driver->kitEvents)
                        EXPECT_NE(event.widgetId, BEHIND_ID) << "code " << event.code << " from behind";
                    EXPECT_EQ(gui().getPanelFocus(), front->getID()) << "the front panel lost the front";

                    EXPECT_EQ(gui().close(front->getID()), 0);
                    if (back) {
                        EXPECT_EQ(gui().close(back->getID()), 0);
                    }
                }
}

// An open list claims the pointer over its box and its rows only: a click beside it lands on
// what lies there, and the list closes.
TEST_F(TakenInput, AClickBesideAnOpenListLandsOnWhatLiesThere) {
    Panel* back = makeBehind(Behind::OVERLAPPING);
    Panel* front = makeFront(false);
    ASSERT_TRUE(back && front);
    auto* box = place(front->createComboBox("difficulty", WIDGET_ID), Reach::INSIDE_FRAME, WIDGET_Y, 160, 24);
    ASSERT_NE(box, nullptr);
    for (const char* item : {"Easy", "Normal", "Hard"}) box->addItem(item);
    driver->click(static_cast<float>(front->baseWidget().getX() + box->getX() + 20), yOn(front, box, 12));
    ASSERT_TRUE(box->isOpen());

    driver->click(700.0f, 500.0f);  // the board's button, clear of the settings panel
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getSelectedIndex(), 1);
    EXPECT_EQ(sight.acted, 1);
    EXPECT_EQ(gui().getPanelFocus(), back->getID());
}

}  // namespace
