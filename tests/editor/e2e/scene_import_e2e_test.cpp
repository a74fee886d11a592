// The built EditorZov on a real X server: a user creates an empty scene through the Scenes
// tab's Import > Import Scene with real clicks and typing, and the new map appears in the tab's
// block list and in the archive.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/Tool.h>

#include "editor_program_fixture.h"

namespace {

// Window points of the Scenes tab's Import button and the rows of its block list.
constexpr int IMPORT_X = 24;
constexpr int IMPORT_Y = 294;
constexpr SDL_Rect LIST_ROWS{10, 55, 180, 60};
// The block list's rows below the first (the first one's highlight follows the focus).
constexpr SDL_Rect LIST_ROWS_BELOW_FIRST{12, 74, 150, 40};
// The centre of the tab's AddLayer button, beside the layer list.
constexpr int ADD_LAYER_X = 163;
constexpr int ADD_LAYER_Y = 696;
// The tab panel, and its part below the block list.
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};
constexpr SDL_Rect PANEL_BELOW_LIST{0, 130, 200, 870};
// The tab's Save button.
constexpr int SAVE_X = 100, SAVE_Y = 227;
// The Add layer dialog, 450 x 551, centred in the window.
constexpr SDL_Point ADD_LAYER_DIALOG{(1400 - 450) / 2, (1000 - 551) / 2};
constexpr SDL_Rect ADD_LAYER_DIALOG_AREA{ADD_LAYER_DIALOG.x, ADD_LAYER_DIALOG.y, 450, 551};

