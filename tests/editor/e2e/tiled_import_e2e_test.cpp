// The built EditorZov on its own Xvfb: a user imports a picture, and an animated GIF, as a new
// scene. Real clicks open the Scenes tab, its Import choice ("Import Scene"), the import
// dialog's Load button and OK; the file chooser is a stand-in "zenity" on the program's PATH
// that answers with the picture at once (the real chooser has a test of its own). The stored
// map is then read back, and its preview shows the picture's colours. A Tiled map whose tile
// set bears the name of one stored for other maps is stored beside it, never over it.
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>

#include <fstream>
#include <set>

#include "editor_program_fixture.h"
#include "gif_writer.h"
#include "tiled_examples.h"

namespace {

// Window points: the Scenes tab's Import button and Render check box; the choice box's first
// row button ("Import Scene"), 535 pixels wide and centred; the import dialog's Load button,
// 450 x 551 and centred.
constexpr int IMPORT_X = 22;
constexpr int IMPORT_Y = 292;
constexpr int IMPORT_SCENE_X = (1400 - 535) / 2 + 535 - 30 - 61;
constexpr int IMPORT_SCENE_Y = 467;
// The choice box's second row button ("Import TSX/TX"), one row of 58 pixels and a gap of 4
// below the first.
constexpr int IMPORT_TILE_SET_Y = IMPORT_SCENE_Y + 62;
// The tab's Save button, and the rows of its block list.
constexpr int SAVE_X = 100;
constexpr int SAVE_Y = 227;
constexpr SDL_Rect LIST_ROWS{10, 55, 180, 60};
constexpr int LOAD_X = (1400 - 450) / 2 + 24 + 35;
constexpr int LOAD_Y = (1000 - 551) / 2 + 55 + 12;
// The tab panel and its part below the block list; the choice box's rows; the import dialog
// below its Load button, where the chosen file's fields show.
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};
constexpr SDL_Rect PANEL_BELOW_LIST{0, 130, 200, 870};
constexpr SDL_Rect CHOICE_ROWS{(1400 - 535) / 2, 420, 535, 160};
constexpr SDL_Rect DIALOG_BELOW_LOAD{(1400 - 450) / 2, 340, 450, 380};
// Pixels that change when a box comes or goes, far more than a tooltip or a highlight.
constexpr int BOX_PIXELS = 5000;

// 128 x 96 pixels of 16-pixel squares, magenta and cyan like a checkerboard.
bool isMagenta(SDL_Color c) { return c.r == 255 && c.g == 0 && c.b == 255; }
bool isCyan(SDL_Color c) { return c.r == 0 && c.g == 255 && c.b == 255; }

class TiledImportProgram : public EditorProgram {
protected:
    std::string picture() {
        // A short name: the scene is named after it, and block names hold 63 characters.
        const std::string folder = uniqueTempPath("picture");
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/sight.bmp";
        SDL_Surface* surface = SDL_CreateSurface(128, 96, SDL_PIXELFORMAT_ARGB8888);
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 8; ++column) {
                const SDL_Rect square{column * 16, row * 16, 16, 16};
                SDL_FillSurfaceRect(surface, &square, (row + column) % 2 ? 0xFF00FFFF : 0xFFFF00FF);
            }
        EXPECT_TRUE(SDL_SaveBMP(surface, path.c_str()));
        SDL_DestroySurface(surface);
        return path;
    }
    // Three solid frames of 64 x 48 pixels, a tenth of a second each.
    std::string animation() {
        const std::string folder = uniqueTempPath("animation");
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/blink.gif";
        std::ofstream(path, std::ios::binary) << gif_writer::animation(64, 48, 3, {100});
        return path;
    }
    // Import Scene from the Scenes tab, the file dialogs answering with `source`; OK on the
    // dialog and on the report.
    void importNewScene(const std::string& source, std::string& window) {
        window = showEditor({archive}, fileDialogsAnswering(source));
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "no Scenes tab";
        ASSERT_TRUE(clickAndWait(window, IMPORT_X, IMPORT_Y, CHOICE_ROWS, BOX_PIXELS)) << "no Import choice";
        ASSERT_TRUE(clickAndWait(window, IMPORT_SCENE_X, IMPORT_SCENE_Y, DIALOG_BELOW_LOAD, BOX_PIXELS))
            << "no import dialog";
        // The chooser answers; the probe names the scene.
        ASSERT_TRUE(clickAndWait(window, LOAD_X, LOAD_Y, DIALOG_BELOW_LOAD)) << "the dialog never showed the file";
        const std::string unchanged = readWholeFile(archive);
        key(window, "o");  // OK: the import runs
        ASSERT_TRUE(waitUntil([&] { return readWholeFile(archive) != unchanged; }, kEventLimit))
            << "nothing was stored";
        ASSERT_TRUE(answerBox(window, "o")) << "the report box stayed";
    }
    // The tile layer of the scene stored for `source`: its width and height in cells.
    void expectStoredTileLayer(const std::string& source, int width, int height) {
        const std::string sceneName = std::filesystem::path(source).stem().string() + ".tmx";
        Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
        const int stored = scenes.load(archive.c_str(), sceneName.c_str(), nullptr);
        ASSERT_GT(stored, 0) << sceneName;
        Kestrova::SceneLayerTile* layer = scenes.get(stored)->accessLayerTile(1);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getWidth(), width);
        EXPECT_EQ(layer->getHeight(), height);
        scenes.close(stored);
    }
    std::string archive;
    static int countPreview(SDL_Surface* shot, bool (*match)(SDL_Color)) {
        int count = 0;
        for (int py = 40; py < 1000; py += 2)
            for (int px = 200; px < 1400; px += 2) count += match(at(shot, px, py));
        return count;
    }
};

