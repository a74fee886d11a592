// Every test program runs headless, whatever the developer's shell says.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Both of SDL's names for the video driver: a shell's SDL_VIDEO_DRIVER would win otherwise.
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // The software renderer presents straight from the window's pixels, not through a GL
    // context the offscreen driver would open on the system's EGL.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
