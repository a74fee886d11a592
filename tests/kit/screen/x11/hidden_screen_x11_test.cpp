// A hidden screen on a real X server with the GL renderer, whose driver keeps what it is handed
// to draw until the window's buffers are swapped: a frame drawn there is given back with the
// frame, whatever drew it, and the screen shown again shows what is drawn from then on.
#include <Kestrova/Config.h>
#include <Kestrova/Console.h>
#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Widget.h>
#include <SDL3/SDL.h>
#include <dlfcn.h>
#include <malloc.h>

#include <array>

#include "kit_on_x11.h"

using namespace Kestrova;

namespace {

// What is left drawing on a screen shown once and hidden again.
enum class HiddenDrawing { ShownConsole, RenderCallback };

class HiddenGLScreen : public KitOnX11, public testing::WithParamInterface<HiddenDrawing> {
protected:
    // Runs the loop, which keeps no pace (the timer has no rates), over `frames` drawn frames;
    // the heap in use then.
    static size_t heapAfterFrames(int frames) {
        for (int drawn = 0; drawn < frames;) {
            SDL_Event event{};
            Main::instance().update(&event);
            drawn += event.type == KIT_EVENT && event.user.code == KEC_FRAME_DRAWN;
        }
        return mallinfo2().uordblks;
    }
};

}  // namespace

TEST_P(HiddenGLScreen, WhatAFrameDrawsThereIsGivenBackWithTheFrame) {
    void* glx = dlopen("libGLX.so.0", RTLD_LAZY);
    if (!glx) GTEST_SKIP() << "no GL driver on this system";
    dlclose(glx);
    Main& kit = Main::instance();
    ASSERT_EQ(screen->setDriver(CRD_OPENGL), 0);
    ASSERT_EQ(screen->show(), 0) << SDL_GetError();
    ASSERT_EQ(screen->getDriverInUse(), CRD_OPENGL);
    ASSERT_TRUE(screen->hide());

    if (GetParam() == HiddenDrawing::ShownConsole) {
        // The default console stands on this screen, the kit's first.
        Console* console = kit.guiMgr().getConsole(GUIMgr::DEFAULT_CONSOLE);
        ASSERT_NE(console, nullptr);
        for (int line = 0; line < 40; ++line) console->print("line %d of what the console shows\n", line);
        ASSERT_TRUE(console->baseWidget().show());
    } else {
        screen->setRenderCallback([&kit](int) {
            for (int row = 0; row < 60; ++row)
                kit.gfx().rectFilled(0, row * 10.0f, 700, row * 10.0f + 8, 0x4060A0C0u, 0);
            return 0;
        });
    }
    const size_t settled = heapAfterFrames(50);
    const size_t later = heapAfterFrames(400);
    EXPECT_LT(later, settled + 1024 * 1024) << "grew by " << later - settled << " bytes";

    // Shown again, the screen shows what its frames draw from then on.
    SDL_Surface* drawn = nullptr;
    screen->setRenderCallback([this, &drawn](int) {
        if (!drawn && screen->clear(30, 60, 90, 255)) drawn = screen->getSnapshot();
        return 0;
    });
    ASSERT_EQ(screen->show(), 0);
    heapAfterFrames(1);
    ASSERT_NE(drawn, nullptr) << SDL_GetError();
    Uint8 r = 0, g = 0, b = 0, a = 0;
    EXPECT_TRUE(SDL_ReadSurfacePixel(drawn, drawn->w - 1, drawn->h - 1, &r, &g, &b, &a));
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{30, 60, 90}));
    SDL_DestroySurface(drawn);
}

INSTANTIATE_TEST_SUITE_P(Drawings, HiddenGLScreen,
                         testing::Values(HiddenDrawing::ShownConsole, HiddenDrawing::RenderCallback),
                         [](const testing::TestParamInfo<HiddenDrawing>& info) {
                             return info.param == HiddenDrawing::ShownConsole ? "ShownConsole" : "RenderCallback";
                         });
