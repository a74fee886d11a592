#pragma once
// The built EditorZov on a private Xvfb: starting a copy of the program, finding its window,
// screenshots read back as pixels, and a KDC file with one image made by the kit. Each tab's
// end-to-end tests build on this fixture.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../../kit/core/kit_fixture.h"
#include "private_x_server.h"
#include "test_process.h"

namespace {

using namespace std::chrono_literals;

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

// The process's exit status once it ended within the time, or -1000 when it did not; what it
// started goes with it.
int waitForExit(pid_t pid, std::chrono::milliseconds limit, const std::function<void()>& meanwhile = {}) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (reapTestProcess(pid, status, false)) return WIFEXITED(status) ? WEXITSTATUS(status) : -2000;
        if (meanwhile) meanwhile();
        std::this_thread::sleep_for(200ms);
    }
    return -1000;
}

// The editor's tabs in the order of their boxes in the menu bar.
enum EditorTab : int {
    TAB_IMAGES,
    TAB_CURSORS,
    TAB_TILES,
    TAB_SPRITES,
    TAB_FONTS,
    TAB_GUI,
    TAB_EFFECTS,
    TAB_AUDIO,
    TAB_VIDEOS,
    TAB_SCENES,
    TAB_XML,
    TAB_FILES,
    TAB_UNDELETE,
};
// Window points every tab shares: the centre of a tab's box (80 pixels apart) and of the menu
// bar's buttons, and the first row of the tab panel's block list and the rows' height.
constexpr int tabX(EditorTab tab) { return 325 + 80 * tab; }
constexpr int MENU_Y = 20;
constexpr int FIRST_ROW_X = 60, FIRST_ROW_Y = 66;
constexpr int ROW_HEIGHT = 13;
// The Scenes tab's "Enable render scene" box, 10 pixels inside it.
constexpr int RENDER_X = 150, RENDER_Y = 355;

// What the kit draws of every tile and image layer of a loaded scene (its id; none below 1),
// as 0xRRGGBBAA per pixel; the scene is closed.
inline std::vector<uint32_t> drawnPixels(int scene) {
    Kestrova::Main& kit = Kestrova::Main::instance();
    std::vector<uint32_t> pixels;
    const int image = kit.imageMgr().create("drawn_map");
    if (scene > 0 && image > 0 && kit.sceneMgr().get(scene)->exportLayerToImage(0, image) == 0) {
        SDL_Surface* surface = kit.imageMgr().get(image)->getSurface();
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) {
                Uint8 r, g, b, a;
                SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
                pixels.push_back(uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a);
            }
    }
    if (image > 0) kit.imageMgr().close(image);
    if (scene > 0) kit.sceneMgr().close(scene);
    return pixels;
}

// Tiled's desert (its map, tile set and picture) copied from `examples` into `folder`, and
// into `folder`/neg as negdesert.tmx beside the same tile set whose picture is inverted: two
// maps of one tile set name that draw differently.
inline void copyDesertAndItsNegative(const std::string& examples, const std::string& folder) {
    Kestrova::Main& kit = Kestrova::Main::instance();
    std::filesystem::create_directories(folder + "/neg");
    for (const char* file : {"desert.tsx", "desert.tmx", "tmw_desert_spacing.png"}) {
        std::filesystem::copy(examples + "/" + file, folder + "/" + file);
        std::filesystem::copy(examples + "/" + file, folder + "/neg/" + file);
    }
    std::filesystem::rename(folder + "/neg/desert.tmx", folder + "/neg/negdesert.tmx");
    const int sheet = kit.imageMgr().loadFromFile((folder + "/neg/tmw_desert_spacing.png").c_str(), "negated_sheet");
    ASSERT_GT(sheet, 0);
    SDL_Surface* pixels = kit.imageMgr().get(sheet)->getSurface();
    for (int y = 0; y < pixels->h; ++y)
        for (int x = 0; x < pixels->w; ++x) {
            Uint8 r, g, b, a;
            SDL_ReadSurfacePixel(pixels, x, y, &r, &g, &b, &a);
            SDL_WriteSurfacePixel(pixels, x, y, Uint8(255 - r), Uint8(255 - g), Uint8(255 - b), a);
        }
    ASSERT_TRUE(kit.imageMgr().get(sheet)->saveToPNG((folder + "/neg/tmw_desert_spacing.png").c_str()));
    kit.imageMgr().close(sheet);
}

