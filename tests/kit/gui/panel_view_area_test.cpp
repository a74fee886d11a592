// A panel cut to a view area of its screen, as an editor previews a panel larger than its room:
// outside the area it draws nothing and the pointer and keys pass to the panels behind it;
// inside, and once the cut is lifted, it is a panel like any other.
#include <Kestrova/WidgetTextEdit.h>

#include "gui/panel/panel_view_area.h"
#include "gui_fixture.h"

using namespace Kestrova;

namespace {

TEST_F(GuiTest, APanelCutToAViewAreaDrawsAndTakesThePointerOnlyInsideIt) {
    Panel* behind = makePanel("behind", 0, 0, 400, 300);
    behind->baseWidget().setBackgroundColor(0, 0, 200, -1);
    WidgetButton* under = makeButton(behind, "under", 7, 20, 20, 100, 30);
    WidgetTextEdit* field = behind->createTextEdit("field", 9);
    field->setSize(100, 20);
    field->setPosition(absolute(20), absolute(200));
    field->setText("");

    // In front, over the same place: a button above `under`, one inside the view, and a text
    // field across the view's edge, whose own cut to its box must stay within the view's.
    Panel* front = makePanel("front", 0, 0, 400, 300);
    front->baseWidget().setBackgroundColor(200, 0, 0, -1);
    WidgetButton* over = makeButton(front, "over", 7, 20, 20, 100, 30);
    WidgetButton* inside = makeButton(front, "inside", 8, 250, 150, 100, 30);
    WidgetTextEdit* across = front->createTextEdit("across", 10);
    across->setSize(100, 20);
    across->setPosition(absolute(150), absolute(100));
    across->setText("WWWWWWWWWWWW");
    ASSERT_EQ(gui().setPanelFocus(front->getID()), 0);
    int underActions = 0, overActions = 0, insideActions = 0;
    under->setOnAction([&](Widget&) { ++underActions; });
    over->setOnAction([&](Widget&) { ++overActions; });
    inside->setOnAction([&](Widget&) { ++insideActions; });

    const SDL_Rect view{200, 0, 200, 300};
    setPanelViewArea(*front, &view);
    SDL_Rect read{};
    ASSERT_TRUE(getPanelViewArea(*front, &read));
    EXPECT_EQ(read.x, view.x);
    EXPECT_EQ(read.w, view.w);
    driver->runFrames(1);
    const auto blue = [this](int x, int y) {
        const SDL_Color c = driver->pixel(x, y);
        return c.r == 0 && c.g == 0 && c.b == 200;
    };
    const auto red = [this](int x, int y) {
        const SDL_Color c = driver->pixel(x, y);
        return c.r == 200 && c.g == 0 && c.b == 0;
    };
    EXPECT_TRUE(blue(150, 250)) << "the panel behind shows left of the view";
    EXPECT_TRUE(red(300, 250)) << "the panel shows in its view";
    const auto notBlue = [](SDL_Color c) { return !(c.r == 0 && c.g == 0 && c.b == 200); };
    const auto notRed = [](SDL_Color c) { return !(c.r == 200 && c.g == 0 && c.b == 0); };
    EXPECT_EQ(driver->countPixels({150, 100, 50, 20}, notBlue), 0) << "the field drew past the view";
    EXPECT_GT(driver->countPixels({200, 100, 50, 20}, notRed), 0) << "the field's part inside the view shows";

    // Clicks outside the view reach the panel behind (which comes to the front); inside, the
    // panel itself.
    driver->click(centreX(front, over), centreY(front, over));
    EXPECT_EQ(gui().getPanelFocus(), behind->getID());
    ASSERT_EQ(gui().setPanelFocus(front->getID()), 0);
    driver->click(centreX(front, inside), centreY(front, inside));
    EXPECT_EQ(underActions, 1);
    EXPECT_EQ(overActions, 0);
    EXPECT_EQ(insideActions, 1);

    // The pointer left of the view leaves the keys to the field behind that holds the keyboard.
    driver->click(centreX(behind, field), centreY(behind, field));
    ASSERT_EQ(gui().getPanelFocus(), behind->getID());
    ASSERT_EQ(gui().setPanelFocus(front->getID()), 0);
    driver->typeText("ab");
    driver->runFrames(1);
    Kestrova::string typed;
    field->getText(typed);
    EXPECT_EQ(typed, "ab");

    // The cut lifted, the panel is whole again.
    setPanelViewArea(*front, nullptr);
    EXPECT_FALSE(getPanelViewArea(*front, &read));
    driver->click(centreX(front, over), centreY(front, over));
    EXPECT_EQ(overActions, 1);
    EXPECT_EQ(underActions, 1);
    driver->runFrames(1);
    EXPECT_TRUE(red(150, 250));
}

}  // namespace
