// Panels and the console on a screen the game made, of another size than the default one:
// stored panels keep their size, anchored ones follow the screen when it is resized, and the
// console covers the screen and takes typing there. A letterboxed screen draws in its logical
// size, so that is what they stand on.
#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetSimple.h>

#include <cstdio>

#include "gui/console/console_pimpl.h"
#include "gui_driver.h"
#include "running_clock.h"

#include "../core/kit_fixture.h"

using namespace Kestrova;

namespace {

constexpr uint8_t kHudRed = 200, kMenuGreen = 180;

class GameScreenTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ConfigMgr& screens = Main::instance().configMgr();
        gameId = screens.create("game");
        ASSERT_GT(gameId, 0);
        game = screens.get(gameId);
        game->setDriver(CRD_SOFTWARE);
        ASSERT_EQ(game->setSize(1280, 720), 0);
        driver = std::make_unique<GuiDriver>(gameId);
    }
    void TearDown() override {
        driver.reset();
        KitTest::TearDown();
        if (!archivePath.empty()) std::remove(archivePath.c_str());
    }
    GUIMgr& gui() { return Main::instance().guiMgr(); }

    static Position at(float value, uint32_t anchor) { return Position{value, anchor}; }

    // A HUD bar against the bottom edge with a label against its right edge, and a centred
    // menu larger than the default screen, stored and loaded back: what a game ships.
    void storeAndLoadPanels() {
        archivePath = uniqueTempPath("panels") + ".kdc";
        const int archive = Main::instance().archiveMgr().create(archivePath.c_str(), 0);
        ASSERT_GT(archive, 0);
        {
            Panel* hud = gui().getPanel(gui().create("Hud", GUIMgr::KIND_PANEL));
            ASSERT_NE(hud, nullptr);
            hud->baseWidget().setSize(1024, 80);
            hud->baseWidget().setPosition(at(0, Position::LEFT), at(0, Position::BOTTOM));
            hud->baseWidget().setBackgroundColor(kHudRed, 0, 0, -1);
            WidgetLabel* score = hud->createLabel("Score", 1);
            ASSERT_NE(score, nullptr);
            score->setSize(100, 20);
            score->setPosition(at(-8, Position::RIGHT), at(30, Position::ABSOLUTE));
            Panel* menu = gui().getPanel(gui().create("Menu", GUIMgr::KIND_PANEL));
            ASSERT_NE(menu, nullptr);
            menu->baseWidget().setSize(1200, 680);
            menu->baseWidget().setPosition(at(0, Position::CENTER), at(0, Position::CENTER));
            menu->baseWidget().setBackgroundColor(0, kMenuGreen, 0, -1);
            ASSERT_EQ(hud->save(archive), 0);
            ASSERT_EQ(menu->save(archive), 0);
            ASSERT_EQ(gui().close(0), 0);
        }
        hud = gui().getPanel(gui().load(archive, "Hud"));
        menu = gui().getPanel(gui().load(archive, "Menu"));
        Main::instance().archiveMgr().close(archive);
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(menu, nullptr);
        for (Panel* panel : {menu, hud}) {
            ASSERT_EQ(panel->attachTo(gameId), 0);
            panel->baseWidget().show();
        }
    }

    // Whether the pixel has the panel's colour.
    bool isHud(int x, int y) {
        const SDL_Color c = driver->pixel(x, y);
        return c.r == kHudRed && c.g == 0 && c.b == 0;
    }
    bool isMenu(int x, int y) {
        const SDL_Color c = driver->pixel(x, y);
        return c.r == 0 && c.g == kMenuGreen && c.b == 0;
    }

    int gameId = 0;
    Screen* game = nullptr;
    std::unique_ptr<GuiDriver> driver;
    std::string archivePath;
    Panel* hud = nullptr;
    Panel* menu = nullptr;
};

TEST_F(GameScreenTest, StoredPanelsKeepTheirSizeAndFollowTheScreenWhenItIsResized) {
    storeAndLoadPanels();
    const struct {
        int width, height;
        int hudY;
        int menuX, menuY;
    } screens[] = {
        {1280, 720, 640, 40, 20},
        {1024, 768, 688, -88, 44},  // a menu larger than the screen stays centred, cut by its edges
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.width);
        ASSERT_EQ(game->setSize(s.width, s.height), 0);
        driver->runFrames(1);
        EXPECT_EQ(hud->baseWidget().getWidth(), 1024);
        EXPECT_EQ(hud->baseWidget().getHeight(), 80);
        EXPECT_EQ(hud->baseWidget().getX(), 0);
        EXPECT_EQ(hud->baseWidget().getY(), s.hudY);
        EXPECT_EQ(hud->getLabel(1)->getX(), 1024 - 100 - 8);
        EXPECT_EQ(menu->baseWidget().getWidth(), 1200);
        EXPECT_EQ(menu->baseWidget().getHeight(), 680);
        EXPECT_EQ(menu->baseWidget().getX(), s.menuX);
        EXPECT_EQ(menu->baseWidget().getY(), s.menuY);

        // The HUD, drawn over the menu, spans its 1024 pixels at the bottom of the screen.
        EXPECT_TRUE(isHud(2, s.height - 2));
        EXPECT_TRUE(isHud(1021, s.hudY + 2));
        EXPECT_FALSE(isHud(2, s.hudY - 2));
        const int menuRight = std::min(s.menuX + 1200, s.width) - 3;
        EXPECT_TRUE(isMenu(std::max(s.menuX, 0) + 2, s.menuY + 2));
        EXPECT_TRUE(isMenu(menuRight, s.menuY + 2));
        if (s.menuX > 0) {
            EXPECT_FALSE(isMenu(s.menuX - 2, s.menuY + 2));
        }
        if (s.menuX + 1200 < s.width) {
            EXPECT_FALSE(isMenu(s.menuX + 1202, s.menuY + 2));
        }
    }
}