class SceneImportProgram : public EditorProgram {
protected:
    // Clicks the text field, types `text` into it with Return when `enter`, and waits until the
    // field's `area` shows the change.
    bool typeInto(const std::string& window, int px, int py, const SDL_Rect& area, const std::string& text,
                  bool enter) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py)));
        if (!waitUntilStill(window, kFlickerPixels)) return false;
        SDL_Surface* before = screenshot(window);
        click(window, px, py);
        run(x("xdotool key --window " + window + " ctrl+a type --window " + window + " --delay 80 " + text));
        if (enter) run(x("xdotool key --window " + window + " Return"));
        const bool shown = waitForSettledChange(window, before, area);
        SDL_DestroySurface(before);
        return shown;
    }
    // Opens the list's first map in the Scenes tab and its Add layer dialog; `opened` is the
    // tab before the click, the caller's to free.
    void openAddLayerDialog(const std::string& window, SDL_Surface*& opened) {
        ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "no Scenes tab";
        ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, PANEL_BELOW_LIST)) << "the map never opened";
        // The pointer leaves the list, and its tooltip with it, before the tab is compared.
        run(x("xdotool mousemove --window " + window + " 700 900"));
        ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
        opened = screenshot(window);
        ASSERT_NE(opened, nullptr);
        click(window, ADD_LAYER_X, ADD_LAYER_Y);
        SDL_Surface* shown = screenshotWhen(window, [&](SDL_Surface* shot) {
            return changedPixels(opened, shot, ADD_LAYER_DIALOG_AREA, 2) > 2000;
        });
        ASSERT_NE(shown, nullptr) << "no import dialog";
        SDL_DestroySurface(shown);
    }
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

    // Shows the Scenes tab; `shown` is a screenshot of it, the caller's to free.
    void showScenesTab(const std::string& window, SDL_Surface*& shown) {
        ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "no Scenes tab";
        shown = screenshot(window);
        ASSERT_NE(shown, nullptr);
    }
    // Import > Import Scene from the tab whose screenshot before the click is `before`: the
    // choice box, then the import dialog, whose top-left corner is `dialog`.
    void openImportSceneDialog(const std::string& window, SDL_Surface* before, SDL_Point& dialog) {
        click(window, IMPORT_X, IMPORT_Y);
        SDL_Point choice{};
        ASSERT_TRUE(findDialog(window, before, choice)) << "no choice box";
        // "Import Scene", the first row's button: 30 pixels from the box's right edge, 122 wide.
        ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
        click(window, choice.x + 535 - 30 - 61, choice.y + 88 + 12);
        ASSERT_TRUE(findDialog(window, before, dialog, choice)) << "no import dialog";
    }
    // The import dialog opened as above, with `name` typed into its Scene name field and OK
    // clicked, until the dialog is gone.
    void importScene(const std::string& window, SDL_Surface* before, const std::string& name) {
        SDL_Point dialog{};
        ASSERT_NO_FATAL_FAILURE(openImportSceneDialog(window, before, dialog));
        const SDL_Rect nameField{dialog.x + 84, dialog.y + 121, 200, 18};
        ASSERT_TRUE(typeInto(window, dialog.x + 84 + 100, dialog.y + 121 + 9, nameField, name, false))
            << "the Scene name field never changed";
        SDL_Surface* filled = screenshot(window);
        click(window, dialog.x + 450 - 15 - 27, dialog.y + 551 - 15 - 10);  // OK
        const bool answered = waitForSettledChange(window, filled, SDL_Rect{dialog.x, dialog.y, 450, 551}, 2000);
        SDL_DestroySurface(filled);
        ASSERT_TRUE(answered) << "the dialog stayed open";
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
    SDL_Surface* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAddLayerDialog(window, opened));
    const SDL_Point dialog = ADD_LAYER_DIALOG;
    const SDL_Rect dialogArea = ADD_LAYER_DIALOG_AREA;
    // Load: the chooser answers, and the picture's fields show.
    const SDL_Rect belowLoad{dialog.x, dialog.y + 116, 450, 380};
    ASSERT_TRUE(clickAndWait(window, dialog.x + 24 + 35, dialog.y + 55 + 12, belowLoad)) << "no picture loaded";
    SDL_Surface* loaded = screenshot(window);
    ASSERT_NE(loaded, nullptr);
    for (const int fieldX : {109 + 12, 169 + 12}) {  // the tile width, then height
        const SDL_Rect field{dialog.x + fieldX - 12, dialog.y + 157, 50, 18};
        ASSERT_TRUE(typeInto(window, dialog.x + fieldX, dialog.y + 157 + 9, field, "4097", true))
            << "the field at " << fieldX << " never changed";
    }
    // Each side taken as 4096 says so in a note in the window's corner for a few seconds; the
    // dialog is looked at once the notes are gone.
    EXPECT_TRUE(waitForScreen(window, [&](SDL_Surface* shot) { return changedPixels(loaded, shot, kNoteCorner) < 50; }))
        << "the notes never went";
    SDL_DestroySurface(loaded);
    // The dialog is compared without the pointer on it: the tooltip of the field typed into
    // comes and goes with time, and OK lights up under the pointer that clicked it.
    const auto pointerAway = [&] { run(x("xdotool mousemove --window " + window + " 700 900")); };
    pointerAway();
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* filled = screenshot(window);
    ASSERT_NE(filled, nullptr);
    click(window, dialog.x + 450 - 15 - 27, dialog.y + 551 - 15 - 10);  // OK
    // The refusal (tiles of 4096, which 4097 pixels do not divide) shows in a box in place of
    // the dialog; once it is answered, the dialog comes back as it was, and is cancelled.
    SDL_Surface* refusal = screenshotWhen(window, [&](SDL_Surface* shot) {
        return changedPixels(filled, shot, dialogArea, 2) > 2000;
    });
    ASSERT_NE(refusal, nullptr) << "the dialog stayed open";
    SDL_DestroySurface(refusal);
    pointerAway();
    key(window, "o");
    SDL_Surface* again = screenshotWhen(window, [&](SDL_Surface* shot) {
        return changedPixels(filled, shot, dialogArea, 2) < 1000;
    });
    ASSERT_NE(again, nullptr) << "the dialog did not come back";
    SDL_DestroySurface(again);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    key(window, "c");
    const bool cancelled = waitForSettledChange(window, filled, dialogArea, 2000);
    SDL_DestroySurface(filled);
    ASSERT_TRUE(cancelled) << "the dialog stayed open";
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
    SDL_Surface* before = nullptr;
    ASSERT_NO_FATAL_FAILURE(showScenesTab(window, before));

    ASSERT_NO_FATAL_FAILURE(importScene(window, before, "Level"));

    // "Empty Scene was created." is answered with its OK key.
    ASSERT_TRUE(answerBox(window, "o")) << "the report box stayed";
    SDL_Surface* after = screenshotWhen(window, [&](SDL_Surface* shot) {
        return changedPixels(before, shot, LIST_ROWS) > 20;
    });
    EXPECT_NE(after, nullptr) << "the block list shows no new entry";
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