TEST_F(TiledImportProgram, APictureImportedAsANewSceneIsStoredAndDrawn) {
    archive = makeArchive();
    const std::string source = picture();
    std::string window;
    ASSERT_NO_FATAL_FAILURE(importNewScene(source, window));
    click(window, RENDER_X, RENDER_Y);
    // 24 squares of each colour, 16 x 16 pixels, every other pixel counted both ways; the
    // outline of the game's view, two pixels wide from the map's top-left corner, covers one
    // counted row of the 8 squares along the top and one counted column of the 6 down the
    // left, half of each colour: 4 x 8 + 3 x 8 counted pixels of either colour.
    constexpr int kDrawn = 24 * 64 - (4 * 8 + 3 * 8);
    int magenta = 0, cyan = 0;
    waitForScreen(window, [&](SDL_Surface* shot) {
        magenta = countPreview(shot, isMagenta);
        cyan = countPreview(shot, isCyan);
        return magenta >= kDrawn && cyan >= kDrawn;
    });
    EXPECT_GE(magenta, kDrawn) << "the picture's magenta squares are not drawn";
    EXPECT_GE(cyan, kDrawn) << "the picture's cyan squares are not drawn";
    EXPECT_EQ(quitEditor(window), 0);
    expectStoredTileLayer(source, 8, 6);
    std::filesystem::remove(archive);
    std::filesystem::remove_all(std::filesystem::path(source).parent_path());
}

// The GIF goes through the frame-sequence path: the progress panel, the tile merge and an
// animated tile layer of 4 x 3 cells of 16 pixels.
TEST_F(TiledImportProgram, AnAnimatedGifImportedAsANewSceneBecomesAnAnimatedTileLayer) {
    archive = makeArchive();
    const std::string source = animation();
    std::string window;
    ASSERT_NO_FATAL_FAILURE(importNewScene(source, window));
    EXPECT_EQ(quitEditor(window), 0);
    expectStoredTileLayer(source, 4, 3);
    std::filesystem::remove(archive);
    std::filesystem::remove_all(std::filesystem::path(source).parent_path());
}

// A template taken as text while a stored tile set is open used to take the tile set's name,
// and Save replaced the tile set with it. It is named after its file now.
TEST_F(TiledImportProgram, ATemplateTakenAsTextIsSavedUnderItsOwnNameBesideTheOpenTileSet) {
    const std::string tileSet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"objs\" tilewidth=\"8\" "
        "tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n <image source=\"sheet.png\" width=\"16\" height=\"16\"/>\n"
        "</tileset>\n";
    archive = archiveOfTexts(uniqueTempPath("template") + ".kdc", {{"objs.tsx", "ZOV_XML", tileSet}});
    const std::string folder = uniqueTempPath("template-file");
    std::filesystem::create_directories(folder);
    const std::string source = folder + "/crate.tx";
    const std::string crate =
        "<?xml version=\"1.0\"?>\n<template>\n <object name=\"crate\" width=\"8\" height=\"8\"/>\n</template>\n";
    std::ofstream(source, std::ios::binary) << crate;
    const auto stored = [this](const char* name) {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int id = kit.archiveMgr().load(archive.c_str(), Kestrova::AOM_READONLY);
        std::string text = "<missing>";
        Kestrova::Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name);
        std::snprintf(block.type, sizeof block.type, "ZOV_XML");
        if (id > 0 && kit.archiveMgr().get(id)->blockLoad(block) == 0) {
            text.assign(reinterpret_cast<const char*>(block.data), size_t(block.size));
            kit.archiveMgr().get(id)->blockFree(block);
        }
        if (id > 0) kit.archiveMgr().close(id);
        return text;
    };
    ASSERT_EQ(stored("objs.tsx"), tileSet);
    ASSERT_EQ(stored("crate.tx"), "<missing>");

    const std::string window = showEditor({archive}, fileDialogsAnswering(source));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "no Scenes tab";
    ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, PANEL_BELOW_LIST)) << "objs.tsx never opened";
    SDL_Surface* opened = screenshot(window);
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(clickAndWait(window, IMPORT_X, IMPORT_Y, CHOICE_ROWS, BOX_PIXELS)) << "no Import choice";
    // "Import TSX/TX": the chooser answers, and the box goes once the text is taken.
    ASSERT_TRUE(clickAndWait(window, IMPORT_SCENE_X, IMPORT_TILE_SET_Y, CHOICE_ROWS, BOX_PIXELS))
        << "the Import choice stayed";
    click(window, SAVE_X, SAVE_Y);
    SDL_Surface* saved = screenshotWhen(window, [&](SDL_Surface* shot) {
        return changedPixels(opened, shot, LIST_ROWS) > 20;
    });
    EXPECT_NE(saved, nullptr) << "the block list shows no new entry";
    SDL_DestroySurface(opened);
    if (saved) SDL_DestroySurface(saved);
    EXPECT_EQ(quitEditor(window), 0);

    EXPECT_EQ(stored("objs.tsx"), tileSet) << "the open tile set was replaced";
    EXPECT_EQ(stored("crate.tx"), crate);
    std::filesystem::remove(archive);
    std::filesystem::remove_all(folder);
}

