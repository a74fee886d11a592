// The GUI on a real X server: a private Xvfb per test program and SDL's X11 video driver, where
// a window takes its new size only when the server says so, and keys come from the server's
// keyboard (xdotool) rather than from events the program pushes itself.
#include <Kestrova/Config.h>
#include <Kestrova/Console.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>
#include <Kestrova/Widget.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include "../../core/kit_fixture.h"
#include "../drag_scales.h"
#include "boxes_the_game_shows.h"
#include "game_queue_checks.h"
#include "gui/console/console_pimpl.h"
#include "gui_driver.h"
#include "kit_on_x11.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace Kestrova;

namespace {

Position anchored(uint32_t anchor) { return Position{0.0f, anchor}; }

// The X server's number for a screen's window, as xdotool names windows.
long long x11WindowOf(Screen& screen) {
    return static_cast<long long>(
        SDL_GetNumberProperty(SDL_GetWindowProperties(screen.getWindow()), SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
}

class GuiOnX11 : public KitOnX11 {
protected:
    void showScreen(int width, int height) {
        ASSERT_EQ(screen->setSize(width, height), 0);
        ASSERT_TRUE(screen->setPosition(0, 0));
        ASSERT_EQ(screen->show(), 0) << SDL_GetError();
    }

    GUIMgr& gui() { return Main::instance().guiMgr(); }

    // Runs the update loop until `done` holds; the X server may be slow on a busy machine. The
    // widgets' kit events the game receives meanwhile go into `gameEvents`, its key events into
    // `gameKeys`, its pointer button events into `gameButtons` and its typed text into `gameTexts`;
    // `onGameEvent`, when set, is the game's own handler of each.
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            SDL_Event event{};
            while (Main::instance().update(&event) == 1) {
                if (event.type == KIT_EVENT && event.user.code >= KEC_WIDGET_ACTION)
                    gameEvents.push_back({event.user.code,
                                          static_cast<int>(reinterpret_cast<intptr_t>(event.user.data1)),
                                          static_cast<int>(reinterpret_cast<intptr_t>(event.user.data2))});
                if (event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP) gameKeys.push_back(event.key);
                if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN || event.type == SDL_EVENT_MOUSE_BUTTON_UP)
                    gameButtons.push_back(event.button);
                if (event.type == SDL_EVENT_TEXT_INPUT) gameTexts.emplace_back(event.text.text ? event.text.text : "");
                if (onGameEvent) onGameEvent(event);
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    Panel* makeAnchoredPanel(const char* name, int width, int height, uint32_t anchorY) {
        const int id = gui().create(name, GUIMgr::KIND_PANEL);
        Panel* panel = gui().getPanel(id);
        EXPECT_NE(panel, nullptr) << name;
        if (!panel) return nullptr;
        EXPECT_EQ(panel->attachTo(screen->getID()), 0);
        Widget& frame = panel->baseWidget();
        frame.setSize(width, height);
        frame.setPosition(anchored(Position::CENTER), anchored(anchorY));
        frame.show();
        return panel;
    }

    // A shown panel as large as the screen, with one button over all of it.
    WidgetButton* makeScreenPanelButton(const char* panelName, const char* buttonName) {
        Panel* panel = gui().getPanel(gui().create(panelName, GUIMgr::KIND_PANEL));
        EXPECT_NE(panel, nullptr) << panelName;
        if (!panel) return nullptr;
        EXPECT_EQ(panel->attachTo(screen->getID()), 0);
        EXPECT_EQ(panel->setSizeMode(PSM_SCREEN), 0);
        panel->baseWidget().show();
        WidgetButton* button = panel->createButton(buttonName, 1);
        EXPECT_NE(button, nullptr) << buttonName;
        if (button) button->setSize(screen->getWidth(), screen->getHeight());
        return button;
    }

    // Moves the X server's pointer over the screen's window and waits until the kit saw it
    // there, and with it every input the server sent before.
    void movePointer(int x, int y) {
        const std::string move = "xdotool mousemove --window " + std::to_string(x11WindowOf(*screen)) + " " +
                                 std::to_string(x) + " " + std::to_string(y);
        ASSERT_EQ(std::system(move.c_str()), 0);
        CursorMgr& cursors = Main::instance().cursorMgr();
        ASSERT_TRUE(runUntil([&] { return cursors.getX() == float(x) && cursors.getY() == float(y); }));
    }

    std::vector<GuiDriver::KitEvent> gameEvents;

    // One xdotool command to the X server, such as "click 1" or "key Return".
    void xdotool(const std::string& command) { ASSERT_EQ(std::system(("xdotool " + command).c_str()), 0) << command; }

    // Gives the screen's window the X server's keyboard and waits until the kit saw it there.
    void giveKeyboardTo(Screen& target) {
        ASSERT_NO_FATAL_FAILURE(xdotool("windowfocus --sync " + std::to_string(x11WindowOf(target))));
        ASSERT_TRUE(runUntil([&] { return SDL_GetKeyboardFocus() == target.getWindow(); }));
    }

    // The screen shown, its window holding the keyboard, as a game's own window does once the
    // player clicked into it.
    void showScreenWithTheKeyboard(int width, int height) {
        ASSERT_NO_FATAL_FAILURE(showScreen(width, height));
        ASSERT_NO_FATAL_FAILURE(giveKeyboardTo(*screen));
    }

    // A click of the X server's mouse there, seen by the kit with everything before it.
    void clickAt(int x, int y) {
        movePointer(x, y);
        ASSERT_EQ(std::system("xdotool click 1"), 0);
        movePointer(x + 1, y + 1);
    }

    std::vector<SDL_KeyboardEvent> gameKeys;
    std::vector<SDL_MouseButtonEvent> gameButtons;
    std::vector<std::string> gameTexts;
    std::function<void(const SDL_Event&)> onGameEvent;

    Console* makeConsole() {
        Console* console = gui().getConsole(gui().create("con", GUIMgr::KIND_CONSOLE));
        EXPECT_NE(console, nullptr);
        if (!console) return nullptr;
        EXPECT_EQ(console->attachTo(screen->getID()), 0);
        console->baseWidget().show();
        return console;
    }
};

struct Corner {
    int x, y;
    bool operator==(const Corner&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Corner& corner) {
    return out << corner.x << "," << corner.y;
}

Corner cornerOf(const Widget& widget) { return {widget.getX(), widget.getY()}; }

}  // namespace

// A game's resolution option: the size it reads right after the window was given a new one
// is the window's, growing and shrinking, so the viewport it sets from that size covers the
// whole window in the very next frame. The size comes from the game, from the console, or
// from a stored configuration.
TEST_F(GuiOnX11, TheSizeReadRightAfterAResizeIsTheOneTheWindowHas) {
    showScreen(960, 540);
    SDL_Rect viewport{0, 0, screen->getWidth(), screen->getHeight()};
    screen->setRenderCallback([this, &viewport](int) {
        SDL_Renderer* renderer = screen->getRenderer();
        screen->clear(0, 0, 0, 255);
        SDL_SetRenderViewport(renderer, &viewport);
        SDL_SetRenderDrawColor(renderer, 0, 255, 0, 255);
        SDL_RenderFillRect(renderer, nullptr);
        // Snapshots read within the viewport.
        SDL_SetRenderViewport(renderer, nullptr);
        return 0;
    });
    const auto drawFrame = [] {
        for (int call = 0; call < 1000; ++call) {
            SDL_Event event{};
            Main::instance().update(&event);
            if (event.type == KIT_EVENT && event.user.code == KEC_FRAME_DRAWN) return true;
        }
        return false;
    };
    const std::string configDir = uniqueTempPath("config");
    ASSERT_TRUE(std::filesystem::create_directories(configDir));
    const std::string configFile = configDir + "/size.xml";
    const struct {
        const char* route;
        int width, height;
        std::function<int(int, int)> resize;
    } cases[] = {
        {"setSize", 1280, 720, [this](int w, int h) { return screen->setSize(w, h); }},
        {"console", 960, 540,
         [](int w, int h) {
             const std::string line = "screen size default " + std::to_string(w) + " " + std::to_string(h);
             return Main::instance().guiMgr().getConsole(GUIMgr::DEFAULT_CONSOLE)->executeCmd(line.c_str());
         }},
        {"configuration", 1024, 768,
         [&configFile](int w, int h) {
             std::ofstream(configFile) << "<zov_config><general mtfriendly=\"0\"/><video><screen name=\"default\" "
                                          "mode=\"0\" width=\""
                                       << w << "\" height=\"" << h << "\"/></video><audio/></zov_config>";
             return Main::instance().configMgr().loadFromFile(configFile.c_str());
         }},
        {"setSize", 800, 600, [this](int w, int h) { return screen->setSize(w, h); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_EQ(c.resize(c.width, c.height), 0);
        viewport = SDL_Rect{0, 0, screen->getWidth(), screen->getHeight()};
        EXPECT_EQ(viewport.w, c.width);
        EXPECT_EQ(viewport.h, c.height);
        int logicalWidth = 0, logicalHeight = 0;
        ASSERT_TRUE(screen->getLogicalPresentation(&logicalWidth, &logicalHeight, nullptr));
        EXPECT_EQ(logicalWidth, c.width);
        EXPECT_EQ(logicalHeight, c.height);

        ASSERT_TRUE(drawFrame());
        EXPECT_EQ(screen->getWidth(), c.width) << "after a pass";
        EXPECT_EQ(screen->getHeight(), c.height) << "after a pass";
        SDL_Surface* shot = screen->getSnapshot();
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->w, c.width);
        EXPECT_EQ(shot->h, c.height);
        SDL_DestroySurface(shot);
        const std::vector<uint32_t> pixels = framePixels(*screen);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF00FF00u), std::ptrdiff_t(pixels.size()))
            << "pixels outside the viewport";
    }
    std::filesystem::remove_all(configDir);
}

// A centred menu wider than both sizes and a bottom-centred HUD, and a console, each placed
// again once the window has really grown or shrunk.
TEST_F(GuiOnX11, WhatStandsOnTheScreenIsPlacedAgainWhenTheWindowTakesItsNewSize) {
    struct Case {
        int fromWidth, fromHeight, toWidth, toHeight;
        Corner hud, menu;
    };
    const Case cases[] = {
        {640, 480, 1024, 768, {0, 688}, {-88, 44}},
        {1280, 720, 800, 600, {-112, 520}, {-200, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " to " +
                     std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight));
        showScreen(c.fromWidth, c.fromHeight);
        Panel* hud = makeAnchoredPanel("hud", 1024, 80, Position::BOTTOM);
        Panel* menu = makeAnchoredPanel("menu", 1200, 680, Position::CENTER);
        Console* console = makeConsole();
        ASSERT_TRUE(hud && menu && console);
        const Widget& consoleFrame = console->baseWidget();

        ASSERT_EQ(screen->setSize(c.toWidth, c.toHeight), 0);
        const int consoleHeight = c.toHeight * 3 / 4;
        const Corner consoleCorner{0, (c.toHeight - consoleHeight) / 2};
        const bool placed = runUntil([&] {
            return cornerOf(hud->baseWidget()) == c.hud && cornerOf(menu->baseWidget()) == c.menu &&
                   consoleFrame.getWidth() == c.toWidth && consoleFrame.getHeight() == consoleHeight &&
                   cornerOf(consoleFrame) == consoleCorner;
        });
        EXPECT_TRUE(placed);
        EXPECT_EQ(screen->getWidth(), c.toWidth);
        EXPECT_EQ(screen->getHeight(), c.toHeight);
        EXPECT_EQ(cornerOf(hud->baseWidget()), c.hud);
        EXPECT_EQ(cornerOf(menu->baseWidget()), c.menu);
        EXPECT_EQ(consoleFrame.getWidth(), c.toWidth);
        EXPECT_EQ(consoleFrame.getHeight(), consoleHeight);
        EXPECT_EQ(cornerOf(consoleFrame), consoleCorner);

        Main::terminate();
        SetUp();
    }
}

// The first key typed into a console the mouse is over keeps its character, as every later
// one does, also right after a click on it: keys come from the X server's keyboard, which SDL
// turns into text only while text input was already on.
TEST_F(GuiOnX11, AConsoleKeepsEveryTypedCharacter) {
    showScreen(800, 600);
    Console* console = makeConsole();
    ASSERT_NE(console, nullptr);
    std::vector<std::string> words;  // the handler's arguments, the command's name first
    ASSERT_EQ(console->addCmdHandler("hello", "Says hello back",
                                     [&words](Kestrova::vector<Kestrova::string>* args, Console*) {
                                         words.assign(args->begin(), args->end());
                                         return 0;
                                     },
                                     Console::CompletionFunction{}),
              0);

    CursorMgr& cursors = Main::instance().cursorMgr();
    cursors.setPosition(400, 300, screen->getID());
    ASSERT_TRUE(runUntil([&] { return cursors.getX() == 400.0f && cursors.getY() == 300.0f; }));

    // The keyboard goes to another window and comes back, as when a user clicks into another
    // program and back: the focus events, which no console or field takes, come between the
    // mouse arriving over the console and the first key.
    Screen* other = Main::instance().configMgr().get(Main::instance().configMgr().create("other"));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->setSize(200, 200), 0);
    ASSERT_TRUE(other->setPosition(1000, 0));
    ASSERT_EQ(other->show(), 0) << SDL_GetError();
    ASSERT_NO_FATAL_FAILURE(giveKeyboardTo(*other));
    ASSERT_NO_FATAL_FAILURE(giveKeyboardTo(*screen));

    ASSERT_EQ(std::system("xdotool type --delay 30 'hello world' && xdotool key Return"), 0);
    EXPECT_TRUE(runUntil([&] { return !words.empty(); }));
    EXPECT_EQ(words, (std::vector<std::string>{"hello", "world"}));

    // A click on the console, then typing: the click leaves its frame pressed and released
    // under the pointer, and the first key after it keeps its character too.
    words.clear();
    ASSERT_EQ(std::system("xdotool click 1"), 0);
    ASSERT_TRUE(runUntil([&] { return console->baseWidget().getState() != WS_PRESSED; }));
    ASSERT_EQ(std::system("xdotool type --delay 30 'hello click' && xdotool key Return"), 0);
    EXPECT_TRUE(runUntil([&] { return !words.empty(); }));
    EXPECT_EQ(words, (std::vector<std::string>{"hello", "click"}));
}

// A player types a name into a field from the X server's keyboard, shows the console with the
// grave key, and types on: the key's character is in neither the field nor the console.
TEST_F(GuiOnX11, TheConsoleKeyTypesNothingIntoAField) {
    showScreen(800, 600);
    const int panelId = gui().create("name", GUIMgr::KIND_PANEL);
    Panel* panel = gui().getPanel(panelId);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->attachTo(screen->getID()), 0);
    // Below the console, which the key shows over the screen's middle.
    panel->baseWidget().setSize(800, 40);
    panel->baseWidget().setPosition(anchored(Position::LEFT), anchored(Position::BOTTOM));
    panel->baseWidget().show();
    WidgetTextEdit* field = panel->createTextEdit("player", 1);
    ASSERT_NE(field, nullptr);
    field->setSize(300, 24);
    ASSERT_TRUE(field->setText(""));
    field->setPosition(Position{10.0f, Position::ABSOLUTE}, Position{8.0f, Position::ABSOLUTE});
    const auto stored = [field] {
        Kestrova::string text;
        field->getText(text);
        return std::string(text.c_str(), text.size());
    };

