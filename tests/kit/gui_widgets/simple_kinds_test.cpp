// Labels, images and frames: their defaults, and how frames draw as outline, box or line.
#include <Kestrova/Font.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>

#include "../gui/gui_fixture.h"

using namespace Kestrova;

namespace {

// Covers the simple widget kinds from creation to drawing and logging. The first test reads back
// default texts, features and sizes, and looks widgets up by id and kind. The second draws four
// frames of different shapes on a black panel and samples pixels on and beside them. The last has
// several kinds write their details to the log, then searches the collected text for the expected
// lines.
TEST_F(GuiTest, NewKindsNameThemselvesAfterTheirIds) {
    Panel* panel = makePanel("kinds", 0, 0, 300, 200);
    WidgetLabel* label = panel->createLabel("label", 26);
    WidgetButton* button = panel->createButton("button", 27);
    ASSERT_TRUE(label && button);
    string text;
    label->getText(text);
    EXPECT_EQ(text, "Label_0x1a");
    button->getText(text);
    EXPECT_EQ(text, "Button_0x1b");
    EXPECT_EQ(label->getFeatures() & WF_BGDISABLE, WF_BGDISABLE);
    EXPECT_EQ(label->getFeatures() & WF_EVENTS, 0u);

    // A label takes the size of a new text in its font.
    FontMgr& fonts = Main::instance().fontMgr();
    const Font* font = fonts.get(label->getFont(-1));
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(label->setText("A longer caption", Position{}, Position{}), 0);
    EXPECT_EQ(label->getWidth(), font->getWidth("A longer caption"));
    EXPECT_EQ(label->getHeight(), font->getHeight());

    EXPECT_EQ(panel->getLabel(26), label);
    // A getter for one kind returns null for an id held by another: 27 is the button and 26 the
    // label.
    EXPECT_EQ(panel->getLabel(27), nullptr);
    EXPECT_EQ(panel->getButton(26), nullptr);
    ASSERT_NE(panel->createImage("image", 28), nullptr);
    EXPECT_EQ(panel->getWidgetType(28), WT_IMAGE);
    WidgetCheckBox* box = panel->createCheckBox("box", 29);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getWidth(), 15);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(GuiTest, AFrameIsAnOutlineABoxOrALine) {
    Panel* panel = makePanel("frames", 0, 0, 300, 200);
    // Black keeps the red channel at 0 wherever no frame is drawn, which the pixel test below
    // relies on.
    panel->baseWidget().setBackgroundColor(0, 0, 0, -1);
    // The lambda returns a pointer, so it can't use ASSERT_NE, which returns without a value. It
    // reports a null frame with EXPECT_NE and hands it back, and the ASSERT_TRUE after the four
    // calls stops the test.
    const auto frameAt = [&](int id, int x, int y, int width, int height) {
        WidgetFrame* frame = panel->createFrame(("frame" + std::to_string(id)).c_str(), id);
        EXPECT_NE(frame, nullptr);
        if (!frame) return frame;
        frame->setPosition(absolute(x), absolute(y));
        frame->setSize(width, height);
        frame->setBackgroundColor(250, 200, 0, -1);
        return frame;
    };
    WidgetFrame* outline = frameAt(1, 20, 20, 80, 20);
    WidgetFrame* box = frameAt(2, 120, 20, 80, 20);
    // A height of 1 makes a horizontal line and, in the next frame, a width of 1 makes an upright
    // one. Neither needs setFilled.
    WidgetFrame* across = frameAt(3, 20, 80, 80, 1);
    WidgetFrame* upright = frameAt(4, 150, 80, 1, 80);
    ASSERT_TRUE(outline && box && across && upright);
    EXPECT_EQ(outline->getWidth(), 80);
    EXPECT_FALSE(outline->isFilled());
    EXPECT_EQ(box->setFilled(true), 0);
    driver->runFrames(1);

    const int panelX = panel->baseWidget().getX(), panelY = panel->baseWidget().getY();
    // Red alone tells the frames' 250, 200, 0 from the black panel.
    const auto yellow = [&](int x, int y) { return driver->pixel(panelX + x, panelY + y).r == 250; };
    // The outline covers x 20 to 99 and y 20 to 39, so (20, 30) is on its left edge and (60, 30)
    // in its hollow middle.
    EXPECT_TRUE(yellow(20, 30));
    EXPECT_FALSE(yellow(60, 30)) << "an outline is hollow";
    EXPECT_TRUE(yellow(160, 30));
    EXPECT_TRUE(yellow(60, 80));
    // The line is one pixel thick: row 80 is coloured and row 81 is not. The upright one is
    // checked the same way at columns 150 and 151.
    EXPECT_FALSE(yellow(60, 81));
    EXPECT_TRUE(yellow(150, 120));
    EXPECT_FALSE(yellow(151, 120));
}

}  // namespace

namespace {

TEST_F(GuiTest, EachKindReportsItsOwnLines) {
    Panel* panel = makePanel("report", 0, 0, 300, 200);
    panel->createLabel("label", 0x1a)->info(0);
    WidgetCheckBox* box = panel->createCheckBox("box", 0x1b);
    box->setGroup(3);
    box->setChecked(true);
    box->info(0);
    WidgetFrame* frame = panel->createFrame("frame", 0x1c);
    frame->setFilled(true);
    frame->info(0);
    WidgetProgress* bar = panel->createProgress("bar", 0x1d);
    // Four different margins, so a report that swapped two sides would not match the expected
    // line.
    bar->setMargin(1, 2, 3, 4);
    bar->setRange(2, 8);
    bar->setValue(5);
    bar->info(0);
    // The slider keeps its defaults, which is where the expected range 0..9, value 4 and zero
    // margins come from.
    WidgetSlider* slider = panel->createSlider("slider", 0x1e, SA_VERTICAL);
    slider->info(0);
    // Read only after the last info call, so the text holds the reports of all five widgets.
    const std::string text = logText();
    // Each line is searched for on its own, so the order of the reports is not checked. A failure
    // prints the missing line and the whole log.
    for (const char* line : {"- Label id 0x1a 'report/label':\n", "- CheckBox id 0x1b 'report/box':\n",
                             "  Value 1 - Group 3\n", "  Render mode: filled\n",
                             "  Margins (top 1 - right 2 - bottom 3 - left 4)\n", "  Range 2..8 - Value 5\n",
                             "- Slider id 0x1e 'report/slider':\n",
                             "  Axis vertical - Margins (top 0 - right 0 - bottom 0 - left 0)\n",
                             "  Slider thumb size 15x10 - Range 0..9 - Value 4\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The base lines come once, under the kind's header.
    EXPECT_EQ(text.find("- Widget id"), std::string::npos);
}

}  // namespace