// What the kit draws of every tile and image layer of the stored map, as 0xRRGGBBAA per pixel.
std::vector<uint32_t> storedMapPixels(const std::string& archive, const char* map) {
    Kestrova::Main& kit = Kestrova::Main::instance();
    const int scene = kit.sceneMgr().load(archive.c_str(), map, nullptr);
    EXPECT_GT(scene, 0) << map << ": " << kit.sceneMgr().getLoadError().c_str();
    return drawnPixels(scene);
}

// Tiled's desert, stored by the kit as desert.tmx and desert_ex.tmx with its tile set
// Desert_dizuduzo.tsx and picture Desert_dizuduzo; the user imports, as a new scene, a copy
// whose sheet is inverted under the same tile set name. What was stored stays as it was,
// desert_ex.tmx draws as before, and the copy draws its own colours.
TEST_F(TiledImportProgram, AMapFromDiskKeepsTheArchivesOwnTileSetAndPicture) {
    const std::string examples = tiledExamplesFolder();
    if (examples.empty()) GTEST_SKIP() << kNoTiledExamples;
    Kestrova::Main& kit = Kestrova::Main::instance();
    const std::string folder = uniqueTempPath("desert");
    std::filesystem::remove_all(folder);
    copyDesertAndItsNegative(examples, folder);
    if (HasFatalFailure()) return;

    archive = uniqueTempPath("desert") + ".kdc";
    std::filesystem::remove(archive);
    const int desert = kit.sceneMgr().loadFromFile((folder + "/desert.tmx").c_str(), nullptr);
    ASSERT_GT(desert, 0);
    for (const char* map : {"desert", "desert_ex"})
        ASSERT_EQ(kit.sceneMgr().get(desert)->save(map, map, archive.c_str(), true), 0) << map;
    kit.sceneMgr().close(desert);
    const std::optional<std::string> picture = storedBlock(archive, "Desert_dizuduzo", "ZOV_IMAGE");
    const std::optional<std::string> tileSet = storedBlock(archive, "Desert_dizuduzo.tsx", "ZOV_XML");
    ASSERT_TRUE(picture.has_value());
    ASSERT_TRUE(tileSet.has_value());
    const std::vector<uint32_t> before = storedMapPixels(archive, "desert_ex.tmx");
    ASSERT_FALSE(before.empty());

    std::string window;
    ASSERT_NO_FATAL_FAILURE(importNewScene(folder + "/neg/negdesert.tmx", window));
    EXPECT_EQ(quitEditor(window), 0);

    EXPECT_EQ(storedBlock(archive, "Desert_dizuduzo", "ZOV_IMAGE"), picture) << "the stored picture was replaced";
    EXPECT_EQ(storedBlock(archive, "Desert_dizuduzo.tsx", "ZOV_XML"), tileSet) << "the stored tile set was replaced";
    EXPECT_EQ(storedMapPixels(archive, "desert_ex.tmx"), before) << "desert_ex.tmx draws other tiles now";
    const std::vector<uint32_t> copy = storedMapPixels(archive, "negdesert.tmx");
    ASSERT_EQ(copy.size(), before.size());
    size_t differing = 0;
    for (size_t i = 0; i < copy.size(); ++i) differing += copy[i] != before[i];
    EXPECT_GT(differing, before.size() * 9 / 10) << "the copy draws the stored desert, not its own";
    std::filesystem::remove(archive);
    std::filesystem::remove_all(folder);
}