    ASSERT_NO_FATAL_FAILURE(giveKeyboardTo(*screen));
    CursorMgr& cursors = Main::instance().cursorMgr();
    cursors.setPosition(100, 580, screen->getID());
    ASSERT_TRUE(runUntil([&] { return cursors.getX() == 100.0f && cursors.getY() == 580.0f; }));
    ASSERT_EQ(std::system("xdotool click 1"), 0);
    ASSERT_TRUE(runUntil([&] { return SDL_TextInputActive(screen->getWindow()); }));

    ASSERT_EQ(std::system("xdotool type --delay 30 Ada && xdotool key grave && xdotool type x"), 0);
    EXPECT_TRUE(runUntil([&] { return !stored().empty() && stored().back() == 'x'; }));
    EXPECT_EQ(stored(), "Adax");
    Console* console = gui().getConsole(GUIMgr::DEFAULT_CONSOLE);
    EXPECT_EQ(console->baseWidget().status(), GS_SHOWN);
}

// A game's Settings dialog with a difficulty box, over a HUD that covers the screen with a
// button, clicked with the X server's mouse: each pick lands on the item under the pointer, the
// HUD's button never acts, and the dialog stays in front.
TEST_F(GuiOnX11, AClickOnAnOpenListPicksTheItemOverThePanelBehind) {
    showScreen(800, 600);
    WidgetButton* fire = makeScreenPanelButton("hud", "fire");
    ASSERT_NE(fire, nullptr);
    int fired = 0;
    fire->setOnAction([&fired](Widget&) { ++fired; });

    Panel* settings = makeAnchoredPanel("settings", 400, 300, Position::CENTER);
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(gui().setPanelFocus(settings->getID()), 0);
    WidgetComboBox* difficulty = settings->createComboBox("difficulty", 1);
    ASSERT_NE(difficulty, nullptr);
    difficulty->setSize(200, 24);
    difficulty->setPosition(Position{40.0f, Position::ABSOLUTE}, Position{40.0f, Position::ABSOLUTE});
    for (const char* item : {"Easy", "Normal", "Hard"}) difficulty->addItem(item);
    std::vector<int> picked;
    difficulty->setOnSelectionChanged(
        [&picked](Widget& box) { picked.push_back(static_cast<WidgetComboBox&>(box).getSelectedIndex()); });

    const auto clickAt = [&](int x, int y) {
        movePointer(x, y);
        ASSERT_EQ(std::system("xdotool click 1"), 0);
    };
    const int boxX = settings->baseWidget().getX() + difficulty->getX();
    const int boxY = settings->baseWidget().getY() + difficulty->getY();
    Font* font = Main::instance().fontMgr().get(difficulty->getFont(-1));
    ASSERT_NE(font, nullptr);
    int top = 0;
    difficulty->getMargin(&top, nullptr, nullptr, nullptr);
    for (const int item : {2, 3, 1}) {
        SCOPED_TRACE("item " + std::to_string(item));
        clickAt(boxX + 20, boxY + 12);
        ASSERT_TRUE(runUntil([&] { return difficulty->isOpen(); }));
        const int rowY = boxY + difficulty->getHeight() + top + (item - 1) * font->getHeight() + font->getHeight() / 2;
        clickAt(boxX + 40, rowY);
        ASSERT_TRUE(runUntil([&] { return !difficulty->isOpen(); }));
        EXPECT_EQ(difficulty->getSelectedIndex(), item);
        ASSERT_FALSE(picked.empty());
        EXPECT_EQ(picked.back(), item);
        EXPECT_EQ(fired, 0) << "the HUD's button acted";
        EXPECT_EQ(gui().getPanelFocus(), settings->getID());
    }
}

