// Check boxes and radio groups, clicked and keyed as a user does.
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include "../gui/gui_fixture.h"
#include "core/main/update_loop.h"

using namespace Kestrova;

namespace {

// Watches each toggle by two routes: kit events gathered by the driver, and the callback that
// appends widget ids to toggledBy. A test must set panel before calling makeBox.
class CheckBoxTest : public GuiTest {
protected:
    WidgetCheckBox* makeBox(int id, int group) {
        WidgetCheckBox* box = panel->createCheckBox(("box" + std::to_string(id)).c_str(), id);
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        // Each id gets its own column, so a click meets one box: id 1 sits at x 10, id 2 at 40, id
        // 4 at 100.
        box->setPosition(absolute(10 + 30 * (id - 1)), absolute(10));
        box->setGroup(group);
        box->setOnToggled([this](Widget& widget) { toggledBy.push_back(widget.getID()); });
        return box;
    }
    void clickBox(WidgetCheckBox* box) { driver->click(centreX(panel, box), centreY(panel, box)); }
    // The toggled events as (widget id, value) pairs, then forgotten.
    std::vector<std::pair<int, int>> takeToggles() {
        std::vector<std::pair<int, int>> out;
        for (const GuiDriver::KitEvent& event : driver->kitEventsWithCode(kKitEventToggled))
            out.emplace_back(event.widgetId, event.value);
        // Drops events of other codes as well; toggledBy is not touched and keeps growing through
        // the test.
        driver->kitEvents.clear();
        return out;
    }