TEST_F(GameScreenTest, APanelAttachedBeforeTheScreenIsSizedStandsByItsAnchors) {
    ConfigMgr& screens = Main::instance().configMgr();
    const int later = screens.create("later");
    ASSERT_GT(later, 0);
    Panel* corner = gui().getPanel(gui().create("Corner", GUIMgr::KIND_PANEL));
    ASSERT_NE(corner, nullptr);
    corner->baseWidget().setSize(120, 90);
    corner->baseWidget().setPosition(at(-10, Position::RIGHT), at(-10, Position::BOTTOM));
    ASSERT_EQ(corner->attachTo(later), 0);
    EXPECT_EQ(corner->baseWidget().getX(), 800 - 120 - 10) << "the screen's size until it is set";
    ASSERT_EQ(screens.get(later)->setSize(640, 480), 0);
    EXPECT_EQ(corner->baseWidget().getX(), 510);
    EXPECT_EQ(corner->baseWidget().getY(), 380);
}

TEST_F(GameScreenTest, TheConsoleCoversTheGamesScreenAndTakesTyping) {
    Console* console = gui().getConsole(GUIMgr::DEFAULT_CONSOLE);
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(console->attachTo(gameId), 0);
    Widget& frame = console->baseWidget();
    EXPECT_EQ(frame.getWidth(), 1280);
    EXPECT_EQ(frame.getHeight(), 540);
    // Centred on the screen's height, as the start-up console stands.
    EXPECT_EQ(frame.getX(), 0);
    EXPECT_EQ(frame.getY(), (720 - 540) / 2);
    frame.show();
    driver->runFrames(1);
    EXPECT_GT(driver->pixel(1275, 100).b, 100) << "the console's blue reaches the right of the screen";
    EXPECT_GT(driver->pixel(1275, 620).b, 100) << "and its bottom";
    EXPECT_EQ(driver->pixel(1275, 640).b, 0);

    driver->moveMouse(1000, 400);
    driver->typeText("help");
    driver->runFrames(1);
    const Console::PIMPL& part = partOf<Console::PIMPL>(*console);
    EXPECT_EQ(std::string(part.inputLine.c_str()), ">help");

    // A new screen size is followed.
    ASSERT_EQ(game->setSize(1024, 768), 0);
    EXPECT_EQ(frame.getWidth(), 1024);
    EXPECT_EQ(frame.getHeight(), 576);
}

// A 640 x 360 picture letterboxed in a 1280 x 720 window: the renderer draws in the logical
// size, so a centred panel, a corner one and the console are placed in it, and follow a change
// of the logical size.
TEST_F(GameScreenTest, OnALetterboxedScreenPanelsAndTheConsoleStandOnTheLogicalPicture) {
    ASSERT_TRUE(game->setLogicalPresentation(640, 360, SDL_LOGICAL_PRESENTATION_LETTERBOX));
    Panel* box = gui().getPanel(gui().create("Box", GUIMgr::KIND_PANEL));
    Panel* corner = gui().getPanel(gui().create("Corner", GUIMgr::KIND_PANEL));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(corner, nullptr);
    box->baseWidget().setSize(200, 100);
    box->baseWidget().setPosition(at(0, Position::CENTER), at(0, Position::CENTER));
    box->baseWidget().setBackgroundColor(0, kMenuGreen, 0, -1);
    corner->baseWidget().setSize(120, 90);
    corner->baseWidget().setPosition(at(-10, Position::RIGHT), at(-10, Position::BOTTOM));
    for (Panel* panel : {box, corner}) {
        ASSERT_EQ(panel->attachTo(gameId), 0);
        panel->baseWidget().show();
    }
    Console* console = gui().getConsole(GUIMgr::DEFAULT_CONSOLE);
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(console->attachTo(gameId), 0);
    Widget& frame = console->baseWidget();

    EXPECT_EQ(box->baseWidget().getX(), 220);
    EXPECT_EQ(box->baseWidget().getY(), 130);
    EXPECT_EQ(corner->baseWidget().getX(), 640 - 120 - 10);
    EXPECT_EQ(corner->baseWidget().getY(), 360 - 90 - 10);
    EXPECT_EQ(frame.getWidth(), 640);
    EXPECT_EQ(frame.getHeight(), 270);
    EXPECT_EQ(frame.getX(), 0);
    EXPECT_EQ(frame.getY(), (360 - 270) / 2);
    driver->runFrames(1);
    // Drawn twice the size, the centred panel covers the window's middle.
    EXPECT_TRUE(isMenu(640, 360));
    EXPECT_TRUE(isMenu(442, 262));
    EXPECT_FALSE(isMenu(436, 256));

    ASSERT_TRUE(game->setLogicalPresentation(320, 240, SDL_LOGICAL_PRESENTATION_LETTERBOX));
    EXPECT_EQ(box->baseWidget().getX(), 60);
    EXPECT_EQ(box->baseWidget().getY(), 70);
    EXPECT_EQ(corner->baseWidget().getX(), 320 - 120 - 10);
    EXPECT_EQ(frame.getWidth(), 320);
    EXPECT_EQ(frame.getHeight(), 180);

    // Without a logical presentation the window is the picture again.
    ASSERT_TRUE(game->setLogicalPresentation(0, 0, SDL_LOGICAL_PRESENTATION_DISABLED));
    EXPECT_EQ(box->baseWidget().getX(), 540);
    EXPECT_EQ(corner->baseWidget().getY(), 720 - 90 - 10);
    EXPECT_EQ(frame.getWidth(), 1280);
}

