// The text field driven by a user: clicks, keys, typed text and the SDL clipboard.
#include <Kestrova/Timer.h>

#include <deque>
#include <functional>
#include <iterator>
#include <random>

#include "../memory/memory_test_support.h"
#include "core/memory/module_counters.h"
#include "core/tool/utf8.h"
#include "edit_fixture.h"
#include "graphics/font/text_measure.h"

using namespace Kestrova;

namespace {

class TextEditTest : public EditTest {
protected:
    // A focused field holding `text`, its cursor at `column`.
    WidgetTextEdit* focusedEdit(bool multiline, const std::string& text, int column) {
        WidgetTextEdit* edit = place(panel->createTextEdit("text", 1), 20, 20, 300, 120);
        edit->setMultiline(multiline);
        edit->setText(text.c_str());
        clickAt(*edit, 5, 5);
        driver->pressKey(SDLK_HOME);
        for (int i = 1; i < column; ++i) driver->pressKey(SDLK_RIGHT);
        EXPECT_EQ(edit->getCursorColumn(), column);
        return edit;
    }
};

TEST_F(TextEditTest, PastedLineBreaksSplitLinesOnlyInMultiLineMode) {
    struct Case {
        bool multiline;
        std::vector<std::string> lines;
        int cursorLine, cursorColumn;
    };
    const Case cases[] = {
        {true, {"abone", "two", "threecd"}, 3, 6},
        {false, {"abonetwothreecd"}, 1, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiline ? "multi-line" : "single-line");
        WidgetTextEdit* edit = focusedEdit(c.multiline, "abcd", 3);
        ASSERT_TRUE(SDL_SetClipboardText("one\r\ntwo\rthree"));
        command(SDLK_V);
        ASSERT_EQ(edit->getLineCount(), static_cast<int>(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(edit->getLine(static_cast<int>(i) + 1).c_str(), c.lines[i]);
        EXPECT_EQ(edit->getCursorLine(), c.cursorLine);
        EXPECT_EQ(edit->getCursorColumn(), c.cursorColumn);
        panel->closeWidget(1);
    }
}

// The grave key shows and hides the console and types nothing into the field that holds the
// keyboard, where a player types a name. The same character typed by another key (a dead key
// of another layout) is text as any other, and so is the grave key's while the console is
// disabled and the key leaves it alone.
TEST_F(TextEditTest, TheConsoleKeyTypesNothingIntoAField) {
    Widget& console = gui().getConsole(GUIMgr::DEFAULT_CONSOLE)->baseWidget();
    const struct {
        const char* name;
        bool disabledConsole;
        SDL_Keycode key;
        const char* stored;
        bool shown;  // the console after the first press
    } cases[] = {
        {"the console's key", false, SDLK_GRAVE, "Adax", true},
        {"another key", false, SDLK_7, "Ada``x", false},
        {"the console disabled", true, SDLK_GRAVE, "Ada``x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetTextEdit* edit = focusedEdit(false, "", 1);
        if (c.disabledConsole) {
            ASSERT_TRUE(console.show());
            ASSERT_TRUE(console.disable());
        }
        typeKeys("Ada");
        for (int press = 0; press < 2; ++press) {
            driver->keyDown(c.key);
            driver->typeText("`");
            driver->keyUp(c.key);
            driver->runFrames(1);
            if (press == 0) {
                EXPECT_EQ(console.status() == GS_SHOWN, c.shown);
            }
        }
        EXPECT_NE(console.status(), GS_SHOWN);
        typeKeys("x");
        EXPECT_EQ(textOf(*edit), c.stored);
        ASSERT_EQ(panel->closeWidget(1), 0);
    }
}

TEST_F(TextEditTest, UndoKeepsTheNewest128StepsAndANewEditDropsTheRedoSteps) {
    WidgetTextEdit* edit = focusedEdit(false, "", 1);
    for (int i = 0; i < 130; ++i) typeKeys("x");
    ASSERT_EQ(textOf(*edit), std::string(130, 'x'));
    for (int i = 0; i < 130; ++i) driver->keyDown(SDLK_Z, SDL_KMOD_LCTRL);
    driver->runFrames(1);
    EXPECT_EQ(textOf(*edit), "xx") << "the two oldest steps fell off the stack";

    command(SDLK_Y);
    EXPECT_EQ(textOf(*edit), "xxx");
    typeKeys("y");
    EXPECT_EQ(textOf(*edit), "xxxy");
    command(SDLK_Y);
    EXPECT_EQ(textOf(*edit), "xxxy") << "the redo steps went with the new edit";

    // Text that arrives without any other event between is one step.
    driver->typeText("a");
    driver->typeText("b");
    driver->typeText("c");
    driver->runFrames(1);
    EXPECT_EQ(textOf(*edit), "xxxyabc");
    command(SDLK_Z);
    EXPECT_EQ(textOf(*edit), "xxxy");
}

// Random keys, undo and redo, and the application's own line changes between them, against a
// model that keeps the whole text as it was before each step.
TEST_F(TextEditTest, UndoAndRedoGiveBackWholeTextsAcrossRandomEditsAndLineChanges) {
    WidgetTextEdit* edit = focusedEdit(true, "first line", 1);
    for (const char* line : {"second line", "third", "", "fifth line"}) edit->appendLine(line);
    std::mt19937 random(5);
    std::deque<std::string> undone, redone;
    const auto atStart = [&] { return edit->getCursorLine() == 1 && edit->getCursorColumn() == 1; };
    const auto atEnd = [&] {
        const int last = edit->getLineCount();
        return edit->getCursorLine() == last && edit->getCursorColumn() > static_cast<int>(edit->getLine(last).size());
    };
    const auto stepped = [&](const std::string& before) {
        undone.push_back(before);
        if (undone.size() > 128) undone.pop_front();
        redone.clear();
    };
    const auto lineNumber = [&] { return static_cast<int>(random() % static_cast<unsigned>(edit->getLineCount())) + 1; };
    const SDL_Keycode moves[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_HOME, SDLK_END};
    for (int action = 0; action < 1500; ++action) {
        const std::string before = textOf(*edit);
        switch (random() % 12) {
            case 0:
            case 1:
            case 2: typeKeys(std::string(1, static_cast<char>('a' + random() % 26))), stepped(before); break;
            case 3:  // a pasted-like text with a line break, one event
                driver->keyDown(SDLK_LSHIFT);
                driver->typeText("p\nq");
                driver->keyUp(SDLK_LSHIFT);
                driver->runFrames(1);
                stepped(before);
                break;
            case 4: driver->pressKey(SDLK_RETURN), stepped(before); break;
            case 5:
                if (!atStart()) stepped(before);
                driver->pressKey(SDLK_BACKSPACE);
                break;
            case 6:
                if (!atEnd()) stepped(before);
                driver->pressKey(SDLK_DELETE);
                break;
            case 7: driver->pressKey(moves[random() % std::size(moves)]); break;
            case 8:
                command(SDLK_Z);
                if (!undone.empty()) {
                    ASSERT_EQ(textOf(*edit), undone.back()) << "undo at action " << action;
                    undone.pop_back();
                    redone.push_back(before);
                }
                break;
            case 9:
                command(SDLK_Y);
                if (!redone.empty()) {
                    ASSERT_EQ(textOf(*edit), redone.back()) << "redo at action " << action;
                    redone.pop_back();
                    undone.push_back(before);
                }
                break;
            default:  // the application changes lines itself, outside the history
                switch (random() % 4) {
                    case 0: edit->appendLine("appended"); break;
                    case 1: edit->insertLine(lineNumber(), "inserted"); break;
                    case 2: edit->setLine(lineNumber(), "set"); break;
                    default:
                        if (edit->getLineCount() > 1) edit->removeLine(lineNumber());
                        break;
                }
                break;
        }
    }
    while (!undone.empty()) {
        const std::string before = textOf(*edit);
        command(SDLK_Z);
        ASSERT_EQ(textOf(*edit), undone.back());
        undone.pop_back();
        redone.push_back(before);
    }
    while (!redone.empty()) {
        command(SDLK_Y);
        ASSERT_EQ(textOf(*edit), redone.back());
        redone.pop_back();
    }

    // A selection over several lines replaced by one key is one step.
    const std::string whole = textOf(*edit);
    command(SDLK_A);
    typeKeys("z");
    EXPECT_EQ(textOf(*edit), "z");
    command(SDLK_Z);
    EXPECT_EQ(textOf(*edit), whole);
    command(SDLK_Y);
    EXPECT_EQ(textOf(*edit), "z");
}

TEST_F(TextEditTest, KeysStepOverWholeCharactersAndNeverLeaveBrokenUtf8) {
    // "a", "é" (2 bytes), "€" (3 bytes), "b": columns count bytes.
    WidgetTextEdit* edit = focusedEdit(false, "a\xC3\xA9\xE2\x82\xAC" "b", 1);
    const int columns[] = {2, 4, 7, 8};
    for (int expected : columns) {
        driver->pressKey(SDLK_RIGHT);
        EXPECT_EQ(edit->getCursorColumn(), expected);
    }
    driver->pressKey(SDLK_LEFT);
    driver->pressKey(SDLK_BACKSPACE);
    EXPECT_EQ(textOf(*edit), "a\xC3\xA9" "b");
    EXPECT_EQ(edit->getCursorColumn(), 4);
    driver->pressKey(SDLK_HOME);
    driver->pressKey(SDLK_RIGHT);
    driver->pressKey(SDLK_DELETE);
    EXPECT_EQ(textOf(*edit), "ab");

    // Typed or pasted bytes that are no UTF-8 are left out; the valid ones stay.
    driver->typeText("\xE2\x82" "c\xFF\xC3\xA9");
    driver->runFrames(1);
    EXPECT_EQ(textOf(*edit), "ac\xC3\xA9" "b");
    const std::string text = textOf(*edit);
    EXPECT_TRUE(isStrictUtf8(text.data(), text.size()));
}

// A field limited to 8 bytes: typing and pasting stop at the limit on a character boundary,
// the cursor stays after what was taken, and the application is told what was left out.
TEST_F(TextEditTest, ALengthLimitTakesWholeCharactersThatFitAndTellsWhatItLeftOut) {
    const struct {
        const char* label;
        const char* start;
        int column;
        bool paste;
        const char* input;
        const char* expected;
        int cursor;
        const char* leftOut;
    } cases[] = {
        {"typed at the end", "abcdef", 7, false, "123", "abcdef12", 9, "3"},
        {"typed in the middle of a full field", "abcdefgh", 3, false, "XY", "abcdefgh", 3, "XY"},
        {"a two-byte letter one byte short", "abcdefg", 8, false, "\xC3\xA9", "abcdefg", 8, "\xC3\xA9"},
        {"a two-byte letter that fits", "abcdef", 7, false, "\xC3\xA9", "abcdef\xC3\xA9", 9, ""},
        {"pasted amid the text, a three-byte letter across the limit", "ab", 2, true, "1234\xE2\x82\xAC" "5",
         "a1234b", 6, "\xE2\x82\xAC" "5"},
        {"pasted at the end, a two-byte letter across the limit", "abcde", 6, true, "xy\xC3\xA9z", "abcdexy", 8,
         "\xC3\xA9z"},
        {"typed while under the limit", "ab", 3, false, "cd", "abcd", 5, ""},
    };
    std::vector<std::string> told;
    gui().setOnInputRefused([&told](Widget& field) {
        Kestrova::string leftOut;
        if (static_cast<WidgetTextEdit&>(field).wasInputCut(&leftOut)) told.emplace_back(leftOut.c_str());
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        told.clear();
        WidgetTextEdit* edit = focusedEdit(false, c.start, c.column);
        ASSERT_EQ(edit->setMaxLength(8), 0);
        if (c.paste) {
            ASSERT_TRUE(SDL_SetClipboardText(c.input));
            command(SDLK_V);
        } else {
            // A key at a time, as a user types; the letter as one text event.
            for (const char* at = c.input; *at;) {
                const size_t length = (static_cast<unsigned char>(*at) & 0xE0) == 0xC0 ? 2 : 1;
                driver->typeText(std::string(at, length));
                at += length;
            }
            driver->runFrames(1);
        }
        EXPECT_EQ(textOf(*edit), c.expected);
        EXPECT_EQ(edit->getCursorColumn(), c.cursor);
        std::string allLeftOut;
        for (const std::string& part : told) allLeftOut += part;
        EXPECT_EQ(allLeftOut, c.leftOut);
        panel->closeWidget(1);
    }
    gui().setOnInputRefused({});
}

TEST_F(TextEditTest, AMouseDragSelectsAndCutAndPasteMoveTheSelection) {
    WidgetTextEdit* edit = focusedEdit(false, "hello world", 1);
    // Shift-click extends from the cursor: a click on the blank selects "hello".
    Font* font = Main::instance().fontMgr().get(edit->getFont(-1));
    int left = 0;
    edit->getMargin(nullptr, nullptr, nullptr, &left);
    const int helloEnd = left + (font->getWidth("hello") + font->getWidth("hello ")) / 2;
    SDL_SetModState(SDL_KMOD_LSHIFT);
    clickAt(*edit, helloEnd, 5);
    SDL_SetModState(SDL_KMOD_NONE);
    EXPECT_EQ(edit->getCursorColumn(), 6);
    command(SDLK_X);
    EXPECT_EQ(clipboard(), "hello");
    EXPECT_EQ(textOf(*edit), " world");
    driver->pressKey(SDLK_END);
    command(SDLK_V);
    EXPECT_EQ(textOf(*edit), " worldhello");
}

TEST_F(TextEditTest, AReadOnlyFieldSelectsAndCopiesButNeverChanges) {
    WidgetTextEdit* edit = focusedEdit(false, "hello", 1);
    edit->setReadOnly(true);
    command(SDLK_A);
    command(SDLK_C);
    EXPECT_EQ(clipboard(), "hello");

    ASSERT_TRUE(SDL_SetClipboardText("zz"));
    typeKeys("x");
    command(SDLK_V);
    command(SDLK_A);
    command(SDLK_X);
    EXPECT_EQ(clipboard(), "zz");
    command(SDLK_Z);
    driver->pressKey(SDLK_BACKSPACE);
    driver->pressKey(SDLK_DELETE);
    driver->pressKey(SDLK_RETURN);
    EXPECT_EQ(textOf(*edit), "hello");
    driver->pressKey(SDLK_HOME);
    EXPECT_EQ(edit->getCursorColumn(), 1) << "the cursor still moves";
}

TEST_F(TextEditTest, ReturnAndTheLossOfTheKeyboardCommitOnlyChangedText) {
    WidgetTextEdit* edit = focusedEdit(false, "ab", 3);
    edit->setFeatures(WF_LOSTFOCUS_EVENT, true);
    int commits = 0;
    edit->setOnValueCommitted([&](Widget&) { ++commits; });
    driver->pressKey(SDLK_RETURN);
    EXPECT_EQ(commits, 0) << "unchanged since setText";
    typeKeys("c");
    driver->pressKey(SDLK_RETURN);
    driver->pressKey(SDLK_RETURN);
    EXPECT_EQ(commits, 1);

    typeKeys("d");
    driver->kitEvents.clear();
    clickAt(panel->baseWidget(), 700, 500);  // a click elsewhere takes the keyboard away
    ASSERT_EQ(driver->kitEvents.size(), 2u);
    EXPECT_EQ(driver->kitEvents[0].code, KEC_WIDGET_EDIT);
    EXPECT_EQ(driver->kitEvents[1].code, KEC_WIDGET_FOCUS_LOST);
    EXPECT_EQ(commits, 2);
}

// Tab hands the keyboard to the next field that takes typing, in reading order, past fields
// that are read-only, multi-line, hidden or disabled, and round to the first; Shift+Tab goes
// back. The field left commits on the way, and the field reached shows its text selected, so
// that typing replaces it. A multi-line field keeps the keyboard.
TEST_F(TextEditTest, TabHandsTheKeyboardOnInReadingOrderAndCommitsTheFieldLeft) {
    WidgetTextEdit* first = place(panel->createTextEdit("first", 1), 20, 20, 100, 20);
    WidgetNumberEdit* number = place(panel->createNumberEdit("number", 2), 200, 20, 100, 20);
    WidgetTextEdit* readOnly = place(panel->createTextEdit("readOnly", 3), 20, 60, 100, 20);
    WidgetTextEdit* lines = place(panel->createTextEdit("lines", 4), 200, 60, 100, 60);
    WidgetTextEdit* last = place(panel->createTextEdit("last", 5), 20, 140, 100, 20);
    WidgetTextEdit* hidden = place(panel->createTextEdit("hidden", 6), 200, 140, 100, 20);
    WidgetTextEdit* disabled = place(panel->createTextEdit("disabled", 7), 20, 180, 100, 20);
    // Created out of reading order: the last field's id comes before the number's.
    WidgetTextEdit* middle = place(panel->createTextEdit("middle", 0x10), 20, 100, 100, 20);
    for (WidgetTextEdit* field : {first, readOnly, lines, last, hidden, disabled, middle}) field->setText("t");
    readOnly->setReadOnly(true);
    lines->setMultiline(true);
    hidden->hide();
    disabled->disable();
    std::vector<int> commits;
    for (Widget* field : std::initializer_list<Widget*>{first, number, middle, last})
        field->setOnValueCommitted([&commits](Widget& w) { commits.push_back(w.getID()); });

    clickAt(*first, 5, 5);
    typeKeys("1");
    driver->pressKey(SDLK_TAB);
    typeKeys("42");
    driver->pressKey(SDLK_TAB);
    typeKeys("m");
    driver->pressKey(SDLK_TAB);
    typeKeys("l");
    driver->pressKey(SDLK_TAB);
    typeKeys("f");
    driver->pressKey(SDLK_TAB, SDL_KMOD_LSHIFT);
    typeKeys("L");
    EXPECT_EQ((std::vector<std::string>{textOf(*first), textOf(*number), textOf(*middle), textOf(*last)}),
              (std::vector<std::string>{"f", "42", "m", "L"}));
    EXPECT_EQ(number->getValue(), 42.0f);
    EXPECT_EQ(commits, (std::vector<int>{1, 2, 0x10, 5, 1}));
    for (WidgetTextEdit* untouched : {readOnly, lines, hidden, disabled}) EXPECT_EQ(textOf(*untouched), "t");

    clickAt(*lines, 5, 5);
    driver->pressKey(SDLK_END);
    driver->pressKey(SDLK_TAB);
    typeKeys("x");
    EXPECT_EQ(textOf(*lines), "tx") << "Tab leaves a multi-line field holding the keyboard";
}

// The application takes the keyboard away before it acts on what a field shows: the field
// commits as on a click elsewhere (a refused number as well, with its note), and a panel that
// is hidden or holds no focused field gives nothing up.
TEST_F(TextEditTest, ReleasingTheKeyboardCommitsTheFieldThatHoldsIt) {
    GUIMgr& gui = Main::instance().guiMgr();
    WidgetTextEdit* text = place(panel->createTextEdit("text", 1), 20, 20, 100, 20);
    WidgetNumberEdit* number = place(panel->createNumberEdit("number", 2), 20, 60, 100, 20);
    text->setText("");
    text->setFeatures(WF_LOSTFOCUS_EVENT, true);
    std::vector<int> refused;
    gui.setOnInputRefused([&refused](Widget& w) { refused.push_back(w.getID()); });
    EXPECT_EQ(gui.releaseKeyboard(), nullptr) << "no field holds the keyboard";

    clickAt(*text, 5, 5);
    typeKeys("ab");
    driver->kitEvents.clear();
    EXPECT_EQ(gui.releaseKeyboard(), text);
    driver->runFrames(1);
    ASSERT_EQ(driver->kitEvents.size(), 2u);
    EXPECT_EQ(driver->kitEvents[0].code, KEC_WIDGET_EDIT);
    EXPECT_EQ(driver->kitEvents[1].code, KEC_WIDGET_FOCUS_LOST);
    typeKeys("c");
    EXPECT_EQ(textOf(*text), "ab") << "the field no longer takes typing";

    clickAt(*number, 5, 5);
    command(SDLK_A);
    typeKeys("1x2");
    EXPECT_EQ(gui.releaseKeyboard(), number);
    EXPECT_EQ(textOf(*number), "0");
    EXPECT_EQ(refused, std::vector<int>{2});
    gui.setOnInputRefused({});

    clickAt(*text, 5, 5);
    panel->baseWidget().hide();
    EXPECT_EQ(gui.releaseKeyboard(), nullptr) << "a hidden panel takes no part";
}

// Every edit by the user tells the owner at once, with no kit event; the program's own
// writes, cursor moves and a refused edit do not.
TEST_F(TextEditTest, EveryUserEditRunsTheValueChangedCallback) {
    WidgetTextEdit* edit = focusedEdit(false, "ab", 3);
    std::vector<std::string> seen;
    edit->setOnValueChanged([&](Widget& w) { seen.push_back(textOf(static_cast<WidgetTextEdit&>(w))); });
    driver->kitEvents.clear();
    typeKeys("c");
    driver->pressKey(SDLK_BACKSPACE);
    driver->pressKey(SDLK_LEFT);
    driver->pressKey(SDLK_DELETE);
    command(SDLK_Z);
    command(SDLK_Y);
    ASSERT_TRUE(SDL_SetClipboardText("xy"));
    command(SDLK_V);
    command(SDLK_A);
    command(SDLK_X);
    edit->setText("set by the program");
    driver->pressKey(SDLK_END);
    driver->pressKey(SDLK_DELETE);  // nothing after the cursor
    EXPECT_EQ(seen, (std::vector<std::string>{"abc", "ab", "a", "ab", "a", "axy", ""}));
    EXPECT_TRUE(driver->kitEvents.empty());

    WidgetNumberEdit* number = place(panel->createNumberEdit("number", 2), 20, 200, 100, 20);
    int numberChanges = 0;
    number->setOnValueChanged([&](Widget&) { ++numberChanges; });
    clickAt(*number, 5, 5);
    typeKeys("7");
    EXPECT_EQ(numberChanges, 0) << "a number field's value changes only when it commits";
}

// In a modal dialog Return and Escape answer it from a single-line field: the field commits
// or gives up the keyboard first, then the button with that key acts, once.
TEST_F(TextEditTest, ReturnAndEscapeInAFieldOfAModalDialogPressItsButtons) {
    struct Case {
        ePanelType type;
        bool multiline;
        SDL_Keycode key;
        int answer;  // the button id that acts, 0 for none
    };
    const Case cases[] = {
        {PT_MODAL, false, SDLK_RETURN, 7},   {PT_MODAL, false, SDLK_KP_ENTER, 7}, {PT_MODAL, false, SDLK_ESCAPE, 8},
        {PT_MODAL, true, SDLK_RETURN, 0},    {PT_MODELESS, false, SDLK_RETURN, 0},
    };
    panel->baseWidget().hide();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.multiline ? " multi-line" : "") +
                     (c.type == PT_MODAL ? " modal" : " modeless"));
        Panel* dialog = makePanel("dialog", 0, 0, 400, 300);
        WidgetButton* ok = makeButton(dialog, "ok", 7, 10, 250, 60, 20);
        ok->setKey(SDLK_RETURN);
        makeButton(dialog, "cancel", 8, 100, 250, 60, 20)->setKey(SDLK_ESCAPE);
        WidgetTextEdit* edit = dialog->createTextEdit("name", 9);
        edit->setMultiline(c.multiline);
        edit->setSize(200, 30);
        edit->setPosition(absolute(10), absolute(10));
        dialog->setPanelType(c.type, 0);
        int commits = 0;
        edit->setOnValueCommitted([&](Widget&) { ++commits; });
        driver->click(15, 15);
        typeKeys("a");
        driver->kitEvents.clear();
        driver->pressKey(c.key);
        const auto actions = driver->kitEventsWithCode(KEC_WIDGET_ACTION);
        if (c.answer == 0) {
            EXPECT_TRUE(actions.empty());
        } else {
            ASSERT_EQ(actions.size(), 1u);
            EXPECT_EQ(actions[0].widgetId, c.answer);
            EXPECT_EQ(commits, 1) << "the field's text was committed";
            ASSERT_EQ(driver->kitEventsWithCode(KEC_WIDGET_EDIT).size(), 1u);
        }
        gui().close(dialog->getID());
        driver->runFrames(1);
    }
}

// A game's name entry: a modal panel with a field and an OK whose key is Return, hidden by the
// game once answered and shown again later. Whichever way the player left the field, the panel
// shown (or enabled) again holds no field's keyboard: what the player types at once, or after
// moving the mouse, is the game's; a click on the field gives it the keyboard, and the keys
// typed at once after that click reach it whole.
TEST_F(TextEditTest, AFieldOfAPanelShownAgainTakesTheKeysOnlyOnceClickedAndThenEveryOne) {
    struct Kind {
        const char* name;
        std::function<WidgetTextEdit*(Panel&)> make;
        const char* text;   // the field's text when the panel is shown again
        const char* typed;  // what the player types each time
        const char* after;  // the field's text once clicked and typed into
    };
    const Kind kinds[] = {
        {"text", [](Panel& p) { return p.createTextEdit("name", 1); }, "Kit", "Zed", "KitZed"},
        {"masked",
         [](Panel& p) {
             WidgetTextEdit* edit = p.createTextEdit("name", 1);
             edit->setMasked(true);
             return edit;
         },
         "s3cret", "pw123", "pw123"},
        {"number", [](Panel& p) { return p.createNumberEdit("name", 1); }, "12", "34", "1234"},
    };
    enum Leave { RETURN, OK_CLICK, CLICK_ELSEWHERE };
    const struct {
        Leave leave;
        bool disable;  // the game disables and enables the panel instead of hiding and showing it
        const char* route;
    } routes[] = {
        {RETURN, false, "left by Return"},
        {OK_CLICK, false, "left by OK"},
        {CLICK_ELSEWHERE, false, "left by a click elsewhere"},
        {RETURN, true, "left by Return, disabled"},
    };
    panel->baseWidget().hide();
    for (const Kind& kind : kinds)
        for (const auto& r : routes) {
            SCOPED_TRACE(std::string(kind.name) + ", " + r.route);
            Panel* entry = makePanel("entry", 100, 100, 400, 200);
            entry->setPanelType(PT_MODAL, 0);
            WidgetTextEdit* field = place(kind.make(*entry), 20, 20, 300, 30);
            field->setText(kind.text);
            WidgetButton* ok = makeButton(entry, "ok", 7, 20, 120, 80, 30);
            ok->setKey(SDLK_RETURN);
            Widget& frame = entry->baseWidget();
            const bool disable = r.disable;
            const auto putAway = [&frame, disable] { disable ? frame.disable() : frame.hide(); };
            ok->setOnAction([&putAway](Widget&) { putAway(); });
            const float fieldX = centreX(entry, field), fieldY = centreY(entry, field);
            driver->click(fieldX, fieldY);
            if (r.leave == RETURN) driver->pressKey(SDLK_RETURN);
            if (r.leave == OK_CLICK) driver->click(centreX(entry, ok), centreY(entry, ok));
            if (r.leave == CLICK_ELSEWHERE) {
                driver->click(400, 250);
                putAway();
            }
            ASSERT_EQ(frame.status(), disable ? GS_NONE : GS_HIDDEN);
            driver->runFrames(1);
            field->setText(kind.text);
            disable ? frame.enable() : frame.show();
            driver->runFrames(1);

            const auto typedAtGame = [&](const char* when) {
                SCOPED_TRACE(when);
                driver->gameKeys.clear();
                typeKeys(kind.typed);
                EXPECT_EQ(textOf(*field), kind.text);
                ASSERT_FALSE(driver->gameKeys.empty());
                EXPECT_EQ(driver->gameKeys.front().key, static_cast<SDL_Keycode>(kind.typed[0]));
            };
            typedAtGame("typed at once");
            driver->moveMouse(400, 250);
            typedAtGame("typed after a motion");
            // Right of the text, where the click puts the cursor at its end.
            driver->click(fieldX + 140, fieldY);
            typeKeys(kind.typed);
            EXPECT_EQ(textOf(*field), kind.after) << "clicked, then typed at once";
            gui().close(entry->getID());
            driver->runFrames(1);
        }
}

// A slow frame gathers the click into a field and the keys typed right after it: SDL read
// those keys while no field held the keyboard, so it made them no text, and still each types
// its character as the layout gives it (a key with Ctrl stays a command, Backspace edits).
TEST_F(TextEditTest, KeysTypedInTheFrameOfTheClickThatGaveTheFieldTheKeyboardTypeTheirText) {
    struct Key {
        SDL_Keycode key;
        SDL_Keymod modifiers;
    };
    const struct {
        const char* what;
        bool masked;
        std::vector<Key> keys;
        const char* stored;
    } rows[] = {
        {"letters", false, {{SDLK_Z, 0}, {SDLK_E, 0}, {SDLK_D, 0}}, "Kitzed"},
        {"shifted letters and digits", false, {{SDLK_Z, SDL_KMOD_LSHIFT}, {SDLK_1, 0}, {SDLK_1, SDL_KMOD_LSHIFT}}, "KitZ1!"},
        {"a space and Backspace", false, {{SDLK_A, 0}, {SDLK_SPACE, 0}, {SDLK_BACKSPACE, 0}}, "Kita"},
        {"Ctrl+A then a letter", false, {{SDLK_A, SDL_KMOD_LCTRL}, {SDLK_Q, 0}}, "q"},
        {"a masked field", true, {{SDLK_P, 0}, {SDLK_W, 0}}, "pw"},
    };
    panel->baseWidget().hide();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Panel* form = makePanel("form", 100, 100, 300, 100);
        WidgetTextEdit* field = place(form->createTextEdit("name", 1), 10, 10, 200, 30);
        field->setMasked(row.masked);
        field->setText("Kit");
        // Right of the text: the click puts the cursor at its end.
        const float x = static_cast<float>(form->baseWidget().getX() + field->getX() + 190);
        const float y = centreY(form, field);
        driver->moveMouse(x, y);
        ASSERT_FALSE(SDL_TextInputActive(driver->screen().getWindow()));
        driver->press(x, y);
        driver->release(x, y);
        for (const Key& key : row.keys) {
            driver->keyDown(key.key, key.modifiers);
            driver->typeText("?");  // SDL makes no text while text input is off
            driver->keyUp(key.key, key.modifiers);
        }
        driver->runFrames(1);
        EXPECT_EQ(textOf(*field), row.stored);
        driver->gameTexts.clear();
        typeKeys("!");
        EXPECT_EQ(textOf(*field), std::string(row.stored) + "!") << "a key typed afterwards";
        EXPECT_TRUE(driver->gameTexts.empty());
        gui().close(form->getID());
        driver->runFrames(1);
    }
}

// The game takes the keyboard from a field without an event between (it releases it, or hides
// or disables the field or its panel): the first key the player presses then is a key again,
// and a button's shortcut acts on it.
TEST_F(TextEditTest, TheFirstKeyAfterTheGameTookTheKeyboardFromAFieldIsAKeyAgain) {
    const struct {
        const char* route;
        std::function<void(Panel&, WidgetTextEdit&)> take;
    } routes[] = {
        {"released", [this](Panel&, WidgetTextEdit&) { EXPECT_NE(gui().releaseKeyboard(), nullptr); }},
        {"field hidden", [](Panel&, WidgetTextEdit& field) { field.hide(); }},
        {"field disabled", [](Panel&, WidgetTextEdit& field) { field.disable(); }},
        {"panel hidden", [](Panel& form, WidgetTextEdit&) { form.baseWidget().hide(); }},
        {"panel disabled", [](Panel& form, WidgetTextEdit&) { form.baseWidget().disable(); }},
    };
    panel->baseWidget().hide();
    makeButton(makePanel("hud", 500, 500, 100, 50), "jump", 5, 10, 10, 80, 30)->setKey(SDLK_SPACE);
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        Panel* form = makePanel("form", 100, 100, 300, 100);
        WidgetTextEdit* field = place(form->createTextEdit("name", 1), 10, 10, 200, 30);
        // The keys go to the panel under the pointer while it is shown.
        makeButton(form, "jump", 6, 220, 10, 60, 30)->setKey(SDLK_SPACE);
        field->setText("");
        driver->click(centreX(form, field), centreY(form, field));
        typeKeys("Ada");
        ASSERT_EQ(textOf(*field), "Ada");
        // Committed: the take pushes no kit event of its own, which the kit would read first.
        driver->pressKey(SDLK_RETURN);
        r.take(*form, *field);
        driver->kitEvents.clear();
        driver->pressKey(SDLK_SPACE);
        const auto actions = driver->kitEventsWithCode(KEC_WIDGET_ACTION);
        EXPECT_EQ(actions.size(), 1u);
        if (actions.size() == 1) {
            EXPECT_EQ(actions[0].widgetId, form->baseWidget().status() == GS_SHOWN ? 6 : 5);
        }
        gui().close(form->getID());
        driver->runFrames(1);
    }
}