// A game's title menu with a pause dialog in front, the console shown over both and a debug
// window beside, clicked, dragged and scrolled with the X server's mouse: the console and the
// window take every press, "Play" and "Quit" under them never act, and the dialog stays in
// front, while the dragged window follows the pointer.
TEST_F(GuiOnX11, TheConsoleAndADebugWindowTakeThePressesOverTheMenusUnderThem) {
    showScreen(800, 600);
    WidgetButton* play = makeScreenPanelButton("title", "play");
    ASSERT_NE(play, nullptr);
    Panel* pause = makeAnchoredPanel("pause", 300, 200, Position::CENTER);
    ASSERT_NE(pause, nullptr);
    ASSERT_EQ(gui().setPanelFocus(pause->getID()), 0);
    WidgetButton* quit = pause->createButton("quit", 1);
    ASSERT_NE(quit, nullptr);
    quit->setSize(300, 200);
    int acted = 0;
    for (WidgetButton* button : {play, quit}) button->setOnAction([&acted](Widget&) { ++acted; });

    Console* console = makeConsole();
    ASSERT_NE(console, nullptr);
    DebugWindow* window = gui().getDebugWindow(gui().create("stats", GUIMgr::KIND_DEBUGWINDOW));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->attachTo(screen->getID()), 0);
    window->baseWidget().setPosition(Position{20.0f, Position::ABSOLUTE}, Position{20.0f, Position::ABSOLUTE});
    window->baseWidget().show();
    // The window's top reaches above the console's top edge, over the title menu alone.
    ASSERT_TRUE(runUntil([&] { return console->baseWidget().getY() == 75; }));

    // The X server hands SDL its events in order: once a later move is seen, the clicks and
    // wheel turns before it were routed.
    const struct {
        const char* where;
        int x, y;
    } places[] = {
        {"console over the pause dialog", 400, 300},
        {"console over the title menu", 100, 450},
        {"debug window over the title menu", 60, 40},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        movePointer(place.x, place.y);
        ASSERT_EQ(std::system("xdotool click 1 click 5"), 0);  // a click, then the wheel one step down
        movePointer(place.x + 1, place.y + 1);
        EXPECT_EQ(acted, 0) << "a button under it acted";
        EXPECT_EQ(gui().getPanelFocus(), pause->getID()) << "the dialog lost the front";
    }

    // A drag of the debug window over the title menu and on into the console.
    movePointer(60, 40);
    ASSERT_EQ(std::system("xdotool mousedown 1"), 0);
    movePointer(160, 120);
    ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
    movePointer(170, 130);  // after the release the window stays
    EXPECT_EQ(window->baseWidget().getX(), 120);
    EXPECT_EQ(window->baseWidget().getY(), 100);
    EXPECT_EQ(acted, 0) << "a button under the dragged window acted";
    EXPECT_EQ(gui().getPanelFocus(), pause->getID()) << "the drag brought the title menu to the front";
}

