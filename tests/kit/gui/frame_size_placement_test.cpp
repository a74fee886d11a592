// A panel's widgets stand where their anchors put them against the size the panel is shown at,
// after every route that gives its frame a size: "Fit" (PSM_SCREEN) set by the game or stored
// with the panel and loaded from an archive, a window resize, fullscreen, a logical
// presentation, and a game's own setSize on a frame. A widget's place is compared with its
// anchor resolved here against the frame (a detached one against the screen).
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui_fixture.h"

using namespace Kestrova;

namespace {

struct Size {
    int width, height;
};

std::string text(const Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// A child of the menu as the game places it.
struct Child {
    int id;
    eWidgetType type;
    const char* name;
    int width, height;
    Position x, y;
    bool detached;
};

constexpr Position at(float value, uint32_t anchor) { return Position{value, anchor}; }

const Child CHILDREN[] = {
    {1, WT_BUTTON, "play", 120, 40, at(0, Position::CENTER), at(0, Position::CENTER), false},
    {2, WT_BUTTON, "quit", 100, 30, at(-15, Position::RIGHT), at(-15, Position::BOTTOM), false},
    {3, WT_BUTTON, "title", 200, 30, at(0, Position::CENTER), at(20, Position::TOP), false},
    {4, WT_BUTTON, "back", 100, 30, at(15, Position::LEFT), at(-15, Position::BOTTOM), false},
    {5, WT_SLIDER, "volume", 300, 15, at(30, Position::CENTER), at(80, Position::CENTER), false},
    // The game's own explicit places: one that fits every frame, and one that only the larger
    // frames hold, kept inside the smaller ones (the children are enclosed).
    {6, WT_BUTTON, "logo", 100, 30, at(40, Position::ABSOLUTE), at(60, Position::ABSOLUTE), false},
    {7, WT_BUTTON, "corner", 120, 40, at(1100, Position::ABSOLUTE), at(650, Position::ABSOLUTE), false},
    // A group drawn in the middle and a button placed inside it.
    {8, WT_FRAME, "group", 400, 200, at(0, Position::CENTER), at(0, Position::CENTER), false},
    {9, WT_BUTTON, "inGroup", 100, 30, at(0, Position::CENTER), at(50, Position::CENTER), false},
    // Placed against the screen, whatever the frame.
    {10, WT_BUTTON, "hint", 160, 30, at(-10, Position::RIGHT), at(10, Position::TOP), true},
};

// Where an anchored coordinate puts an enclosed element of `size` in `extent`, truncated toward
// zero and then kept inside.
int expectedAt(const Position& position, int size, int extent) {
    double at = position.value;
    if (position.anchor == Position::CENTER) at += (extent - size) / 2.0;
    if (position.anchor == Position::RIGHT || position.anchor == Position::BOTTOM) at += extent - size;
    return std::clamp(static_cast<int>(at), 0, std::max(extent - size, 0));
}

enum class Route {
    FIT_SET_BY_GAME,
    FIT_STORED_AND_LOADED,
    FIT_SET_BY_GAME_WINDOW_RESIZED,
    FIT_STORED_LOADED_WINDOW_RESIZED,
    FIT_FULLSCREEN,
    FIT_LOGICAL_PRESENTATION,
    MANUAL_FRAME_SET_SIZE,
    MANUAL_STORED_LOADED_FRAME_SET_SIZE,
};

const char* nameOf(Route route) {
    switch (route) {
        case Route::FIT_SET_BY_GAME: return "Fit set by the game";
        case Route::FIT_STORED_AND_LOADED: return "Fit stored, loaded";
        case Route::FIT_SET_BY_GAME_WINDOW_RESIZED: return "Fit set by the game, window resized";
        case Route::FIT_STORED_LOADED_WINDOW_RESIZED: return "Fit stored, loaded, window resized";
        case Route::FIT_FULLSCREEN: return "Fit, fullscreen";
        case Route::FIT_LOGICAL_PRESENTATION: return "Fit, logical presentation";
        case Route::MANUAL_FRAME_SET_SIZE: return "manual frame given a size by the game";
        case Route::MANUAL_STORED_LOADED_FRAME_SET_SIZE: return "manual stored, loaded, frame given a size";
    }
    return "?";
}
bool isStored(Route route) {
    return route == Route::FIT_STORED_AND_LOADED || route == Route::FIT_STORED_LOADED_WINDOW_RESIZED ||
           route == Route::MANUAL_STORED_LOADED_FRAME_SET_SIZE;
}
bool isFit(Route route) {
    return route != Route::MANUAL_FRAME_SET_SIZE && route != Route::MANUAL_STORED_LOADED_FRAME_SET_SIZE;
}
// Routes whose frame takes its size before the panel exists on this screen.
bool sizesScreenFirst(Route route) { return route == Route::FIT_SET_BY_GAME || route == Route::FIT_STORED_AND_LOADED; }

// The window every case starts from when its route changes the size afterwards.
constexpr Size FIRST_WINDOW{1024, 768};

class FrameSizePlacement : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The configuration's document takes its file's name, which must be a short one.
        folder = uniqueTempPath("files");
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        archivePath = folder + "/menus.kdc";
        configPath = folder + "/screen.xml";
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        GuiTest::TearDown();
    }