TEST_F(TextEditTest, ReturnSplitsAMultiLineFieldAndTheWheelScrollsWithoutTheCursor) {
    WidgetTextEdit* edit = focusedEdit(true, "abcd", 3);
    driver->pressKey(SDLK_RETURN);
    ASSERT_EQ(edit->getLineCount(), 2);
    EXPECT_EQ(edit->getLine(1).c_str(), std::string("ab"));
    EXPECT_EQ(edit->getLine(2).c_str(), std::string("cd"));
    EXPECT_EQ(edit->getCursorLine(), 2);
    EXPECT_EQ(edit->getCursorColumn(), 1);
    driver->pressKey(SDLK_BACKSPACE);
    EXPECT_EQ(textOf(*edit), "abcd");

    for (int i = 0; i < 30; ++i) edit->appendLine("line");
    int visible = 0, first = -1;
    edit->getVisibleItems(&visible);
    ASSERT_GT(visible, 0);
    ASSERT_LT(visible, 31);
    driver->wheel(-1.0f);
    driver->wheel(-1.0f);
    driver->runFrames(1);
    edit->getScroll(&first);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(edit->getCursorLine(), 1);
    EXPECT_EQ(edit->setTextAlign(static_cast<eWidgetTextAlign>(3)), -512);
    EXPECT_EQ(edit->insertLine(0, "x"), -510);
    edit->setMultiline(false);
    EXPECT_EQ(edit->appendLine("x"), -511);
    EXPECT_EQ(edit->getLineCount(), 1);
}

