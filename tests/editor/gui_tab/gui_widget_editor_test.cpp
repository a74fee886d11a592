// The GUI tab's widget property editor: every kind's properties go into the live widget and come
// back from the archive after a save; ranges, background fitting and keys follow their rules.
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSlider.h>

#include "editors/gui_hotkeys.h"
#include "editors/gui_widget_kinds.h"
#include "gui_tab_fixture.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

// The tests drive the GUI tab from outside: a panel is stored in the archive and opened in the
// tab, a row of the widget list is chosen, and fields are edited by helper calls or by simulated
// mouse and keyboard. Results are read from the live widget, or from the archive after a save, for
// which most tests make the tab let go of its own panel before loading the stored one. The helpers
// added here serve the cases where a text is left uncommitted, a note must be read among several
// boxes, or the quit question is answered. Row 1 of the list is the panel itself, so its widgets
// begin at row 2.
class GuiWidgetEditor : public GuiTabTest {
protected:
    // Clicks into a field of the tab and types `text` over what it shows, without Return.
    void typeWithoutReturn(int id, const std::string& text) {
        // The click puts the keyboard focus into the field, so it has to come before the keys.
        // Ctrl+A and Delete then empty the field, since the text would otherwise be added to the
        // old one.
        clickWidget(tabPanel(), id);
        driver->pressKey(SDLK_A, SDL_KMOD_CTRL);
        driver->pressKey(SDLK_DELETE);
        driver->typeText(text);
        driver->runFrames(1);
        // Passes on the events the typing caused, so that the tab has seen the new text although
        // nothing has committed it.
        deliverWidgetEvents();
    }
    // The text lines of the newest message box still open, joined by newlines.
    static std::string lastNote() {
        // Boxes are told apart by the number at the end of their name, and the highest one wins.
        // Starting from -1 lets a box numbered 0 count too.
        Panel* newest = nullptr;
        int newestNumber = -1;
        // Looks through 1024 panel ids, 0x42000000 to 0x420003FF; an id without a panel gives an
        // empty name and is passed over.
        for (int id = 0x42000000; id < 0x42000400; ++id) {
            Panel* panel = kit().guiMgr().getPanel(id);
            const std::string name = panel ? panel->getName().c_str() : "";
            // rfind with position 0 tests for the prefix only. "messageBox" has 10 characters, so
            // substr(10) is the number: "messageBox12" gives 12. The prefix is tested first
            // because std::stoi throws on a text without digits.
            if (name.rfind("messageBox", 0) != 0 || std::stoi(name.substr(10)) <= newestNumber) continue;
            newestNumber = std::stoi(name.substr(10));
            newest = panel;
        }
        std::string lines;
        // The text lines are labels with consecutive ids from 12 on, and the first id without a
        // label ends the loop. With no box open, newest is null and the result is an empty string.
        for (int id = 12; newest && newest->getLabel(id); ++id) {
            Kestrova::string line;
            newest->getLabel(id)->getText(line);
            lines += std::string(lines.empty() ? "" : "\n") + line.c_str();
        }
        return lines;
    }
    // Asks to quit as closing the window does; the question is read, then answered with No.
    std::string quitAnsweringNo() {
        std::string question;
        RunningClock running;
        // The steps are queued before onQuit is called, because the question is open only while
        // that call runs. The script keeps drawing frames through the callback meanwhile.
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        // The question is copied before N is pressed, as the answer closes the box. The lambda
        // writes to a local by reference, which is declared ahead of the script and so outlives
        // it.
        script.then([&question] { question = frontNote(); }).key(SDLK_N);
        // 0 is the answer of a quit that was called off.
        EXPECT_EQ(app->onQuit(), 0);
        return question;
    }
};

// Entries count from 1: None is 1, the letters are 2 to 27, the digits 28 to 37, four single keys
// 38 to 41, the arrows 42 to 45 and F1 to F12 46 to 57. The test samples the ends of these runs,
// so a key put in or left out in between shifts a later entry and is noticed.
TEST(GuiHotkeys, TheKeyTableListsItsFiftySevenKeysInOrderAndUnknownKeysAsNone) {
    struct Entry {
        int entry;
        const char* caption;
        uint32_t code;
    };
    const Entry entries[] = {{1, "None", 0},          {2, "A", 'a'},           {27, "Z", 'z'},
                             {28, "0", '0'},          {37, "9", '9'},          {38, "Space", 32},
                             {39, "Enter", 13},       {40, "Esc", 27},         {41, "Tab", 9},
                             {42, "Up", 0x40000052},  {43, "Down", 0x40000051}, {44, "Left", 0x40000050},
                             {45, "Right", 0x4000004F}, {46, "F1", 0x4000003A}, {55, "F10", 0x40000043},
                             {57, "F12", 0x40000045}};
    EXPECT_EQ(hotkeyCount(), 57);
    // Checks both directions, entry to code and code to entry, because the editor needs one to
    // store a key and the other to show it.
    for (const Entry& e : entries) {
        EXPECT_STREQ(hotkeyEntry(e.entry).caption, e.caption) << e.entry;
        EXPECT_EQ(hotkeyEntry(e.entry).code, e.code) << e.entry;
        EXPECT_EQ(hotkeyEntryOf(e.code), e.entry) << e.caption;
    }
    EXPECT_EQ(hotkeyEntryOf('A'), 1) << "upper-case codes are not SDL key codes";
    // One past the code of F12, 0x40000045, so it belongs to no entry and comes back as None.
    EXPECT_EQ(hotkeyEntryOf(0x40000046), 1);
    // An entry past the end gives code 0, the same as None.
    EXPECT_EQ(hotkeyEntry(58).code, 0u);
}