    Panel* panel = nullptr;
    std::vector<int> toggledBy;
};

using Toggles = std::vector<std::pair<int, int>>;

TEST_F(CheckBoxTest, ARadioGroupKeepsOneBoxCheckedAndReportsBothChanges) {
    panel = makePanel("radio", 20, 20, 200, 60);
    WidgetCheckBox* first = makeBox(1, 3);
    WidgetCheckBox* second = makeBox(2, 3);
    WidgetCheckBox* third = makeBox(3, 3);
    WidgetCheckBox* loose = makeBox(4, 0);
    ASSERT_TRUE(first && second && third && loose);

    // From code: silent, and the others of the group let go.
    ASSERT_EQ(third->setChecked(true), 0);
    ASSERT_EQ(first->setChecked(true), 0);
    // A frame runs first so that an event, had one been sent, would have time to show up.
    driver->runFrames(1);
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(third->isChecked());
    // The group's value is the id of its checked box.
    EXPECT_EQ(first->getValueGroup(3), 1);
    EXPECT_TRUE(takeToggles().empty());
    EXPECT_TRUE(toggledBy.empty());

    clickBox(second);
    // The newly checked box reports first, then the one it released: box 2 with 1, box 1 with 0.
    EXPECT_EQ(takeToggles(), (Toggles{{2, 1}, {1, 0}}));
    EXPECT_EQ(toggledBy, (std::vector<int>{2, 1}));
    // Asked through a box outside group 3, the answer is still that group's checked box.
    EXPECT_EQ(loose->getValueGroup(3), 2);

    // The checked box of a group stays checked and says nothing.
    clickBox(second);
    EXPECT_TRUE(takeToggles().empty());
    EXPECT_TRUE(second->isChecked());
    // Nor does unchecking it from code.
    EXPECT_EQ(second->setChecked(false), 0);
    // The call returns 0 even though the box keeps its check.
    EXPECT_TRUE(second->isChecked());

    // A box without group toggles both ways.
    clickBox(loose);
    clickBox(loose);
    EXPECT_EQ(takeToggles(), (Toggles{{4, 1}, {4, 0}}));
    EXPECT_EQ(loose->getValueGroup(0), 0);
}

TEST_F(CheckBoxTest, ACheckedBoxJoiningAGroupBecomesItsCheckedBox) {
    panel = makePanel("joining", 20, 20, 200, 60);
    WidgetCheckBox* member = makeBox(1, 5);
    WidgetCheckBox* newcomer = makeBox(2, 0);
    ASSERT_TRUE(member && newcomer);
    member->setChecked(true);
    newcomer->setChecked(true);
    // Both boxes are checked at this point; the one joining wins and the existing member is
    // released, without any event.
    EXPECT_TRUE(newcomer->setGroup(5));
    EXPECT_FALSE(member->isChecked());
    EXPECT_EQ(member->getValueGroup(5), 2);
    // A negative group is accepted but stored as 0, which means no group.
    EXPECT_TRUE(newcomer->setGroup(-4));
    EXPECT_EQ(newcomer->getGroup(), 0);
    driver->runFrames(1);
    EXPECT_TRUE(takeToggles().empty());
}

TEST_F(CheckBoxTest, ItsKeyTogglesItUnlessTextInputIsActive) {
    panel = makePanel("keyed", 20, 20, 200, 60);
    WidgetCheckBox* box = makeBox(1, 0);
    ASSERT_NE(box, nullptr);
    box->setKey(SDLK_C);
    driver->keyDown(SDLK_C);
    // One frame after the press and one after the release let the pressed state be seen in
    // between; the whole stroke gives a single toggle.
    driver->runFrames(1);
    EXPECT_EQ(box->getState(), WS_PRESSED);
    driver->keyUp(SDLK_C);
    driver->runFrames(1);
    EXPECT_EQ(box->getState(), WS_NORMAL);
    EXPECT_EQ(takeToggles(), (Toggles{{1, 1}}));

    // A field holding the keyboard turns text input on.
    WidgetTextEdit* field = panel->createTextEdit("name", 9);
    ASSERT_NE(field, nullptr);
    field->setSize(80, 20);
    field->setPosition(absolute(100), absolute(30));
    // The click moves the keyboard to the field. The assertion after it matters, because without
    // active text input the same key would toggle the box again.
    driver->click(centreX(panel, field), centreY(panel, field));
    ASSERT_TRUE(SDL_TextInputActive(driver->screen().getWindow()));
    driver->keyDown(SDLK_C);
    driver->runFrames(1);
    EXPECT_EQ(box->getState(), WS_NORMAL);
    driver->keyUp(SDLK_C);
    driver->runFrames(1);
    EXPECT_TRUE(takeToggles().empty());
    // Still checked from the first key stroke, as the second one went to the field.
    EXPECT_TRUE(box->isChecked());
}

TEST_F(CheckBoxTest, ACheckedBoxDrawsItsMarkInTheActionColour) {
    panel = makePanel("marks", 20, 20, 200, 60);
    WidgetCheckBox* box = makeBox(1, 0);
    ASSERT_NE(box, nullptr);
    box->setBackgroundColor(10, 20, 30, WS_NORMAL);
    box->setBackgroundColor(200, 40, 40, WS_ACTION);
    box->setBorderWidth(0, -1);
    // Must follow the call with -1, which sets every state and would wipe out the action state's
    // border.
    box->setBorderWidth(1, WS_ACTION);
    // The centre lies inside the mark, so its red value tells the states apart: 10 unchecked, 200
    // checked.
    const int x = static_cast<int>(centreX(panel, box)), y = static_cast<int>(centreY(panel, box));
    driver->runFrames(1);
    EXPECT_EQ(driver->pixel(x, y).r, 10);
    box->setChecked(true);
    driver->runFrames(1);
    EXPECT_EQ(driver->pixel(x, y).r, 200);
    // The mark stays 3 pixels inside the box.
    const int left = panel->baseWidget().getX() + box->getX();
    // One pixel in from the left edge falls within that margin, and with no border in the normal
    // state it shows the box's own background.
    EXPECT_EQ(driver->pixel(left + 1, y).r, 10);
    box->disable();
    driver->runFrames(1);
    // Only rules out the plain action colour for a disabled checked box; the exact shade is left
    // open.
    EXPECT_NE(driver->pixel(x, y).r, 200);
}

}  // namespace