// The window closed while the import dialog is up (SDL makes the same quit of the last window's
// close and of a session's signal): the dialog is cancelled, and the editor asks to close the
// archive and ends.
TEST_F(SceneImportProgram, ClosingTheWindowDuringTheImportDialogEndsTheEditor) {
    const std::string archive = makeArchive();
    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());
    SDL_Surface* before = nullptr;
    ASSERT_NO_FATAL_FAILURE(showScenesTab(window, before));
    SDL_Point dialog{};
    ASSERT_NO_FATAL_FAILURE(openImportSceneDialog(window, before, dialog));
    SDL_DestroySurface(before);

    EXPECT_EQ(quitEditor(window), 0) << "the editor did not end";
    std::filesystem::remove(archive);
}

// A user sets a custom viewport larger than the map, starts Import Scene and is asked about
// the unsaved map; No keeps it, and Save stores the viewport as typed. Read back with the kit.
TEST_F(SceneImportProgram, ImportSceneAsksBeforeTheUnsavedMapGoesAndTheTypedViewportIsStored) {
    const std::string map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"8\" "
        "height=\"6\" tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\">\n  <object id=\"1\" "
        "name=\"post\" x=\"8\" y=\"8\" width=\"8\" height=\"8\"/>\n </objectgroup>\n</map>\n";
    const std::string archive = archiveOfTexts(uniqueTempPath("unsaved") + ".kdc", {{"level.tmx", "ZOV_XML", map}});
    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "no Scenes tab";
    ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, PANEL_BELOW_LIST)) << "the map never opened";
    ASSERT_TRUE(clickAndWait(window, RENDER_X, RENDER_Y, PANEL_BELOW_LIST)) << "no preview";
    // "Set viewport", then 256 x 160 typed into the width and height fields, each left by Tab
    // (the tab panel starts 40 pixels down the window).
    ASSERT_TRUE(clickAndWait(window, 100, 40 + 441, SDL_Rect{45, 40 + 430, 110, 22})) << "Set viewport never ticked";
    const SDL_Rect viewportFields{44, 40 + 402, 107, 20};
    ASSERT_TRUE(typeInto(window, 44 + 18, 40 + 402 + 10, viewportFields, "256", false));
    key(window, "Tab");
    ASSERT_TRUE(typeInto(window, 114 + 18, 40 + 402 + 10, viewportFields, "160", false));
    key(window, "Tab");
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* before = screenshot(window);
    ASSERT_NE(before, nullptr);

    importScene(window, before, "Cave");
    SDL_DestroySurface(before);
    ASSERT_FALSE(HasFatalFailure());
    // The question about the unsaved map takes only Yes or No: No goes back to the map.
    ASSERT_TRUE(answerBox(window, "n")) << "no question about the unsaved map";
    click(window, SAVE_X, SAVE_Y);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    EXPECT_EQ(quitEditor(window), 0);

    const Stored stored = readStored(archive, "level.tmx");
    EXPECT_TRUE(stored.mapLoads) << "the stored map no longer loads";
    std::string level;
    for (const std::string& entry : stored.entries) {
        EXPECT_EQ(entry.rfind("Cave.tmx", 0), std::string::npos) << "No stored the new scene";
        if (entry.rfind("level.tmx|ZOV_XML|", 0) == 0) level = entry;
    }
    for (const char* property : {"\"zovscn_viewport_width\" value=\"256\"", "\"zovscn_viewport_height\" value=\"160\""})
        EXPECT_NE(level.find(property), std::string::npos) << level;
    std::filesystem::remove(archive);
}