// The combo box can only show keys of the table, so a widget may hold a key that the box shows as
// None. Editing another property must not write that None back over the key.
TEST_F(GuiWidgetEditor, AButtonKeyOutsideTheTableShowsNoneAndIsKeptUnlessTheKeyIsChosen) {
    storePanel("Keys", 300, 200, [](Panel& panel) {
        // This code is outside the table, while 'q' on the second button is inside it and serves
        // as the counterpart.
        panel.createButton("Odd", 1)->setKey(0x4000004A);
        panel.createButton("Quit", 2)->setKey('q');
    });
    openPanel("Keys");
    chooseRow(3);
    // The letters start at entry 2 and Q is the 17th of them, which makes 18.
    EXPECT_EQ(entry(KEY), 18) << "Q";
    chooseRow(2);
    EXPECT_EQ(entry(KEY), 1) << "None";
    // Changes something other than the key; the odd code must still be there afterwards.
    enterNumber(ALPHA, 200);
    EXPECT_EQ(live()->getButton(1)->getKey(), 0x4000004Au);
    // Entry 46 is F1. Only an explicit choice like this one replaces the odd code.
    chooseEntry(KEY, 46);
    EXPECT_EQ(live()->getButton(1)->getKey(), 0x4000003Au);
}

// A whole-number field takes the whole part of the number typed, however it is written, and a
// note names the field when that is not the number typed; a text that is no number leaves the
// field's value as it was, and a note names the field. The stored widget holds what the fields
// show.
TEST_F(GuiWidgetEditor, TypedNumbersAreStoredWholeAndATextThatIsNoNumberIsRefusedWithANote) {
    storePanel("Typed", 500, 400, [](Panel& panel) { panel.createButton("Go", 1)->setSize(80, 24); });
    openPanel("Typed");
    chooseRow(2);
    // The order of the rows matters: a refused text falls back to what an earlier row left in the
    // same field. "1x2" shows 100 because "100.5" was cut to 100 before, "2,5" shows the 12 from
    // "12.5", and "3-4" the 30 from "30.7". "2.5e1" is exactly 25, so nothing is lost and no note
    // is due. "-0.5" is cut towards zero and gives 0.
    const struct {
        int field;
        const char* typed;
        const char* shown;
        const char* noteNames;  // null when the field took the number as typed
    } cases[] = {
        {WIDTH, "100.5", "100", "is finer than Width of the selected widget takes."},
        {HEIGHT, "2.5e1", "25", nullptr},
        {POS_X_OFFSET, "30.7", "30", "X took 30;"},
        {POS_Y_OFFSET, "-0.5", "0", "Y took 0;"},
        {ALPHA, "12.5", "12", "AlphaMod took 12;"},
        {WIDTH, "1x2", "100", "Width of the selected widget keeps 100"},
        {ALPHA, "2,5", "12", "AlphaMod keeps 12"},
        {POS_X_OFFSET, "3-4", "30", "X keeps 30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(tabPanel(), c.field, c.typed);
        Kestrova::string shown;
        tabPanel()->getNumberEdit(c.field)->getText(shown);
        EXPECT_EQ(std::string(shown.c_str()), c.shown);
        const std::string note = frontNote();
        // The notes quote the text as typed, so the quotation ties a note to its row. Where no
        // note is expected, the test looks for a missing quotation and not for an empty note, so a
        // box left from an earlier row does no harm.
        const std::string quoted = std::string("\"") + c.typed + "\"";
        if (c.noteNames) {
            EXPECT_NE(note.find(quoted), std::string::npos) << note;
            EXPECT_NE(note.find(c.noteNames), std::string::npos) << note;
        } else {
            EXPECT_EQ(note.find(quoted), std::string::npos) << note;
        }
    }
    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_FALSE(tab->isModified());
    // The tab gives up its own panel first, so that the load below reads the archive and not the
    // panel being edited.
    app->onAction(CtrlBase::ID_NEW, 0);
    const int reloaded = kit().guiMgr().load(status->archiveId, "Typed");
    Panel* stored = kit().guiMgr().getPanel(reloaded);
    ASSERT_NE(stored, nullptr);
    Widget* button = stored->getWidgetByID(1);
    ASSERT_NE(button, nullptr);
    // These are the last accepted values of the fields; the three refused texts left no trace in
    // the record.
    EXPECT_EQ(button->getWidth(), 100);
    EXPECT_EQ(button->getHeight(), 25);
    EXPECT_EQ(button->getPositionX().value, 30);
    EXPECT_EQ(button->getPositionY().value, 0);
    EXPECT_EQ(button->getAlphaMod(), 12);
    kit().guiMgr().close(reloaded);
}

// A number edit's Min and Max take fractions while its Float box is checked, as its value does;
// unchecked, its range becomes the whole numbers they then show.
TEST_F(GuiWidgetEditor, ANumberEditsRangeFollowsItsFloatBox) {
    storePanel("Ranged", 500, 400, [](Panel& panel) {
        WidgetNumberEdit* number = panel.createNumberEdit("Amount", 1);
        number->allowFloat(true);
        number->setRange(-0.5f, 2.5f);
    });
    // Reads the text of the field, not its value, because the test is about how the number is
    // written.
    const auto shown = [this](int id) {
        Kestrova::string text;
        tabPanel()->getNumberEdit(id)->getText(text);
        return std::string(text.c_str());
    };
    // Saves, loads the panel again and reads the range of its number edit. A lambda that returns a
    // value cannot use ASSERT, so a failed load leaves {0, 0}, which matches none of the ranges
    // expected below.
    const auto storedRange = [this] {
        app->onAction(CtrlBase::ID_SAVE, 0);
        const int reloaded = kit().guiMgr().load(status->archiveId, "Ranged");
        Panel* stored = kit().guiMgr().getPanel(reloaded);
        std::vector<float> range{0, 0};
        if (stored && stored->getNumberEdit(1)) stored->getNumberEdit(1)->getRange(&range[0], &range[1]);
        kit().guiMgr().close(reloaded);
        return range;
    };
    openPanel("Ranged");
    chooseRow(2);
    EXPECT_EQ(shown(MIN), "-0.5");
    EXPECT_EQ(shown(MAX), "2.5");
    typeInto(tabPanel(), MAX, "2.75");
    EXPECT_EQ(shown(MAX), "2.75");
    EXPECT_EQ(storedRange(), (std::vector<float>{-0.5f, 2.75f}));

    // Unchecking turns the range held so far into whole numbers: -0.5 becomes -1 and 2.75 becomes
    // 3. A number typed afterwards is cut towards zero instead, so "-2.5" shows as -2.
    setBox(ALLOW_FLOAT, false);
    EXPECT_EQ(shown(MIN), "-1");
    EXPECT_EQ(shown(MAX), "3");
    EXPECT_EQ(storedRange(), (std::vector<float>{-1, 3}));
    typeInto(tabPanel(), MIN, "-2.5");
    EXPECT_EQ(shown(MIN), "-2");
    // Checking the box again lets fractions in from now on, but does not bring old ones back: the
    // maximum stays 3 and only the minimum, typed anew, is -2.5.
    setBox(ALLOW_FLOAT, true);
    typeInto(tabPanel(), MIN, "-2.5");
    EXPECT_EQ(shown(MIN), "-2.5");
    EXPECT_EQ(storedRange(), (std::vector<float>{-2.5f, 3}));
}

// The same Range row means two things. For a slider it is the number of positions, counted from 0,
// so 10 gives 0 to 9 and 1 gives 0 to 0. For a progress bar it is the maximum itself, so 10 gives
// 0 to 10.
TEST_F(GuiWidgetEditor, SliderRangesCountPositionsAndProgressRangesTheirMaximum) {
    storePanel("Ranges", 300, 200, [](Panel& panel) {
        panel.createSlider("Volume", 1, SA_HORIZONTAL);
        panel.createProgress("Health", 2);
    });
    openPanel("Ranges");
    struct Case {
        int row;
        float range;
        int minimum, maximum;
        float shown;
    };
    const Case cases[] = {{2, 1, 0, 0, 1}, {2, 10, 0, 9, 10}, {3, 1, 0, 1, 1}, {3, 10, 0, 10, 10}};
    for (const Case& c : cases) {
        chooseRow(c.row);
        enterNumber(RANGE, c.range);
        // Starts at -1, which no case expects, so a getRange that wrote nothing would fail the
        // checks.
        int minimum = -1, maximum = -1;
        if (c.row == 2) {
            live()->getSlider(1)->getRange(&minimum, &maximum);
        } else {
            live()->getProgress(2)->getRange(&minimum, &maximum);
        }
        EXPECT_EQ(minimum, c.minimum) << c.row << " " << c.range;
        EXPECT_EQ(maximum, c.maximum) << c.row << " " << c.range;
        // Selecting the panel and then the widget again makes the tab fill the row from the
        // widget, so the number compared is the one converted back (a slider maximum of 9 shown as
        // 10) and not the one just typed.
        chooseRow(1);
        chooseRow(c.row);
        EXPECT_EQ(number(RANGE), c.shown) << c.row << " " << c.range;
    }
}

// The picture is 30 by 20 and its background 64 by 64, so the two sizes cannot be mistaken for
// each other.
TEST_F(GuiWidgetEditor, SwitchingBgFitOffTakesTheBackgroundsSizeAndOnAgainGivesTheUsersSizeBack) {
    storeImage("tile64", 64, 64);
    storePanel("Fit", 300, 200, [this](Panel& panel) {
        WidgetImage* picture = panel.createImage("Picture", 5);
        picture->setFeatures(WF_BGFIT, true);
        // ASSERT inside this lambda leaves only the lambda, not the test.
        ASSERT_EQ(picture->setBackgroundImage(status->archiveId, "tile64", WS_NORMAL), 0);
        picture->setSize(30, 20);
    });
    openPanel("Fit");
    chooseRow(2);
    ASSERT_TRUE(checked(FEATURE_BGFIT));
    EXPECT_EQ(number(WIDTH), 30);

    // Without fitting, the widget takes the 64 by 64 of its image, and the size fields must follow
    // although nobody typed into them.
    setBox(FEATURE_BGFIT, false);
    EXPECT_EQ(live()->getImage(5)->getWidth(), 64);
    EXPECT_EQ(live()->getImage(5)->getHeight(), 64);
    EXPECT_EQ(number(WIDTH), 64);
    EXPECT_EQ(number(HEIGHT), 64);

    // The size from before the switch has to be remembered somewhere, as neither the widget nor
    // the fields show 30 by 20 any more.
    setBox(FEATURE_BGFIT, true);
    EXPECT_EQ(live()->getImage(5)->getWidth(), 30);
    EXPECT_EQ(live()->getImage(5)->getHeight(), 20);
    EXPECT_EQ(number(WIDTH), 30);
}

TEST_F(GuiWidgetEditor, OnlyTheRowsOfTheSelectedKindShowAndMarginsOnlyForKindsWithALayout) {
    storePanel("Kinds", 400, 300, [](Panel& panel) {
        panel.createLabel("Text", 1);
        panel.createSlider("Slide", 2, SA_HORIZONTAL);
        panel.createImage("Pic", 3);
    });
    openPanel("Kinds");
    // Right after opening, the panel itself is selected, and it has none of the rows that belong
    // to widget kinds.
    for (int id : {TEXT, VALUE, MARGIN_TOP, KEY}) EXPECT_FALSE(shown(id)) << "panel row " << id;
    chooseRow(2);
    EXPECT_TRUE(shown(TEXT));
    EXPECT_FALSE(shown(VALUE));
    EXPECT_FALSE(shown(MARGIN_TOP));
    chooseRow(3);
    // A slider has both rows of its own and margins; the rows must be usable as well as visible.
    for (int id : {VALUE, RANGE, THUMB, AXIS, MARGIN_TOP, MARGIN_LEFT}) {
        EXPECT_TRUE(shown(id)) << id;
        EXPECT_TRUE(enabled(id)) << id;
    }
    EXPECT_FALSE(shown(TEXT));
    // Going from the slider to the image checks that the rows of the kind selected before are
    // hidden again.
    chooseRow(4);
    for (int id : {TEXT, VALUE, FILLED, MARGIN_TOP}) EXPECT_FALSE(shown(id)) << "image " << id;
    EXPECT_TRUE(shown(SPECIAL_FRAME));
}

// Every kind: the common rows, the kind's own rows and a custom normal skin, saved through the
// tab and read back from the archive.
TEST_F(GuiWidgetEditor, EveryPropertyOfEveryKindSurvivesASaveAndAReload) {
    // One row of the table: edit works on the selected widget through the tab, check gets the
    // widget read back from the archive. The check casts the widget to the class of its kind, so
    // type and cast have to be kept in step when a row is added.
    struct Kind {
        eWidgetType type;
        std::function<void()> edit;
        std::function<void(Widget&)> check;
    };
    const Kind kinds[] = {
        {WT_LABEL, [this] { enterText(TEXT, "Score"); },
         [](Widget& w) {
             Kestrova::string text;
             static_cast<WidgetLabel&>(w).getText(text);
             EXPECT_EQ(text, "Score");
         }},
        {WT_IMAGE, [] {}, [](Widget&) {}},
        {WT_FRAME, [this] { setBox(FILLED, true); },
         [](Widget& w) { EXPECT_TRUE(static_cast<WidgetFrame&>(w).isFilled()); }},
        {WT_BUTTON,
         [this] {
             enterText(TEXT, "Play");
             // Entry 17 of the key table is P, the 16th letter, because entry 1 is None.
             chooseEntry(KEY, 17);
         },
         [](Widget& w) {
             Kestrova::string text;
             static_cast<WidgetButton&>(w).getText(text);
             EXPECT_EQ(text, "Play");
             EXPECT_EQ(static_cast<WidgetButton&>(w).getKey(), uint32_t('p'));
         }},
        {WT_CHECKBOX,
         [this] {
             enterText(TEXT, "Music");
             // M is the 13th letter and so entry 14.
             chooseEntry(KEY, 14);
             setBox(CHECKED, true);
             enterNumber(GROUP, 3);
         },
         [](Widget& w) {
             auto& box = static_cast<WidgetCheckBox&>(w);
             Kestrova::string text;
             box.getText(text);
             EXPECT_EQ(text, "Music");
             EXPECT_EQ(box.getKey(), uint32_t('m'));
             EXPECT_TRUE(box.isChecked());
             EXPECT_EQ(box.getGroup(), 3);
         }},
        {WT_PROGRESS,
         [this] {
             // The range goes first because a bar keeps its value within it; 5 fits into 0 to 8.
             enterNumber(RANGE, 8);
             enterNumber(VALUE, 5);
         },
         [](Widget& w) {
             int minimum = -1, maximum = -1;
             static_cast<WidgetProgress&>(w).getRange(&minimum, &maximum);
             EXPECT_EQ(maximum, 8);
             EXPECT_EQ(static_cast<WidgetProgress&>(w).getValue(), 5);
         }},
        {WT_SLIDER,
         [this] {
             // 21 positions make a maximum of 20, which the check below expects. The range comes
             // before the value 12 for the same reason as with the progress bar.
             enterNumber(RANGE, 21);
             enterNumber(VALUE, 12);
             enterNumber(THUMB, 9);
             chooseEntry(AXIS, 2);
         },
         [](Widget& w) {
             auto& slider = static_cast<WidgetSlider&>(w);
             int minimum = -1, maximum = -1;
             slider.getRange(&minimum, &maximum);
             EXPECT_EQ(maximum, 20);
             EXPECT_EQ(slider.getValue(), 12);
             EXPECT_EQ(slider.getThumbSize(), 9);
             EXPECT_EQ(slider.getAxis(), SA_VERTICAL);
         }},
        {WT_TEXTEDIT, [this] { setBox(READ_ONLY, true); },
         [](Widget& w) { EXPECT_TRUE(static_cast<WidgetTextEdit&>(w).isReadOnly()); }},
        {WT_NUMBEREDIT,
         [this] {
             enterNumber(MIN, -5);
             enterNumber(MAX, 50);
             // Fractions have to be allowed before the step 0.5 and the value 2.5 are entered, or
             // both would be cut to whole numbers.
             setBox(ALLOW_FLOAT, true);
             enterNumber(STEP, 0.5f);
             enterNumber(VALUE, 2.5f);
         },
         [](Widget& w) {
             auto& number = static_cast<WidgetNumberEdit&>(w);
             float minimum = 0, maximum = 0;
             number.getRange(&minimum, &maximum);
             EXPECT_EQ(minimum, -5);
             EXPECT_EQ(maximum, 50);
             EXPECT_TRUE(number.isFloatAllowed());
             EXPECT_EQ(number.getStep(), 0.5f);
             EXPECT_EQ(number.getValue(), 2.5f);
         }},
        {WT_LIST,
         [this] {
             setBox(AUTO_SORT, true);
             setBox(MULTI_SELECT, true);
         },
         [](Widget& w) {
             EXPECT_TRUE(static_cast<WidgetList&>(w).isAutoSort());
             EXPECT_TRUE(static_cast<WidgetList&>(w).isMultiSelect());
         }},
        {WT_COMBOBOX, [this] { setBox(AUTO_SORT, true); },
         [](Widget& w) { EXPECT_TRUE(static_cast<WidgetComboBox&>(w).isAutoSort()); }},
    };

    int n = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(widgetTypeName(kind.type));
        // A name of its own for each kind, Kind0 and up, keeps the panels apart in the archive.
        const std::string name = "Kind" + std::to_string(n++);
        storePanel(name.c_str(), 500, 400, [&](Panel& panel) { ASSERT_NE(panel.createWidgetByType("W", kind.type, 7), nullptr); });
        openPanel(name.c_str());
        chooseRow(2);
        // Also catches a widget that could not be created, since the ASSERT in the lambda above
        // ends only the lambda.
        ASSERT_EQ(tab->getSelectedWidgetId(), 7);
        // The kind's own edits come first, so the common edits that follow must leave them alone
        // to pass the check.
        kind.edit();
        enterNumber(ALPHA, 180);
        enterNumber(WIDTH, 120);
        enterNumber(HEIGHT, 40);
        // Entry 4 anchors the widget at the right and entry 3 of the vertical mode at the centre,
        // as the reloaded widget is asked to confirm.
        chooseEntry(POS_X_MODE, 4);
        enterNumber(POS_X_OFFSET, -10);
        chooseEntry(POS_Y_MODE, 3);
        enterNumber(POS_Y_OFFSET, 6);
        setBox(FEATURE_DRAG, true);
        setBox(FEATURE_EVENTS, true);
        enterText(TOOLTIP, "Tip");
        if (shown(MARGIN_TOP)) {
            // Three margins are put into their fields directly and only the last is entered as a
            // user would. All four are expected in the record, so the tab has to take the whole
            // group when one of them is committed.
            tabPanel()->getNumberEdit(MARGIN_TOP)->setValue(1);
            tabPanel()->getNumberEdit(MARGIN_RIGHT)->setValue(2);
            tabPanel()->getNumberEdit(MARGIN_BOTTOM)->setValue(3);
            enterNumber(MARGIN_LEFT, 4);
        }
        setBox(SKIN_COLORS, true);
        // The colours and the border width are likewise only set in their fields; choosing the
        // font is the edit that follows them. One colour is written without alpha and one with it,
        // so both forms are read.
        tabPanel()->getTextEdit(SKIN_BG_COLOR)->setText("#102030");
        tabPanel()->getTextEdit(SKIN_BORDER_COLOR)->setText("#405060FF");
        tabPanel()->getNumberEdit(SKIN_BORDER_WIDTH)->setValue(2);
        chooseEntry(SKIN_FONT, 1);
        EXPECT_TRUE(tab->isModified());
        app->onAction(CtrlBase::ID_SAVE, 0);
        EXPECT_FALSE(tab->isModified());
        app->onAction(CtrlBase::ID_NEW, 0);

        const int reloaded = kit().guiMgr().load(status->archiveId, name.c_str());
        Panel* stored = kit().guiMgr().getPanel(reloaded);
        ASSERT_NE(stored, nullptr);
        Widget* widget = stored->getWidgetByID(7);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->getType(), kind.type);
        EXPECT_EQ(widget->getAlphaMod(), 180);
        EXPECT_EQ(widget->getWidth(), 120);
        EXPECT_EQ(widget->getHeight(), 40);
        EXPECT_EQ(widget->getPositionX().anchor, Position::RIGHT);
        EXPECT_EQ(widget->getPositionX().value, -10);
        EXPECT_EQ(widget->getPositionY().anchor, Position::CENTER);
        EXPECT_EQ(widget->getPositionY().value, 6);
        EXPECT_NE(widget->getFeatures() & WF_DRAGDROP, 0u);
        EXPECT_NE(widget->getFeatures() & WF_EVENTS, 0u);
        EXPECT_EQ(widget->getTooltip(), "Tip");
        if (typeHasMargins(kind.type)) {
            int top = 0, right = 0, bottom = 0, left = 0;
            widget->getMargin(&top, &right, &bottom, &left);
            // Packs the sides into one number, one digit each: 1 + 20 + 300 + 4000 = 4321. Two
            // sides swapped would change it.
            EXPECT_EQ(top + 10 * right + 100 * bottom + 1000 * left, 4321);
        }
        uint8_t r = 0, g = 0, b = 0, a = 0;
        widget->getBackgroundColor(&r, &g, &b, WS_NORMAL);
        EXPECT_EQ(r, 0x10);
        EXPECT_EQ(g, 0x20);
        EXPECT_EQ(b, 0x30);
        widget->getBorderColor(&r, &g, &b, &a, WS_NORMAL);
        EXPECT_EQ(r, 0x40);
        EXPECT_EQ(a, 0xFF);
        EXPECT_EQ(widget->getBorderWidth(WS_NORMAL), 2);
        kind.check(*widget);
        kit().guiMgr().close(reloaded);
    }
}