    // The game's screen as its options set it: a window of that size, or fullscreen with that
    // picture size, through its configuration.
    void configureScreen(const Size& size, bool fullscreen) {
        std::ofstream(configPath) << "<zov_config><general mtfriendly=\"0\"/><video><screen name=\"default\" mode=\""
                                  << (fullscreen ? 1 : 0) << "\" width=\"" << size.width << "\" height=\""
                                  << size.height << "\"/></video><audio/></zov_config>";
        ASSERT_EQ(Main::instance().configMgr().loadFromFile(configPath.c_str()), 0);
    }
    void windowOf(const Size& size) {
        if (driver->screen().getMode() != CSM_WINDOW) {
            configureScreen(size, false);
        } else {
            ASSERT_EQ(driver->screen().setSize(size.width, size.height), 0);
            ASSERT_TRUE(driver->screen().setLogicalPresentation(0, 0, SDL_LOGICAL_PRESENTATION_DISABLED));
        }
        ASSERT_EQ(driver->screen().getWidth(), size.width);
    }

    // The menu as the game (or the artist in EditorZov) makes it at its design size.
    Panel* makeMenu(const Size& design) {
        const int id = gui().create("menu", GUIMgr::KIND_PANEL);
        Panel* menu = gui().getPanel(id);
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        Widget& frame = menu->baseWidget();
        frame.setSize(design.width, design.height);
        frame.setPosition(at(0, Position::CENTER), at(0, Position::CENTER));
        frame.show();
        for (const Child& c : CHILDREN) {
            Widget* child = c.type == WT_SLIDER ? menu->createSlider(c.name, c.id, SA_HORIZONTAL)
                                                : menu->createWidgetByType(c.name, c.type, c.id);
            EXPECT_NE(child, nullptr) << c.name;
            if (!child) continue;
            if (c.detached) child->setFeatures(WF_DETACH, true);
            child->setSize(c.width, c.height);
            child->setPosition(c.x, c.y);
        }
        return menu;
    }

    // Stored as EditorZov stores it ("Fit" set just before the save), then gone from the GUI.
    void storeMenu(const Size& design, bool fit) {
        Panel* menu = makeMenu(design);
        ASSERT_NE(menu, nullptr);
        if (fit) {
            ASSERT_EQ(menu->setSizeMode(PSM_SCREEN), 0);
        }
        ASSERT_EQ(menu->save(archivePath.c_str()), 0);
        ASSERT_EQ(gui().close(menu->getID()), 0);
    }
    // Loaded and shown the way a game does.
    Panel* loadMenu() {
        const int id = gui().load(archivePath.c_str(), "menu");
        EXPECT_GT(id, 0);
        Panel* menu = gui().getPanel(id);
        if (menu) menu->baseWidget().show();
        return menu;
    }

