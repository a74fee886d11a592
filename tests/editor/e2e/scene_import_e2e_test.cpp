// The built EditorZov on a real X server: a user creates an empty scene through the Scenes
// tab's Import > Import Scene with real clicks and typing, and the new map appears in the tab's
// block list and in the archive.
#include <Kestrova/Archive.h>
#include <Kestrova/Tool.h>

#include "editor_program_fixture.h"

namespace {

using namespace std::chrono_literals;

// Window points of the Scenes tab (the tenth tab box), its Import button and the first row of
// its block list.
constexpr int SCENES_TAB_X = 1045;
constexpr int TAB_Y = 20;
constexpr int IMPORT_X = 24;
constexpr int IMPORT_Y = 294;
constexpr SDL_Rect LIST_ROWS{10, 55, 180, 60};

class SceneImportProgram : public EditorProgram {
protected:
    void click(const std::string& window, int px, int py) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) +
              " sleep 0.4 mousedown 1 sleep 0.2 mouseup 1"));
    }
    // The top-left corner of the box that appeared over the preview area since `before` (its
    // edges are left out: the area's first rows change as the tab redraws), once
    // it is not the box whose corner is `gone`.
    bool findDialog(const std::string& window, SDL_Surface* before, SDL_Point& corner, SDL_Point gone = {-1, -1}) {
        for (int i = 0; i < 60; ++i) {
            std::this_thread::sleep_for(100ms);
            SDL_Surface* shot = screenshot(window);
            if (!shot) continue;
            corner = {shot->w, shot->h};
            for (int py = 60; py < 980; ++py) {
                const auto* now = static_cast<const uint32_t*>(shot->pixels) + size_t(py) * size_t(shot->pitch / 4);
                const auto* old = static_cast<const uint32_t*>(before->pixels) + size_t(py) * size_t(before->pitch / 4);
                for (int px = 220; px < 1380; ++px)
                    if (now[px] != old[px]) {
                        corner.x = std::min(corner.x, px);
                        corner.y = std::min(corner.y, py);
                    }
            }
            SDL_DestroySurface(shot);
            if (corner.x < 1400 && corner.y < 1000 && (corner.x != gone.x || corner.y != gone.y)) return true;
        }
        return false;
    }
    // Pixels of `area` that differ between two screenshots.
    static int changedIn(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& area) {
        int changed = 0;
        for (int py = area.y; py < area.y + area.h; ++py)
            for (int px = area.x; px < area.x + area.w; ++px) {
                const SDL_Color p = at(a, px, py), q = at(b, px, py);
                changed += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        return changed;
    }
};

TEST_F(SceneImportProgram, AnEmptySceneMadeThroughImportSceneIsListed) {
    const std::string archive = makeArchive();
    startEditor({archive});
    const std::string window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty());
    SDL_Surface* first = firstFrame(window);
    ASSERT_NE(first, nullptr);
    SDL_DestroySurface(first);
    click(window, SCENES_TAB_X, TAB_Y);
    std::this_thread::sleep_for(800ms);
    SDL_Surface* before = screenshot(window);
    ASSERT_NE(before, nullptr);

    click(window, IMPORT_X, IMPORT_Y);
    SDL_Point choice{};
    ASSERT_TRUE(findDialog(window, before, choice)) << "no choice box";
    // "Import Scene", the first row's button: 30 pixels from the box's right edge, 122 wide.
    std::this_thread::sleep_for(700ms);
    click(window, choice.x + 535 - 30 - 61, choice.y + 88 + 12);
    std::this_thread::sleep_for(700ms);

    SDL_Point dialog{};
    ASSERT_TRUE(findDialog(window, before, dialog, choice)) << "no import dialog";
    std::this_thread::sleep_for(700ms);
    click(window, dialog.x + 84 + 100, dialog.y + 121 + 9);  // the Scene name field
    run(x("xdotool type --delay 80 Level"));
    std::this_thread::sleep_for(300ms);
    click(window, dialog.x + 450 - 15 - 27, dialog.y + 551 - 15 - 10);  // OK

    // "Empty Scene was created." is answered with its OK key.
    std::this_thread::sleep_for(1500ms);
    run(x("xdotool key --clearmodifiers o 2>/dev/null"));
    std::this_thread::sleep_for(1000ms);
    SDL_Surface* after = screenshot(window);
    ASSERT_NE(after, nullptr);
    EXPECT_GT(changedIn(before, after, LIST_ROWS), 20) << "the block list shows no new entry";
    SDL_DestroySurface(before);
    SDL_DestroySurface(after);

    run(x("xdotool windowfocus " + window + " 2>/dev/null"));
    kill(editor, SIGTERM);
    const int status = waitForExit(editor, 20s, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
    editor = -1;
    EXPECT_EQ(status, 0);

    Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
    const int id = archives.load(archive.c_str(), Kestrova::AOM_READONLY);
    ASSERT_GT(id, 0);
    Kestrova::Archive::Block block;
    Kestrova::Main::instance().tool().szCopy(block.name, "Level.tmx", sizeof block.name);
    Kestrova::Main::instance().tool().szCopy(block.type, "ZOV_XML", sizeof block.type);
    EXPECT_GE(archives.get(id)->blockSearch(block), 0) << "Level.tmx was not stored";
    archives.close(id);
    std::filesystem::remove(archive);
}

}  // namespace
