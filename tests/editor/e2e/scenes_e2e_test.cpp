// The built EditorZov's Scenes tab on a real X server: an example map of Debian's Tiled
// package, stored in a KDC file by the kit, is opened from the tab's block list with real
// clicks and drawn in the preview once rendering is switched on; a map drawn with another KDC
// file's tile set is dragged in, edited as text and saved without touching the archive's own; an archive
// encrypted in the window keeps its maps drawn there and loading in a game with the password.
#include <Kestrova/Archive.h>
#include <Kestrova/Errors.h>
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/Tile.h>

#include <cstdlib>

#include "editor_program_fixture.h"
#include "tiled_examples.h"

namespace {

// The preview right of the tab panel, and the Save button.
constexpr SDL_Rect PREVIEW{200, 40, 1200, 960};
constexpr int SAVE_X = 100, SAVE_Y = 227;
// The menu's Lk button; the Lk panel's password field and its "Encrypt index" button, in the
// middle of the window.
constexpr int LOCK_X = 140;
constexpr int PASSWORD_X = 700, PASSWORD_Y = 500, ENCRYPT_INDEX_Y = 564;
// The tab panel, and more pixels than a focused text's blinking caret covers.
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};
constexpr int MORE_THAN_A_CARET = 40;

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

// A folder with "main.kdc" (its own tile set "tiles.tsx" on a blue sheet, the map "own.tmx"
// using it, and "level.tmx", 40 x 30 cells of 8 pixels, drawn with the tile sets "tiles.tsx"
// (red sheet) and "rocks.tsx" (green sheet, a name "main.kdc" does not hold) of "other.kdc",
// and holding the light "lamp" at (100, 60)) and "other.kdc".
class TwoArchivesProgram : public EditorProgram {
protected:
    void TearDown() override {
        EditorProgram::TearDown();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    std::string makeArchives() {
        folder = uniqueTempPath("two");
        std::filesystem::create_directories(folder);
        storeSheet(folder + "/main.kdc", "sheet", 0, 0, 255);
        storeSheet(folder + "/other.kdc", "sheet", 255, 0, 0);
        storeSheet(folder + "/other.kdc", "rocks", 0, 255, 0);
        std::string cells;
        for (int cell = 0; cell < 40 * 30; ++cell) cells += cell ? ",1" : "1";
        const auto map = [&](const char* archive, const std::string& objects, const std::string& more = "") {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
                   "width=\"40\" height=\"30\" tilewidth=\"8\" tileheight=\"8\">\n <tileset firstgid=\"1\" "
                   "source=\"kdc://" + std::string(archive) + "/tiles.tsx\"/>\n" + more + " <layer id=\"1\" name=\"ground\" "
                   "width=\"40\" height=\"30\">\n  <data encoding=\"csv\">" + cells + "</data>\n </layer>\n"
                   " <objectgroup id=\"2\" name=\"things\">\n" + objects + " </objectgroup>\n</map>\n";
        };
        const auto tileSet = [](const char* archive, const char* name = "tiles", const char* sheet = "sheet") {
            return "<?xml version=\"1.0\"?>\n<tileset name=\"" + std::string(name) +
                   "\" tilewidth=\"8\" tileheight=\"8\">\n <image source=\"kdc://" + std::string(archive) + "/" + sheet +
                   "\" width=\"16\" height=\"16\"/>\n</tileset>\n";
        };
        addTexts(folder + "/other.kdc", {{"tiles.tsx", "ZOV_XML", tileSet("other.kdc")},
                                            {"rocks.tsx", "ZOV_XML", tileSet("other.kdc", "rocks", "rocks")}});
        addTexts(folder + "/main.kdc",
                 {{"tiles.tsx", "ZOV_XML", tileSet("main.kdc")},
                     {"own.tmx", "ZOV_XML", map("main.kdc", "")},
                     {"level.tmx", "ZOV_XML",
                      map("other.kdc", "  <object id=\"1\" name=\"lamp\" type=\"ZovLight\" x=\"100\" y=\"60\"/>\n",
                          " <tileset firstgid=\"5\" source=\"kdc://other.kdc/rocks.tsx\"/>\n")}});
        return folder + "/main.kdc";
    }
    static void storeSheet(const std::string& archive, const char* name, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* surface = SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_RGBA32);
        SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGBA(surface, r, g, b, 255));
        Kestrova::ImageMgr& images = Kestrova::Main::instance().imageMgr();
        const int image = images.loadFromSurface(surface, name);
        SDL_DestroySurface(surface);
        EXPECT_EQ(images.get(image)->save(archive.c_str(), name), 0);
        images.close(image);
    }
    // Every active block as "type/name", and the bytes of one ZOV_XML block.
    static std::vector<std::string> blockList(const std::string& path) {
        Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
        const int id = archives.load(path.c_str(), Kestrova::AOM_READONLY);
        std::vector<std::string> names;
        Kestrova::Archive* archive = id > 0 ? archives.get(id) : nullptr;
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Kestrova::Archive::Block block;
            if (archive->blockAt(i, block) == 0 && !block.deleted) names.push_back(std::string(block.type) + "/" + block.name);
        }
        if (id > 0) archives.close(id);
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string storedText(const std::string& path, const char* name) {
        Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
        const int id = archives.load(path.c_str(), Kestrova::AOM_READONLY);
        std::string text;
        Kestrova::Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name);
        std::snprintf(block.type, sizeof block.type, "ZOV_XML");
        if (id > 0 && archives.get(id)->blockLoad(block) == 0) {
            text.assign(reinterpret_cast<const char*>(block.data), size_t(block.size));
            archives.get(id)->blockFree(block);
        }
        if (id > 0) archives.close(id);
        return text;
    }
    // A map as the kit loads it from the archive: the colours its tile sets from global ids 1
    // and 5 draw and where its lamp stands; "not loaded" when it does not load.
    struct Loaded {
        std::string colour;
        float lampX = 0;
        bool operator==(const Loaded&) const = default;
    };
    static Loaded loadedMap(const std::string& path, const char* name) {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int id = kit.sceneMgr().load(path.c_str(), name, nullptr);
        Kestrova::Scene* scene = id > 0 ? kit.sceneMgr().get(id) : nullptr;
        if (!scene) return {"not loaded"};
        Loaded loaded;
        for (int gid : {1, 5}) {
            Kestrova::Tile* tile = kit.tileMgr().get(scene->getTileResourceID(gid));
            Kestrova::Image* image = tile ? kit.imageMgr().get(tile->getImage()) : nullptr;
            Uint8 r = 0, g = 0, b = 0, a = 0;
            if (!loaded.colour.empty()) loaded.colour += " ";
            if (image && SDL_ReadSurfacePixel(image->getSurface(), 0, 0, &r, &g, &b, &a))
                loaded.colour += std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
        }
        Kestrova::SceneLayerObject* things = scene->accessLayerObject(2);
        Kestrova::SceneObject* lamp = things ? things->findFirstByName("lamp") : nullptr;
        if (lamp) loaded.lampX = lamp->getX();
        kit.sceneMgr().close(id);
        return loaded;
    }

    std::string folder;
};

