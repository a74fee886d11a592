// The built EditorZov imports a Universal VTT map as a new scene on a real X server: real
// clicks on the Scenes tab's Import button, the choice box and the import dialog's Load and OK
// buttons. The file chooser is a stand-in for zenity, first on the program's PATH, that answers
// with the map's path; everything after it is the program's own. The stored scene is then
// read back from the archive.
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>

#include "../uvtt_import/uvtt_files.h"
#include "editor_program_fixture.h"

namespace {

// Window points: the Scenes tab's Import button, the choice box's "Import Scene" button, and
// the import dialog's Load and OK buttons (the dialog is centred in the window).
constexpr int IMPORT_X = 22, IMPORT_Y = 293;
constexpr int IMPORT_SCENE_X = 875, IMPORT_SCENE_Y = 466;
constexpr int LOAD_X = 534, LOAD_Y = 291;
constexpr int OK_X = 882, OK_Y = 749;
// The tab panel, and the import dialog below its Load button (where the chosen map's fields
// show).
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};
constexpr SDL_Rect DIALOG_BELOW_LOAD{475, 340, 450, 380};

class UvttImportProgram : public EditorProgram {
protected:
    void TearDown() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
        EditorProgram::TearDown();
    }
    // Screenshots until the pixel at (px, py) differs from `before`; false when it never does.
    bool waitForChangeAt(const std::string& window, int px, int py, SDL_Color before) {
        return waitForScreen(window, [&](SDL_Surface* shot) { return !sameColour(at(shot, px, py), before); });
    }
    SDL_Color pixel(const std::string& window, int px, int py) {
        SDL_Surface* shot = screenshot(window);
        const SDL_Color colour = shot ? at(shot, px, py) : SDL_Color{};
        SDL_DestroySurface(shot);
        return colour;
    }
    std::string folder;
};

TEST_F(UvttImportProgram, AUserImportsAMapAsANewScene) {
    const std::string archive = makeArchive();
    // A short file name: the scene, its tile set and its tiles are named after it.
    folder = uniqueTempPath("uvtt");
    std::filesystem::create_directories(folder);
    const uvtt_test::Picture picture = uvtt_test::loadPicture();
    const std::string map = uvtt_test::writeFile(
        folder + "/cellar.dd2vtt",
        uvtt_test::mapJson(picture.width / picture.cell, picture.height / picture.cell, picture.cell,
                           "\"image\":\"" + uvtt_test::base64(picture.bytes) + "\",\"line_of_sight\":[" +
                               uvtt_test::pointsJson({{1, 1}, {2, 1}, {2, 2}}) +
                               "],\"lights\":[{\"position\":{\"x\":1,\"y\":1},\"range\":1,\"color\":\"ffcc00\"}]"));
    const std::string window = showEditor({archive}, fileDialogsAnswering(map));
    ASSERT_FALSE(window.empty());

    ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "no Scenes tab";
    SDL_Color before = pixel(window, IMPORT_SCENE_X, IMPORT_SCENE_Y);
    click(window, IMPORT_X, IMPORT_Y);
    ASSERT_TRUE(waitForChangeAt(window, IMPORT_SCENE_X, IMPORT_SCENE_Y, before)) << "no choice box";
    before = pixel(window, LOAD_X, LOAD_Y);
    click(window, IMPORT_SCENE_X, IMPORT_SCENE_Y);
    ASSERT_TRUE(waitForChangeAt(window, LOAD_X, LOAD_Y, before)) << "no import dialog";
    ASSERT_TRUE(clickAndWait(window, LOAD_X, LOAD_Y, DIALOG_BELOW_LOAD)) << "the dialog never showed the map";
    const std::string unchanged = readWholeFile(archive);
    click(window, OK_X, OK_Y);
    ASSERT_TRUE(waitUntil([&] { return readWholeFile(archive) != unchanged; }, kEventLimit)) << "nothing was stored";
    // The report box waits for its OK (key o); then nothing is left to save, so the editor
    // asks only about closing the archive.
    EXPECT_TRUE(answerBox(window, "o")) << "the report box stayed";
    EXPECT_EQ(quitEditor(window), 0);

    // The archive holds the scene, which loads with the map, its wall and its light.
    Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
    const int id = scenes.load(archive.c_str(), "cellar.tmx", nullptr);
    ASSERT_GT(id, 0) << "the imported scene was not stored";
    Kestrova::Scene& scene = *scenes.get(id);
    EXPECT_EQ(scene.getLayerType(1), Kestrova::SLT_TILE);
    ASSERT_EQ(scene.getLayerType(2), Kestrova::SLT_OBJECT);
    EXPECT_EQ(scene.accessLayerObject(2)->getObjectCount(), 1);
    ASSERT_EQ(scene.getLayerType(3), Kestrova::SLT_OBJECT);
    Kestrova::SceneObject* light = scene.accessLayerObject(3)->findFirstByType("ZovLight");
    EXPECT_NE(light, nullptr);
    scenes.close(id);
    std::filesystem::remove(archive);
}

}  // namespace