class EditorProgram : public KitTest {
protected:
    // How long a test waits for what the editor shows next: far more than it takes, so that a
    // busy machine only makes a passing test slower.
    static constexpr std::chrono::milliseconds kEventLimit = 60s;

    void SetUp() override {
        KitTest::SetUp();
        xServer = std::make_unique<PrivateXServer>(1600, 1200);
        ASSERT_TRUE(xServer->running()) << xServer->failure();
    }
    void TearDown() override {
        // The editor's group holds what it started (a file dialog, a URL opener) as well.
        stopTestProcess(editor, SIGKILL, 0);
        editor = -1;
        if (!programDirectory.empty()) std::filesystem::remove_all(programDirectory);
        if (!standInFolder.empty()) std::filesystem::remove_all(standInFolder);
        xServer.reset();
        KitTest::TearDown();
    }

    std::string x(const std::string& command) { return "DISPLAY=" + xServer->display() + " " + command; }

    // Runs a copy of the built program from a directory of the test's own, where its log goes;
    // `environment` entries come before (and so override) the test's own.
    void startEditor(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
        programDirectory = uniqueTempPath("program");
        std::filesystem::remove_all(programDirectory);
        std::filesystem::create_directories(programDirectory);
        const std::string program = programDirectory + "/EditorZov";
        std::filesystem::copy_file(KESTROVA_EDITORZOV, program);
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> entries{"DISPLAY=" + xServer->display(), "SDL_AUDIO_DRIVER=dummy"};
        entries.insert(entries.begin(), environment.begin(), environment.end());
        // The test's own SDL settings (offscreen video, software rendering) are not the program's.
        editor = startTestProcess(argv, environmentWith(entries, "SDL_"));
        ASSERT_GT(editor, 0);
    }

    // The editor's window once it is mapped with the title; empty when it never came.
    std::string waitForWindow(const std::string& title) {
        std::string id;
        waitUntil(
            [&] {
                id = output(x("xdotool search --onlyvisible --pid " + std::to_string(editor) + " --name '" + title +
                              "' 2>/dev/null | head -n 1"));
                return !id.empty();
            },
            kEventLimit);
        return id;
    }