TEST_F(TextEditTest, TheSelectionIsDrawnBehindTheSelectedText) {
    WidgetTextEdit* edit = focusedEdit(false, "mmmmmmmm", 1);
    edit->setSelectionColor(250, 20, 20, 255, -1);
    edit->setBackgroundColor(0, 0, 90, -1);
    command(SDLK_A);
    driver->runFrames(1);
    const int x = panel->baseWidget().getX() + edit->getX(), y = panel->baseWidget().getY() + edit->getY();
    const SDL_Rect field{x, y, edit->getWidth(), edit->getHeight()};
    const auto reddish = [](SDL_Color c) { return c.r > 200 && c.b < 60; };
    EXPECT_GT(driver->countPixels(field, reddish), 20);
    driver->pressKey(SDLK_END);  // collapses the selection
    EXPECT_EQ(driver->countPixels(field, reddish), 0);
}

// A line of ink followed by as many blanks, each wider than the field: the view follows the
// cursor to the blank end and back to the inked start.
TEST_F(TextEditTest, ALineWiderThanTheFieldScrollsSidewaysToKeepTheCursorInView) {
    WidgetTextEdit* edit = focusedEdit(false, "", 1);
    const Font* font = Main::instance().fontMgr().get(edit->getFont(-1));
    ASSERT_NE(font, nullptr);
    std::string ink = "m", blanks = " ";
    while (font->getWidth(ink.c_str()) < 2 * edit->getWidth()) ink += 'm';
    while (font->getWidth(blanks.c_str()) < 2 * edit->getWidth()) blanks += ' ';
    edit->setText((ink + blanks).c_str());
    edit->setBackgroundColor(0, 0, 90, -1);
    const int x = panel->baseWidget().getX() + edit->getX(), y = panel->baseWidget().getY() + edit->getY();
    const SDL_Rect leftHalf{x + 4, y + 4, edit->getWidth() / 2, edit->getHeight() - 8};
    const auto inked = [](SDL_Color c) { return c.r != 0 || c.g != 0 || c.b != 90; };
    driver->pressKey(SDLK_END);
    EXPECT_EQ(driver->countPixels(leftHalf, inked), 0) << "the view shows the blank end";
    driver->pressKey(SDLK_HOME);
    EXPECT_GT(driver->countPixels(leftHalf, inked), 20) << "the view is back at the inked start";
}

