#pragma once
// The built EditorZov on a private Xvfb: starting a copy of the program, finding its window,
// screenshots read back as pixels, and a KDC file with one image made by the kit. Each tab's
// end-to-end tests build on this fixture.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <functional>
#include <vector>

#include "../../kit/core/kit_fixture.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Starts a program with extra environment entries; its process id, or -1.
pid_t start(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment) {
    // The test's own SDL settings (offscreen video, software rendering) are not the program's.
    std::vector<std::string> environment = extraEnvironment;
    for (char** entry = environ; *entry; ++entry) {
        if (std::string(*entry).rfind("SDL_", 0) != 0) environment.push_back(*entry);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// The exit status of a program run to its end with a shell command line.
int run(const std::string& command) { return std::system(command.c_str()); }

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The process's exit status once it ended within the time, or -1000 when it did not.
int waitForExit(pid_t pid, std::chrono::milliseconds limit, const std::function<void()>& meanwhile = {}) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2000;
        if (meanwhile) meanwhile();
        std::this_thread::sleep_for(200ms);
    }
    return -1000;
}

class EditorProgram : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        for (display = 70 + getpid() % 100; display < 400; ++display) {
            const std::string number = std::to_string(display);
            if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0 &&
                access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0)
                break;
        }
        const std::string number = std::to_string(display);
        xvfb = start({"Xvfb", ":" + number, "-screen", "0", "1600x1200x24", "-nolisten", "tcp"}, {});
        ASSERT_GT(xvfb, 0) << "Xvfb could not be started";
        const std::string socket = "/tmp/.X11-unix/X" + number;
        for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(100ms);
        ASSERT_EQ(access(socket.c_str(), F_OK), 0) << "Xvfb did not come up";
    }
    void TearDown() override {
        if (editor > 0 && waitpid(editor, nullptr, WNOHANG) == 0) {
            kill(editor, SIGKILL);
            waitpid(editor, nullptr, 0);
        }
        if (!programDirectory.empty()) std::filesystem::remove_all(programDirectory);
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        KitTest::TearDown();
    }

    std::string x(const std::string& command) { return "DISPLAY=:" + std::to_string(display) + " " + command; }

    // Runs a copy of the built program from a directory of the test's own, where its log goes.
    void startEditor(const std::vector<std::string>& arguments) {
        programDirectory = uniqueTempPath("program");
        std::filesystem::remove_all(programDirectory);
        std::filesystem::create_directories(programDirectory);
        const std::string program = programDirectory + "/EditorZov";
        std::filesystem::copy_file(KESTROVA_EDITORZOV, program);
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        editor = start(argv, {"DISPLAY=:" + std::to_string(display), "SDL_AUDIO_DRIVER=dummy"});
        ASSERT_GT(editor, 0);
    }

    // The editor's window once it is mapped with the title; empty when it never came.
    std::string waitForWindow(const std::string& title) {
        for (int i = 0; i < 150; ++i) {
            const std::string id = output(x("xdotool search --onlyvisible --pid " + std::to_string(editor) + " --name '" +
                                            title + "' 2>/dev/null | head -n 1"));
            if (!id.empty()) return id;
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }

    // A screenshot of the window, its pixels in a surface the caller destroys.
    SDL_Surface* screenshot(const std::string& window) {
        const std::string file = uniqueTempPath("shot") + ".bmp";
        if (run(x("import -window " + window + " BMP3:" + file)) != 0) return nullptr;
        SDL_Surface* loaded = SDL_LoadBMP(file.c_str());
        if (!loaded) return nullptr;
        SDL_Surface* pixels = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
        SDL_DestroySurface(loaded);
        std::remove(file.c_str());
        return pixels;
    }
    static SDL_Color at(SDL_Surface* pixels, int px, int py) {
        SDL_Color colour{};
        SDL_ReadSurfacePixel(pixels, px, py, &colour.r, &colour.g, &colour.b, &colour.a);
        return colour;
    }
    static bool grey(SDL_Color colour, int value) {
        return colour.r == value && colour.g == value && colour.b == value;
    }

    // Screenshots until the window shows the menu bar's grey (its first frame was drawn).
    SDL_Surface* firstFrame(const std::string& window) {
        for (int i = 0; i < 100; ++i) {
            SDL_Surface* pixels = screenshot(window);
            if (pixels && pixels->w >= 1400 && grey(at(pixels, 3, 20), 225)) return pixels;
            SDL_DestroySurface(pixels);
            std::this_thread::sleep_for(100ms);
        }
        return nullptr;
    }

    // A KDC file with one image, written by the kit.
    std::string makeArchive() {
        const std::string path = uniqueTempPath("editor") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        EXPECT_GT(archive, 0);
        SDL_Surface* surface = SDL_CreateSurface(8, 8, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(surface, nullptr, 0xFF2080C0);
        const int image = kit.imageMgr().loadFromSurface(surface, "hero");
        SDL_DestroySurface(surface);
        EXPECT_GT(image, 0);
        EXPECT_EQ(kit.imageMgr().get(image)->save(archive), 0);
        kit.imageMgr().close(image);
        kit.archiveMgr().close(archive);
        return path;
    }

    std::string programDirectory;
    int display = 0;
    pid_t xvfb = -1;
    pid_t editor = -1;
};

}  // namespace
