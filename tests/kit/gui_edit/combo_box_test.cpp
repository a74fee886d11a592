// The combo box: its selection through item changes, its drop-down opened by clicks and keys,
// above the box near the bottom of the screen, and taking the mouse from the widgets under it.
#include "core/tool/utf8.h"
#include "edit_fixture.h"
#include "gui/combobox/combo_box_pimpl.h"

using namespace Kestrova;

namespace {

class ComboBoxTest : public EditTest {
protected:
    WidgetComboBox* comboWith(int count, int x, int y) {
        WidgetComboBox* box = place(panel->createComboBox("combo", 5), x, y, 160, 10);
        for (int i = 1; i <= count; ++i) box->addItem(("choice " + std::to_string(i)).c_str());
        return box;
    }

    // The screen y of the middle of a drop-down row, given the list's top.
    int rowMiddle(WidgetComboBox& box, int listTop, int index) {
        int top = 0;
        box.getMargin(&top, nullptr, nullptr, nullptr);
        return listTop + top + (index - 1) * fontHeight(box) + fontHeight(box) / 2;
    }
    int listHeight(WidgetComboBox& box, int rows) {
        int top = 0, bottom = 0;
        box.getMargin(&top, nullptr, &bottom, nullptr);
        return top + bottom + rows * fontHeight(box);
    }
};

TEST_F(ComboBoxTest, RemovingTheSelectedItemKeepsAValidSelection) {
    WidgetComboBox* box = comboWith(0, 20, 20);
    EXPECT_EQ(box->getSelectedIndex(), 0);
    EXPECT_EQ(box->open(), -1791);
    EXPECT_FALSE(box->isOpen());
    box->addItem("a");
    EXPECT_EQ(box->getSelectedIndex(), 1) << "the first item is selected";
    box->addItem("b");
    box->addItem("c");

    struct Step {
        int select, remove, selectedAfter;
        const char* textAfter;
    };
    const Step steps[] = {
        {2, 2, 2, "c"},  // the next item takes the removed one's place
        {2, 2, 1, "a"},  // the removed one was last: the new last item
        {1, 1, 0, ""},   // no item is left
    };
    for (const Step& s : steps) {
        ASSERT_EQ(box->setSelectedIndex(s.select), 0);
        ASSERT_EQ(box->removeItem(s.remove), 0);
        string text;
        EXPECT_EQ(box->getSelectedText(&text), s.selectedAfter);
        EXPECT_EQ(text.c_str(), std::string(s.textAfter));
    }
    EXPECT_EQ(box->removeItem(1), -511);

    // Turning sorting on keeps the same text selected.
    for (const char* text : {"pear", "apple", "fig"}) box->addItem(text);
    ASSERT_EQ(box->setSelectedText("pear"), 0);
    ASSERT_EQ(box->setAutoSort(true), 0);
    EXPECT_EQ(box->getSelectedIndex(), 3);
    EXPECT_TRUE(driver->kitEventsWithCode(KEC_WIDGET_SELECTION).empty());
}

TEST_F(ComboBoxTest, NearTheBottomOfTheScreenTheListOpensUpwards) {
    const int screenHeight = driver->screen().getHeight();
    WidgetComboBox* box = comboWith(6, 20, screenHeight - 30);
    box->setBackgroundColor(10, 200, 30, -1);
    ASSERT_EQ(box->setSelectedIndex(2), 0);
    const int boxTop = panel->baseWidget().getY() + box->getY();
    clickAt(*box, 20, box->getHeight() / 2);
    ASSERT_TRUE(box->isOpen());

    const int listTop = boxTop - listHeight(*box, 6);
    const auto green = [](SDL_Color c) { return c.g == 200 && c.r == 10; };
    EXPECT_TRUE(green(driver->pixel(30, listTop + 1))) << "the list lies above the box";
    EXPECT_FALSE(green(driver->pixel(30, listTop - 3)));

    driver->click(40.0f, static_cast<float>(rowMiddle(*box, listTop, 5)));
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getSelectedIndex(), 5);
    auto events = driver->kitEventsWithCode(KEC_WIDGET_SELECTION);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value, 5);
}

TEST_F(ComboBoxTest, AClickInTheOpenListReachesOnlyTheComboBox) {
    WidgetComboBox* box = comboWith(6, 20, 100);
    const int listTop = panel->baseWidget().getY() + box->getY() + box->getHeight();
    // A button right under the list's fourth row.
    WidgetButton* button = makeButton(panel, "under", 9, 20, rowMiddle(*box, listTop, 4) - 5, 160, 10);
    int actions = 0;
    button->setOnAction([&](Widget&) { ++actions; });

    box->setBackgroundColor(10, 200, 30, -1);
    button->setBackgroundColor(200, 10, 10, -1);
    clickAt(*box, 20, box->getHeight() / 2);
    ASSERT_TRUE(box->isOpen());
    const SDL_Color covered = driver->pixel(170, rowMiddle(*box, listTop, 4));
    EXPECT_EQ(covered.g, 200) << "the open list is drawn above the button created after it";
    driver->click(60.0f, static_cast<float>(rowMiddle(*box, listTop, 4)));
    EXPECT_EQ(box->getSelectedIndex(), 4);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(button->getState(), WS_HOVERED) << "closed lists give the mouse back";
    driver->click(60.0f, static_cast<float>(rowMiddle(*box, listTop, 4)));
    EXPECT_EQ(actions, 1);

    // Keys on the open list: Down moves the hovered row, Return picks it, Escape changes nothing.
    clickAt(*box, 20, box->getHeight() / 2);
    driver->pressKey(SDLK_DOWN);
    driver->pressKey(SDLK_RETURN);
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getSelectedIndex(), 5);
    clickAt(*box, 20, box->getHeight() / 2);
    driver->pressKey(SDLK_DOWN);
    driver->pressKey(SDLK_ESCAPE);
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getSelectedIndex(), 5);
    EXPECT_EQ(driver->kitEventsWithCode(KEC_WIDGET_SELECTION).size(), 2u);
}