// Made fullscreen, an 800 x 600 screen draws its picture letterboxed in the display's size: the
// console stays on that picture, whatever size the window took.
TEST_F(GameScreenTest, AFullscreenScreenKeepsTheConsoleOnItsLetterboxedPicture) {
    ASSERT_EQ(game->setSize(800, 600), 0);
    Console* console = gui().getConsole(GUIMgr::DEFAULT_CONSOLE);
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(console->attachTo(gameId), 0);
    Widget& frame = console->baseWidget();
    frame.show();
    ASSERT_EQ(game->setMode(CSM_FULLSCREEN), 0);
    driver->runFrames(2);
    int width = 0, height = 0;
    game->getLogicalPresentation(&width, &height, nullptr);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    ASSERT_NE(game->getWidth(), 800) << "the display is the window's size";
    EXPECT_EQ(frame.getWidth(), 800);
    EXPECT_EQ(frame.getHeight(), 450);
    EXPECT_EQ(frame.getX(), 0);
    EXPECT_EQ(frame.getY(), (600 - 450) / 2);
}

// A game that made and shows its own screen asks a question with the header's default screen:
// the box stands on the game's screen, where a key or a click answers it. With no screen shown
// the call answers at once, and a quit waiting in the queue stays the game's.
TEST_F(GameScreenTest, AModalBoxOnTheDefaultScreenIsAskedWhereThePlayerSeesIt) {
    RunningClock running;
    constexpr int kGiveUp = 300;  // frames; then a quit ends a box nobody can answer
    enum class Answer { KEY, CLICK };
    for (const Answer answer : {Answer::KEY, Answer::CLICK}) {
        SCOPED_TRACE(answer == Answer::KEY ? "key" : "click");
        int frames = 0, boxScreen = -2;
        float x = 0, y = 0;
        driver->screen().setRenderCallback([&](int) {
            ++frames;
            Panel* box = gui().getPanel(gui().getPanelFocus());
            if (frames == 3 && box) {
                boxScreen = box->getScreen();
                if (Widget* no = box->getWidgetByID(MB_BUTTON_NO)) {
                    x = static_cast<float>(box->baseWidget().getX() + no->getX() + no->getWidth() / 2);
                    y = static_cast<float>(box->baseWidget().getY() + no->getY() + no->getHeight() / 2);
                }
                if (answer == Answer::KEY) {
                    driver->keyDown(SDLK_N);
                    driver->keyUp(SDLK_N);
                } else {
                    SDL_WarpMouseInWindow(game->getWindow(), x, y);
                }
            }
            if (answer == Answer::CLICK && frames == 8) driver->press(x, y);
            if (answer == Answer::CLICK && frames == 10) driver->release(x, y);
            if (frames == kGiveUp) {
                SDL_Event quit{};
                quit.type = SDL_EVENT_QUIT;
                SDL_PushEvent(&quit);
            }
            return 0;
        });
        EXPECT_EQ(Main::instance().tool().messageBox("Leave", "Leave the run?", MB_BUTTON_YES | MB_BUTTON_NO,
                                                     MB_TYPE_QUESTION),
                  MB_BUTTON_NO);
        EXPECT_EQ(boxScreen, gameId);
        EXPECT_LT(frames, kGiveUp);
        SDL_FlushEvent(SDL_EVENT_QUIT);
    }

    ASSERT_TRUE(game->hide());
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(
        Main::instance().tool().messageBox("Leave", "Leave the run?", MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_QUESTION),
        MB_BUTTON_NONE);
    EXPECT_TRUE(SDL_HasEvent(SDL_EVENT_QUIT)) << "the box took the game's quit";
    EXPECT_NE(logText().find("messageBox has no shown screen"), std::string::npos);
}

}  // namespace