// A game on a screen of its own (the default one never shown) whose HUD button, numbered 1 as
// the game's widgets are, covers the screen; the X server's mouse and keyboard drive it. A
// timed box's every button and its face take the box away, and the game receives nothing; a
// note shown before a pause menu (modal) or a settings dialog (modeless) brought forward over
// it takes the clicks on its button and its face; a question asked with the default screen
// stands on the game's screen and a key answers it.
TEST_F(GuiOnX11, ABoxAndANoteTakeThePressesOnThemAndAQuestionStandsWhereItIsSeen) {
    ConfigMgr& screens = Main::instance().configMgr();
    screen = screens.get(screens.create("game"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->setDriver(CRD_SOFTWARE), 0);
    showScreen(800, 600);
    WidgetButton* play = makeScreenPanelButton("hud", "play");
    ASSERT_NE(play, nullptr);
    int acted = 0;
    play->setOnAction([&acted](Widget&) { ++acted; });
    Tool& tool = Main::instance().tool();
    // The note in front, faded in; its id.
    const auto showNote = [&](eMsgBoxButton buttons) {
        Panel* note = showWaveNote(buttons);
        if (!note) return 0;
        const auto shown = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        EXPECT_TRUE(runUntil([&] { return std::chrono::steady_clock::now() > shown; }));
        return note->getID();
    };
    const auto buttonCentre = [&](int noteId, int button) {
        Panel* note = gui().getPanel(noteId);
        Widget* widget = note ? note->getWidgetByID(button) : nullptr;
        EXPECT_NE(widget, nullptr) << button;
        if (!widget) return Corner{0, 0};
        return Corner{note->baseWidget().getX() + widget->getX() + widget->getWidth() / 2,
                      note->baseWidget().getY() + widget->getY() + widget->getHeight() / 2};
    };
    const auto face = [&](int noteId) {
        Panel* note = gui().getPanel(noteId);
        return note ? Corner{note->baseWidget().getX() + 20, note->baseWidget().getY() + 40} : Corner{0, 0};
    };

    for (const eMsgBoxButton button : {MB_BUTTON_OK, MB_BUTTON_CANCEL, MB_BUTTON_YES, MB_BUTTON_NO, MB_BUTTON_NONE}) {
        SCOPED_TRACE(button == MB_BUTTON_NONE ? std::string("the box's face") : "button " + std::to_string(button));
        const int noteId = showNote(button == MB_BUTTON_NONE ? MB_BUTTON_OK : button);
        ASSERT_GT(noteId, 0);
        const Corner at = button == MB_BUTTON_NONE ? face(noteId) : buttonCentre(noteId, button);
        gameEvents.clear();
        clickAt(at.x, at.y);
        EXPECT_TRUE(runUntil([&] { return gui().getPanel(noteId) == nullptr; })) << "the box stayed";
        EXPECT_EQ(acted, 0) << "the HUD's button under the box acted";
        expectNoWidgetEvent(gameEvents);
    }

    for (const bool modal : {true, false})
        for (const bool onButton : {true, false}) {
            SCOPED_TRACE(std::string(modal ? "pause menu" : "settings dialog") + ", the note's " +
                         (onButton ? "button" : "face"));
            const int noteId = showNote(MB_BUTTON_OK);
            ASSERT_GT(noteId, 0);
            const Corner at = onButton ? buttonCentre(noteId, MB_BUTTON_OK) : face(noteId);
            Panel* dialog = gui().getPanel(gui().create("dialog", GUIMgr::KIND_PANEL));
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog->attachTo(screen->getID()), 0);
            dialog->baseWidget().setSize(500, 400);
            dialog->baseWidget().setPosition(anchored(Position::CENTER), anchored(Position::CENTER));
            WidgetButton* saveAndQuit = dialog->createButton("saveAndQuit", 1);
            ASSERT_NE(saveAndQuit, nullptr);
            saveAndQuit->setSize(500, 400);
            int quits = 0;
            saveAndQuit->setOnAction([&quits](Widget&) { ++quits; });
            if (modal) dialog->setPanelType(PT_MODAL, 0);
            dialog->baseWidget().show();
            if (!modal) {
                ASSERT_EQ(gui().setPanelFocus(dialog->getID()), 0);
            }
            ASSERT_EQ(gui().getPanelFocus(), dialog->getID());
            gameEvents.clear();

            clickAt(at.x, at.y);
            EXPECT_TRUE(runUntil([&] { return gui().getPanel(noteId) == nullptr; })) << "the note stayed";
            EXPECT_EQ(quits, 0) << "the dialog's button under the note acted";
            EXPECT_EQ(acted, 0);
            expectNoWidgetEvent(gameEvents);
            EXPECT_EQ(gui().getPanelFocus(), dialog->getID()) << "the dialog lost the front";
            ASSERT_EQ(gui().close(dialog->getID()), 0);
        }

    // The question: the keyboard on the game's window, a key sent once the box is up.
    ASSERT_NO_FATAL_FAILURE(giveKeyboardTo(*screen));
    int boxScreen = -2;
    std::thread key;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    screen->setRenderCallback([&](int) {
        Panel* box = gui().getPanel(gui().getPanelFocus());
        if (!key.joinable() && box && box->getPanelType() == PT_MODAL) {
            boxScreen = box->getScreen();
            key = std::thread([] { EXPECT_EQ(std::system("xdotool key n"), 0); });
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            SDL_Event quit{};
            quit.type = SDL_EVENT_QUIT;
            SDL_PushEvent(&quit);
        }
        return 0;
    });
    EXPECT_EQ(tool.messageBox("Leave", "Leave the run?", MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_QUESTION),
              MB_BUTTON_NO);
    if (key.joinable()) key.join();
    EXPECT_EQ(boxScreen, screen->getID());
    EXPECT_EQ(acted, 0);
}