// What a field of the widget's rows shows once the user leaves it is what the archive keeps: the
// fields take no longer text than the record holds, a value the kit keeps within a range or a
// box it keeps checked shows as the widget took it, and a text field's contents, which no
// record holds, have no row.
TEST_F(GuiWidgetEditor, EveryRowShowsWhatTheStoredWidgetKeepsOnceLeft) {
    // The ways a user can leave a field; each of them has to commit the text.
    enum class Leave { Return, Tab, Click };
    // 70 bytes, with digits from the 61st on. Cut to 63 it ends in "012", so a cut one byte too
    // early or too late shows.
    const std::string seventy = std::string(60, 'a') + "0123456789";
    const auto textOf = [](Widget& w) {
        Kestrova::string text;
        if (w.getType() == WT_LABEL) static_cast<WidgetLabel&>(w).getText(text);
        return std::string(text.c_str());
    };
    const auto rangeOf = [](Widget& w, bool low) {
        float minimum = 0, maximum = 0;
        static_cast<WidgetNumberEdit&>(w).getRange(&minimum, &maximum);
        return std::to_string(int(low ? minimum : maximum));
    };
    // A row may type into one field and compare another, because a change can move a neighbouring
    // value. Lowering a progress range to 3 pulls the value from 5 down to 3, and a maximum of -5
    // takes the minimum of 0 down with it. An empty typed text marks a box that is only clicked.
    // The widget built must have id 1 and be the panel's first, as the loop picks it by row 2.
    const struct {
        const char* label;
        std::function<void(Panel&)> build;  // the widget 1
        int field;                          // typed into, or the box clicked
        std::string typed;
        Leave leave;
        int shownField;  // what is compared with the stored widget
        std::string shown;
        std::function<std::string(Widget&)> stored;
    } cases[] = {
        {"a label's text past the record's 63 bytes", [](Panel& p) { p.createLabel("Title", 1); }, TEXT, seventy,
         Leave::Return, TEXT, seventy.substr(0, 63), textOf},
        {"a tooltip past the record's 63 bytes", [](Panel& p) { p.createButton("Go", 1); }, TOOLTIP, seventy,
         Leave::Tab, TOOLTIP, seventy.substr(0, 63), [](Widget& w) { return std::string(w.getTooltip().c_str()); }},
        {"a slider's value beyond its positions",
         [](Panel& p) { p.createSlider("Volume", 1, SA_HORIZONTAL)->setRange(0, 9); }, VALUE, "50", Leave::Click, VALUE,
         "9", [](Widget& w) { return std::to_string(static_cast<WidgetSlider&>(w).getValue()); }},
        {"a progress range below its value",
         [](Panel& p) {
             WidgetProgress* bar = p.createProgress("Health", 1);
             bar->setRange(0, 8);
             bar->setValue(5);
         },
         RANGE, "3", Leave::Return, VALUE, "3",
         [](Widget& w) { return std::to_string(static_cast<WidgetProgress&>(w).getValue()); }},
        {"a number edit's maximum below its minimum",
         [](Panel& p) { p.createNumberEdit("Count", 1)->setRange(0, 10); }, MAX, "-5", Leave::Tab, MIN, "-5",
         [rangeOf](Widget& w) { return rangeOf(w, true); }},
        {"a number edit's value beyond its maximum",
         [](Panel& p) { p.createNumberEdit("Count", 1)->setRange(0, 10); }, VALUE, "50", Leave::Click, VALUE, "10",
         [](Widget& w) { return std::to_string(int(static_cast<WidgetNumberEdit&>(w).getValue())); }},
        {"the checked box of a group unchecked",
         [](Panel& p) {
             // The box is the checked one of its group, so a click on it must leave it checked, on
             // the screen and in the archive.
             WidgetCheckBox* box = p.createCheckBox("Easy", 1);
             box->setGroup(2);
             box->setChecked(true);
         },
         CHECKED, "", Leave::Click, CHECKED, "checked",
         [](Widget& w) { return std::string(static_cast<WidgetCheckBox&>(w).isChecked() ? "checked" : "unchecked"); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = "Kept" + std::to_string(n++);
        storePanel(name.c_str(), 400, 300, c.build);
        openPanel(name.c_str());
        clickRow(WIDGET_LIST, 2);
        ASSERT_EQ(tab->getSelectedWidgetId(), 1);
        if (c.typed.empty()) {
            clickWidget(tabPanel(), c.field);
        } else {
            clickWidget(tabPanel(), c.field);
            driver->pressKey(SDLK_A, SDL_KMOD_CTRL);
            driver->pressKey(SDLK_DELETE);
            driver->typeText(c.typed);
            driver->runFrames(1);
            if (c.leave == Leave::Return) driver->pressKey(SDLK_RETURN);
            if (c.leave == Leave::Tab) driver->pressKey(SDLK_TAB);
            if (c.leave == Leave::Click) {
                // A click into another field takes the focus away without any key being pressed.
                const SDL_FPoint away = centreOf(tabPanel(), tabPanel()->getWidgetByID(ALPHA));
                driver->click(away.x, away.y);
            }
            deliverWidgetEvents();
        }
        std::string shownNow;
        if (c.shownField == CHECKED) {
            shownNow = checked(CHECKED) ? "checked" : "unchecked";
        } else if (c.shownField == TEXT || c.shownField == TOOLTIP) {
            shownNow = text(c.shownField);
            // Shortening a text must not happen silently, so a note with the limit is expected for
            // both text rows.
            EXPECT_NE(frontNote().find("holds at most 63 bytes"), std::string::npos) << frontNote();
        } else {
            Kestrova::string digits;
            tabPanel()->getNumberEdit(c.shownField)->getText(digits);
            shownNow = digits.c_str();
        }
        EXPECT_EQ(shownNow, c.shown);

        clickWidget(tabPanel(), CtrlBase::ID_SAVE);
        runFrames(6 * GuiDriver::FRAME_RATE);  // the notes close themselves
        // Loading a panel of a name already loaded answers that one: the tab lets it go first.
        clickWidget(tabPanel(), CtrlBase::ID_NEW);
        ASSERT_EQ(tab->getLivePanelId(), 0);
        const int reloaded = kit().guiMgr().load(status->archiveId, name.c_str());
        Panel* stored = kit().guiMgr().getPanel(reloaded);
        ASSERT_NE(stored, nullptr);
        ASSERT_NE(stored->getWidgetByID(1), nullptr);
        // Compared with what the field showed, not with the table, as the point is that screen and
        // archive agree.
        EXPECT_EQ(c.stored(*stored->getWidgetByID(1)), shownNow);
        kit().guiMgr().close(reloaded);
    }

    // The text edit stands outside the table, because what matters for it is which rows are
    // missing.
    storePanel("Field", 400, 300, [](Panel& p) { p.createTextEdit("Player", 1); });
    openPanel("Field");
    clickRow(WIDGET_LIST, 2);
    ASSERT_EQ(tab->getSelectedWidgetId(), 1);
    EXPECT_FALSE(shown(TEXT)) << "a text field's contents are not stored";
    EXPECT_FALSE(shown(TEXT_LABEL));
    EXPECT_TRUE(shown(READ_ONLY));
    EXPECT_TRUE(shown(MARGIN_TOP));
}

// The kinds with the most rows, edited in the smallest window the editor allows: every row of
// the kind is on the screen to be clicked, and what is typed there is what the archive keeps.
TEST_F(GuiWidgetEditor, SliderAndNumberEditRowsAreTypedIntoInsideTheSmallestWindow) {
    storePanel("Rows", 300, 200, [](Panel& panel) {
        panel.createSlider("Volume", 1, SA_HORIZONTAL);
        panel.createNumberEdit("Count", 2);
    });
    openPanel("Rows");
    const int windowHeight = driver->screen().getHeight();
    // Adds the top of the tab panel, the row's offset in it and the row's height, and requires the
    // sum to stay within the window. A hidden row is refused first, since its position would say
    // nothing. The ASSERT ends only this lambda, so the test carries on after it.
    const auto onScreen = [&](std::initializer_list<int> ids) {
        for (const int id : ids) {
            const Widget* row = tabPanel()->getWidgetByID(id);
            ASSERT_TRUE(shown(id)) << id;
            EXPECT_LE(tabPanel()->baseWidget().getY() + row->getY() + row->getHeight(), windowHeight) << id;
        }
    };

    clickRow(WIDGET_LIST, 2);
    ASSERT_EQ(tab->getSelectedWidgetId(), 1);
    onScreen({VALUE, RANGE, THUMB, AXIS, MARGIN_TOP, MARGIN_RIGHT, MARGIN_BOTTOM, MARGIN_LEFT, SPECIAL_FRAME});
    // From here on the rows are used by real clicks and keys, which reach a row only where it is
    // on the screen.
    typeInto(tabPanel(), THUMB, "9");
    pickEntry(AXIS, 2);
    // A number of four digits shows that the narrow margin field takes and stores more than small
    // values.
    typeInto(tabPanel(), MARGIN_LEFT, "1024");

    clickRow(WIDGET_LIST, 3);
    ASSERT_EQ(tab->getSelectedWidgetId(), 2);
    onScreen({ALLOW_FLOAT, VALUE, STEP, MIN, MAX, MARGIN_TOP, MARGIN_LEFT, SPECIAL_FRAME});
    typeInto(tabPanel(), MIN, "-5");
    typeInto(tabPanel(), MAX, "50");
    clickWidget(tabPanel(), CtrlBase::ID_SAVE);
    ASSERT_FALSE(tab->isModified());

    app->onAction(CtrlBase::ID_NEW, 0);
    const int reloaded = kit().guiMgr().load(status->archiveId, "Rows");
    Panel* stored = kit().guiMgr().getPanel(reloaded);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getSlider(1)->getThumbSize(), 9);
    EXPECT_EQ(stored->getSlider(1)->getAxis(), SA_VERTICAL);
    // Starts at -1 so that margins left unset by getMargin cannot pass for real ones.
    int top = -1, right = -1, bottom = -1, left = -1;
    stored->getSlider(1)->getMargin(&top, &right, &bottom, &left);
    EXPECT_EQ(left, 1024);
    float minimum = 0, maximum = 0;
    stored->getNumberEdit(2)->getRange(&minimum, &maximum);
    EXPECT_EQ(minimum, -5);
    EXPECT_EQ(maximum, 50);
    kit().guiMgr().close(reloaded);
}

// A caption typed and not yet committed is what the tab holds: the quit question names the
// tab, No leaves it in the field, and Save stores it.
TEST_F(GuiWidgetEditor, ACaptionStillBeingTypedCountsForTheQuitQuestionAndIsSaved) {
    storePanel("Greeting", 300, 200, [](Panel& panel) { panel.createButton("Go", 1)->setSize(80, 24); });
    openPanel("Greeting");
    chooseRow(2);
    // Neither Return nor a change of focus follows, so the text exists only in the field when the
    // quit is asked for.
    typeWithoutReturn(TEXT, "Hello");
    const std::string question = quitAnsweringNo();
    EXPECT_NE(question.find(tab->unsavedItemLabel().c_str()), std::string::npos) << question;
    // Answering No must not reset the field to the stored caption, "Go".
    EXPECT_EQ(text(TEXT), "Hello");

    // Saving by a click on the button, while the caption may still be the field being edited, is
    // the way a user would do it.
    clickWidget(tabPanel(), CtrlBase::ID_SAVE);
    EXPECT_FALSE(tab->isModified());
    app->onAction(CtrlBase::ID_NEW, 0);
    const int reloaded = kit().guiMgr().load(status->archiveId, "Greeting");
    Panel* stored = kit().guiMgr().getPanel(reloaded);
    ASSERT_NE(stored, nullptr);
    Kestrova::string caption;
    ASSERT_NE(stored->getButton(1), nullptr);
    stored->getButton(1)->getText(caption);
    EXPECT_EQ(std::string(caption.c_str()), "Hello");
    kit().guiMgr().close(reloaded);
}

// A number the field refuses on the way to the quit question shows its note, the field shows
// the value it kept, and the question still names the tab, so that No lets the user retype it.
TEST_F(GuiWidgetEditor, ANumberRefusedOnTheWayToTheQuitQuestionIsNamedInIt) {
    storePanel("Sized", 300, 200, [](Panel& panel) { panel.createButton("Go", 1)->setSize(80, 24); });
    openPanel("Sized");
    chooseRow(2);
    // Unlike a caption, this text cannot be taken over when the quit question forces the field to
    // commit.
    typeWithoutReturn(WIDTH, "1x2");
    const std::string question = quitAnsweringNo();
    EXPECT_NE(question.find(tab->unsavedItemLabel().c_str()), std::string::npos) << question;
    // The refusal and the question are separate boxes. lastNote goes by the box number, so it
    // finds the refusal among what is still open once the question has been answered.
    EXPECT_NE(lastNote().find("\"1x2\" is not a number"), std::string::npos) << lastNote();
    Kestrova::string shown;
    tabPanel()->getNumberEdit(WIDTH)->getText(shown);
    // The button was made 80 wide, and the refused text leaves that number in place.
    EXPECT_EQ(std::string(shown.c_str()), "80");
}

}  // namespace