// A line of a megabyte shows what any line wider than the field shows there: at its start,
// and at its end with the cursor and with everything selected, pixel for pixel.
TEST_F(TextEditTest, AVeryLongLineDrawsWhatAShortLineOfTheSameViewDraws) {
    WidgetTextEdit* edit = place(panel->createTextEdit("text", 1), 20, 20, 300, 60);
    edit->setMultiline(true);
    edit->setBackgroundColor(0, 0, 90, -1);
    edit->setSelectionColor(250, 20, 20, 255, -1);
    const Font* font = Main::instance().fontMgr().get(edit->getFont(-1));
    ASSERT_NE(font, nullptr);
    const std::string pattern = "Wide mm and thin ii, caf\xC3\xA9 \x01 ~!{}; ";
    std::string head, tail = "|";
    while (font->getWidth(head.c_str()) < 2 * edit->getWidth()) head += pattern;
    while (font->getWidth(tail.c_str()) < 2 * edit->getWidth()) tail += pattern;
    std::string middle;
    while (middle.size() < (1u << 20)) middle += pattern;
    const std::string shortLine = head + tail, longLine = head + middle + tail;

    struct View {
        const char* what;
        std::function<void()> show;
    };
    const View views[] = {
        {"the start, the keyboard elsewhere", [] {}},
        {"the end, with the cursor", [&] {
             clickAt(*edit, 5, 5);
             driver->pressKey(SDLK_END);
         }},
        {"the end, all selected", [&] {
             clickAt(*edit, 5, 5);
             command(SDLK_A);
         }},
    };
    // The field as drawn at a moment of the cursor's blink that both lines share.
    const auto drawn = [&](const std::string& line, const View& view, bool cursorShown) {
        clickAt(*edit, 5, edit->getHeight() + 20);  // the keyboard leaves the field
        edit->setText(line.c_str());
        view.show();
        Timer& timer = Main::instance().timer();
        do driver->runFrames(1);
        while ((timer.getTicksNow() % 1000 < 500) != cursorShown || timer.getTicksNow() % 500 > 300);
        driver->runFrames(1);
        return framePixels(driver->screen());
    };
    ASSERT_FALSE(drawn(shortLine, views[0], false) == drawn(shortLine, views[1], false)) << "the views differ";
    for (const View& view : views)
        for (bool cursorShown : {false, true})
            EXPECT_TRUE(drawn(longLine, view, cursorShown) == drawn(shortLine, view, cursorShown))
                << view.what << (cursorShown ? ", cursor shown" : ", cursor hidden");
}