    // Runs the route: the menu of that design ends on a frame of `shown` size.
    Panel* showMenu(Route route, const Size& design, const Size& shown) {
        if (isStored(route)) storeMenu(design, isFit(route));
        windowOf(sizesScreenFirst(route) ? shown : FIRST_WINDOW);
        Panel* menu = isStored(route) ? loadMenu() : makeMenu(design);
        if (!menu) return nullptr;
        if (isFit(route) && !isStored(route)) {
            EXPECT_EQ(menu->setSizeMode(PSM_SCREEN), 0);
        }
        switch (route) {
            case Route::FIT_SET_BY_GAME_WINDOW_RESIZED:
            case Route::FIT_STORED_LOADED_WINDOW_RESIZED: windowOf(shown); break;
            case Route::FIT_FULLSCREEN: configureScreen(shown, true); break;
            case Route::FIT_LOGICAL_PRESENTATION:
                EXPECT_TRUE(driver->screen().setLogicalPresentation(shown.width, shown.height,
                                                                    SDL_LOGICAL_PRESENTATION_LETTERBOX));
                break;
            case Route::MANUAL_FRAME_SET_SIZE:
            case Route::MANUAL_STORED_LOADED_FRAME_SET_SIZE:
                EXPECT_EQ(menu->baseWidget().setSize(shown.width, shown.height), 0);
                break;
            default: break;
        }
        return menu;
    }

    std::string folder, archivePath, configPath;
};

TEST_F(FrameSizePlacement, EveryAnchoredWidgetStandsAgainstTheSizeItsPanelIsShownAt) {
    const Size designs[] = {{1280, 720}, {1920, 1080}, {800, 600}};
    const Size screens[] = {{800, 600}, {1280, 720}, {1920, 1080}};
    const Route routes[] = {Route::FIT_SET_BY_GAME,
                            Route::FIT_STORED_AND_LOADED,
                            Route::FIT_SET_BY_GAME_WINDOW_RESIZED,
                            Route::FIT_STORED_LOADED_WINDOW_RESIZED,
                            Route::FIT_FULLSCREEN,
                            Route::FIT_LOGICAL_PRESENTATION,
                            Route::MANUAL_FRAME_SET_SIZE,
                            Route::MANUAL_STORED_LOADED_FRAME_SET_SIZE};
    for (const Route route : routes)
        for (const Size& design : designs)
            for (const Size& shown : screens) {
                SCOPED_TRACE(std::string(nameOf(route)) + ": made at " + text(design) + ", shown at " + text(shown));
                Panel* menu = showMenu(route, design, shown);
                ASSERT_NE(menu, nullptr);
                const Widget& frame = menu->baseWidget();
                ASSERT_EQ(frame.getWidth(), shown.width);
                ASSERT_EQ(frame.getHeight(), shown.height);
                // The screen's picture is the shown size on every fitted route.
                const Size screen = isFit(route) ? shown : FIRST_WINDOW;
                for (const Child& c : CHILDREN) {
                    SCOPED_TRACE(c.name);
                    const Widget* child = menu->getWidgetByID(c.id);
                    ASSERT_NE(child, nullptr);
                    const Size container = c.detached ? screen : shown;
                    EXPECT_EQ(child->getX(), expectedAt(c.x, c.width, container.width));
                    EXPECT_EQ(child->getY(), expectedAt(c.y, c.height, container.height));
                }
                const Widget* group = menu->getWidgetByID(8);
                const Widget* inGroup = menu->getWidgetByID(9);
                EXPECT_TRUE(inGroup->getX() >= group->getX() &&
                            inGroup->getX() + inGroup->getWidth() <= group->getX() + group->getWidth() &&
                            inGroup->getY() >= group->getY() &&
                            inGroup->getY() + inGroup->getHeight() <= group->getY() + group->getHeight())
                    << "the button left its group";

                ASSERT_EQ(gui().close(menu->getID()), 0);
            }
}

}  // namespace
