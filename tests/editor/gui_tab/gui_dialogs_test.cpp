// The GUI tab's add-widget and tooltip dialogs, answered by a user on the modal panels.
#include <Kestrova/WidgetComboBox.h>

#include "gui_tab_fixture.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

// Drives a modal dialog from inside one blocking action. A test stores and opens a panel, then
// hands runWithScript a list of clicks, keys and reads that is queued before the dialog exists and
// played back while it is up. Reads made in then() go into locals captured by reference, which the
// test checks once the dialog has closed.
class GuiDialogs : public GuiTabTest {
protected:
    // Runs the tab's action while `script` answers the dialog it opens.
    void runWithScript(int actionId, const std::function<void(ModalScript&)>& steps) {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.wait(2);
        steps(script);
        // The steps are queued by now, because this call returns only when the dialog is closed;
        // queued after it, they would come too late to answer it.
        app->onAction(actionId, 0);
    }
    // A missing field gives an empty string, the same as a field with no text.
    static std::string frontText(int id) {
        Kestrova::string value;
        if (WidgetTextEdit* field = frontPanel()->getTextEdit(id)) field->getText(value);
        return value.c_str();
    }
    // A missing field gives -1, so an expected id of 3 cannot match by accident.
    static int frontNumber(int id) {
        WidgetNumberEdit* field = frontPanel()->getNumberEdit(id);
        return field ? static_cast<int>(field->getValue()) : -1;
    }
    // Click into a field of the dialog, replace its text, and leave it with Return.
    static void retype(ModalScript& script, int id, const std::string& typed) {
        // The position is passed as a lambda because the field does not exist when the step is
        // queued. Ctrl+A selects the old text so that typing replaces it, and Return makes the
        // dialog check the entry before the next step reads it.
        script.click([id] { return centreOfWidget(id); }).key(SDLK_A, SDL_KMOD_CTRL).type(typed).key(SDLK_RETURN);
    }
};

// Ids 1, 2 and 4 are taken, so the first free one is 3.
TEST_F(GuiDialogs, TheNewWidgetTakesTheFirstFreeIdAndANameThatFollowsKindAndId) {
    storePanel("Menu1", 400, 300, [](Panel& panel) {
        panel.createButton("One", 1);
        panel.createButton("Two", 2);
        panel.createButton("Four", 4);
    });
    openPanel("Menu1");
    std::string opened, afterKind, afterTakenId;
    int openedId = 0, correctedId = 0;
    runWithScript(ADD_WIDGET, [&](ModalScript& script) {
        script.then([&] {
            opened = frontText(ADD_NAME);
            openedId = frontNumber(ADD_ID);
        });
        script.click([] { return centreOfWidget(ADD_TYPE_FIRST + 6); });
        script.then([&] { afterKind = frontText(ADD_NAME); });
        // Id 4 belongs to "Four", so the dialog puts 3 back and the name stays Slider_3.
        retype(script, ADD_ID, "4");
        script.then([&] {
            afterTakenId = frontText(ADD_NAME);
            correctedId = frontNumber(ADD_ID);
        });
        script.click([] { return centreOfWidget(DIALOG_OK); });
    });
    EXPECT_EQ(opened, "Button_3");
    EXPECT_EQ(openedId, 3);
    EXPECT_EQ(afterKind, "Slider_3");
    EXPECT_EQ(correctedId, 3) << "a taken id gives way to the first free one";
    EXPECT_EQ(afterTakenId, "Slider_3");
    EXPECT_EQ(live()->getWidgetType(3), WT_SLIDER);
    EXPECT_EQ(tab->getSelectedWidgetId(), 3);
    // Row 1 is the panel itself and the widgets follow by id, so id 3 is at row 4, between "Two"
    // and "Four".
    EXPECT_EQ(tabPanel()->getList(WIDGET_LIST)->getSelectedIndex(), 4);
    EXPECT_EQ(text(WIDGET_NAME), "Menu1/Slider_3");
    EXPECT_TRUE(tab->isModified());
}

