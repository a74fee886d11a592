// The built EditorZov's Scenes tab on a real X server: an example map of Debian's Tiled
// package, stored in a KDC file by the kit, is opened from the tab's block list with real
// clicks and drawn in the preview once rendering is switched on.
#include <Kestrova/Scene.h>

#include <cstdlib>

#include "editor_program_fixture.h"
#include "tiled_examples.h"

namespace {

using namespace std::chrono_literals;

// The window point of the Scenes tab's Render check box.
constexpr int RENDER_X = 134;
constexpr int RENDER_Y = 355;
// The preview right of the tab panel.
constexpr SDL_Rect PREVIEW{200, 40, 1200, 960};

// The first example map the kit loads, stored with its tile sets and images as
// "0_example.tmx", which the block list shows first. Empty when there is none.
std::string archiveOfFirstExample(const std::string& archive) {
    const std::string folder = tiledExamplesFolder();
    if (folder.empty()) return "";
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
    // Screenshots until the preview area differs from `reference` in more than `least` pixels.
    SDL_Surface* previewChangedFrom(const std::string& window, SDL_Surface* reference, int least) {
        return screenshotWhen(window,
                              [&](SDL_Surface* shot) { return changedPixels(reference, shot, PREVIEW, 2) > least; });
    }
};

TEST_F(ScenesProgram, OpensATiledExampleMapAndDrawsItInThePreview) {
    const std::string archive = uniqueTempPath("tiled") + ".kdc";
    std::filesystem::remove(archive);
    const std::string example = archiveOfFirstExample(archive);
    if (example.empty()) GTEST_SKIP() << kNoTiledExamples << ", or none of its maps loads";

    startEditor({archive});
    const std::string window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty());
    SDL_Surface* first = firstFrame(window);
    ASSERT_NE(first, nullptr);
    click(window, tabX(TAB_SCENES), MENU_Y);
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
        EXPECT_GT(changedPixels(emptyTab, preview, PREVIEW, 2), 1000) << "the preview looks like the empty tab";
    }
    for (SDL_Surface* shot : {first, emptyTab, text, preview}) SDL_DestroySurface(shot);

    // Nothing was saved: the editor asks only about closing the archive and ends normally.
    EXPECT_EQ(quitEditor(window), 0);
    std::filesystem::remove(archive);
}

}  // namespace