// Wherever the view stands in a line of a megabyte, however the cursor got there, a frame
// measures about what the field shows: not the line from its start.
TEST_F(TextEditTest, AFrameAnywhereInALongLineMeasuresAboutWhatTheFieldShows) {
    WidgetTextEdit* edit = place(panel->createTextEdit("text", 1), 20, 20, 300, 60);
    edit->setMultiline(true);
    const Font* font = Main::instance().fontMgr().get(edit->getFont(-1));
    ASSERT_NE(font, nullptr);
    // Wide and thin glyphs, a two-byte character, a control byte and a tab, which take no room.
    const std::string pattern = "Wide mm and thin ii, caf\xC3\xA9 \x01\t~!{}; ";
    std::string line, shown;
    while (line.size() < (1u << 20)) line += pattern;
    while (font->getWidth(shown.c_str()) < edit->getWidth()) shown += pattern[shown.size() % pattern.size()];
    const uint64_t bound = 32 * shown.size();
    edit->setText(line.c_str());
    edit->appendLine(line.substr(0, line.size() / 2).c_str());  // for the middle, reached by Up
    const float left = static_cast<float>(panel->baseWidget().getX() + edit->getX());
    const float top = static_cast<float>(panel->baseWidget().getY() + edit->getY() + 5);
    struct Case {
        const char* what;
        // The frames the step runs, over which it is measured; 0 for a step that moves the
        // view far, measured over a frame after it (the first frame of a far view may measure
        // its way there once).
        int frames;
        std::function<void()> step;
    };
    const Case cases[] = {
        {"a click at the start", 4, [&] { clickAt(*edit, 5, 5); }},
        {"the end, by End", 0, [&] { driver->pressKey(SDLK_END); }},
        {"a click near the end", 4, [&] {
             clickAt(*edit, 150, 5);
             EXPECT_GT(edit->getCursorColumn(), static_cast<int>(line.size()) - 100);
         }},
        {"a key typed near the end", 1, [&] { typeKeys("x"); }},
        {"a drag near the end", 3, [&] {
             driver->press(left + 200, top);
             driver->moveMouse(left + 60, top);
             driver->release(left + 60, top);
             driver->runFrames(1);
         }},
        {"the middle, by End on the half line and Up", 0, [&] {
             driver->pressKey(SDLK_DOWN);
             driver->pressKey(SDLK_END);
             driver->pressKey(SDLK_UP);
         }},
        {"everything selected, the middle shown", 2, [&] { command(SDLK_A); }},
        {"back at the start, by Up and Home", 4, [&] {
             driver->pressKey(SDLK_UP);
             driver->pressKey(SDLK_HOME);
         }},
    };
    for (const Case& c : cases) {
        uint64_t before = TextMeasure::charactersMeasured();
        c.step();
        if (c.frames == 0) {
            driver->runFrames(2);
            before = TextMeasure::charactersMeasured();
            driver->runFrames(1);
        }
        const uint64_t perFrame = (TextMeasure::charactersMeasured() - before) / static_cast<uint64_t>(std::max(c.frames, 1));
        EXPECT_LT(perFrame, bound) << c.what;
    }
    EXPECT_EQ(edit->getCursorLine(), 1);
    EXPECT_EQ(edit->getCursorColumn(), 1);

    // A masked field, and lines aligned to the centre or the right, whose offsets need the
    // whole line's width.
    const std::function<void(WidgetTextEdit&)> kinds[] = {
        [](WidgetTextEdit& field) { field.setMasked(true); },
        [](WidgetTextEdit& field) { field.setTextAlign(WTA_CENTER); },
        [](WidgetTextEdit& field) { field.setTextAlign(WTA_RIGHT); },
    };
    for (const auto& kind : kinds) {
        panel->closeWidget(1);
        edit = place(panel->createTextEdit("text", 1), 20, 20, 300, 60);
        kind(*edit);
        edit->setText(line.c_str());
        clickAt(*edit, 5, 5);
        driver->pressKey(SDLK_END);
        EXPECT_EQ(edit->getCursorColumn(), static_cast<int>(line.size()) + 1);
        driver->runFrames(2);
        const uint64_t before = TextMeasure::charactersMeasured();
        driver->runFrames(1);
        EXPECT_LT(TextMeasure::charactersMeasured() - before, bound)
            << (edit->isMasked() ? "masked" : edit->getTextAlign() == WTA_CENTER ? "centred" : "right-aligned");
    }
}

