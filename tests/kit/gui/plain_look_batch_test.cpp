// Widgets of the plain look are drawn together; the frame must keep the pixels of drawing every
// widget one by one, in order.
#include <Kestrova/WidgetSimple.h>

#include <cstdio>
#include <vector>

#include "gui/widget/widget_pimpl.h"
#include "gui_fixture.h"

using namespace Kestrova;

namespace {

class PlainLookBatchTest : public GuiTest {
protected:
    // A plain button: no caption.
    WidgetButton* plainButton(Panel* panel, int id, int x, int y, int width, int height) {
        char name[16];
        std::snprintf(name, sizeof name, "b%d", id);
        WidgetButton* button = makeButton(panel, name, id, x, y, width, height);
        if (button) button->setText("", absolute(0), absolute(0));
        return button;
    }

    // The frame the kit draws against the same frame drawn widget by widget, in id order.
    void expectFrameOfWidgetsOneByOne(Panel* panel, const std::vector<Widget*>& inOrder) {
        driver->runFrames(1);
        const std::vector<uint32_t> frame = framePixels(driver->screen());
        driver->screen().clear(0, 0, 0, 255);
        WidgetAccess::render(panel->baseWidget(), 0, -1);
        for (Widget* widget : inOrder) WidgetAccess::render(*widget, 0, -1);
        EXPECT_EQ(frame, framePixels(driver->screen()));
    }
};

TEST_F(PlainLookBatchTest, DisjointPlainWidgetsKeepThePixelsOfDrawingThemOneByOne) {
    Panel* panel = makePanel("grid", 10, 10, 300, 200);
    std::vector<Widget*> widgets;
    for (int i = 0; i < 12; ++i) widgets.push_back(plainButton(panel, i + 1, 4 + (i % 4) * 40, 4 + (i / 4) * 30, 36, 24));
    widgets[1]->disable();                                      // a blended border
    widgets[2]->setBackgroundColor(200, 40, 40, -1);             // a colour of its own
    widgets[3]->setBorderWidth(3, -1);                           // rings
    widgets[4]->setBorderCorner(9, -1);
    widgets[5]->hide();
    widgets[6]->setAlphaMod(120);
    static_cast<WidgetButton*>(widgets[7])->setText("Ok", absolute(2), absolute(2));  // text ends a run
    WidgetLabel* label = panel->createLabel("l", 13);
    ASSERT_NE(label, nullptr);
    label->setText("", absolute(0), absolute(0));
    label->setSize(50, 20);
    label->setPosition(absolute(200), absolute(150));
    label->setBackgroundColor(10, 200, 90, -1);
    widgets.push_back(label);
    expectFrameOfWidgetsOneByOne(panel, widgets);
}

TEST_F(PlainLookBatchTest, OverlappingPlainWidgetsAreDrawnInOrder) {
    Panel* panel = makePanel("pile", 10, 10, 200, 120);
    std::vector<Widget*> widgets;
    widgets.push_back(plainButton(panel, 1, 10, 10, 60, 40));
    widgets.push_back(plainButton(panel, 2, 50, 30, 60, 40));  // over the first one's corner
    widgets.push_back(plainButton(panel, 3, 120, 10, 30, 30));
    widgets[0]->setBackgroundColor(30, 30, 220, -1);
    widgets[1]->setBorderColor(250, 250, 0, 140, -1);
    widgets[1]->setBorderWidth(4, -1);
    expectFrameOfWidgetsOneByOne(panel, widgets);
}

}  // namespace
