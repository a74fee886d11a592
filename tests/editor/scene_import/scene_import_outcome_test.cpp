// What an import leaves when it cannot go as asked: a mistyped colour key refused by name, tile
// fields held to what a stored map loads, a map that would not load again never stored, a tab
// that shows no document after a failed New Scene, and a report of what was really imported.
#include <gtest/gtest.h>

#include <Kestrova/Archive.h>
#include <Kestrova/Routines.h>
#include <Kestrova/SceneLayer.h>

#include <cstdio>

#include "scene_import_fixture.h"

namespace {

using namespace SceneImportIds;

TEST_F(SceneImportTest, AMistypedColourKeyIsRefusedByNameAndNothingIsImported) {
    openTab();
    const std::vector<std::string> before = blockIndex();
    dialogAnswer() = writePicture("black.bmp", 32, 32, 0xFF000000);
    std::string refusal, reopened;
    const int result = withUser(
        [&](ModalScript& user) {
            press(user, LOAD_SOURCE);
            press(user, USE_COLOR_KEY);
            retype(user, COLOR_KEY, "#12345");
            press(user, OK);
            readBox(user, refusal);
            user.then([&] { reopened = fieldText(frontPanel(), COLOR_KEY); });
            press(user, CANCEL);
        },
        [&] { return tab()->importNewScene(); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(refusal.find("Color key must use #RRGGBB format."), std::string::npos) << refusal;
    EXPECT_EQ(reopened, "#12345") << "the dialog comes back with the key as typed";
    EXPECT_EQ(blockIndex(), before);
}

// Larger tiles make a map that the kit does not load again once stored.
TEST_F(SceneImportTest, TileSidesStopAtTheLargestAStoredMapLoads) {
    openTab();
    const std::string picture = writePicture("tiles.bmp", 16, 16, 0xFF102030);
    for (const auto& [typed, kept] : {std::pair<const char*, int>{"4096", 4096}, {"4097", 4096}, {"8192", 4096}}) {
        SceneImportSettings settings(true);
        settings.sourcePath = picture;  // a picture: the tile fields are open
        withUser(
            [&](ModalScript& user) {
                retype(user, TILE_SIZE_X, typed);
                retype(user, TILE_SIZE_Y, typed);
                press(user, OK);
            },
            [&] { return tab()->runImportDialog(settings, nullptr, true); });
        EXPECT_EQ(settings.tileWidth, kept) << typed;
        EXPECT_EQ(settings.tileHeight, kept) << typed;
    }
}

TEST_F(SceneImportTest, AMapThatWouldNotLoadAgainIsNotStoredAndTheBoxSaysWhy) {
    storeBlock("Level.tmx", "ZOV_XML", mapText(2, 2, ""));
    openTab();
    const std::string original = loadBlock("Level.tmx");
    const std::vector<std::string> before = blockIndex();
    // One tile layer whose cells are larger than a stored map may have.
    const int id = kit().sceneMgr().create("built.tmx", 0);
    Kestrova::Scene* built = kit().sceneMgr().get(id);
    ASSERT_NE(built, nullptr);
    const std::string picture = writePicture("red.bmp", 8, 8, 0xFFFF0000);
    ASSERT_EQ(built->importLayerFromFile(1, picture.c_str(), "Huge", 8, 8, 100.0f, -1), 0);
    built->accessLayerTile(1)->setCellWidth(5000);
    built->accessLayerTile(1)->setCellHeight(5000);

    std::string box;
    const int result = withUser([&](ModalScript& user) { readBox(user, box); },
                                [&] { return tab()->saveImportedScene(built, "Level.tmx", 1, "Add image layer"); });
    kit().sceneMgr().close(id);
    EXPECT_EQ(result, -1);
    EXPECT_NE(box.find("Add image layer"), std::string::npos) << box;
    EXPECT_NE(box.find("The Scene was not stored: it would not load again."), std::string::npos) << box;
    EXPECT_NE(box.find("Its map or tile size is larger than a stored Scene may have."), std::string::npos) << box;
    EXPECT_EQ(loadBlock("Level.tmx"), original);
    EXPECT_EQ(blockIndex(), before) << "no tile set or picture of the refused map is stored either";
}

TEST_F(SceneImportTest, AFailedNewSceneLeavesTheTabShowingNoDocument) {
    storeBlock("Level.tmx", "ZOV_XML", mapText(2, 2, ""));
    openTab();
    openBlock("Level.tmx");
    ASSERT_GT(tab()->getSceneId(), 0);
    ASSERT_GT(widget<Kestrova::WidgetList>(CtrlScenes::ID_LAYERS)->getItemCount(), 0);
    // Every tile of a clear picture is empty, so no tile layer can be made of it.
    dialogAnswer() = writePicture("clear.bmp", 32, 32, 0x00000000);
    std::string box;
    const int result = withUser(
        [&](ModalScript& user) {
            press(user, LOAD_SOURCE);
            press(user, OK);
            readBox(user, box);
        },
        [&] { return tab()->importNewScene(); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(box.find("Image could not be imported as the first Scene layer."), std::string::npos) << box;
    EXPECT_EQ(tab()->getSceneId(), 0);
    EXPECT_EQ(editorText().find("<map"), std::string::npos) << editorText();
    EXPECT_EQ(widget<Kestrova::WidgetList>(CtrlScenes::ID_LAYERS)->getItemCount(), 0);
    Kestrova::string name;
    widget<Kestrova::WidgetTextEdit>(CtrlBase::ID_NAME_FIELD)->getText(name);
    EXPECT_STREQ(name.c_str(), "");
    EXPECT_FALSE(tab()->isModified());
}

// A GIF is its first frame drawn on its logical screen: one declaring a screen past the kit's
// limits is refused from its header, however small its frame, and the box says why.
TEST_F(SceneImportTest, AGifScreenPastTheLimitsIsRefusedWithItsSize) {
    openTab();
    dialogAnswer() = writeFile("dot.gif", gif_writer::animation(65535, 65535, 1, {100}, 1, 1));
    std::string box;
    const int result = withUser(
        [&](ModalScript& user) {
            press(user, LOAD_SOURCE);
            press(user, IMAGE_LAYER);
            press(user, OK);
            readBox(user, box);
        },
        [&] { return tab()->importNewScene(); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(box.find("Image could not be imported as the first Scene layer."), std::string::npos) << box;
    EXPECT_NE(box.find("65535x65535 pixels, larger than the kit decodes"), std::string::npos) << box;
    EXPECT_EQ(tab()->getSceneId(), 0);
}

// A Tiled map imported as a new scene is shown as stored: the status line gives the size of the
// block the import wrote, not 0 B.
TEST_F(SceneImportTest, AnImportedTiledMapShowsTheSizeOfItsStoredBlock) {
    openTab();
    dialogAnswer() = writeFile("plain.tmx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
                                            "orientation=\"orthogonal\" width=\"4\" height=\"3\" tilewidth=\"8\" "
                                            "tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\"/>\n</map>\n");
    std::string report;
    const int result = withUser(
        [&](ModalScript& user) {
            press(user, LOAD_SOURCE);
            press(user, OK);
            readBox(user, report);
        },
        [&] { return tab()->importNewScene(); });
    ASSERT_EQ(result, 0) << report;
    Kestrova::Archive::Block stored;
    stored.data = nullptr;
    std::snprintf(stored.name, sizeof stored.name, "plain.tmx");
    std::snprintf(stored.type, sizeof stored.type, "ZOV_XML");
    Kestrova::Archive& archive = *kit().archiveMgr().get(status->archiveId);
    ASSERT_EQ(archive.blockLoad(stored), 0);
    archive.blockFree(stored);
    char size[64];
    Kestrova::formatByteSize(static_cast<int64_t>(stored.storedSize), size, sizeof size, true);
    Kestrova::string shown;
    widget<Kestrova::WidgetLabel>(CtrlScenes::ID_BLOCKSIZE)->getText(shown);
    EXPECT_EQ(std::string(shown.c_str()), std::string("KDC Blocksize: ") + size);
    EXPECT_NE(std::string(shown.c_str()), "KDC Blocksize: 0 B");
}

}  // namespace
