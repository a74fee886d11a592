// The captions of the tabs count their lists after every route that changes a list: an import
// adds a map or tile set (and the pictures of a tile set), a delete moves an item from its tab
// to the Undelete tab, and the counts are those of the program's next loop pass.
#include <fstream>

#include "../scene_import/scene_import_fixture.h"
#include "tabs/ctrl_images.h"
#include "tabs/ctrl_undelete.h"

namespace {

using namespace Kestrova;
using namespace SceneImportIds;
using namespace SceneChoices;

class TabCaptions : public SceneImportTest {
protected:
    // The captions of the Scenes, Images and Undelete tabs once the program's loop passed.
    std::vector<std::string> captions() {
        app->updateFrame();
        return {tabCaption(CtrlScenes::TAB_ID), tabCaption(CtrlImages::TAB_ID), tabCaption(CtrlUndelete::TAB_ID)};
    }
    // The captions shown after `route`, which must be those of lists made anew from the archive.
    std::vector<std::string> captionsAfter(const char* route) {
        const std::vector<std::string> shown = captions();
        status->listsChanged = true;
        const std::vector<std::string> recounted = captions();
        std::string index;
        for (const std::string& entry : blockIndex()) index += "\n" + entry;
        EXPECT_EQ(shown, recounted) << route << index;
        return shown;
    }
};

TEST_F(TabCaptions, ImportsAndDeletesInTheScenesTabAreCountedAtOnce) {
    openTab();
    ASSERT_EQ(captions(), (std::vector<std::string>{"Scenes(1)", "Images(1)", "Undelete(0)"}));

    std::string report;
    clickWhile(CtrlScenes::ID_IMPORT, [&](ModalScript& user) {
        press(user, IMPORT_SCENE);
        retype(user, LAYER_NAME, "Cave");
        press(user, OK);
        readBox(user, report);
    });
    ASSERT_NE(loadBlock("Cave.tmx"), "<missing>") << report;
    EXPECT_EQ(captionsAfter("Import Scene"), (std::vector<std::string>{"Scenes(2)", "Images(1)", "Undelete(0)"}));

    dialogAnswer() = writeTileSet("forest");
    clickWhile(CtrlScenes::ID_IMPORT, [&](ModalScript& user) {
        press(user, IMPORT_TILE_SET);
        press(user, FULL_INTEGRATION);
        readBox(user, report);
    });
    ASSERT_NE(loadBlock("forest.tsx"), "<missing>") << report;
    EXPECT_EQ(captionsAfter("Import TSX"), (std::vector<std::string>{"Scenes(3)", "Images(2)", "Undelete(0)"}));

    // A layer added to a stored map stores the map again: the text it replaced can be restored.
    openBlock("Cave.tmx");
    dialogAnswer() = writePicture("grass.bmp", 32, 32, 0xFF30A050);
    clickWhile(CtrlScenes::ID_ADD_LAYER, [&](ModalScript& user) {
        press(user, LOAD_SOURCE);
        retype(user, LAYER_NAME, "Grass");
        press(user, OK);
        readBox(user, report);
    });
    ASSERT_NE(loadBlock("Cave.tmx").find("Grass"), std::string::npos) << report;
    EXPECT_EQ(captionsAfter("Add layer"), (std::vector<std::string>{"Scenes(4)", "Images(3)", "Undelete(0)"}));

    openBlock("Cave.tmx");
    clickWhile(CtrlBase::ID_DELETE, [&](ModalScript& user) { press(user, TMX_ONLY); });
    ASSERT_EQ(loadBlock("Cave.tmx"), "<missing>");
    EXPECT_EQ(captionsAfter("Delete"), (std::vector<std::string>{"Scenes(3)", "Images(3)", "Undelete(1)"}));

    // A tile set whose second picture is damaged is refused before anything is stored (it is
    // tried in a scratch archive first): the Images tab lists no picture of it.
    std::filesystem::copy_file(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png", sourcePath("pond.png"));
    std::ofstream(sourcePath("broken.png")) << "not a picture";
    std::ofstream(sourcePath("meadow.tsx"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"meadow\" tilewidth=\"8\" "
           "tileheight=\"8\" tilecount=\"8\" columns=\"2\">\n <image source=\"pond.png\" width=\"16\" height=\"16\"/>\n"
           " <image source=\"broken.png\" width=\"16\" height=\"16\"/>\n</tileset>\n";
    dialogAnswer() = sourcePath("meadow.tsx");
    std::string refusal;
    clickWhile(CtrlScenes::ID_IMPORT, [&](ModalScript& user) {
        press(user, IMPORT_TILE_SET);
        press(user, FULL_INTEGRATION);
        readBox(user, refusal);
    });
    ASSERT_EQ(loadBlock("meadow.tsx"), "<missing>") << refusal;
    EXPECT_EQ(captionsAfter("Import TSX refused"), (std::vector<std::string>{"Scenes(3)", "Images(3)", "Undelete(1)"}));
}

}  // namespace
