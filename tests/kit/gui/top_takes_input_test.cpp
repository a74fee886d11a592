// One press acts once, on what is drawn on top: the console, a debug window, an open drop-down
// list, a timed message box, the widget a panel draws last where its widgets overlap or where a
// small frame clamps them onto each other. Whatever lies under it (nothing, a widget of the
// front panel, a panel behind, a modal dialog) neither fires nor moves, and the panels keep
// their order.
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <string>
#include <vector>

#include "boxes_the_game_shows.h"
#include "core/main/update_loop.h"
#include "game_queue_checks.h"
#include "gui/console/console_pimpl.h"
#include "gui/manager/gui_mgr_pimpl.h"
#include "gui_fixture.h"

using namespace Kestrova;

namespace {

enum class Top { CONSOLE, DEBUG_WINDOW, COMBO_LIST, MESSAGE_BOX, OVERLAPPING_WIDGET, CLAMPED_WIDGET };
enum class Input { CLICK, DRAG_START, WHEEL, ARROW_KEYS_AFTER_A_LIST_CLICK };
enum class Under { NOTHING, FRONT_PANEL_WIDGET, PANEL_BEHIND, MODAL_PANEL };

const char* nameOf(Top top) {
    switch (top) {
        case Top::CONSOLE: return "console";
        case Top::DEBUG_WINDOW: return "debug window";
        case Top::COMBO_LIST: return "open combo list";
        case Top::MESSAGE_BOX: return "timed message box";
        case Top::OVERLAPPING_WIDGET: return "overlapping widget";
        case Top::CLAMPED_WIDGET: return "clamped widget";
    }
    return "?";
}
const char* nameOf(Input input) {
    switch (input) {
        case Input::CLICK: return "click";
        case Input::DRAG_START: return "drag start";
        case Input::WHEEL: return "wheel";
        case Input::ARROW_KEYS_AFTER_A_LIST_CLICK: return "arrow keys after a list click";
    }
    return "?";
}
const char* nameOf(Under under) {
    switch (under) {
        case Under::NOTHING: return "nothing";
        case Under::FRONT_PANEL_WIDGET: return "a widget of the front panel";
        case Under::PANEL_BEHIND: return "a panel behind";
        case Under::MODAL_PANEL: return "a modal panel";
    }
    return "?";
}

// Where every input lands on the 800 x 600 screen: inside the console (which covers the
// screen's width and middle three quarters), the debug window, the drop-down, the box, and
// the small frame's widgets.
constexpr float AT_X = 400, AT_Y = 300;
// A drag goes this far, staying on the top one.
constexpr float DRAG_X = 16, DRAG_Y = 10;
// The small frame around the point, which clamps the widgets it encloses to its own size.
constexpr int SMALL_X = 340, SMALL_Y = 250, SMALL_W = 120, SMALL_H = 100;
constexpr int LIST_ID = 20, BOX_ID = 21, TOP_ID = 30, UNDER_COMBO_ID = 22;

// What lay under the top one saw.
struct Sight {
    int pressed = 0, hovered = 0;
};

class TopTakesInput : public GuiTest {
protected:
    static Tool& tool() { return Main::instance().tool(); }

    vector<int> panelOrder() { return partOf<GUIMgr::PIMPL>(gui()).panelOrder; }

    // A list of 30 rows, which reports what it saw of the pointer.
    WidgetList* makeWatchedList(Panel* panel, int x, int y, int width, int height) {
        WidgetList* list = panel->createList("rows", LIST_ID);
        EXPECT_NE(list, nullptr);
        if (!list) return nullptr;
        list->setSize(width, height);
        list->setPosition(absolute(x), absolute(y));
        for (int row = 1; row <= 30; ++row) list->addItem(("row " + std::to_string(row)).c_str());
        list->setOnPressed([this](Widget&) { ++sight.pressed; });
        list->setOnHoverEnter([this](Widget&) { ++sight.hovered; });
        return list;
    }

