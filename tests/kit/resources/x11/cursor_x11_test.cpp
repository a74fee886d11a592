// Cursors on a real X server: a private Xvfb per test program, SDL's X11 video driver, and
// the X server's own view of the pointer's image and hot spot (XFixes).
#include <Kestrova/Config.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/Image.h>
#include <Kestrova/Timer.h>
#include <dlfcn.h>

#include "../../core/kit_fixture.h"
#include "../resource_test_support.h"
#include "kit_on_x11.h"

#include <chrono>
#include <cmath>
#include <thread>

using namespace Kestrova;

namespace {

// The start of libXfixes' XFixesCursorImage; the X headers' macros would clash with the
// test framework's names.
struct XFixesCursorImage {
    short x, y;
    unsigned short width, height;
    unsigned short xhot, yhot;
};
struct Display;

// The pointer's image as the X server shows it, through libXfixes loaded at run time.
class PointerImage {
public:
    explicit PointerImage(const std::string& display) {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xfixes = dlopen("libXfixes.so.3", RTLD_NOW);
        if (!x11 || !xfixes) return;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(x11, "XCloseDisplay"));
        freeData = reinterpret_cast<decltype(freeData)>(dlsym(x11, "XFree"));
        cursorImage = reinterpret_cast<decltype(cursorImage)>(dlsym(xfixes, "XFixesGetCursorImage"));
        if (openDisplay && closeDisplay && freeData && cursorImage) connection = openDisplay(display.c_str());
    }
    ~PointerImage() {
        if (connection) closeDisplay(connection);
        if (xfixes) dlclose(xfixes);
        if (x11) dlclose(x11);
    }
    bool available() const { return connection != nullptr; }

    // The hot spot and size of the pointer's current image.
    bool read(int& hotX, int& hotY, int& width, int& height) {
        XFixesCursorImage* image = cursorImage(connection);
        if (!image) return false;
        hotX = image->xhot;
        hotY = image->yhot;
        width = image->width;
        height = image->height;
        freeData(image);
        return true;
    }

private:
    void* x11 = nullptr;
    void* xfixes = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    int (*freeData)(void*) = nullptr;
    XFixesCursorImage* (*cursorImage)(Display*) = nullptr;
    Display* connection = nullptr;
};

class CursorOnX11 : public KitOnX11 {
protected:
    void SetUp() override {
        KitOnX11::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(screen->setSize(1280, 720), 0);
        ASSERT_EQ(screen->show(), 0) << SDL_GetError();
    }

    CursorMgr& cursors() { return Main::instance().cursorMgr(); }

    // Warps the pointer into the screen and runs the update loop until the mouse has arrived.
    bool moveTo(float x, float y) {
        cursors().setPosition(x, y, screen->getID());
        // The X server may be slow to report the warp on a busy machine.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            SDL_Event event{};
            while (Main::instance().update(&event) == 1) {
            }
            // Focus alone can come before the warp's motion: the pointer must be where it was sent.
            float windowX = -1, windowY = -1;
            SDL_GetMouseState(&windowX, &windowY);
            if (cursors().getFocus() == screen->getID() && cursors().update() == 0 && std::fabs(windowX - x) < 0.5f &&
                std::fabs(windowY - y) < 0.5f)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

}  // namespace

TEST_F(CursorOnX11, TheMouseIsReportedInTheScreensLogicalSize) {
    ASSERT_TRUE(moveTo(640, 360));
    EXPECT_EQ(cursors().getX(), 640.0f);
    EXPECT_EQ(cursors().getY(), 360.0f);

    ASSERT_TRUE(screen->setLogicalPresentation(640, 360, SDL_LOGICAL_PRESENTATION_LETTERBOX));
    ASSERT_TRUE(moveTo(640, 360));
    EXPECT_EQ(cursors().getX(), 320.0f);
    EXPECT_EQ(cursors().getY(), 180.0f);
    ASSERT_TRUE(moveTo(128, 72));
    EXPECT_EQ(cursors().getX(), 64.0f);
    EXPECT_EQ(cursors().getY(), 36.0f);

    // 320x240 in 1280x720 is drawn three times its size between bars 160 pixels wide.
    ASSERT_TRUE(screen->setLogicalPresentation(320, 240, SDL_LOGICAL_PRESENTATION_LETTERBOX));
    ASSERT_TRUE(moveTo(190, 90));
    EXPECT_EQ(cursors().getX(), 10.0f);
    EXPECT_EQ(cursors().getY(), 30.0f);
}

TEST_F(CursorOnX11, TheSelectedCursorIsThePointersImageWithItsHotSpot) {
    PointerImage pointer(server->display());
    if (!pointer.available()) GTEST_SKIP() << "no XFixes";
    ASSERT_TRUE(moveTo(300, 300));

    resource_test::SurfacePtr arrow = resource_test::makeArgb(32, 32);
    resource_test::fill(arrow.get(), 0, 0, 32, 32, 0xFFFFFFFF);
    int imageId = Main::instance().imageMgr().loadFromSurface(arrow.get(), "arrow");
    int id = cursors().create("arrow");
    Cursor& cursor = *cursors().get(id);
    ASSERT_EQ(cursor.assignImage(imageId, 1), 0);
    // A hot spot set before the cursor is built is only stored; selecting builds with it.
    ASSERT_TRUE(cursor.setHotSpot(Position{0.0f, Position::CENTER}, Position{0.0f, Position::CENTER}));
    ASSERT_EQ(cursors().select(id), 0);

    struct Case {
        Position x, y;
        int hotX, hotY;
    } cases[] = {
        {{0.0f, Position::CENTER}, {0.0f, Position::CENTER}, 16, 16},
        {{0.0f, Cursor::HOTSPOT_FAR_EDGE}, {0.0f, Cursor::HOTSPOT_FAR_EDGE}, 31, 31},
        {{40.0f}, {40.0f}, 31, 31},
        {{3.0f}, {0.0f, Position::CENTER}, 3, 16},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(cursor.setHotSpot(c.x, c.y));  // rebuilds the built, selected cursor
        ASSERT_TRUE(moveTo(300, 300));
        int hotX = -1, hotY = -1, width = 0, height = 0;
        ASSERT_TRUE(pointer.read(hotX, hotY, width, height));
        EXPECT_EQ(width, 32);
        EXPECT_EQ(hotX, c.hotX);
        EXPECT_EQ(hotY, c.hotY);
    }

    // System cursors are made by SDL on first selection.
    ASSERT_EQ(cursors().select(3), 0);
    EXPECT_EQ(cursors().getSelectedCursor(), 0x12000003);
    EXPECT_EQ(cursors().get(3 | 0x12000000)->getName(), "System-Crosshair");
    EXPECT_TRUE(cursors().hide());
    EXPECT_EQ(cursors().status(), GS_HIDDEN);
    EXPECT_TRUE(cursors().show());
    EXPECT_EQ(cursors().status(), GS_SHOWN);
}