// A key typed into a line of a megabyte adds bytes to the undo history, not a copy of the
// line; undo still gives back the exact text with the cursor where it stood.
TEST_F(TextEditTest, KeysTypedIntoALongLineGrowTheUndoHistoryByBytes) {
    std::string line;
    while (line.size() < (1u << 20)) line += "Long line, caf\xC3\xA9 ";
    struct Case {
        const char* what;
        SDL_Keycode place;
    };
    const Case cases[] = {{"at the end", SDLK_END}, {"at the start", SDLK_HOME}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WidgetTextEdit* edit = focusedEdit(true, line, 1);
        driver->pressKey(c.place);
        const int column = edit->getCursorColumn();
        typeKeys("x");  // the line's own buffer grows once
        // The accounting books the kit's blocks by module only from the level a process
        // chooses, so the keys are typed in a fresh copy of this test that chooses it.
        MemoryTest::expectInFreshProcess([&] {
            CMem::setStatsLevel(CMem::MSL_HIGH);
            const int64_t before = Accounting::countersSnapshot()[MM_ZOV_STL].allocSize;
            for (int i = 0; i < 100; ++i) typeKeys(std::string(1, static_cast<char>('a' + i % 26)));
            const int64_t grown = Accounting::countersSnapshot()[MM_ZOV_STL].allocSize - before;
            EXPECT_LT(grown, 256 << 10) << "bytes the history took for 100 keys";
            for (int i = 0; i < 101; ++i) driver->keyDown(SDLK_Z, SDL_KMOD_LCTRL);
            driver->runFrames(1);
            EXPECT_TRUE(textOf(*edit) == line);
            EXPECT_EQ(edit->getCursorColumn(), column);
            command(SDLK_Y);
            EXPECT_TRUE(textOf(*edit) == (c.place == SDLK_END ? line + "x" : "x" + line));
        });
        panel->closeWidget(1);
    }
}

