// The built EditorZov on a real X server: a user creates an empty scene through the Scenes
// tab's Import > Import Scene with real clicks and typing, and the new map appears in the tab's
// block list and in the archive.
#include <Kestrova/Archive.h>
#include <Kestrova/Tool.h>

#include "editor_program_fixture.h"

namespace {

using namespace std::chrono_literals;

// Window points of the Scenes tab's Import button and the rows of its block list.
constexpr int IMPORT_X = 24;
constexpr int IMPORT_Y = 294;
constexpr SDL_Rect LIST_ROWS{10, 55, 180, 60};

class SceneImportProgram : public EditorProgram {
protected:
    // The top-left corner of the box that appeared over the preview area since `before` (its
    // edges are left out: the area's first rows change as the tab redraws), once
    // it is not the box whose corner is `gone`.
    bool findDialog(const std::string& window, SDL_Surface* before, SDL_Point& corner, SDL_Point gone = {-1, -1}) {
        return waitForScreen(window, [&](SDL_Surface* shot) {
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
            return corner.x < 1400 && corner.y < 1000 && (corner.x != gone.x || corner.y != gone.y);
        });
    }
};

TEST_F(SceneImportProgram, AnEmptySceneMadeThroughImportSceneIsListed) {
    const std::string archive = makeArchive();
    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());
    click(window, tabX(TAB_SCENES), MENU_Y, 800ms);
    SDL_Surface* before = screenshot(window);
    ASSERT_NE(before, nullptr);

    click(window, IMPORT_X, IMPORT_Y);
    SDL_Point choice{};
    ASSERT_TRUE(findDialog(window, before, choice)) << "no choice box";
    // "Import Scene", the first row's button: 30 pixels from the box's right edge, 122 wide.
    std::this_thread::sleep_for(700ms);
    click(window, choice.x + 535 - 30 - 61, choice.y + 88 + 12, 700ms);

    SDL_Point dialog{};
    ASSERT_TRUE(findDialog(window, before, dialog, choice)) << "no import dialog";
    std::this_thread::sleep_for(700ms);
    click(window, dialog.x + 84 + 100, dialog.y + 121 + 9);  // the Scene name field
    run(x("xdotool type --delay 80 Level"));
    std::this_thread::sleep_for(300ms);
    click(window, dialog.x + 450 - 15 - 27, dialog.y + 551 - 15 - 10);  // OK

    // "Empty Scene was created." is answered with its OK key.
    std::this_thread::sleep_for(1500ms);
    key(window, "o");
    std::this_thread::sleep_for(1000ms);
    SDL_Surface* after = screenshot(window);
    ASSERT_NE(after, nullptr);
    EXPECT_GT(changedPixels(before, after, LIST_ROWS), 20) << "the block list shows no new entry";
    SDL_DestroySurface(before);
    SDL_DestroySurface(after);

    EXPECT_EQ(quitEditor(window), 0);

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