TEST_F(TwoArchivesProgram, AMapDrawnWithAnotherArchivesTileSetIsDraggedEditedAndSavedBesideTheArchivesOwn) {
    const std::string archive = makeArchives();
    const std::vector<std::string> blocksBefore = blockList(archive);
    const std::string ownTiles = storedText(archive, "tiles.tsx");
    ASSERT_EQ(loadedMap(archive, "own.tmx").colour, "0,0,255 ");
    ASSERT_EQ(loadedMap(archive, "level.tmx"), (Loaded{"255,0,0 0,255,0", 100}));

    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "the Scenes tab never showed";
    // level.tmx, first of the list
    ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, PREVIEW)) << "the map's text never showed";
    ASSERT_TRUE(clickAndWait(window, RENDER_X, RENDER_Y, PREVIEW)) << "the map was never drawn";
    // The map's 320 x 240 pixels are centred in the preview; the lamp is dragged 30 pixels right.
    const int lampX = PREVIEW.x + (PREVIEW.w - 320) / 2 + 100, lampY = PREVIEW.y + (PREVIEW.h - 240) / 2 + 60;
    SDL_Surface* undragged = screenshot(window);
    run(x("xdotool mousemove --window " + window + " " + std::to_string(lampX) + " " + std::to_string(lampY) +
          " sleep 0.5 mousedown 3 sleep 0.2 mousemove --window " + window + " " + std::to_string(lampX + 15) + " " +
          std::to_string(lampY) + " sleep 0.2 mousemove --window " + window + " " + std::to_string(lampX + 30) + " " +
          std::to_string(lampY) + " sleep 0.2 mouseup 3"));
    const bool dragged = waitForSettledChange(window, undragged, PREVIEW);
    SDL_DestroySurface(undragged);
    ASSERT_TRUE(dragged) << "the preview never showed the drag";

    // With the preview off the text shows; a line break typed into it is an edit the tab must take.
    ASSERT_TRUE(clickAndWait(window, RENDER_X, RENDER_Y, PREVIEW)) << "the map's text never came back";
    click(window, PREVIEW.x + 300, PREVIEW.y + 8);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* focused = screenshot(window);
    key(window, "End");
    key(window, "Return");
    const bool typed = waitForSettledChange(window, focused, PREVIEW, MORE_THAN_A_CARET);
    SDL_DestroySurface(focused);
    ASSERT_TRUE(typed) << "the line break never showed";
    click(window, FIRST_ROW_X, 500);  // leaving the text commits it
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    const std::string unsaved = readWholeFile(archive);
    click(window, SAVE_X, SAVE_Y);
    ASSERT_TRUE(waitUntil([&] { return readWholeFile(archive) != unsaved; }, kEventLimit)) << "nothing was stored";

    EXPECT_EQ(quitEditor(window), 0) << "the save left nothing unsaved";
    const std::vector<std::string> blocksAfter = blockList(archive);
    for (const std::string& block : blocksBefore)
        EXPECT_NE(std::find(blocksAfter.begin(), blocksAfter.end(), block), blocksAfter.end()) << block;
    EXPECT_GT(blocksAfter.size(), blocksBefore.size()) << "the copy of the other tile set is stored beside";
    EXPECT_EQ(storedText(archive, "tiles.tsx"), ownTiles);
    EXPECT_EQ(loadedMap(archive, "own.tmx").colour, "0,0,255 ");
    EXPECT_EQ(loadedMap(archive, "level.tmx"), (Loaded{"255,0,0 0,255,0", 130})) << storedText(archive, "level.tmx");
}