TEST_F(TextEditTest, AMaskedFieldDrawsStarsNeverCopiesOrUndoesAndLogsNoSecret) {
    const std::string key = "Wq7\xC3\xA9Zk";  // six characters, one of them two bytes long
    WidgetTextEdit* edit = focusedEdit(false, "", 1);
    ASSERT_EQ(edit->setMasked(true), 0);
    EXPECT_EQ(edit->setMultiline(true), -511);
    typeKeys("Wq7");
    driver->typeText("\xC3\xA9");
    typeKeys("Zk");
    ASSERT_EQ(textOf(*edit), key) << "the application still reads the secret";

    ASSERT_TRUE(SDL_SetClipboardText("before"));
    command(SDLK_A);
    command(SDLK_C);
    command(SDLK_X);
    EXPECT_EQ(clipboard(), "before");
    EXPECT_EQ(textOf(*edit), key) << "a refused cut keeps the text";
    driver->pressKey(SDLK_END);
    driver->pressKey(SDLK_BACKSPACE);
    command(SDLK_Z);
    EXPECT_EQ(textOf(*edit), key.substr(0, key.size() - 1)) << "no undo history";
    typeKeys("k");

    // Drawn, the field is the same as one showing a star per character, and unlike one
    // showing the secret.
    const auto lookAlike = [&](const char* name, int id, int y, const std::string& text) {
        WidgetTextEdit* other = place(panel->createTextEdit(name, id), 20, y, 300, 120);
        other->setText(text.c_str());
        return other;
    };
    WidgetTextEdit* stars = lookAlike("stars", 2, 160, "******");
    WidgetTextEdit* plain = lookAlike("plain", 3, 300, key);
    clickAt(panel->baseWidget(), 700, 500);  // no cursor anywhere
    driver->runFrames(1);
    SDL_Surface* frame = driver->screen().getSnapshot();
    ASSERT_NE(frame, nullptr);
    const auto differingPixels = [&](Widget& a, Widget& b) {
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x) {
                SDL_Color p{}, q{};
                SDL_ReadSurfacePixel(frame, a.getX() + x, a.getY() + y, &p.r, &p.g, &p.b, &p.a);
                SDL_ReadSurfacePixel(frame, b.getX() + x, b.getY() + y, &q.r, &q.g, &q.b, &q.a);
                differing += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        return differing;
    };
    EXPECT_EQ(differingPixels(*edit, *stars), 0);
    EXPECT_GT(differingPixels(*edit, *plain), 0);
    SDL_DestroySurface(frame);

    panel->closeWidget(3);
    edit->info(0);
    panel->info(0);
    const std::string log = logText();
    EXPECT_NE(log.find("'******'"), std::string::npos);
    EXPECT_EQ(log.find("Wq7"), std::string::npos);
}