    // What lies under the top one; returns the panel the top one's widgets go into when it is
    // a widget (the small frame).
    Panel* arrange(Under under) {
        switch (under) {
            case Under::NOTHING: return smallFrame("tools");
            case Under::FRONT_PANEL_WIDGET: {
                // The front panel is the small frame itself: its list lies under its top widget.
                Panel* front = smallFrame("front");
                watched = makeWatchedList(front, 0, 0, SMALL_W, SMALL_H);
                return front;
            }
            case Under::PANEL_BEHIND: {
                Panel* behind = makePanel("behind", 150, 100, 500, 400);
                watched = makeWatchedList(behind, 100, 100, 300, 250);
                Panel* front = smallFrame("front");
                EXPECT_EQ(gui().setPanelFocus(front->getID()), 0);
                return front;
            }
            case Under::MODAL_PANEL: {
                Panel* dialog = smallFrame("dialog");
                dialog->setPanelType(PT_MODAL, 0);
                dialog->baseWidget().hide();
                dialog->baseWidget().show();  // a modal panel takes the front when shown
                watched = makeWatchedList(dialog, 0, 0, SMALL_W, SMALL_H);
                return dialog;
            }
        }
        return nullptr;
    }

    Panel* smallFrame(const char* name) { return makePanel(name, SMALL_X, SMALL_Y, SMALL_W, SMALL_H); }

    // The top one, over the point.
    void placeTop(Top top, Panel* small) {
        switch (top) {
            case Top::CONSOLE: {
                console = gui().getConsole(gui().create("con", GUIMgr::KIND_CONSOLE));
                ASSERT_NE(console, nullptr);
                ASSERT_EQ(console->attachTo(0), 0);
                console->baseWidget().show();
                break;
            }
            case Top::DEBUG_WINDOW: {
                window = gui().getDebugWindow(gui().create("stats", GUIMgr::KIND_DEBUGWINDOW));
                ASSERT_NE(window, nullptr);
                window->baseWidget().setPosition(absolute(AT_X - 60), absolute(AT_Y - 60));
                window->baseWidget().show();
                break;
            }
            case Top::COMBO_LIST: {
                // Along the frame's top, its list dropping over the point.
                combo = small->createComboBox("choice", TOP_ID);
                ASSERT_NE(combo, nullptr);
                combo->setSize(SMALL_W, 20);
                combo->setPosition(absolute(0), absolute(0));
                for (int item = 1; item <= 20; ++item) combo->addItem(("item " + std::to_string(item)).c_str());
                ASSERT_EQ(combo->setVisibleItems(8), 0);
                driver->click(static_cast<float>(SMALL_X + 20), static_cast<float>(SMALL_Y + 10));
                ASSERT_TRUE(combo->isOpen());
                break;
            }
            case Top::MESSAGE_BOX: {
                const int shown = tool().messageBox("Saved", "The game was saved.", MB_BUTTON_NONE, MB_TYPE_NONE,
                                                    60000);
                EXPECT_EQ(shown, MB_BUTTON_NONE);
                Panel* box = gui().getPanel(gui().getPanelFocus());
                ASSERT_NE(box, nullptr);
                ASSERT_EQ(box->getPanelType(), PT_EPHEMERAL);
                boxId = box->getID();
                break;
            }
            case Top::OVERLAPPING_WIDGET: placeCheckBox(small, 20, 30, 80, 40); break;
            case Top::CLAMPED_WIDGET: {
                // A drop-down and the check box, both larger than the frame, which squeezes them
                // onto each other and onto whatever else it encloses.
                underCombo = small->createComboBox("clamped", UNDER_COMBO_ID);
                ASSERT_NE(underCombo, nullptr);
                underCombo->setSize(300, 200);
                underCombo->setPosition(absolute(0), absolute(0));
                for (const char* item : {"a", "b", "c"}) underCombo->addItem(item);
                placeCheckBox(small, 0, 0, 400, 300);
                break;
            }
        }
    }

