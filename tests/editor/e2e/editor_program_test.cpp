// The built EditorZov on a real X server of its own (Xvfb): it opens a KDC file made by the
// kit, draws its window, switches tabs on a real click, asks before quitting with the archive
// open and ends with status 0; a file that is neither KDC nor XML ends it with -4.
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

TEST_F(EditorProgram, OpensAKdcSwitchesTabsOnAClickAndQuitsAfterTheCloseQuestion) {
    const std::string archive = makeArchive();
    startEditor({archive});
    const std::string window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty()) << "the editor's window never showed the open archive";
    SDL_Surface* before = firstFrame(window);
    ASSERT_NE(before, nullptr) << "no frame was drawn";
    EXPECT_EQ(before->w, 1400);
    EXPECT_EQ(before->h, 1000);

    // The Images tab's view: the checkerboard right of the tab panel, 16-pixel squares in
    // light grey and white counted from the view's corner at (200, 40).
    for (const auto& [px, py] : {std::pair{600, 400}, std::pair{616, 400}, std::pair{1000, 808}, std::pair{1008, 824}}) {
        const bool greySquare = ((px - 200) / 16 + (py - 40) / 16) % 2 == 0;
        EXPECT_TRUE(grey(at(before, px, py), greySquare ? 0xC0 : 0xFF)) << px << "," << py;
    }
    EXPECT_TRUE(grey(at(before, 3, 20), 225));

    // A real click on the Cursors tab box (the second, at x 366) changes the tab panel.
    // The editor sees the pointer arrive before the button goes down and up, as with a hand.
    run(x("xdotool mousemove --window " + window + " 405 20 sleep 0.5 mousedown 1 sleep 0.3 mouseup 1"));
    SDL_Surface* after = nullptr;
    int changed = 0;
    for (int i = 0; i < 50 && changed == 0; ++i) {
        std::this_thread::sleep_for(100ms);
        SDL_DestroySurface(after);
        after = screenshot(window);
        if (!after) continue;
        for (int py = 40; py < 70; ++py)
            for (int px = 0; px < 200; ++px) {
                const SDL_Color a = at(before, px, py), b = at(after, px, py);
                changed += a.r != b.r || a.g != b.g || a.b != b.b;
            }
    }
    EXPECT_GT(changed, 0) << "the tab panel's title did not change";
    SDL_DestroySurface(before);
    SDL_DestroySurface(after);

    // Closing with the archive open asks first; Yes (its shortcut y) lets the editor end.
    run(x("xdotool windowfocus " + window + " 2>/dev/null"));
    kill(editor, SIGTERM);
    const int status = waitForExit(editor, 20s, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
    editor = -1;
    EXPECT_EQ(status, 0);
    const std::string log = programDirectory + "/EditorZov.log";
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[EditorZov] Resolution set to 1400x1000."), std::string::npos) << log;
}

TEST_F(EditorProgram, AFileThatIsNeitherKdcNorXmlEndsWithMinusFourAfterItsBox) {
    const std::string notes = uniqueTempPath("notes") + ".txt";
    std::ofstream(notes) << "not an archive\n";
    startEditor({notes});
    const std::string window = waitForWindow("");
    ASSERT_FALSE(window.empty());
    const int status = waitForExit(editor, 20s, [&] {
        run(x("xdotool windowfocus " + window + " 2>/dev/null"));
        run(x("xdotool key --clearmodifiers o 2>/dev/null"));
    });
    editor = -1;
    EXPECT_EQ(status, 252);
}

}  // namespace
