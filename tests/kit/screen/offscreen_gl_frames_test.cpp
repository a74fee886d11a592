// Screens of the offscreen video driver (headless tools and test runs) drawn through OpenGL: the
// driver's windows are EGL pixel buffers, whose swap EGL lets do nothing, yet what each frame
// draws is given back with the frame, whatever drew it, so a loop without a timer keeps its
// memory frame after frame.
#include <Kestrova/Config.h>
#include <Kestrova/Console.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Widget.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "../core/kit_fixture.h"

using namespace Kestrova;

namespace {

// How a screen's frames reach its window through OpenGL.
enum class Route { OpenGLRenderer, OpenGLESRenderer, SoftwareThroughGLFramebuffer };
// What draws in the loop.
enum class Drawing { ShownConsole, DialogLoadedShownAndClosed };

struct Case {
    Route route;
    Drawing drawing;
};

std::string nameOf(const Case& c) {
    const char* route = c.route == Route::OpenGLRenderer     ? "OpenGL"
                        : c.route == Route::OpenGLESRenderer ? "OpenGLES"
                                                             : "SoftwareThroughGL";
    return std::string(route) + (c.drawing == Drawing::ShownConsole ? "_ShownConsole" : "_Dialog");
}

void PrintTo(const Case& c, std::ostream* out) { *out << nameOf(c); }

constexpr size_t kMiB = 1024 * 1024;

// The bytes the heap holds, large blocks of their own included.
size_t heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

class OffscreenGLFrames : public KitTest, public testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        KitTest::TearDown();
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    }

    Main& kit() { return Main::instance(); }

    // Shows the kit's first screen on the route; false when this system has no GL driver.
    bool showOnRoute(Route route) {
        Screen& screen = *kit().configMgr().get(0);
        EXPECT_EQ(screen.setSize(800, 600), 0);
        if (route == Route::SoftwareThroughGLFramebuffer) {
            // The software renderer's pixels shown through an OpenGL texture, as SDL does
            // unless told otherwise.
            setenv("SDL_FRAMEBUFFER_ACCELERATION", "opengl", 1);
            EXPECT_EQ(screen.setDriver(CRD_SOFTWARE), 0);
        } else {
            EXPECT_EQ(screen.setDriver(route == Route::OpenGLRenderer ? CRD_OPENGL : CRD_OPENGLES2), 0);
        }
        return screen.show() == 0;
    }

    // Runs the loop, which keeps no pace (the timer is not started), until `frames` frames are
    // drawn.
    void drawFrames(int frames) {
        for (int drawn = 0; drawn < frames;) {
            SDL_Event event{};
            kit().update(&event);
            drawn += event.type == KIT_EVENT && event.user.code == KEC_FRAME_DRAWN;
        }
    }

    // A settings dialog of a game, with a picture behind its widgets, stored in an archive.
    std::string storeDialog() {
        GUIMgr& gui = kit().guiMgr();
        Panel& panel = *gui.getPanel(gui.create("Settings", GUIMgr::KIND_PANEL));
        panel.baseWidget().setSize(700, 500);
        panel.setTitle("Settings", Position{10}, Position{5});
        ImageMgr& images = kit().imageMgr();
        const int picture = images.create("settings_back");
        SDL_Surface* pixels = SDL_CreateSurface(700, 500, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(pixels, nullptr, 0xFF336699);
        EXPECT_EQ(images.get(picture)->assignSurface(pixels, 1), 0);
        EXPECT_EQ(panel.baseWidget().setBackgroundImage(picture, WS_NORMAL), 0);
        WidgetButton& ok = *panel.createButton("ok", 1);
        ok.setSize(80, 24);
        ok.setText("OK", Position{0.5f, Position::CENTER}, Position{0.5f, Position::CENTER});
        panel.createLabel("difficulty", 2)->setText("Difficulty", Position{0}, Position{0});
        panel.createComboBox("level", 3)->setPosition(Position{100}, Position{60});
        panel.createTextEdit("name", 4)->setPosition(Position{100}, Position{120});
        const std::string path = uniqueTempPath("dialog.kdc");
        EXPECT_EQ(panel.save(path.c_str()), 0);
        EXPECT_EQ(gui.close(panel.getID()), 0);
        return path;
    }

    // The most the heap held over `rounds` rounds of `round`, above what it held before them.
    static size_t growthOver(int rounds, const std::function<void()>& round) {
        const size_t before = heapInUse();
        size_t most = before;
        for (int done = 0; done < rounds; ++done) {
            round();
            most = std::max(most, heapInUse());
        }
        return most - before;
    }
};

}  // namespace

TEST_P(OffscreenGLFrames, WhatAFrameDrawsIsGivenBackWithTheFrame) {
    if (!showOnRoute(GetParam().route)) GTEST_SKIP() << "no GL driver here: " << SDL_GetError();
    std::function<void()> round;
    std::string dialog;
    if (GetParam().drawing == Drawing::ShownConsole) {
        Console* console = kit().guiMgr().getConsole(GUIMgr::DEFAULT_CONSOLE);
        ASSERT_NE(console, nullptr);
        for (int line = 0; line < 40; ++line) console->print("line %d of what the console shows\n", line);
        ASSERT_TRUE(console->baseWidget().show());
        round = [this] { drawFrames(5); };
    } else {
        dialog = storeDialog();
        round = [this, &dialog] {
            GUIMgr& gui = kit().guiMgr();
            const int id = gui.load(dialog.c_str(), "Settings");
            ASSERT_GT(id, 0);
            ASSERT_TRUE(gui.getPanel(id)->baseWidget().show());
            drawFrames(2);
            ASSERT_EQ(gui.close(id), 0);
            drawFrames(1);
        };
    }
    // The first rounds fill what the kit and the GL driver keep for good (fonts, shaders).
    growthOver(10, round);
    const size_t grown = growthOver(100, round);
    EXPECT_LT(grown, 16 * kMiB) << "the heap grew by " << grown / kMiB << " MiB over 100 rounds";
    if (!dialog.empty()) std::remove(dialog.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    RoutesAndDrawings, OffscreenGLFrames,
    testing::Values(Case{Route::OpenGLRenderer, Drawing::ShownConsole},
                    Case{Route::OpenGLRenderer, Drawing::DialogLoadedShownAndClosed},
                    Case{Route::OpenGLESRenderer, Drawing::ShownConsole},
                    Case{Route::OpenGLESRenderer, Drawing::DialogLoadedShownAndClosed},
                    Case{Route::SoftwareThroughGLFramebuffer, Drawing::ShownConsole},
                    Case{Route::SoftwareThroughGLFramebuffer, Drawing::DialogLoadedShownAndClosed}),
    [](const testing::TestParamInfo<Case>& info) { return nameOf(info.param); });
