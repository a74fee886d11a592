// The built EditorZov on a real X server: a user creates an empty scene through the Scenes
// tab's Import > Import Scene with real clicks and typing, and the new map appears in the tab's
// block list and in the archive.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>

#include "editor_program_fixture.h"

namespace {

using namespace std::chrono_literals;

// Window points of the Scenes tab's Import button and the rows of its block list.
constexpr int IMPORT_X = 24;
constexpr int IMPORT_Y = 294;
constexpr SDL_Rect LIST_ROWS{10, 55, 180, 60};
// The block list's rows below the first (the first one's highlight follows the focus).
constexpr SDL_Rect LIST_ROWS_BELOW_FIRST{12, 74, 150, 40};
// The centre of the tab's AddLayer button, beside the layer list.
constexpr int ADD_LAYER_X = 163;
constexpr int ADD_LAYER_Y = 696;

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

    // Every index entry of the archive file (name, type, deleted) with the bytes of the active
    // ones, and whether the kit loads the map `map` from it.
    struct Stored {
        std::vector<std::string> entries;
        bool mapLoads = false;
    };
    static Stored readStored(const std::string& path, const std::string& map) {
        Stored stored;
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int id = kit.archiveMgr().load(path.c_str(), Kestrova::AOM_READONLY);
        if (id <= 0) return stored;
        Kestrova::Archive* archive = kit.archiveMgr().get(id);
        for (unsigned i = 0; i < archive->getIndexCount(); ++i) {
            Kestrova::Archive::Block block;
            if (archive->blockAt(i, block) != 0) continue;
            std::string entry = block.name;
            entry.append(1, '|').append(block.type);
            if (block.deleted) entry.append("|deleted");
            if (!block.deleted && archive->blockLoad(block) == 0) {
                entry.append(1, '|').append(reinterpret_cast<const char*>(block.data), size_t(block.size));
                archive->blockFree(block);
            }
            stored.entries.push_back(entry);
        }
        kit.archiveMgr().close(id);
        const int scene = kit.sceneMgr().load(path.c_str(), map.c_str(), nullptr);
        stored.mapLoads = scene > 0;
        if (scene > 0) kit.sceneMgr().close(scene);
        return stored;
    }
};

// A layer of tiles larger than a stored map may hold was stored over the open map, which then
// no longer loaded. The dialog now keeps tile sides to what loads, the import is refused, and
// the stored map and the block list stay as they were.
TEST_F(SceneImportProgram, TooLargeTilesNeverReplaceTheOpenMap) {
    const std::string map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" "
        "height=\"4\" tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\">\n  <object id=\"1\" "
        "name=\"post\" x=\"8\" y=\"8\" width=\"8\" height=\"8\"/>\n </objectgroup>\n</map>\n";
    const std::string archive = archiveOfTexts(uniqueTempPath("large") + ".kdc", {{"level.tmx", "ZOV_XML", map}});
    const std::string folder = uniqueTempPath("large-picture");
    std::filesystem::create_directories(folder);
    const std::string picture = folder + "/wide.png";
    {
        Kestrova::Main& kit = Kestrova::Main::instance();
        SDL_Surface* surface = SDL_CreateSurface(4097, 4097, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        SDL_FillSurfaceRect(surface, nullptr, 0xFF30A050);
        const int image = kit.imageMgr().loadFromSurface(surface, "wide");
        SDL_DestroySurface(surface);
        ASSERT_GT(image, 0);
        ASSERT_TRUE(kit.imageMgr().get(image)->saveToPNG(picture.c_str()));
        kit.imageMgr().close(image);
    }
    const Stored before = readStored(archive, "level.tmx");
    ASSERT_TRUE(before.mapLoads);

    const std::string window = showEditor({archive}, fileDialogsAnswering(picture));
    ASSERT_FALSE(window.empty());
    click(window, tabX(TAB_SCENES), MENU_Y, 700ms);
    click(window, FIRST_ROW_X, FIRST_ROW_Y, 700ms);  // the map opens
    // The pointer leaves the list, and its tooltip with it, before the list is compared.
    run(x("xdotool mousemove --window " + window + " 700 900"));
    std::this_thread::sleep_for(1000ms);
    SDL_Surface* opened = screenshot(window);
    ASSERT_NE(opened, nullptr);
    click(window, ADD_LAYER_X, ADD_LAYER_Y);
    // The dialog, 450 x 551, centred in the window.
    const SDL_Point dialog{(1400 - 450) / 2, (1000 - 551) / 2};
    const SDL_Rect dialogArea{dialog.x, dialog.y, 450, 551};
    SDL_Surface* shown = screenshotWhen(window, [&](SDL_Surface* shot) {
        return changedPixels(opened, shot, dialogArea, 2) > 2000;
    });
    ASSERT_NE(shown, nullptr) << "no import dialog";
    SDL_DestroySurface(shown);
    click(window, dialog.x + 24 + 35, dialog.y + 55 + 12, 1500ms);  // Load: the chooser answers
    for (const int fieldX : {109 + 12, 169 + 12}) {                  // the tile width, then height
        click(window, dialog.x + fieldX, dialog.y + 157 + 9, 300ms);
        run(x("xdotool key --window " + window + " ctrl+a type --window " + window + " --delay 80 4097"));
        run(x("xdotool key --window " + window + " Return"));
        std::this_thread::sleep_for(300ms);
    }
    SDL_Surface* filled = screenshot(window);
    ASSERT_NE(filled, nullptr);
    click(window, dialog.x + 450 - 15 - 27, dialog.y + 551 - 15 - 10);  // OK
    // The refusal (tiles of 4096, which 4097 pixels do not divide) shows in a box in place of
    // the dialog; once it is answered, the dialog comes back as it was (but for the pointer's
    // highlights), and is cancelled.
    SDL_Surface* refusal = screenshotWhen(window, [&](SDL_Surface* shot) {
        return changedPixels(filled, shot, dialogArea, 2) > 2000;
    });
    ASSERT_NE(refusal, nullptr) << "the dialog stayed open";
    SDL_DestroySurface(refusal);
    key(window, "o");
    SDL_Surface* again = screenshotWhen(window, [&](SDL_Surface* shot) {
        return changedPixels(filled, shot, dialogArea, 2) < 1000;
    });
    ASSERT_NE(again, nullptr) << "the dialog did not come back";
    SDL_DestroySurface(again);
    SDL_DestroySurface(filled);
    key(window, "c");
    std::this_thread::sleep_for(1000ms);
    SDL_Surface* after = screenshot(window);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(changedPixels(opened, after, LIST_ROWS_BELOW_FIRST), 0) << "the block list has a new entry";
    SDL_DestroySurface(opened);
    SDL_DestroySurface(after);
    EXPECT_EQ(quitEditor(window), 0);

    const Stored stored = readStored(archive, "level.tmx");
    EXPECT_TRUE(stored.mapLoads) << "the stored map no longer loads";
    EXPECT_EQ(stored.entries, before.entries) << "something was stored";
    std::filesystem::remove(archive);
    std::filesystem::remove_all(folder);
}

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