// The archive keeps crate.tx (named "crate", hp 3) for lvlA.tmx. The user imports, as a new
// scene, a map whose own crate.tx has no name and hp 77, made into an object "lid" and one
// without a name: the stored template stays as it was and lvlA's crate with it, the new map's
// objects read back as they were in the file, and its tiles draw as from disk.
TEST_F(TiledImportProgram, AStoredTemplateOfTheSameNameIsNotTakenForTheMapsOwn) {
    Kestrova::Main& kit = Kestrova::Main::instance();
    const std::string folder = uniqueTempPath("crates");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png", folder + "/pic.png");
    const auto write = [&](const char* file, const std::string& text) { std::ofstream(folder + "/" + file) << text; };
    write("crate.tx", "<?xml version=\"1.0\"?>\n<template>\n <object width=\"8\" height=\"8\">\n  <properties>\n"
                      "   <property name=\"hp\" type=\"int\" value=\"77\"/>\n  </properties>\n </object>\n</template>\n");
    write("level.tmx",
          "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
          "tilewidth=\"8\" tileheight=\"8\">\n <tileset firstgid=\"1\" name=\"pic\" tilewidth=\"8\" tileheight=\"8\" "
          "tilecount=\"4\" columns=\"2\">\n  <image source=\"pic.png\" width=\"16\" height=\"16\"/>\n </tileset>\n"
          " <layer id=\"1\" name=\"ground\" width=\"2\" height=\"2\">\n  <data encoding=\"csv\">\n1,2,\n3,4\n</data>\n"
          " </layer>\n <objectgroup id=\"2\" name=\"things\">\n"
          "  <object id=\"1\" template=\"crate.tx\" name=\"lid\" x=\"1\" y=\"1\"/>\n"
          "  <object id=\"2\" template=\"crate.tx\" x=\"9\" y=\"9\"/>\n </objectgroup>\n</map>\n");
    const std::string crate = "<?xml version=\"1.0\"?>\n<template>\n <object name=\"crate\" width=\"8\" height=\"8\">\n"
                              "  <properties>\n   <property name=\"hp\" type=\"int\" value=\"3\"/>\n  </properties>\n"
                              " </object>\n</template>\n";
    const std::string lvlA = "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" "
                             "height=\"2\" tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\">\n"
                             "  <object id=\"1\" template=\"crate.tx\" x=\"1\" y=\"1\"/>\n </objectgroup>\n</map>\n";
    archive = archiveOfTexts(uniqueTempPath("crates") + ".kdc",
                             {{"crate.tx", "ZOV_XML", crate}, {"lvlA.tmx", "ZOV_XML", lvlA}});
    // Each object of a map's first object layer as "'name' hp N".
    const auto objectsOf = [&](int scene) {
        std::multiset<std::string> read;
        Kestrova::SceneLayerObject* layer = scene > 0 ? kit.sceneMgr().get(scene)->accessLayerObject(2) : nullptr;
        if (!layer && scene > 0) layer = kit.sceneMgr().get(scene)->accessLayerObject(1);
        Kestrova::SceneLayerObject::ObjectList objects;
        if (layer) layer->getObjects(objects);
        for (Kestrova::SceneObject* object : objects) {
            std::string entry(1, '\'');
            entry.append(object->getName().c_str()).append("' hp ");
            entry.append(std::to_string(object->getPropertyInt("hp", -1)));
            read.insert(entry);
        }
        if (scene > 0) kit.sceneMgr().close(scene);
        return read;
    };
    const std::vector<uint32_t> fromDisk = drawnPixels(kit.sceneMgr().loadFromFile((folder + "/level.tmx").c_str(), nullptr));
    ASSERT_FALSE(fromDisk.empty());

    std::string window;
    ASSERT_NO_FATAL_FAILURE(importNewScene(folder + "/level.tmx", window));
    EXPECT_EQ(quitEditor(window), 0);

    EXPECT_EQ(storedBlock(archive, "crate.tx", "ZOV_XML"), crate) << "the stored template was replaced";
    EXPECT_EQ(objectsOf(kit.sceneMgr().load(archive.c_str(), "lvlA.tmx", nullptr)), std::multiset<std::string>{"'crate' hp 3"});
    EXPECT_EQ(objectsOf(kit.sceneMgr().load(archive.c_str(), "level.tmx", nullptr)),
              (std::multiset<std::string>{"'' hp 77", "'lid' hp 77"}));
    EXPECT_EQ(storedMapPixels(archive, "level.tmx"), fromDisk) << "the stored map draws other tiles than the file";
    std::filesystem::remove(archive);
    std::filesystem::remove_all(folder);
}

}  // namespace
