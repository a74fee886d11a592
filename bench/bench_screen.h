#pragma once
// The screen the drawing benchmarks run on: the kit's screen 0 on the offscreen video driver
// and the software renderer, shown, at unlimited rates, so that every Main::update call without
// an event runs one tick and draws one frame. A size other than 0 x 0 resizes it first.
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>

#include <cstdlib>

inline Kestrova::Screen& startBenchScreen(int width = 0, int height = 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    Kestrova::Main& kit = Kestrova::Main::instance();
    kit.timer().init(Kestrova::TS_START);
    kit.timer().setRate(0, 0);
    kit.configMgr().setMTFriendly(0);
    Kestrova::Screen& screen = *kit.configMgr().get(0);
    if (width > 0 && height > 0) {
        screen.setDriver(Kestrova::CRD_SOFTWARE);
        screen.setSize(width, height);
    }
    screen.show();
    return screen;
}
