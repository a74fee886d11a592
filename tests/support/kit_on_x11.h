#pragma once
// A kit test on a real X server: one private Xvfb for the test program, SDL's X11 video driver
// and the software renderer on the kit's first screen, the timer started. Each test ends the
// kit, so the next one starts it again on the same server.
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "private_x_server.h"

class KitOnX11 : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new PrivateXServer(1600, 1000); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server->running()) << server->failure();
        setenv("DISPLAY", server->display().c_str(), 1);
        // Both of SDL's names for the setting, so that neither a shell's nor the test
        // program's headless choice takes the real server's place.
        setenv("SDL_VIDEO_DRIVER", "x11", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        Kestrova::Main& kit = Kestrova::Main::instance();
        screen = kit.configMgr().get(0);
        ASSERT_EQ(screen->setDriver(Kestrova::CRD_SOFTWARE), 0);
        ASSERT_TRUE(kit.timer().init(Kestrova::TS_START));
    }
    void TearDown() override { Kestrova::Main::terminate(); }

    static inline PrivateXServer* server = nullptr;
    Kestrova::Screen* screen = nullptr;
};