// A game that walks while D is held, on the X server's keyboard: whatever takes the keyboard
// between D's press and its release (the console under the pointer, the console shown by its
// key, a chat field clicked, the console typed into after the field or a list was clicked), the
// game receives the release of every press it received and no other, and the keys typed after
// reach what holds the keyboard: the console, or the field or list it handed them back to.
TEST_F(GuiOnX11, AKeysPressAndReleaseGoToOneOwnerWhateverTakesTheKeyboardBetween) {
    enum class Taker {
        CONSOLE_UNDER_THE_POINTER,
        CONSOLE_BY_ITS_KEY,
        FIELD_CLICKED,
        CONSOLE_AFTER_FIELD,
        CONSOLE_AFTER_LIST
    };
    const struct {
        const char* what;
        Taker taker;
    } cases[] = {
        {"console under the pointer", Taker::CONSOLE_UNDER_THE_POINTER},
        {"console opened by its key", Taker::CONSOLE_BY_ITS_KEY},
        {"text field clicked", Taker::FIELD_CLICKED},
        {"console typed into after a field click", Taker::CONSOLE_AFTER_FIELD},
        {"console typed into after a list click", Taker::CONSOLE_AFTER_LIST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(showScreenWithTheKeyboard(800, 600));
        // A chat line along the bottom, below the console: a field and a list of players.
        Panel* chat = gui().getPanel(gui().create("chat", GUIMgr::KIND_PANEL));
        ASSERT_NE(chat, nullptr);
        ASSERT_EQ(chat->attachTo(screen->getID()), 0);
        chat->baseWidget().setSize(800, 60);
        chat->baseWidget().setPosition(Position{0.0f, Position::ABSOLUTE}, Position{540.0f, Position::ABSOLUTE});
        chat->baseWidget().show();
        WidgetTextEdit* field = chat->createTextEdit("say", 1);
        WidgetList* players = chat->createList("players", 2);
        ASSERT_TRUE(field && players);
        field->setSize(380, 50);
        field->setPosition(Position{5.0f, Position::ABSOLUTE}, Position{5.0f, Position::ABSOLUTE});
        ASSERT_TRUE(field->setText(""));
        players->setSize(380, 50);
        players->setPosition(Position{410.0f, Position::ABSOLUTE}, Position{5.0f, Position::ABSOLUTE});
        for (int row = 1; row <= 30; ++row) players->addItem(("player " + std::to_string(row)).c_str());
        Console* shell = gui().getConsole(GUIMgr::DEFAULT_CONSOLE);
        ASSERT_EQ(shell->attachTo(screen->getID()), 0);
        const auto shellLine = [shell] {
            const Kestrova::string& line = partOf<Console::PIMPL>(*shell).inputLine;
            return std::string(line.data(), line.size());
        };
        const auto fieldText = [field] {
            Kestrova::string text;
            field->getText(text);
            return std::string(text.c_str(), text.size());
        };
        const auto shown = [shell] { return shell->baseWidget().status() == GS_SHOWN; };

        int picked = 0;
        if (c.taker == Taker::CONSOLE_UNDER_THE_POINTER) shell->baseWidget().show();
        if (c.taker == Taker::CONSOLE_AFTER_FIELD) {
            movePointer(100, 570);
            xdotool("click 1");
            ASSERT_TRUE(runUntil([&] { return SDL_TextInputActive(screen->getWindow()); }));
        }
        if (c.taker == Taker::CONSOLE_AFTER_LIST) {
            movePointer(500, 565);
            xdotool("click 1");
            ASSERT_TRUE(runUntil([&] { return players->getSelectedIndex() > 0; }));
            picked = players->getSelectedIndex();
        }
        // Above the console, off every widget; each move waits for what the server sent before.
        movePointer(400, 30);
        gameKeys.clear();

        xdotool("keydown d");
        switch (c.taker) {
            case Taker::CONSOLE_UNDER_THE_POINTER: movePointer(400, 300); break;
            case Taker::CONSOLE_BY_ITS_KEY:
                movePointer(400, 300);
                xdotool("key grave");
                ASSERT_TRUE(runUntil(shown));
                break;
            case Taker::FIELD_CLICKED:
                movePointer(100, 570);
                xdotool("click 1");
                ASSERT_TRUE(runUntil([&] { return SDL_TextInputActive(screen->getWindow()); }));
                break;
            case Taker::CONSOLE_AFTER_FIELD:
            case Taker::CONSOLE_AFTER_LIST:
                movePointer(400, 300);
                xdotool("key grave");
                ASSERT_TRUE(runUntil(shown));
                xdotool("type x");
                EXPECT_TRUE(runUntil([&] { return shellLine().find('x') != std::string::npos; })) << shellLine();
                break;
        }
        xdotool("keyup d");
        movePointer(401, 301);
        const bool consoleCloses = c.taker == Taker::CONSOLE_AFTER_FIELD || c.taker == Taker::CONSOLE_AFTER_LIST;
        if (consoleCloses) {
            xdotool("key grave");
            ASSERT_TRUE(runUntil([&] { return !shown(); }));
        }
        // The X server repeats a held key: the repeats of a key a field took are the field's.
        const std::regex typedHi(c.taker == Taker::CONSOLE_AFTER_FIELD ? "d+hi" : ">?hi");
        if (c.taker == Taker::CONSOLE_AFTER_LIST) {
            xdotool("key Down Down");
            EXPECT_TRUE(runUntil([&] { return players->getSelectedIndex() == picked + 2; }));
        } else if (c.taker == Taker::CONSOLE_UNDER_THE_POINTER || c.taker == Taker::CONSOLE_BY_ITS_KEY) {
            xdotool("type hi");
            EXPECT_TRUE(runUntil([&] { return std::regex_match(shellLine(), typedHi); })) << shellLine();
        } else {
            xdotool("type hi");
            EXPECT_TRUE(runUntil([&] { return std::regex_match(fieldText(), typedHi); })) << fieldText();
        }
        movePointer(400, 300);

        bool gameSawD = false;
        for (const SDL_KeyboardEvent& key : gameKeys) {
            EXPECT_TRUE(key.key == SDLK_D || key.key == SDLK_GRAVE) << "the game received " << SDL_GetKeyName(key.key);
            gameSawD |= key.key == SDLK_D;
        }
        expectWholeKeyPairs(gameKeys);
        // A clicked list holds only the keys that move its selection: D is the game's.
        EXPECT_EQ(gameSawD, c.taker != Taker::CONSOLE_AFTER_FIELD) << "where the press of D went";

        Main::terminate();
        SetUp();
    }
}

// A game's name entry from the X server's keyboard and mouse: a modal panel with a field and
// an OK whose key is Return, hidden by the game once answered and shown again at the next game
// over. Whichever way the player left the field, what the player types into the panel shown
// again, at once or after moving the mouse, is the game's; a click on the field gives it the
// keyboard, and every key typed at once after the click reaches it with its character.
TEST_F(GuiOnX11, AFieldOfANameEntryShownAgainTakesTheKeysOnlyOnceClickedAndThenEveryOne) {
    enum Leave { RETURN, OK_CLICK, CLICK_ELSEWHERE };
    const struct {
        const char* route;
        Leave leave;
    } cases[] = {
        {"left by Return", RETURN},
        {"left by OK", OK_CLICK},
        {"left by a click elsewhere", CLICK_ELSEWHERE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        ASSERT_NO_FATAL_FAILURE(showScreenWithTheKeyboard(800, 600));
        Panel* entry = makeAnchoredPanel("entry", 400, 200, Position::CENTER);
        ASSERT_NE(entry, nullptr);
        entry->setPanelType(PT_MODAL, 0);
        WidgetTextEdit* field = entry->createTextEdit("name", 1);
        WidgetButton* ok = entry->createButton("ok", 7);
        ASSERT_TRUE(field && ok);
        field->setSize(300, 30);
        field->setPosition(Position{20.0f, Position::ABSOLUTE}, Position{20.0f, Position::ABSOLUTE});
        ok->setSize(80, 30);
        ok->setPosition(Position{20.0f, Position::ABSOLUTE}, Position{120.0f, Position::ABSOLUTE});
        ok->setKey(SDLK_RETURN);
        Widget& frame = entry->baseWidget();
        ok->setOnAction([&frame](Widget&) { frame.hide(); });
        const auto placeOf = [&frame](Widget& widget, int dx) {
            return std::pair<int, int>{frame.getX() + widget.getX() + dx, frame.getY() + widget.getY() + 15};
        };
        const auto fieldText = [field] {
            Kestrova::string text;
            field->getText(text);
            return std::string(text.c_str(), text.size());
        };
        // Right of the text, where a click puts the cursor at its end.
        const auto [fieldX, fieldY] = placeOf(*field, 280);
        const int awayX = frame.getX() + 350, awayY = frame.getY() + 180;

        ASSERT_TRUE(field->setText("Kit"));
        clickAt(fieldX, fieldY);
        ASSERT_TRUE(runUntil([&] { return SDL_TextInputActive(screen->getWindow()); }));
        if (c.leave == RETURN) xdotool("key Return");
        if (c.leave == OK_CLICK) clickAt(placeOf(*ok, 40).first, placeOf(*ok, 40).second);
        if (c.leave == CLICK_ELSEWHERE) {
            clickAt(awayX, awayY);
            frame.hide();
        }
        ASSERT_TRUE(runUntil([&] { return frame.status() == GS_HIDDEN; }));
        ASSERT_TRUE(field->setText("Kit"));
        frame.show();

        // Each move waits for what the server sent before it.
        const auto typedAtGame = [&](const char* when) {
            SCOPED_TRACE(when);
            gameKeys.clear();
            xdotool("type --delay 30 Zed");
            movePointer(awayX, awayY - 10);
            EXPECT_EQ(fieldText(), "Kit");
            // Shift (which xdotool holds for the capital) comes first.
            const bool zReachedGame = std::any_of(gameKeys.begin(), gameKeys.end(), [](const SDL_KeyboardEvent& key) {
                return key.type == SDL_EVENT_KEY_DOWN && key.key == SDLK_Z;
            });
            EXPECT_TRUE(zReachedGame);
        };
        typedAtGame("typed at once");
        movePointer(awayX - 20, awayY);
        typedAtGame("typed after a motion");
        clickAt(fieldX, fieldY);
        xdotool("type --delay 30 Zed");
        movePointer(awayX, awayY);
        EXPECT_EQ(fieldText(), "KitZed") << "clicked, then typed at once";

        Main::terminate();
        SetUp();
    }
}

// A password typed again into a masked field from the X server's mouse and keyboard, after one,
// two or three clicks or a click and a drag on its stars, replaces the one it showed.
TEST_F(GuiOnX11, APasswordTypedAfterEveryClickOrDragInAMaskedFieldReplacesTheOneShown) {
    const struct {
        const char* route;
        int clicks;
        bool drag;
    } cases[] = {
        {"one click", 1, false},
        {"two clicks", 2, false},
        {"three clicks", 3, false},
        {"a click, then a drag", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        ASSERT_NO_FATAL_FAILURE(showScreenWithTheKeyboard(800, 600));
        Panel* lock = makeAnchoredPanel("lock", 400, 100, Position::CENTER);
        ASSERT_NE(lock, nullptr);
        WidgetTextEdit* field = lock->createTextEdit("key", 1);
        ASSERT_NE(field, nullptr);
        field->setSize(300, 30);
        field->setPosition(Position{20.0f, Position::ABSOLUTE}, Position{20.0f, Position::ABSOLUTE});
        ASSERT_EQ(field->setMasked(true), 0);
        ASSERT_TRUE(field->setText("pw123"));
        const int left = lock->baseWidget().getX() + field->getX();
        const int y = lock->baseWidget().getY() + field->getY() + 15;

        // Right of the stars, where a click in a plain field puts the cursor at the end.
        movePointer(left + 280, y);
        xdotool("click --repeat " + std::to_string(c.clicks) + " --delay 80 1");
        if (c.drag) {
            // Into the stars: a drag there selects only the last characters of a plain text.
            xdotool("mousedown 1");
            movePointer(left + 20, y);
            xdotool("mouseup 1");
        }
        movePointer(left + 282, y + 2);
        ASSERT_TRUE(SDL_TextInputActive(screen->getWindow()));
        xdotool("type --delay 30 pw123");
        movePointer(left + 280, y);
        Kestrova::string text;
        field->getText(text);
        EXPECT_EQ(std::string(text.c_str(), text.size()), "pw123");

        Main::terminate();
        SetUp();
    }
}

// A drag with the X server's mouse in a logical presentation, where each window pixel the
// pointer moves is a fraction of a picture pixel: a debug window and a widget with the drag
// feature end under the point where they were grabbed at every scale, however slowly the
// pointer moved.
TEST_F(GuiOnX11, ADraggedThingStaysUnderItsGrabAtEveryScale) {
    for (const bool debugWindow : {true, false})
        for (const DragScale& scale : kDragScales)
            for (const DragSpeed& speed : kDragSpeeds) {
                SCOPED_TRACE(std::string(debugWindow ? "debug window" : "widget with the drag feature") + " at x" +
                             scale.scale + ", " + speed.speed);
                showScreen(scale.windowWidth, scale.windowHeight);
                ASSERT_TRUE(screen->setLogicalPresentation(scale.logicalWidth, scale.logicalHeight,
                                                           SDL_LOGICAL_PRESENTATION_LETTERBOX));
                const float factor = float(scale.windowWidth) / float(scale.logicalWidth);
                Widget* dragged = nullptr;
                if (debugWindow) {
                    DebugWindow* window = gui().getDebugWindow(gui().create("stats", GUIMgr::KIND_DEBUGWINDOW));
                    ASSERT_NE(window, nullptr);
                    ASSERT_EQ(window->attachTo(screen->getID()), 0);
                    dragged = &window->baseWidget();
                } else {
                    Panel* board = gui().getPanel(gui().create("board", GUIMgr::KIND_PANEL));
                    ASSERT_NE(board, nullptr);
                    ASSERT_EQ(board->attachTo(screen->getID()), 0);
                    board->baseWidget().setSize(scale.logicalWidth, scale.logicalHeight);
                    board->baseWidget().setPosition(Position{0.0f, Position::ABSOLUTE},
                                                    Position{0.0f, Position::ABSOLUTE});
                    board->baseWidget().show();
                    dragged = board->createButton("token", 1);
                    ASSERT_NE(dragged, nullptr);
                    dragged->setSize(40, 30);
                    dragged->setFeatures(WF_DRAGDROP, true);
                }
                dragged->setPosition(Position{40.0f, Position::ABSOLUTE}, Position{40.0f, Position::ABSOLUTE});
                dragged->show();
                CursorMgr& cursors = Main::instance().cursorMgr();
                const auto pointTo = [&](int x, int y) {
                    const std::string move = "xdotool mousemove --window " + std::to_string(x11WindowOf(*screen)) +
                                             " " + std::to_string(x) + " " + std::to_string(y);
                    ASSERT_EQ(std::system(move.c_str()), 0);
                    ASSERT_TRUE(runUntil([&] {
                        return std::abs(cursors.getX() - float(x) / factor) < 0.01f &&
                               std::abs(cursors.getY() - float(y) / factor) < 0.01f;
                    }));
                };
                // The grab, in window pixels, 6 and 5 picture pixels into the corner.
                const int grabX = int(46.0f * factor), grabY = int(45.0f * factor);
                const float offsetX = float(grabX) / factor - 40.0f, offsetY = float(grabY) / factor - 40.0f;
                pointTo(grabX, grabY);
                ASSERT_EQ(std::system("xdotool mousedown 1"), 0);
                std::string moves = "xdotool";
                for (int move = 1; move <= speed.moves; ++move)
                    moves += " mousemove --window " + std::to_string(x11WindowOf(*screen)) + " " +
                             std::to_string(grabX + move * speed.pixels) + " " +
                             std::to_string(grabY + move * speed.pixels);
                ASSERT_EQ(std::system(moves.c_str()), 0);
                const int endX = grabX + speed.moves * speed.pixels, endY = grabY + speed.moves * speed.pixels;
                pointTo(endX, endY);
                ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
                pointTo(endX + 1, endY + 1);  // after the release the thing stays
                EXPECT_LT(std::abs(float(dragged->getX()) + offsetX - float(endX) / factor), 1.0f)
                    << "the grab is at " << dragged->getX() << " + " << offsetX << ", the pointer at "
                    << float(endX) / factor;
                EXPECT_LT(std::abs(float(dragged->getY()) + offsetY - float(endY) / factor), 1.0f)
                    << "the grab is at " << dragged->getY() << " + " << offsetY << ", the pointer at "
                    << float(endY) / factor;
                Main::terminate();
                SetUp();
            }
}

namespace {

// What a modal box saw of the X server's keyboard while it was up, as SDL queued it: the test
// sends the next key only once the box has seen what came before.
struct KeysInTheBox {
    bool boxUp = false;
    std::vector<SDL_KeyboardEvent> keys;

    static bool SDLCALL note(void* self, SDL_Event* event) {
        auto& seen = *static_cast<KeysInTheBox*>(self);
        if (seen.boxUp && (event->type == SDL_EVENT_KEY_DOWN || event->type == SDL_EVENT_KEY_UP))
            seen.keys.push_back(event->key);
        return true;
    }
    long repeatsOf(SDL_Keycode key) const {
        return std::count_if(keys.begin(), keys.end(), [key](const SDL_KeyboardEvent& k) {
            return k.type == SDL_EVENT_KEY_DOWN && k.key == key && k.repeat;
        });
    }
    bool sawReleaseOf(SDL_Keycode key) const {
        return std::any_of(keys.begin(), keys.end(),
                           [key](const SDL_KeyboardEvent& k) { return k.type == SDL_EVENT_KEY_UP && k.key == key; });
    }
};

// The steps a player takes once a modal box stands in front and is drawn, each sent to the X
// server when the box saw what its condition asks; a box still up after 30 s is ended by a quit,
// so that a box nobody answers fails the test instead of hanging it.
struct BoxStep {
    std::function<bool()> ready;
    std::string xdotool;
};

void playWhenABoxIsUp(Screen& screen, KeysInTheBox& seen, std::vector<BoxStep> steps) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    screen.setRenderCallback([&seen, steps, giveUp, next = size_t{0}](int) mutable {
        GUIMgr& gui = Main::instance().guiMgr();
        Panel* front = gui.getPanel(gui.getPanelFocus());
        if (!front || front->getPanelType() != PT_MODAL) return 0;
        seen.boxUp = true;
        if (next < steps.size() && (!steps[next].ready || steps[next].ready())) {
            EXPECT_EQ(std::system(("xdotool " + steps[next].xdotool).c_str()), 0) << steps[next].xdotool;
            ++next;
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            SDL_Event quit{};
            quit.type = SDL_EVENT_QUIT;
            SDL_PushEvent(&quit);
        }
        return 0;
    });
}

}  // namespace

// A game's widgets numbered as a box numbers its buttons, each asking a box from its callback,
// on the X server's mouse and keyboard: the box waits for the key the player sends once it is
// drawn, whatever was queued before it came (the asking button's own action; button 4 let go of
// by its key D as the slider is pressed), and a key held since before it (Y typed into a field
// left by a click) presses none of its buttons however long the server repeats it. Nothing is
// lost or doubled across it: the game gets every release with its press, the asker's own kit
// event and the slider's press after the box, no key or text a field took (the Return that
// committed it included), and a slider let go of while the box is up lets go of the pointer.
TEST_F(GuiOnX11, ABoxAskedFromACallbackIsAnsweredOnlyByWhatThePlayerDoesToIt) {
    ASSERT_NO_FATAL_FAILURE(showScreenWithTheKeyboard(800, 600));
    Panel* game = gui().getPanel(gui().create("game", GUIMgr::KIND_PANEL));
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->attachTo(screen->getID()), 0);
    game->baseWidget().setSize(800, 120);
    game->baseWidget().setPosition(Position{0.0f, Position::ABSOLUTE}, Position{0.0f, Position::ABSOLUTE});
    game->baseWidget().show();
    const auto place = [](Widget* widget, int x, int y, int width) {
        widget->setSize(width, 30);
        widget->setPosition(Position{float(x), Position::ABSOLUTE}, Position{float(y), Position::ABSOLUTE});
    };
    const int buttonIds[] = {1, 2, 4, 8};
    for (int slot = 0; slot < 4; ++slot) {
        WidgetButton* button = game->createButton(("b" + std::to_string(buttonIds[slot])).c_str(), buttonIds[slot]);
        ASSERT_NE(button, nullptr);
        place(button, 10 + slot * 90, 10, 80);
    }
    game->getButton(4)->setKey(SDLK_D);
    WidgetSlider* volume = game->createSlider("volume", 16, SA_HORIZONTAL);
    WidgetTextEdit* name = game->createTextEdit("name", 32);
    ASSERT_TRUE(volume && name);
    place(volume, 400, 10, 300);
    volume->setRange(0, 100);
    place(name, 10, 60, 300);
    name->setMultiline(false);

    // The game's console command "quit" asks the box, typed into the console shown over the
    // middle of the screen, where the box stands.
    Console* console = makeConsole();
    ASSERT_NE(console, nullptr);
    console->baseWidget().hide();
    std::function<void()> consoleAsks;
    ASSERT_EQ(console->addCmdHandler(
                  "quit", "Quit the game",
                  [&consoleAsks](vector<string>*, Console*) {
                      consoleAsks();
                      return 0;
                  },
                  nullptr),
              0);

    KeysInTheBox seen;
    ASSERT_TRUE(SDL_AddEventWatch(KeysInTheBox::note, &seen));
    enum class Asker { BUTTON, SLIDER, SLIDER_LET_GO, FIELD, FIELD_RETURN, CONSOLE };
    const struct {
        const char* what;
        Asker asker;
        int id;
        eMsgBoxButton buttons;
        const char* answerKey;
        eMsgBoxButton answer;
    } rows[] = {
        {"button 1", Asker::BUTTON, 1, MB_BUTTON_OK | MB_BUTTON_CANCEL, "c", MB_BUTTON_CANCEL},
        {"button 2", Asker::BUTTON, 2, MB_BUTTON_OK | MB_BUTTON_CANCEL, "o", MB_BUTTON_OK},
        {"button 4", Asker::BUTTON, 4, MB_BUTTON_YES | MB_BUTTON_NO, "n", MB_BUTTON_NO},
        {"button 8", Asker::BUTTON, 8, MB_BUTTON_YES | MB_BUTTON_NO, "y", MB_BUTTON_YES},
        {"slider pressed as D lets go of button 4", Asker::SLIDER, 16, MB_BUTTON_YES | MB_BUTTON_NO, "n", MB_BUTTON_NO},
        {"slider pressed and let go of while the box is up", Asker::SLIDER_LET_GO, 16, MB_BUTTON_OK | MB_BUTTON_CANCEL,
         "c", MB_BUTTON_CANCEL},
        {"field left by a click with Y held", Asker::FIELD, 32, MB_BUTTON_YES | MB_BUTTON_NO, "n", MB_BUTTON_NO},
        {"field committed by Return", Asker::FIELD_RETURN, 32, MB_BUTTON_YES | MB_BUTTON_NO, "n", MB_BUTTON_NO},
        {"a console command, the pointer over the console", Asker::CONSOLE, 0, MB_BUTTON_YES | MB_BUTTON_NO, "n",
         MB_BUTTON_NO},
        // The box's No, its face standing in the middle of the screen, over the console.
        {"a console command, the box clicked over the console", Asker::CONSOLE, 0, MB_BUTTON_YES | MB_BUTTON_NO,
         nullptr, MB_BUTTON_NO},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(volume->setValue(0), 0);
        ASSERT_TRUE(name->setText(""));
        std::vector<eMsgBoxButton> answers;
        const auto ask = [&](int asker) {
            return [&, asker](Widget&) {
                if (asker == row.id && answers.empty())
                    answers.push_back(
                        Main::instance().tool().messageBox("Quit", "Quit the game?", row.buttons, MB_TYPE_QUESTION));
            };
        };
        for (const int id : buttonIds) game->getButton(id)->setOnAction(ask(id));
        volume->setOnValueChanged(ask(16));
        name->setOnValueCommitted(ask(32));
        consoleAsks = [&] {
            if (row.asker == Asker::CONSOLE && answers.empty())
                answers.push_back(
                    Main::instance().tool().messageBox("Quit", "Quit the game?", row.buttons, MB_TYPE_QUESTION));
        };
        seen = {};
        gameKeys.clear();
        gameButtons.clear();
        gameTexts.clear();
        gameEvents.clear();
        bool pressBeforeBox = false;
        const auto notePressBeforeBox = [&] {
            pressBeforeBox = std::any_of(gameButtons.begin(), gameButtons.end(), [](const SDL_MouseButtonEvent& b) {
                return b.type == SDL_EVENT_MOUSE_BUTTON_DOWN;
            });
            return true;
        };
        const std::string answer =
            row.answerKey ? std::string("key ") + row.answerKey
                          : "mousemove --window " + std::to_string(x11WindowOf(*screen)) + " 440 354 click 1";
        switch (row.asker) {
            case Asker::BUTTON: {
                playWhenABoxIsUp(*screen, seen, {{nullptr, answer}});
                const int slot = row.id == 8 ? 3 : row.id / 2;
                clickAt(10 + slot * 90 + 40, 25);
                break;
            }
            case Asker::SLIDER: {
                playWhenABoxIsUp(*screen, seen, {{nullptr, answer}});
                movePointer(690, 25);
                ASSERT_EQ(std::system("xdotool keydown d"), 0);
                ASSERT_TRUE(runUntil([&] { return !gameKeys.empty(); }));
                // Both in SDL's queue before the kit handles the first: the button's action is
                // queued behind the press that asks the box.
                ASSERT_EQ(std::system("xdotool keyup d mousedown 1"), 0);
                bool pressQueued = false;
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!pressQueued && std::chrono::steady_clock::now() < end) {
                    SDL_PumpEvents();
                    SDL_Event press;
                    pressQueued = SDL_PeepEvents(&press, 1, SDL_PEEKEVENT, SDL_EVENT_MOUSE_BUTTON_DOWN,
                                                 SDL_EVENT_MOUSE_BUTTON_DOWN) == 1;
                    if (!pressQueued) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                ASSERT_TRUE(pressQueued);
                ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
                ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
                movePointer(691, 26);
                break;
            }
            case Asker::SLIDER_LET_GO:
                playWhenABoxIsUp(*screen, seen, {{notePressBeforeBox, "mouseup 1"}, {nullptr, answer}});
                movePointer(690, 25);
                ASSERT_EQ(std::system("xdotool mousedown 1"), 0);
                break;
            case Asker::FIELD_RETURN:
                clickAt(100, 75);
                ASSERT_EQ(std::system("xdotool type --delay 30 Zed"), 0);
                ASSERT_TRUE(runUntil([&] {
                    Kestrova::string text;
                    name->getText(text);
                    return std::string(text.c_str()) == "Zed";
                }));
                playWhenABoxIsUp(*screen, seen, {{nullptr, answer}});
                ASSERT_EQ(std::system("xdotool key Return"), 0);
                break;
            case Asker::FIELD:
                clickAt(100, 75);
                ASSERT_EQ(std::system("xdotool type --delay 30 And && xdotool keydown y"), 0);
                ASSERT_TRUE(runUntil([&] {
                    Kestrova::string text;
                    name->getText(text);
                    return std::string(text.c_str()).rfind("Andyy", 0) == 0;  // the server repeats Y
                }));
                // Text input is still on at the first repeat, for the field that just gave up
                // the keyboard: the second is the first a button's key could take.
                playWhenABoxIsUp(*screen, seen,
                                 {{[&] { return seen.repeatsOf(SDLK_Y) >= 3; }, "keyup y"},
                                  {[&] { return seen.sawReleaseOf(SDLK_Y); }, answer}});
                clickAt(600, 100);
                break;
            case Asker::CONSOLE:
                console->baseWidget().show();
                movePointer(400, 300);
                playWhenABoxIsUp(*screen, seen, {{nullptr, answer}});
                ASSERT_EQ(std::system("xdotool type --delay 30 quit && xdotool key Return"), 0);
                break;
        }
        ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
        screen->setRenderCallback(nullptr);
        movePointer(600, 110);
        EXPECT_EQ(answers[0], row.answer);
        if (row.asker == Asker::SLIDER_LET_GO) {
            // The GUI acts on a press before the game is handed it: the press whose widget
            // asked the box reaches the game after the box.
            EXPECT_FALSE(pressBeforeBox) << "the game got the slider's press before the GUI acted on it";
            const int held = volume->getValue();
            movePointer(450, 25);
            EXPECT_EQ(volume->getValue(), held) << "the slider follows the pointer after the box";
        }
        // The asker's own kit event, queued just before its callback asked the box, reaches the
        // game after the box.
        const auto gameGot = [&](int code) {
            return std::count_if(gameEvents.begin(), gameEvents.end(),
                                 [&](const GuiDriver::KitEvent& event) {
                                     return event.code == code && event.widgetId == row.id;
                                 });
        };
        if (row.asker == Asker::BUTTON) {
            EXPECT_EQ(gameGot(KEC_WIDGET_ACTION), 1) << "the asking button's action";
        }
        if (row.asker == Asker::SLIDER || row.asker == Asker::SLIDER_LET_GO) {
            EXPECT_GE(gameGot(KEC_WIDGET_SLIDER), 1) << "the slider's move";
        }
        expectWholeKeyPairs(gameKeys);
        expectWholeButtonPairs(gameButtons);
        EXPECT_EQ(gameTexts, std::vector<std::string>{}) << "the game got the field's text";
        if (row.asker == Asker::CONSOLE) {
            // The console is as it was once the box is gone.
            EXPECT_EQ(console->baseWidget().status(), GS_SHOWN);
            EXPECT_EQ(std::string(partOf<Console::PIMPL>(*console).inputLine.c_str()), ">")
                << "the box's answer was typed into the console";
            console->baseWidget().hide();
        }
    }
    SDL_RemoveEventWatch(KeysInTheBox::note, &seen);
    EXPECT_EQ(gui().close(game->getID()), 0);
}

// What the game shows under the pointer from its own press handler, on the X server's mouse (a
// box asking "Build a tower here?" filling the game's dialog, a timed note, a context menu),
// comes after that press, which the GUI acted on first: neither the press nor its release
// answers it, takes it away or makes its button act.
TEST_F(GuiOnX11, WhatTheGameShowsFromItsOwnPressIsNotAnsweredByThatPress) {
    ASSERT_NO_FATAL_FAILURE(showScreenWithTheKeyboard(800, 600));
    using Shown = ShownFromThePress::Shown;
    constexpr int kX = ShownFromThePress::X, kY = ShownFromThePress::Y;
    ShownFromThePress game;
    ASSERT_TRUE(game.made());
    movePointer(600, 500);  // a menu the game showed before
    game.hideMenu();

    KeysInTheBox seen;
    for (const auto& row : ShownFromThePress::ROWS) {
        SCOPED_TRACE(row.what);
        movePointer(kX, kY);
        gameEvents.clear();
        bool pressHandled = false;
        // The player answers the box by Cancel, clicked once the press's release has come.
        playWhenABoxIsUp(*screen, seen,
                         {{nullptr, "mouseup 1"}, {nullptr, "mousemove --window " + std::to_string(x11WindowOf(*screen)) + " 500 315"},
                          {nullptr, "click 1"}});
        onGameEvent = [&](const SDL_Event& event) {
            if (event.type != SDL_EVENT_MOUSE_BUTTON_DOWN || pressHandled) return;
            pressHandled = true;
            game.show(row.shown);
        };
        ASSERT_EQ(std::system("xdotool mousedown 1"), 0);
        ASSERT_TRUE(runUntil([&] { return pressHandled; }));
        onGameEvent = nullptr;
        if (row.shown != Shown::BOX) {
            ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
            movePointer(kX + 1, kY + 1);
        }
        screen->setRenderCallback(nullptr);
        ASSERT_NO_FATAL_FAILURE(game.expectNotTakenByThePress(row.shown, gameEvents));
    }
    EXPECT_EQ(gui().close(game.dialog->getID()), 0);
    EXPECT_EQ(gui().close(game.menu->getID()), 0);
}

// A game walks while a key is held, on the X server's keyboard, which repeats a held key: a key
// held into a modal box past the repeat delay hands the game its release once the box is gone,
// let go of before the box's answer (D) or after it (W); a key pressed while the box is up (E)
// is the box's up to its release, also after the box. The game holds no key in the end, and
// receives no release of a press it did not receive.
TEST_F(GuiOnX11, AKeyHeldIntoABoxPastItsRepeatsEndsItsPairWithTheGame) {
    ASSERT_NO_FATAL_FAILURE(showScreenWithTheKeyboard(800, 600));
    movePointer(700, 550);  // clear of the box
    const auto gameSaw = [this](SDL_EventType type, SDL_Keycode key, bool repeat) {
        return std::any_of(gameKeys.begin(), gameKeys.end(), [=](const SDL_KeyboardEvent& k) {
            return k.type == type && k.key == key && k.repeat == repeat;
        });
    };
    KeysInTheBox seen;
    ASSERT_TRUE(SDL_AddEventWatch(KeysInTheBox::note, &seen));
    const struct {
        const char* what;
        bool heldBefore;
    } rows[] = {
        {"W and D held into the box, D let go of before its answer, W after it", true},
        {"E pressed in the box, let go of after its answer", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        seen = {};
        gameKeys.clear();
        if (row.heldBefore) {
            // W repeats before D is pressed; the server then repeats D alone.
            ASSERT_EQ(std::system("xdotool keydown w"), 0);
            ASSERT_TRUE(runUntil([&] { return gameSaw(SDL_EVENT_KEY_DOWN, SDLK_W, true); }));
            ASSERT_EQ(std::system("xdotool keydown d"), 0);
            ASSERT_TRUE(runUntil([&] { return gameSaw(SDL_EVENT_KEY_DOWN, SDLK_D, false); }));
            playWhenABoxIsUp(*screen, seen,
                             {{[&] { return seen.repeatsOf(SDLK_D) >= 1; }, "keyup d"},
                              {[&] { return seen.sawReleaseOf(SDLK_D); }, "key o"}});
        } else {
            playWhenABoxIsUp(*screen, seen, {{nullptr, "keydown e"}, {[&] { return seen.repeatsOf(SDLK_E) >= 1; }, "key o"}});
        }
        EXPECT_EQ(Main::instance().tool().messageBox("Shop", "Buy a shield?", MB_BUTTON_OK, MB_TYPE_QUESTION),
                  MB_BUTTON_OK);
        screen->setRenderCallback(nullptr);
        ASSERT_EQ(std::system(row.heldBefore ? "xdotool keyup w" : "xdotool keyup e"), 0);
        movePointer(701, 551);  // the kit saw the release with it

        for (const SDL_KeyboardEvent& key : gameKeys)
            EXPECT_FALSE(key.key == SDLK_E || key.key == SDLK_O) << "the game received " << SDL_GetKeyName(key.key);
        expectWholeKeyPairs(gameKeys);
    }
    SDL_RemoveEventWatch(KeysInTheBox::note, &seen);
}