    void placeCheckBox(Panel* small, int x, int y, int width, int height) {
        checkBox = small->createCheckBox("sound", TOP_ID);
        ASSERT_NE(checkBox, nullptr);
        checkBox->setSize(width, height);
        checkBox->setPosition(absolute(x), absolute(y));
        checkBox->setOnPressed([this](Widget&) { ++topPressed; });
    }

    // A click on an open drop-down's row picks it and closes the list, which leaves what lay
    // under it on top.
    static bool picks(Top top, Input input) {
        return top == Top::COMBO_LIST && (input == Input::CLICK || input == Input::ARROW_KEYS_AFTER_A_LIST_CLICK);
    }

    // What a press takes away leaves what lay under it bare for the moves after it.
    // While a drag's button is held the press is not over: a box pressed goes with its release.
    static bool goesAway(Top top, Input input) {
        return picks(top, input) || (top == Top::MESSAGE_BOX && input != Input::WHEEL && input != Input::DRAG_START);
    }

    void give(Input input) {
        driver->moveMouse(AT_X, AT_Y);
        switch (input) {
            case Input::CLICK: driver->click(AT_X, AT_Y); break;
            case Input::DRAG_START:
                driver->press(AT_X, AT_Y);
                driver->runFrames(1);
                driver->moveMouse(AT_X + DRAG_X / 2, AT_Y + DRAG_Y / 2);
                driver->moveMouse(AT_X + DRAG_X, AT_Y + DRAG_Y);
                break;
            case Input::WHEEL:
                driver->wheel(-1.0f);
                driver->runFrames(1);
                break;
            case Input::ARROW_KEYS_AFTER_A_LIST_CLICK:
                driver->click(AT_X, AT_Y);
                for (const SDL_Keycode key : {SDLK_DOWN, SDLK_DOWN, SDLK_UP, SDLK_END}) driver->pressKey(key);
                break;
        }
    }

    // The top one took what it was given.
    void expectTopTook(Top top, Input input) {
        switch (top) {
            case Top::CONSOLE:
                EXPECT_NE(console->baseWidget().getState(), WS_NORMAL) << "the console lost the pointer";
                break;
            case Top::DEBUG_WINDOW:
                if (input == Input::DRAG_START) {
                    EXPECT_EQ(window->baseWidget().getX(), AT_X - 60 + DRAG_X) << "the window was not dragged";
                    EXPECT_EQ(window->baseWidget().getY(), AT_Y - 60 + DRAG_Y);
                }
                break;
            case Top::COMBO_LIST: {
                int first = 0;
                ASSERT_TRUE(combo->getScroll(&first));
                EXPECT_EQ(combo->isOpen(), !picks(top, input));
                if (picks(top, input)) {
                    EXPECT_GT(combo->getSelectedIndex(), 1) << "the click picked no row";
                }
                EXPECT_EQ(first, comboFirstBefore + (input == Input::WHEEL ? 1 : 0)) << "the drop-down's scroll";
                break;
            }
            case Top::MESSAGE_BOX:
                EXPECT_EQ(gui().getPanel(boxId) != nullptr, !goesAway(top, input)) << "a press takes the box away";
                break;
            case Top::OVERLAPPING_WIDGET:
            case Top::CLAMPED_WIDGET: {
                const bool clicked = input == Input::CLICK || input == Input::ARROW_KEYS_AFTER_A_LIST_CLICK;
                EXPECT_EQ(checkBox->isChecked(), clicked);
                EXPECT_EQ(topPressed, input == Input::WHEEL ? 0 : 1);
                break;
            }
        }
    }

    void closeAll() {
        if (console) {
            EXPECT_EQ(gui().close(console->getID()), 0);
        }
        if (window) {
            EXPECT_EQ(gui().close(window->getID()), 0);
        }
        for (int id : panelOrder()) EXPECT_EQ(gui().close(id), 0);
        driver->runFrames(1);
        console = nullptr;
        window = nullptr;
        combo = underCombo = nullptr;
        boxId = 0;
        checkBox = nullptr;
        watched = nullptr;
        topPressed = 0;
        sight = Sight{};
    }

