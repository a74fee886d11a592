// A screen on the software renderer shows its pixels without a GL driver: showing it maps no
// GL library and makes no GL context. Each case runs in a fresh process of this program,
// because SDL makes that choice once per process.
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <SDL3/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace Kestrova;

namespace {

// Its value is what the fresh process puts into SDL_FRAMEBUFFER_ACCELERATION, "unset" for nothing.
constexpr const char* kFreshProcessMark = "KESTROVA_FRAMEBUFFER_ACCELERATION_CASE";

bool mapsAGLDriver() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        for (const char* library : {"libGLX", "libEGL", "libGL.so", "llvmpipe", "gallium", "swrast"})
            if (line.find(library) != std::string::npos) return true;
    return false;
}

// What the fresh process printed: "gl-driver=<0|1> gl-context=<0|1>".
std::string showInFreshProcess(const std::string& acceleration) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return "no program path";
    const std::string command = std::string(kFreshProcessMark) + "=" + acceleration + " '" + self +
                                "' --gtest_filter=SoftwareScreen.ShowsWithoutAGLDriver 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return "no process";
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, child)) output += buffer;
    pclose(child);
    const size_t at = output.find("gl-driver=");
    return at == std::string::npos ? output : output.substr(at, output.find('\n', at) - at);
}

void showSoftwareScreenAndReport(const char* acceleration) {
    if (std::string(acceleration) == "unset")
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    else
        setenv("SDL_FRAMEBUFFER_ACCELERATION", acceleration, 1);
    Main& kit = Main::instance();
    Screen& screen = *kit.configMgr().get(kit.configMgr().create("software"));
    ASSERT_EQ(screen.setDriver(CRD_SOFTWARE), 0);
    ASSERT_EQ(screen.show(), 0);
    ASSERT_TRUE(screen.clear(10, 20, 30, 255));
    SDL_RenderPresent(screen.getRenderer());
    std::printf("gl-driver=%d gl-context=%d\n", mapsAGLDriver() ? 1 : 0, SDL_GL_GetCurrentContext() ? 1 : 0);
    Main::terminate();
}

}  // namespace

TEST(SoftwareScreen, ShowsWithoutAGLDriver) {
    if (const char* acceleration = std::getenv(kFreshProcessMark)) {
        showSoftwareScreenAndReport(acceleration);
        return;
    }
    EXPECT_EQ(showInFreshProcess("unset"), "gl-driver=0 gl-context=0") << "the kit's own choice";

    // The environment's choice wins; where the system has a GL driver, SDL then loads it,
    // which also shows that the check above would see one.
    void* egl = dlopen("libEGL.so.1", RTLD_LAZY);
    if (!egl) GTEST_SKIP() << "no GL driver on this system";
    dlclose(egl);
    EXPECT_EQ(showInFreshProcess("1"), "gl-driver=1 gl-context=1") << "asked for by the environment";
}
