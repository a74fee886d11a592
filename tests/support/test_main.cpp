// Every test program runs headless, whatever the developer's shell says.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    // Both of SDL's names for the video driver: a shell's SDL_VIDEO_DRIVER would win otherwise.
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // The software renderer presents straight from the window's pixels, not through a GL
    // context the offscreen driver would open on the system's EGL.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // A program's files live in a folder of its own, one level under a folder of its own, made in
    // a folder every program's is made in and everyone writes in, as in a system's temporary
    // folder: what walks the folders around a test's file (the guard reading the archives of the
    // folders above one and under them) climbs no higher than the program's folder, and meets
    // that program's files alone, never another test's.
    // What one program makes for all (shared_temp_dir.h) stays in the system's folder.
    const std::filesystem::path system = std::filesystem::temp_directory_path();
    setenv("KESTROVA_SHARED_TMPDIR", (system.string() + "/").c_str(), 0);
    const std::filesystem::path programs = system / "kestrova-tests";
    std::error_code made;
    std::filesystem::create_directory(programs, made);
    // Sticky, as the system's own: each program removes only its own folder.
    chmod(programs.c_str(), 01777);
    std::string own = (programs / "XXXXXX").string();
    if (!mkdtemp(own.data())) return 2;
    // As open as a folder made in the system's one: a test may act as another user in it.
    std::filesystem::permissions(own, std::filesystem::perms(0755));
    const std::string files = own + "/files/";
    std::filesystem::create_directory(files);
    setenv("TEST_TMPDIR", files.c_str(), 1);
    setenv("TMPDIR", files.c_str(), 1);
    // The program's folder is its user's home, where games are kept side by side: the guard's
    // climb ends below it as it does for a user's game, where nothing above is the game's, rather
    // than below the sticky folder over it, which a question would name as not searched.
    setenv("HOME", own.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A failed run keeps its files (logs, archives) for whoever reads the failure.
    std::error_code ignored;
    if (result == 0) std::filesystem::remove_all(own, ignored);
    return result;
}