// Stars hide where in a masked field a click falls: each click on it selects its whole text
// (the one that gives it the keyboard, a second, a double or triple click, a drag), so a
// password typed again replaces the one it shows, as Tab into it does; the cursor keys leave
// its cursor after the text. A plain field's clicks and keys place the cursor where they fall.
TEST_F(TextEditTest, AMaskedFieldKeepsItsTextWholeAtEveryClickDragAndCursorKey) {
    const auto clicks = [this](int count) {
        return [this, count](WidgetTextEdit& edit) {
            for (int i = 0; i < count; ++i) clickAt(edit, 290, 20);
        };
    };
    // Right of the text, where a click puts the cursor at its end, then keys or a drag leftwards.
    const auto clickThenKey = [this](SDL_Keycode key) {
        return [this, key](WidgetTextEdit& edit) {
            clickAt(edit, 290, 20);
            driver->pressKey(key);
        };
    };
    // A click, then a drag from the end leftwards with the button held.
    const auto clickThenDrag = [this](WidgetTextEdit& edit) {
        clickAt(edit, 290, 20);
        const float y = static_cast<float>(panel->baseWidget().getY() + edit.getY() + 20);
        const float left = static_cast<float>(panel->baseWidget().getX() + edit.getX());
        driver->press(left + 290, y);
        driver->runFrames(1);
        driver->moveMouse(left + 12, y);
        driver->release(left + 12, y);
        driver->runFrames(1);
    };
    const struct {
        bool masked;
        const char* route;
        std::function<void(WidgetTextEdit&)> act;
        const char* typed;
    } cases[] = {
        {true, "one click", clicks(1), "pw"},
        {true, "two clicks", clicks(2), "pw"},
        {true, "three clicks", clicks(3), "pw"},
        {true, "a click, then a drag", clickThenDrag, "pw"},
        {true, "a click, then Home", clickThenKey(SDLK_HOME), "ship2026pw"},
        {true, "a click, then Left", clickThenKey(SDLK_LEFT), "ship2026pw"},
        {false, "one click", clicks(1), "ship2026pw"},
        {false, "two clicks", clicks(2), "ship2026pw"},
        {false, "a click, then Home", clickThenKey(SDLK_HOME), "pwship2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.masked ? "masked, " : "plain, ") + c.route);
        WidgetTextEdit* edit = place(panel->createTextEdit("text", 1), 20, 20, 300, 40);
        ASSERT_EQ(edit->setMasked(c.masked), 0);
        edit->setText("ship2026");
        c.act(*edit);
        typeKeys("pw");
        EXPECT_EQ(textOf(*edit), c.typed);
        panel->closeWidget(1);
    }
}

// The application hides or disables a field that holds uncommitted text: the commit runs its
// callback, which closes the panel. The close waits until the application's call is over,
// since that call goes on with the field after the callback.
TEST_F(TextEditTest, ACommitCallbackClosingItsPanelFromHideOrDisableClosesItAfterTheCall) {
    panel->baseWidget().hide();
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hide" : "disable");
        Panel* form = makePanel("form", 0, 0, 400, 300);
        const int formId = form->getID();
        WidgetTextEdit* edit = form->createTextEdit("name", 1);
        edit->setSize(200, 30);
        edit->setText("a");
        driver->click(static_cast<float>(edit->getX() + 5), static_cast<float>(edit->getY() + 5));
        typeKeys("b");
        int commits = 0;
        edit->setOnValueCommitted([&](Widget&) {
            ++commits;
            EXPECT_EQ(gui().close(formId), 0);
            EXPECT_NE(gui().getPanel(formId), nullptr) << "the panel stays while the call runs";
        });
        EXPECT_TRUE(hide ? edit->hide() : edit->disable());
        EXPECT_EQ(commits, 1);
        EXPECT_EQ(gui().getPanel(formId), nullptr);
        driver->runFrames(1);
    }
}

}  // namespace