// A game's archive made ready to ship in the window: Lk, a password typed, "Encrypt index". The
// Scenes tab still draws the map whose tile set the archive holds (named by the archive's own
// address), and a game that opens the archive with the password loads every map, by the archive's
// id and by its path, the editor gone.
TEST_F(TwoArchivesProgram, AnArchiveEncryptedInTheWindowKeepsEveryMapLoadingWithThePassword) {
    const std::string archive = makeArchives();
    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickShowsBox(window, LOCK_X, MENU_Y)) << "the Lk panel never showed";
    click(window, PASSWORD_X, PASSWORD_Y);
    run(x("xdotool type --delay 50 'sea wall' 2>/dev/null"));
    click(window, PASSWORD_X, ENCRYPT_INDEX_Y);
    Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
    ASSERT_TRUE(waitUntil(
        [&] {
            const int id = archives.load(archive.c_str(), Kestrova::AOM_READONLY);
            if (id > 0) archives.close(id);
            return id == Kestrova::EC_KEY_NEEDED;
        },
        kEventLimit))
        << "the archive was never stored encrypted";

    ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "the Scenes tab never showed";
    // own.tmx, second in the list after level.tmx
    ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y + ROW_HEIGHT, PREVIEW)) << "the map's text never showed";
    click(window, RENDER_X, RENDER_Y);
    SDL_Surface* drawn = screenshotWhen(window, [](SDL_Surface* shot) {
        int blue = 0;
        for (int py = PREVIEW.y; py < PREVIEW.y + PREVIEW.h; py += 4)
            for (int px = PREVIEW.x; px < PREVIEW.x + PREVIEW.w; px += 4) {
                const SDL_Color colour = at(shot, px, py);
                blue += colour.r == 0 && colour.g == 0 && colour.b == 255;
            }
        return blue > 1000;
    });
    EXPECT_NE(drawn, nullptr) << "the map was never drawn with its archive's tile set";
    SDL_DestroySurface(drawn);
    EXPECT_EQ(quitEditor(window), 0);

    const char* password = "sea wall";
    const int game = archives.load(archive.c_str(), Kestrova::AOM_READONLY, reinterpret_cast<const uint8_t*>(password),
                                   unsigned(std::strlen(password)));
    ASSERT_GT(game, 0);
    EXPECT_EQ(loadedMap(archive, "own.tmx").colour, "0,0,255 ") << "by the archive's path";
    EXPECT_EQ(loadedMap(archive, "level.tmx"), (Loaded{"255,0,0 0,255,0", 100})) << "by the archive's path";
    Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
    for (const char* map : {"own.tmx", "level.tmx"}) {
        const int id = scenes.load(game, map, nullptr);
        EXPECT_GT(id, 0) << map << " by the archive's id: " << scenes.getLoadError().c_str();
        if (id > 0) {
            EXPECT_GT(scenes.get(id)->getTileResourceID(1), 0) << map;
            scenes.close(id);
        }
    }
    archives.close(game);
}

}  // namespace