    Console* console = nullptr;
    DebugWindow* window = nullptr;
    WidgetComboBox* combo = nullptr;
    WidgetComboBox* underCombo = nullptr;
    int boxId = 0;
    WidgetCheckBox* checkBox = nullptr;
    WidgetList* watched = nullptr;
    int topPressed = 0;
    int comboFirstBefore = 0;
    Sight sight;
};

TEST_F(TopTakesInput, OnePressActsOnceOnWhatIsDrawnOnTop) {
    for (const Top top : {Top::CONSOLE, Top::DEBUG_WINDOW, Top::COMBO_LIST, Top::MESSAGE_BOX,
                          Top::OVERLAPPING_WIDGET, Top::CLAMPED_WIDGET})
        for (const Input input :
             {Input::CLICK, Input::DRAG_START, Input::WHEEL, Input::ARROW_KEYS_AFTER_A_LIST_CLICK})
            for (const Under under :
                 {Under::NOTHING, Under::FRONT_PANEL_WIDGET, Under::PANEL_BEHIND, Under::MODAL_PANEL}) {
                SCOPED_TRACE(std::string(nameOf(top)) + " on top, " + nameOf(input) + ", over " + nameOf(under));
                // The pointer starts in a corner, away from everything.
                driver->moveMouse(5, 5);
                Panel* small = arrange(under);
                ASSERT_NE(small, nullptr);
                placeTop(top, small);
                if (HasFatalFailure()) return;
                const vector<int> orderBefore = panelOrder();
                int firstBefore = 0, selectedBefore = 0;
                if (watched) {
                    ASSERT_TRUE(watched->getScroll(&firstBefore));
                    selectedBefore = watched->getSelectedIndex();
                }
                driver->kitEvents.clear();
                sight = Sight{};
                if (combo) {
                    ASSERT_TRUE(combo->getScroll(&comboFirstBefore));
                }

                give(input);

                expectTopTook(top, input);
                if (watched) {
                    EXPECT_EQ(watched->getSelectedIndex(), selectedBefore) << "the list under it selected a row";
                    int first = 0;
                    ASSERT_TRUE(watched->getScroll(&first));
                    EXPECT_EQ(first, firstBefore) << "the list under it scrolled";
                    EXPECT_EQ(sight.pressed, 0) << "the list under it was pressed";
                    if (!goesAway(top, input)) {
                        EXPECT_EQ(sight.hovered, 0) << "the list under it was hovered";
                    }
                }
                if (underCombo) {
                    EXPECT_FALSE(underCombo->isOpen()) << "the drop-down under it opened";
                    EXPECT_EQ(underCombo->getSelectedIndex(), 1);
                }
                for (const auto& event : driver->kitEvents)
                    EXPECT_TRUE(event.widgetId == TOP_ID) << "code " << event.code << " from " << event.widgetId;
                vector<int> orderAfter = orderBefore;
                if (top == Top::MESSAGE_BOX && goesAway(top, input)) std::erase(orderAfter, boxId);
                EXPECT_EQ(panelOrder(), orderAfter) << "the panels changed their order";

                if (input == Input::DRAG_START) {
                    driver->release(AT_X + DRAG_X, AT_Y + DRAG_Y);
                    driver->runFrames(1);
                    if (top == Top::MESSAGE_BOX) {
                        EXPECT_EQ(gui().getPanel(boxId), nullptr) << "the box stayed after the press was over";
                    }
                }
                closeAll();
            }
}

// With the pointer over the console, the keys it takes and the wheel stay its own, also when a
// list it covers was clicked just before where it lies bare.
TEST_F(TopTakesInput, TheConsoleTakesKeysAndTheWheelFromAListItCoversAfterAClickOnIt) {
    Panel* panel = makePanel("saves", 100, 400, 400, 190);
    ASSERT_NE(panel, nullptr);
    WidgetList* list = makeWatchedList(panel, 0, 0, 400, 190);
    ASSERT_NE(list, nullptr);
    console = gui().getConsole(gui().create("con", GUIMgr::KIND_CONSOLE));
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(console->attachTo(0), 0);
    console->baseWidget().show();
    const int consoleBottom = console->baseWidget().getY() + console->baseWidget().getHeight();
    ASSERT_LT(consoleBottom, 560);

    driver->click(200, 575);  // a row of the list below the console
    const int picked = list->getSelectedIndex();
    ASSERT_GT(picked, 0);
    int firstBefore = 0;
    ASSERT_TRUE(list->getScroll(&firstBefore));
    driver->moveMouse(200, static_cast<float>(consoleBottom - 20));
    for (const SDL_Keycode key : {SDLK_DOWN, SDLK_DOWN, SDLK_UP, SDLK_HOME}) driver->pressKey(key);
    driver->wheel(-1.0f);
    driver->runFrames(1);
    EXPECT_EQ(list->getSelectedIndex(), picked);
    int first = 0;
    ASSERT_TRUE(list->getScroll(&first));
    EXPECT_EQ(first, firstBefore);
}

// Every key the console takes with the pointer over it is kept from the game, which reads the
// events the kit passes on (paging scrolls a read-only console too).
TEST_F(TopTakesInput, EveryKeyTheConsoleTakesIsKeptFromTheGame) {
    console = gui().getConsole(gui().create("con", GUIMgr::KIND_CONSOLE));
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(console->attachTo(0), 0);
    console->baseWidget().show();
    driver->moveMouse(AT_X, AT_Y);
    for (const bool readOnly : {false, true}) {
        console->setReadOnly(readOnly);
        const vector<SDL_Keycode> keys =
            readOnly ? vector<SDL_Keycode>{SDLK_PAGEUP, SDLK_PAGEDOWN}
                     : vector<SDL_Keycode>{SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_HOME, SDLK_END, SDLK_PAGEUP,
                                           SDLK_PAGEDOWN, SDLK_TAB, SDLK_RETURN};
        for (const SDL_Keycode key : keys) {
            driver->keyDown(key);
            bool gameSawIt = false;
            // The call that takes the key from the queue hands the game what is left of it.
            for (int call = 0; call < 1000 && SDL_HasEvent(SDL_EVENT_KEY_DOWN); ++call) {
                SDL_Event event{};
                Main::instance().update(&event);
                gameSawIt |= event.type == SDL_EVENT_KEY_DOWN && event.key.key == key;
            }
            EXPECT_FALSE(gameSawIt) << SDL_GetKeyName(key) << (readOnly ? ", read-only" : "");
            driver->keyUp(key);
            driver->runFrames(1);
        }
    }
}

// What takes the keyboard while a key is held.
enum class Taker {
    CONSOLE_UNDER_THE_POINTER,
    CONSOLE_OPENED_BY_ITS_KEY,
    TEXT_FIELD_CLICKED,
    CONSOLE_TYPED_INTO_AFTER_A_FIELD_CLICK,
    CONSOLE_TYPED_INTO_AFTER_A_LIST_CLICK,
};

bool received(const std::vector<SDL_KeyboardEvent>& keys, SDL_Keycode which, bool repeat) {
    for (const SDL_KeyboardEvent& key : keys)
        if (key.key == which && key.type == SDL_EVENT_KEY_DOWN && key.repeat == repeat) return true;
    return false;
}

// A game that walks while D is held: whatever takes the keyboard between D's press and its
// release, the release (and every repeat between) goes where the press went, and the keys
// typed afterwards reach what holds the keyboard, never the game. The console typed into
// hands the keys back to the field or list that held them when it closes.
TEST_F(TopTakesInput, AKeysPressAndReleaseGoToOneOwnerWhateverTakesTheKeyboardBetween) {
    const struct {
        const char* what;
        Taker taker;
    } cases[] = {
        {"console under the pointer", Taker::CONSOLE_UNDER_THE_POINTER},
        {"console opened by its key", Taker::CONSOLE_OPENED_BY_ITS_KEY},
        {"text field clicked", Taker::TEXT_FIELD_CLICKED},
        {"console typed into after a field click", Taker::CONSOLE_TYPED_INTO_AFTER_A_FIELD_CLICK},
        {"console typed into after a list click", Taker::CONSOLE_TYPED_INTO_AFTER_A_LIST_CLICK},
    };
    const auto pressGrave = [this] {
        driver->keyDown(SDLK_GRAVE);
        driver->typeText("`");
        driver->keyUp(SDLK_GRAVE);
        driver->runFrames(2);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A chat line along the bottom, below the console: a field and a list of players.
        Panel* chat = makePanel("chat", 0, 540, 800, 60);
        ASSERT_NE(chat, nullptr);
        WidgetTextEdit* field = chat->createTextEdit("say", 1);
        ASSERT_NE(field, nullptr);
        field->setSize(380, 50);
        field->setPosition(absolute(5), absolute(5));
        ASSERT_TRUE(field->setText(""));
        WidgetList* players = makeWatchedList(chat, 410, 5, 380, 50);
        ASSERT_NE(players, nullptr);
        Console* shell = gui().getConsole(GUIMgr::DEFAULT_CONSOLE);
        ASSERT_NE(shell, nullptr);
        const auto shellLine = [shell] {
            const string& line = partOf<Console::PIMPL>(*shell).inputLine;
            return std::string(line.data(), line.size());
        };
        const auto fieldText = [field] {
            string text;
            field->getText(text);
            return std::string(text.c_str(), text.size());
        };

        // A clicked list holds only the keys that move its selection: D is the game's.
        const bool gamesPress = c.taker != Taker::CONSOLE_TYPED_INTO_AFTER_A_FIELD_CLICK;
        int picked = 0;
        if (c.taker == Taker::CONSOLE_UNDER_THE_POINTER) shell->baseWidget().show();
        if (c.taker == Taker::CONSOLE_TYPED_INTO_AFTER_A_FIELD_CLICK) driver->click(100, 570);
        if (c.taker == Taker::CONSOLE_TYPED_INTO_AFTER_A_LIST_CLICK) {
            driver->click(500, 565);
            picked = players->getSelectedIndex();
            ASSERT_GT(picked, 0);
        }
        // Above the console, off every widget.
        driver->moveMouse(400, 30);
        driver->gameKeys.clear();

        driver->keyDown(SDLK_D);
        driver->typeText("d");
        driver->runFrames(1);
        // The game steers by the key's state as by its events.
        EXPECT_EQ(Main::instance().getKeyState(SDLK_D), gamesPress) << "D's state before the taker";
        switch (c.taker) {
            case Taker::CONSOLE_UNDER_THE_POINTER: driver->moveMouse(AT_X, AT_Y); break;
            case Taker::CONSOLE_OPENED_BY_ITS_KEY:
                driver->moveMouse(AT_X, AT_Y);
                pressGrave();
                break;
            case Taker::TEXT_FIELD_CLICKED: driver->click(100, 570); break;
            case Taker::CONSOLE_TYPED_INTO_AFTER_A_FIELD_CLICK:
            case Taker::CONSOLE_TYPED_INTO_AFTER_A_LIST_CLICK:
                driver->moveMouse(AT_X, AT_Y);
                pressGrave();
                typeKeys("x");
                EXPECT_EQ(shellLine(), ">x");
                break;
        }
        ASSERT_EQ(shell->baseWidget().status(), c.taker == Taker::TEXT_FIELD_CLICKED ? GS_HIDDEN : GS_SHOWN);
        EXPECT_EQ(Main::instance().getKeyState(SDLK_D), gamesPress) << "D's state once the keyboard is taken";
        driver->keyDown(SDLK_D, SDL_KMOD_NONE, true);
        driver->typeText("d");
        driver->runFrames(1);
        driver->keyUp(SDLK_D);
        driver->runFrames(1);
        EXPECT_FALSE(Main::instance().getKeyState(SDLK_D)) << "D's state after its release";
        const bool consoleCloses = c.taker == Taker::CONSOLE_TYPED_INTO_AFTER_A_FIELD_CLICK ||
                                   c.taker == Taker::CONSOLE_TYPED_INTO_AFTER_A_LIST_CLICK;
        if (consoleCloses) {
            pressGrave();
            ASSERT_EQ(shell->baseWidget().status(), GS_HIDDEN);
        }
        // A key typed into what holds the keyboard reads up for the game while it is held.
        const SDL_Keycode typedFirst = c.taker == Taker::CONSOLE_TYPED_INTO_AFTER_A_LIST_CLICK ? SDLK_DOWN : SDLK_H;
        driver->keyDown(typedFirst);
        if (typedFirst == SDLK_H) driver->typeText("h");
        driver->runFrames(1);
        EXPECT_FALSE(Main::instance().getKeyState(typedFirst)) << "the state of a key typed and held";
        driver->keyUp(typedFirst);
        driver->runFrames(1);
        if (c.taker == Taker::CONSOLE_TYPED_INTO_AFTER_A_LIST_CLICK)
            driver->pressKey(SDLK_DOWN);
        else
            typeKeys("i");

        expectWholeKeyPairs(driver->gameKeys);
        EXPECT_EQ(received(driver->gameKeys, SDLK_D, false), gamesPress) << "the press of D";
        EXPECT_EQ(received(driver->gameKeys, SDLK_D, true), gamesPress) << "the repeat of D";
        for (const SDL_Keycode typed : {SDLK_H, SDLK_I, SDLK_X, SDLK_DOWN})
            EXPECT_FALSE(received(driver->gameKeys, typed, false)) << "the game received " << SDL_GetKeyName(typed);
        switch (c.taker) {
            case Taker::CONSOLE_UNDER_THE_POINTER:
            case Taker::CONSOLE_OPENED_BY_ITS_KEY: EXPECT_EQ(shellLine(), ">hi"); break;
            case Taker::TEXT_FIELD_CLICKED: EXPECT_EQ(fieldText(), "hi"); break;
            case Taker::CONSOLE_TYPED_INTO_AFTER_A_FIELD_CLICK: EXPECT_EQ(fieldText(), "dhi"); break;
            case Taker::CONSOLE_TYPED_INTO_AFTER_A_LIST_CLICK:
                EXPECT_EQ(players->getSelectedIndex(), picked + 2);
                break;
        }
        TearDown();
        SetUp();
    }
}

// A tooltip is drawn over the widget it tells of: a click or a wheel turn on it takes it away
// and reaches nothing under it; the next click there lands on the widget.
TEST_F(TopTakesInput, APressOnTheTooltipTakesItAwayAndReachesNothingUnderIt) {
    Panel* panel = makePanel("saves", 100, 100, 400, 300);
    ASSERT_NE(panel, nullptr);
    WidgetList* list = makeWatchedList(panel, 0, 0, 400, 300);
    ASSERT_NE(list, nullptr);
    list->setTooltip("Pick a saved game");
    list->setTooltipTTL(0);
    const GuiTooltip& tooltip = partOf<GUIMgr::PIMPL>(gui()).tooltip;
    for (const bool wheel : {false, true}) {
        SCOPED_TRACE(wheel ? "wheel" : "click");
        // Off the list and back, then the hover delay; the tooltip lies 8 right and 16 down of
        // where the pointer rested.
        driver->moveMouse(5, 5);
        driver->moveMouse(200, 150);
        driver->runFrames(GuiDriver::FRAME_RATE + 2);
        ASSERT_NE(tooltip.shownSince(), 0u);
        driver->moveMouse(212, 172);
        ASSERT_NE(tooltip.shownSince(), 0u);
        const int selected = list->getSelectedIndex();
        int first = 0;
        ASSERT_TRUE(list->getScroll(&first));
        sight = Sight{};

        if (wheel) {
            driver->wheel(-1.0f);
            driver->runFrames(1);
        } else {
            driver->click(212, 172);
        }
        EXPECT_EQ(tooltip.shownSince(), 0u) << "the tooltip stayed";
        EXPECT_EQ(list->getSelectedIndex(), selected) << "the list under it selected a row";
        int firstAfter = 0;
        ASSERT_TRUE(list->getScroll(&firstAfter));
        EXPECT_EQ(firstAfter, first) << "the list under it scrolled";
        EXPECT_EQ(sight.pressed, 0) << "the list under it was pressed";
    }
    driver->click(212, 172);
    EXPECT_NE(list->getSelectedIndex(), 0);
    EXPECT_EQ(sight.pressed, 1) << "the next click missed the list";
}

// A timed note shown first, then a dialog brought forward over it (a pause menu shown modal, a
// settings dialog clicked into): the note is still drawn on top, so a press on its button or its
// face is its own and takes it away; nothing of the dialog under it fires, nothing reaches the
// game's queue, and the dialog keeps the front. The next press there is the dialog's.
TEST_F(TopTakesInput, ANoteDrawnOverAPanelBroughtForwardAfterItTakesThePressesOnIt) {
    enum class Dialog { MODAL, MODELESS };
    enum class On { BUTTON, FACE };
    for (const Dialog kind : {Dialog::MODAL, Dialog::MODELESS})
        for (const On on : {On::BUTTON, On::FACE}) {
            SCOPED_TRACE(std::string(kind == Dialog::MODAL ? "modal" : "modeless") + " dialog, note's " +
                         (on == On::BUTTON ? "button" : "face"));
            driver->moveMouse(5, 5);
            Panel* note = showWaveNote(MB_BUTTON_OK);
            ASSERT_NE(note, nullptr);
            const int noteId = note->getID();
            Widget* ok = note->getWidgetByID(MB_BUTTON_OK);
            ASSERT_NE(ok, nullptr);
            const float x = on == On::BUTTON ? centreX(note, ok) : static_cast<float>(note->baseWidget().getX() + 20);
            const float y = on == On::BUTTON ? centreY(note, ok) : static_cast<float>(note->baseWidget().getY() + 40);

            // A dialog over the whole screen, its button (numbered 1, as the game's widgets are)
            // and a check box under the note.
            Panel* dialog = makePanel("dialog", 0, 0, 800, 600);
            ASSERT_NE(dialog, nullptr);
            WidgetButton* quit = makeButton(dialog, "saveAndQuit", 1, 0, 0, 800, 300);
            ASSERT_NE(quit, nullptr);
            WidgetCheckBox* letterbox = dialog->createCheckBox("letterbox", 2);
            ASSERT_NE(letterbox, nullptr);
            letterbox->setSize(800, 300);
            letterbox->setPosition(absolute(0), absolute(300));
            int fired = 0;
            quit->setOnAction([&fired](Widget&) { ++fired; });
            letterbox->setOnToggled([&fired](Widget&) { ++fired; });
            if (kind == Dialog::MODAL) {
                dialog->setPanelType(PT_MODAL, 0);
                dialog->baseWidget().hide();
                dialog->baseWidget().show();
            } else {
                ASSERT_EQ(gui().setPanelFocus(dialog->getID()), 0);
            }
            driver->runFrames(GuiDriver::FRAME_RATE / 2);  // the note faded in
            ASSERT_EQ(gui().getPanelFocus(), dialog->getID());
            driver->kitEvents.clear();

            driver->click(x, y);
            EXPECT_EQ(fired, 0) << "the dialog under the note fired";
            EXPECT_FALSE(letterbox->isChecked());
            expectNoWidgetEvent(driver->kitEvents);
            EXPECT_EQ(gui().getPanel(noteId), nullptr) << "the note stayed";
            EXPECT_EQ(gui().getPanelFocus(), dialog->getID()) << "the dialog lost the front";

            driver->click(x, y);
            EXPECT_EQ(fired, 1) << "the next press missed the dialog";
            closeAll();
        }
}

}  // namespace