    // A screenshot of the window, its pixels in a surface the caller destroys; null when it
    // could not be taken. A window that goes while it is taken leaves import waiting for a
    // click on another, hence the bound.
    SDL_Surface* screenshot(const std::string& window) {
        const std::string file = uniqueTempPath("shot") + ".bmp";
        const bool taken = run(x("timeout 60 import -window " + window + " BMP3:" + file + " 2>/dev/null")) == 0;
        SDL_Surface* loaded = taken ? SDL_LoadBMP(file.c_str()) : nullptr;
        std::remove(file.c_str());
        if (!loaded) return nullptr;
        SDL_Surface* pixels = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
        SDL_DestroySurface(loaded);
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

    static bool sameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    // Pixels of `area` whose colour differs between two screenshots, every `step`th both ways.
    static int changedPixels(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& area, int step = 1) {
        int changed = 0;
        for (int py = area.y; py < area.y + area.h; py += step)
            for (int px = area.x; px < area.x + area.w; px += step) changed += !sameColour(at(a, px, py), at(b, px, py));
        return changed;
    }
    // Pixels of the frame that pulses around a tab's Save while the tab holds unsaved changes,
    // near its full orange (255, 170, 32) over the grey panel.
    static int unsavedMarkPixels(SDL_Surface* shot) {
        int marked = 0;
        for (int py = 205; py < 255; ++py)
            for (int px = 75; px < 125; ++px) {
                const SDL_Color c = at(shot, px, py);
                marked += c.r >= 230 && c.g >= 140 && c.g <= 200 && c.b <= 110;
            }
        return marked;
    }
    // Pixels of `area` in the highlight behind selected text, over a field's grey.
    static int selectedTextPixels(SDL_Surface* shot, const SDL_Rect& area) {
        int selected = 0;
        for (int py = area.y; py < area.y + area.h; ++py)
            for (int px = area.x; px < area.x + area.w; ++px)
                selected += sameColour(at(shot, px, py), SDL_Color{0x87, 0xAC, 0xD9, 255});
        return selected;
    }
    // The typed-field quit: the field at (px, py) clicked and emptied (the tab does not count as
    // changed yet), `text` typed and left in it, then the editor told to end by a signal, as a
    // closing session sends it; the question comes, No closes it, and the tab shows the typed
    // value as unsaved. The signal can overtake keys the editor has not read yet: the text is
    // selected after it is typed, and the selection shows in `area` only once every key before
    // it was taken.
    void typeInFieldThenQuitAnsweringNo(const std::string& window, int px, int py, const SDL_Rect& area,
                                        const std::string& text) {
        click(window, px, py);
        key(window, "ctrl+a");
        key(window, "BackSpace");
        ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
        SDL_Surface* emptied = screenshot(window);
        ASSERT_NE(emptied, nullptr);
        EXPECT_EQ(unsavedMarkPixels(emptied), 0) << "the tab counts as changed before anything was typed";
        SDL_DestroySurface(emptied);
        run(x("xdotool type --delay 50 '" + text + "' 2>/dev/null"));
        key(window, "ctrl+a");
        ASSERT_TRUE(waitForScreen(window, [&](SDL_Surface* shot) { return selectedTextPixels(shot, area) > 20; }))
            << "the typed value never showed selected";

        ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
        SDL_Surface* before = screenshot(window);
        ASSERT_NE(before, nullptr);
        kill(editor, SIGTERM);
        const bool asked =
            waitForScreen(window, [&](SDL_Surface* shot) { return changedPixels(before, shot, kBoxMiddle) > 1000; });
        SDL_DestroySurface(before);
        ASSERT_TRUE(asked) << "the quit asked nothing";
        ASSERT_TRUE(answerBox(window, "n")) << "No did not close the question";
        EXPECT_TRUE(waitForScreen(window, [](SDL_Surface* shot) { return unsavedMarkPixels(shot) > 0; }))
            << "after No the tab does not show the typed value as unsaved";
    }
    // Polls `condition` every tenth of a second until it holds or `limit` has passed.
    static bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }
    // Screenshots a tenth of a second apart until `holds` is true of one: that one (the caller
    // destroys it), or null once `limit` has passed.
    SDL_Surface* screenshotWhen(const std::string& window, const std::function<bool(SDL_Surface*)>& holds,
                                std::chrono::milliseconds limit = kEventLimit) {
        SDL_Surface* found = nullptr;
        waitUntil(
            [&] {
                SDL_Surface* pixels = screenshot(window);
                if (pixels && holds(pixels)) found = pixels;
                else SDL_DestroySurface(pixels);
                return found != nullptr;
            },
            limit);
        return found;
    }
    bool waitForScreen(const std::string& window, const std::function<bool(SDL_Surface*)>& holds) {
        SDL_Surface* pixels = screenshotWhen(window, holds);
        SDL_DestroySurface(pixels);
        return pixels != nullptr;
    }
    // Screenshots until two in a row are alike, but for at most `flicker` pixels (a caret's
    // blink, a frame counter); false when the window keeps changing.
    bool waitUntilStill(const std::string& window, int flicker = 0) {
        SDL_Surface* previous = nullptr;
        const bool still = waitUntil(
            [&] {
                SDL_Surface* shot = screenshot(window);
                const bool same =
                    shot && previous && shot->w == previous->w && shot->h == previous->h &&
                    shot->pitch == previous->pitch &&
                    (flicker == 0 ? std::memcmp(shot->pixels, previous->pixels, size_t(shot->pitch) * shot->h) == 0
                                  : changedPixels(shot, previous, SDL_Rect{0, 0, shot->w, shot->h}) <= flicker);
                SDL_DestroySurface(previous);
                previous = shot;
                return same;
            },
            kEventLimit);
        SDL_DestroySurface(previous);
        return still;
    }
    // Pixels a settled editor window still changes between screenshots: a caret's blink, the
    // Scenes tab's frame counter.
    static constexpr int kFlickerPixels = 300;
    // Waits until more than `least` pixels of `area` differ from `before`, then until the window
    // stands still; false when either never came.
    bool waitForSettledChange(const std::string& window, SDL_Surface* before, const SDL_Rect& area, int least = 0) {
        return before &&
               waitForScreen(window, [&](SDL_Surface* shot) { return changedPixels(before, shot, area) > least; }) &&
               waitUntilStill(window, kFlickerPixels);
    }
    // A click whose effect shows in `area` (which should leave out the pointer's surroundings,
    // where hover highlights and tooltips come and go): the pointer arrives and the window
    // settles, the button goes down and up, and the wait is for `area` to change and settle.
    bool clickAndWait(const std::string& window, int px, int py, const SDL_Rect& area, int least = 0) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py)));
        waitUntilStill(window, kFlickerPixels);
        SDL_Surface* before = screenshot(window);
        click(window, px, py);
        const bool changed = waitForSettledChange(window, before, area, least);
        SDL_DestroySurface(before);
        return changed;
    }

    // Screenshots until the window shows the menu bar's grey (its first frame was drawn).
    SDL_Surface* firstFrame(const std::string& window) {
        return screenshotWhen(window,
                              [](SDL_Surface* pixels) { return pixels->w >= 1400 && grey(at(pixels, 3, 20), 225); });
    }

    // The editor started as startEditor does, and its window once the first frame is drawn;
    // empty, with the failure recorded, when the window or the frame never came.
    std::string showEditor(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                           const std::string& title = "EditorZov v0.80.0 - ") {
        startEditor(arguments, environment);
        if (editor <= 0) return "";
        const std::string window = waitForWindow(title);
        if (window.empty()) {
            ADD_FAILURE() << "the editor's window titled '" << title << "' never showed";
            return "";
        }
        SDL_Surface* first = firstFrame(window);
        if (!first) {
            ADD_FAILURE() << "the editor drew no frame";
            return "";
        }
        SDL_DestroySurface(first);
        return window;
    }

    // A click as a hand makes it: the pointer arrives first, then the button goes down and up.
    void click(const std::string& window, int px, int py) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) +
              " sleep 0.5 mousedown 1 sleep 0.3 mouseup 1"));
    }
    // A key (xdotool's name for it) to the editor's window, without the modifiers held.
    void key(const std::string& window, const std::string& name) {
        run(x("xdotool windowfocus " + window + " 2>/dev/null"));
        run(x("xdotool key --clearmodifiers " + name + " 2>/dev/null"));
    }
    // The middle of the window, where the editor's boxes show.
    static constexpr SDL_Rect kBoxMiddle{550, 450, 300, 100};
    // The lower right corner of the window, where the editor's notes show.
    static constexpr SDL_Rect kNoteCorner{1100, 850, 250, 100};
    // Once the window stands still, answers the box in its middle with the key and waits until
    // the box is gone; false when it never went.
    bool answerBox(const std::string& window, const std::string& name) {
        if (!waitUntilStill(window, kFlickerPixels)) return false;
        SDL_Surface* shown = screenshot(window);
        key(window, name);
        const bool gone = waitForSettledChange(window, shown, kBoxMiddle, 1000);
        SDL_DestroySurface(shown);
        return gone;
    }
    // A click at (px, py) once the window stands still, then the wait for a box in its middle;
    // false when none came.
    bool clickShowsBox(const std::string& window, int px, int py) {
        if (!waitUntilStill(window, kFlickerPixels)) return false;
        SDL_Surface* before = screenshot(window);
        if (!before) return false;
        click(window, px, py);
        const bool shown =
            waitForScreen(window, [&](SDL_Surface* shot) { return changedPixels(before, shot, kBoxMiddle) > 1000; });
        SDL_DestroySurface(before);
        return shown;
    }
    // A click on a Save button at (px, py) that stores into the file at `path`: true once the
    // file's bytes changed, false when they never did.
    bool clickChangesFile(const std::string& window, int px, int py, const std::string& path) {
        const std::string unsaved = readWholeFile(path);
        click(window, px, py);
        return waitUntil([&] { return readWholeFile(path) != unsaved; }, kEventLimit);
    }
    // Closes the editor as its window manager would, answering the close question with Yes; its
    // exit status, or -1000 when it did not end (it is then killed at tear-down).
    int quitEditor(const std::string& window) {
        run(x("xdotool windowfocus " + window + " 2>/dev/null"));
        kill(editor, SIGTERM);
        const int status =
            waitForExit(editor, kEventLimit, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
        if (status != -1000) editor = -1;
        return status;
    }
    std::string editorLogText() const { return readWholeFile(programDirectory + "/EditorZov.log"); }

    // Environment entries for startEditor that answer every file dialog with `answer`: a
    // stand-in "zenity" first on the program's PATH.
    std::vector<std::string> fileDialogsAnswering(const std::string& answer) {
        standInFolder = uniqueTempPath("chooser");
        std::filesystem::create_directories(standInFolder);
        const std::string script = standInFolder + "/zenity";
        std::ofstream(script) << "#!/bin/sh\ncase \"$*\" in *--version*) echo 3.44.0 ;; *) echo '" << answer
                              << "' ;; esac\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        return {"PATH=" + standInFolder + ":" + (path ? path : ""), "SDL_FILE_DIALOG_DRIVER=zenity"};
    }

    // Stores a picture of one colour (ARGB), named `name`, in the open archive of that id.
    static void storePicture(int archive, const char* name, int width, int height, Uint32 colour) {
        Kestrova::Main& kit = Kestrova::Main::instance();
        SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(surface, nullptr, colour);
        const int image = kit.imageMgr().loadFromSurface(surface, name);
        SDL_DestroySurface(surface);
        ASSERT_GT(image, 0) << name;
        const int saved = kit.imageMgr().get(image)->save(archive);
        kit.imageMgr().close(image);
        ASSERT_EQ(saved, 0) << name;
    }
    // A KDC file with one image, written by the kit.
    std::string makeArchive() {
        const std::string path = uniqueTempPath("editor") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        EXPECT_GT(archive, 0);
        storePicture(archive, "hero", 8, 8, 0xFF2080C0);
        kit.archiveMgr().close(archive);
        return path;
    }

    // A KDC file at `path`, made anew by the kit, holding each text as a compressed block of
    // the given name and type.
    struct TextBlock {
        std::string name, type, text;
    };
    static std::string archiveOfTexts(const std::string& path, const std::vector<TextBlock>& blocks) {
        std::filesystem::remove(path);
        addTexts(path, blocks);
        return path;
    }
    // Adds each text to the KDC file at `path` as archiveOfTexts stores it, the file made first
    // when there is none.
    static void addTexts(const std::string& path, const std::vector<TextBlock>& blocks) {
        Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
        const int id = std::filesystem::exists(path) ? archives.load(path.c_str(), Kestrova::AOM_READWRITE)
                                                     : archives.create(path.c_str());
        ASSERT_GT(id, 0) << path;
        for (const TextBlock& text : blocks) {
            Kestrova::Archive::Block block;
            block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.text.data()));
            block.size = text.text.size();
            std::snprintf(block.name, sizeof block.name, "%s", text.name.c_str());
            std::snprintf(block.type, sizeof block.type, "%s", text.type.c_str());
            EXPECT_GE(archives.get(id)->blockAdd(block), 0) << text.name;
        }
        archives.close(id);
    }

    // The bytes of the active block of that name and type in the KDC file at `path`, as the
    // kit reads them once the editor has let the file go; nothing when there is no such block.
    static std::optional<std::string> storedBlock(const std::string& path, const std::string& name,
                                                  const std::string& type) {
        Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
        const int id = archives.load(path.c_str(), Kestrova::AOM_READONLY);
        if (id <= 0) return std::nullopt;
        Kestrova::Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
        std::snprintf(block.type, sizeof block.type, "%s", type.c_str());
        std::optional<std::string> bytes;
        if (archives.get(id)->blockLoad(block) == 0) {
            bytes.emplace(reinterpret_cast<const char*>(block.data), size_t(block.size));
            archives.get(id)->blockFree(block);
        }
        archives.close(id);
        return bytes;
    }

    std::string programDirectory;
    std::string standInFolder;
    std::unique_ptr<PrivateXServer> xServer;
    pid_t editor = -1;
};

}  // namespace