TEST_F(GuiDialogs, ANewWidgetIsShownAtOnceWhereTheFormSaysItIs) {
    storePanel("Blank", 400, 300);
    openPanel("Blank");
    runWithScript(ADD_WIDGET, [](ModalScript& script) { script.click([] { return centreOfWidget(DIALOG_OK); }); });
    const Widget* added = live()->getWidgetByID(1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(entry(POS_X_MODE), 3) << "Center";
    EXPECT_EQ(entry(POS_Y_MODE), 3) << "Center";
    // Centred by whole-pixel division: a widget 100 wide would be at x = 150 in this 400-wide
    // panel.
    EXPECT_EQ(added->getX(), (400 - added->getWidth()) / 2);
    EXPECT_EQ(added->getY(), (300 - added->getHeight()) / 2);
}

// A text field's record keeps no text: a new one shows none, as the stored panel will.
TEST_F(GuiDialogs, ANewTextFieldShowsNoTextAsTheStoredOneHasNone) {
    storePanel("Entry", 400, 300);
    openPanel("Entry");
    runWithScript(ADD_WIDGET, [](ModalScript& script) {
        script.click([] { return centreOfWidget(ADD_TYPE_FIRST + 7); });
        script.click([] { return centreOfWidget(DIALOG_OK); });
    });
    WidgetTextEdit* field = live()->getTextEdit(1);
    ASSERT_NE(field, nullptr);
    // Starts with a marker so that a getText that writes nothing fails the test.
    Kestrova::string shown = "unread";
    field->getText(shown);
    EXPECT_EQ(shown, "");
}

TEST_F(GuiDialogs, ATypedNameIsTrimmedAndKeptAndAUsedNameGivesTheGeneratedOneBack) {
    storePanel("Menu2", 400, 300, [](Panel& panel) { panel.createLabel("Title", 1); });
    openPanel("Menu2");
    std::string trimmed, usedName, kept;
    runWithScript(ADD_WIDGET, [&](ModalScript& script) {
        retype(script, ADD_NAME, "  Start  ");
        script.then([&] { trimmed = frontText(ADD_NAME); });
        script.click([] { return centreOfWidget(ADD_TYPE_FIRST + 2); });
        script.then([&] { kept = frontText(ADD_NAME); });
        // "Title" is already the name of label 1. The kind is now label and the first free id is
        // 2, which gives Label_2.
        retype(script, ADD_NAME, "Title");
        script.then([&] { usedName = frontText(ADD_NAME); });
        script.click([] { return centreOfWidget(DIALOG_CANCEL); });
    });
    EXPECT_EQ(trimmed, "Start");
    EXPECT_EQ(kept, "Start") << "another kind keeps the user's name";
    EXPECT_EQ(usedName, "Label_2");
    EXPECT_EQ(live()->getWidgetByID(2), nullptr) << "Cancel adds nothing";
    EXPECT_FALSE(tab->isModified()) << "Cancel leaves the panel as it is stored";
}

TEST_F(GuiDialogs, TheTooltipDialogTakesEightDigitColoursAndUseThemeDropsTheOverrides) {
    storePanel("Tips", 400, 300, [](Panel& panel) { panel.createButton("Help", 1)->setTooltip("Help me"); });
    openPanel("Tips");
    // Row 2 is the first widget, below the panel's own row.
    chooseRow(2);
    Widget* help = live()->getButton(1);
    std::string opened, afterSixDigits;
    runWithScript(TOOLTIP_SETTINGS, [&](ModalScript& script) {
        script.then([&] { opened = frontText(TOOLTIP_BG_COLOR); });
        retype(script, TOOLTIP_BG_COLOR, "112233");
        script.then([&] { afterSixDigits = frontText(TOOLTIP_BG_COLOR); });
        retype(script, TOOLTIP_BORDER_COLOR, "aabbccdd");
        // Set directly on the combo box, and inside then() because the box exists only while the
        // dialog is open.
        script.then([] { frontPanel()->getComboBox(TOOLTIP_FONT)->setSelectedIndex(7); });
        script.click([] { return centreOfWidget(DIALOG_OK); });
    });
    EXPECT_EQ(opened.size(), 9u) << opened;
    EXPECT_EQ(afterSixDigits, opened) << "six digits are refused";
    uint8_t r = 0, g = 0, b = 0, a = 0;
    help->getTooltipBorderColor(&r, &g, &b, &a);
    // The digits are read in pairs as red, green, blue, alpha: "aabbccdd" gives alpha 0xDD.
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(help->getTooltipOverrideMask() & 0x01, 0x01u) << "OK stores the valid background too";
    EXPECT_EQ(help->getTooltipFont(), kit().fontMgr().getBuiltin("CourierNew10Black"));

    // The first run left overrides set, so a mask of 0 now shows that this button cleared them.
    runWithScript(TOOLTIP_SETTINGS, [&](ModalScript& script) { script.click([] { return centreOfWidget(DIALOG_USE_THEME); }); });
    EXPECT_EQ(help->getTooltipOverrideMask(), 0u);
}

}  // namespace
