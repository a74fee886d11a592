// The built EditorZov's Scenes tab on a real X server: an example map of Debian's Tiled
// package, stored in a KDC file by the kit, is opened from the tab's block list with real
// clicks and drawn in the preview once rendering is switched on.
#include <Kestrova/Scene.h>

#include <cstdlib>

#include "editor_program_fixture.h"

namespace {

using namespace std::chrono_literals;

// Window points of the Scenes tab (the tenth tab box), the first row of its block list and
// its Render check box.
constexpr int SCENES_TAB_X = 1045;
constexpr int TAB_Y = 20;
constexpr int FIRST_ROW_X = 60;
constexpr int FIRST_ROW_Y = 66;
constexpr int RENDER_X = 134;
constexpr int RENDER_Y = 355;

// The first example map the kit loads, stored with its tile sets and images as
// "0_example.tmx", which the block list shows first. Empty when there is none.
std::string archiveOfFirstExample(const std::string& archive) {
    const char* folder = std::getenv("KESTROVA_TILED_EXAMPLES");
    if (!folder || !std::filesystem::is_directory(folder)) return "";
    Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
    std::vector<std::string> maps;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".tmx") maps.push_back(entry.path().string());
    std::sort(maps.begin(), maps.end());
    for (const std::string& map : maps) {
        const int id = scenes.loadFromFile(map.c_str(), nullptr);
        if (id <= 0) continue;
        const int saved = scenes.get(id)->save("0_example", "0_example", archive.c_str(), true);
        scenes.close(id);
        if (saved == 0) return map;
    }
    return "";
}

class ScenesProgram : public EditorProgram {
protected:
    void click(const std::string& window, int px, int py) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) +
              " sleep 0.4 mousedown 1 sleep 0.2 mouseup 1"));
    }
    // Screenshots until the preview area differs from `reference` in more than `least` pixels.
    SDL_Surface* previewChangedFrom(const std::string& window, SDL_Surface* reference, int least) {
        for (int i = 0; i < 60; ++i) {
            std::this_thread::sleep_for(100ms);
            SDL_Surface* shot = screenshot(window);
            if (!shot) continue;
            int changed = 0;
            for (int py = 40; py < 1000; py += 2)
                for (int px = 200; px < 1400; px += 2) {
                    const SDL_Color a = at(reference, px, py), b = at(shot, px, py);
                    changed += a.r != b.r || a.g != b.g || a.b != b.b;
                }
            if (changed > least) return shot;
            SDL_DestroySurface(shot);
        }
        return nullptr;
    }
};

TEST_F(ScenesProgram, OpensATiledExampleMapAndDrawsItInThePreview) {
    const std::string archive = uniqueTempPath("tiled") + ".kdc";
    std::filesystem::remove(archive);
    const std::string example = archiveOfFirstExample(archive);
    if (example.empty()) GTEST_SKIP() << "KESTROVA_TILED_EXAMPLES names no folder with a map the kit loads";

    startEditor({archive});
    const std::string window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty());
    SDL_Surface* first = firstFrame(window);
    ASSERT_NE(first, nullptr);
    click(window, SCENES_TAB_X, TAB_Y);
    SDL_Surface* emptyTab = previewChangedFrom(window, first, 1000);
    ASSERT_NE(emptyTab, nullptr) << "the Scenes tab was not shown";

    // The map's text fills the text editor, then the preview replaces it.
    click(window, FIRST_ROW_X, FIRST_ROW_Y);
    SDL_Surface* text = previewChangedFrom(window, emptyTab, 100);
    ASSERT_NE(text, nullptr) << "selecting " << example << " showed no text";
    click(window, RENDER_X, RENDER_Y);
    SDL_Surface* preview = previewChangedFrom(window, text, 1000);
    EXPECT_NE(preview, nullptr) << example << " was not drawn";
    if (preview) {
        int differs = 0;
        for (int py = 40; py < 1000; py += 2)
            for (int px = 200; px < 1400; px += 2) {
                const SDL_Color a = at(emptyTab, px, py), b = at(preview, px, py);
                differs += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_GT(differs, 1000) << "the preview looks like the empty tab";
    }
    for (SDL_Surface* shot : {first, emptyTab, text, preview}) SDL_DestroySurface(shot);

    // Nothing was saved: the editor asks only about closing the archive and ends normally.
    run(x("xdotool windowfocus " + window + " 2>/dev/null"));
    kill(editor, SIGTERM);
    const int status = waitForExit(editor, 20s, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
    editor = -1;
    EXPECT_EQ(status, 0);
    std::filesystem::remove(archive);
}

}  // namespace