// A HUD's weapon box, its list hanging past the HUD's frame over the map: a game that tells a
// press the GUI took as the README says (the pointer inside a shown panel's frame, or one of
// its combo boxes open when the press comes) leaves a pick from the list to the box and fires
// on the map only while the list is closed.
TEST_F(ComboBoxTest, APressTheReadmeCallsTheGuisIsOnTheFrameOrWhileTheListIsOpen) {
    panel->baseWidget().hide();
    Panel* hud = makePanel("hud", 0, 0, 200, 30);
    WidgetComboBox* weapons = place(hud->createComboBox("weapons", 5), 20, 5, 160, 10);
    for (const char* weapon : {"sword", "bow", "axe", "spear"}) weapons->addItem(weapon);
    const auto guiTook = [&](float x, float y) {
        const Widget& frame = hud->baseWidget();
        const bool onFrame = frame.status() == GS_SHOWN && x >= frame.getX() && x < frame.getX() + frame.getWidth() &&
                             y >= frame.getY() && y < frame.getY() + frame.getHeight();
        return onFrame || weapons->isOpen();
    };
    const float boxX = 60.0f, boxY = 5.0f + weapons->getHeight() / 2.0f;
    const int listTop = weapons->getY() + weapons->getHeight();
    const struct {
        const char* press;
        bool open;  // the list is open before the press
        float x, y;
        bool gui;
        int picked;  // the selection after the release
    } cases[] = {
        {"on the third row, past the frame", true, 60.0f, float(rowMiddle(*weapons, listTop, 3)), true, 3},
        {"on the map beside the open list", true, 400.0f, 300.0f, true, 1},
        {"on the box", false, boxX, boxY, true, 1},
        {"on the map", false, 400.0f, 300.0f, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        weapons->setSelectedIndex(1);
        if (c.open) {
            ASSERT_EQ(weapons->open(), 0);
        }
        driver->moveMouse(c.x, c.y);
        driver->press(c.x, c.y);
        driver->runFrames(1);
        EXPECT_EQ(guiTook(c.x, c.y), c.gui);
        driver->release(c.x, c.y);
        driver->runFrames(1);
        EXPECT_EQ(weapons->getSelectedIndex(), c.picked);
        weapons->close();
    }
}

// A screen drawing a picture half its window's size: the pointer's window pixels are taken in
// the picture, so a click on a row of the open list picks that row.
TEST_F(ComboBoxTest, OnAScreenDrawingInALogicalSizeAClickPicksTheRowUnderThePointer) {
    Screen& screen = driver->screen();
    ASSERT_TRUE(screen.setLogicalPresentation(screen.getWidth() / 2, screen.getHeight() / 2,
                                              SDL_LOGICAL_PRESENTATION_LETTERBOX));
    WidgetComboBox* box = comboWith(6, 20, 40);
    const int left = panel->baseWidget().getX() + box->getX(), top = panel->baseWidget().getY() + box->getY();
    driver->click(2.0f * float(left + 20), 2.0f * float(top + box->getHeight() / 2));
    ASSERT_TRUE(box->isOpen());
    driver->click(2.0f * float(left + 40), 2.0f * float(rowMiddle(*box, top + box->getHeight(), 3)));
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getSelectedIndex(), 3);
}

TEST_F(ComboBoxTest, OpeningOneComboBoxClosesTheOtherOfItsPanel) {
    WidgetComboBox* first = comboWith(3, 20, 20);
    WidgetComboBox* second = place(panel->createComboBox("second", 6), 300, 20, 160, 10);
    second->addItem("x");
    ASSERT_EQ(first->open(), 0);
    ASSERT_EQ(second->open(), 0);
    EXPECT_FALSE(first->isOpen());
    EXPECT_TRUE(second->isOpen());
}

TEST_F(ComboBoxTest, WrappingBreaksAtBlanksAndCutsLongWordsBetweenCharacters) {
    Font* font = Main::instance().fontMgr().get(Main::instance().fontMgr().getBuiltin("Arial10Black"));
    ASSERT_NE(font, nullptr);
    const int width = font->getWidth("alpha beta") - 1;
    const vector<string> lines = wrapText("  alpha beta   gamma ", font, width);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].c_str(), std::string("alpha"));
    EXPECT_EQ(lines[2].c_str(), std::string("gamma"));

    // A word of two-byte characters wider than the width: pieces of whole characters.
    std::string word;
    for (int i = 0; i < 40; ++i) word += "\xC3\xA9" "m";
    const vector<string> pieces = wrapText(word.c_str(), font, font->getWidth("mmmm"));
    ASSERT_GT(pieces.size(), 1u);
    std::string joined;
    for (const string& piece : pieces) {
        EXPECT_FALSE(piece.empty());
        EXPECT_TRUE(isStrictUtf8(piece.data(), piece.size())) << piece.c_str();
        joined += piece.c_str();
    }
    EXPECT_EQ(joined, word);
    EXPECT_EQ(wrapText("", font, 10).size(), 1u);
}

}  // namespace