// A map placing a particle effect of the open archive takes an empty object layer from Add
// layer: the map is stored, and the kit loads it from the archive with the effect and the layer.
TEST_F(SceneImportProgram, AMapPlacingAnEffectOfTheArchiveTakesANewObjectLayer) {
    const std::string folder = uniqueTempPath("effect-map");
    std::filesystem::create_directories(folder);
    const std::string archive = folder + "/game.kdc";
    {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int id = kit.archiveMgr().create(archive.c_str());
        ASSERT_GT(id, 0);
        const int effect = kit.particleMgr().create("sparks");
        ASSERT_GT(effect, 0);
        EXPECT_TRUE(kit.particleMgr().get(effect)->applyPreset(Kestrova::PEP_SMOKE));
        EXPECT_EQ(kit.particleMgr().get(effect)->save(id, "sparks"), 0);
        kit.particleMgr().close(effect);
        kit.archiveMgr().close(id);
    }
    addTexts(archive, {{"level.tmx", "ZOV_XML",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
                        "width=\"8\" height=\"6\" tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" "
                        "name=\"things\">\n  <object id=\"1\" name=\"fire\" type=\"ZovParticle\" x=\"16\" y=\"16\">\n"
                        "   <properties><property name=\"zovscn_particle\" value=\"sparks\"/></properties>\n   <point/>\n"
                        "  </object>\n </objectgroup>\n</map>\n"}});
    ASSERT_TRUE(readStored(archive, "level.tmx").mapLoads);

    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());
    SDL_Surface* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAddLayerDialog(window, opened));
    SDL_DestroySurface(opened);
    // Without a source, the dialog's name field names an empty object layer.
    const SDL_Point dialog = ADD_LAYER_DIALOG;
    const SDL_Rect dialogArea = ADD_LAYER_DIALOG_AREA;
    const SDL_Rect nameField{dialog.x + 84, dialog.y + 121, 200, 18};
    ASSERT_TRUE(typeInto(window, dialog.x + 84 + 100, dialog.y + 121 + 9, nameField, "Added", false))
        << "the layer name field never changed";
    run(x("xdotool mousemove --window " + window + " 700 900"));
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* filled = screenshot(window);
    ASSERT_NE(filled, nullptr);
    click(window, dialog.x + 450 - 15 - 27, dialog.y + 551 - 15 - 10);  // OK
    // The report takes the dialog's place; OK closes it, and nothing is left unsaved.
    const bool answered = waitForSettledChange(window, filled, dialogArea, 2000);
    SDL_DestroySurface(filled);
    ASSERT_TRUE(answered) << "the dialog stayed open";
    EXPECT_TRUE(answerBox(window, "o")) << "no box followed OK";
    EXPECT_EQ(quitEditor(window), 0);

    Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
    const int stored = scenes.load(archive.c_str(), "level.tmx", nullptr);
    ASSERT_GT(stored, 0) << scenes.getLoadError().c_str();
    Kestrova::Scene& map = *scenes.get(stored);
    bool added = false;
    for (int slot = 1; slot <= map.getLayerCount(Kestrova::SLT_NONE); ++slot) {
        Kestrova::string name;
        if (map.getLayerName(slot, name) && name == "Added") added = map.getLayerType(slot) == Kestrova::SLT_OBJECT;
    }
    EXPECT_TRUE(added) << "the stored map has no object layer \"Added\"";
    Kestrova::SceneLayerObject* things = map.accessLayerObject(1);
    Kestrova::SceneObject* fire = things ? things->findFirstByName("fire") : nullptr;
    EXPECT_TRUE(fire && fire->getParticleEmitter()) << "the stored map lost its effect";
    scenes.close(stored);
    std::filesystem::remove_all(folder);
}

}  // namespace
