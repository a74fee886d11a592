// What an Add layer import stores into the map open in the tab, read back from the archive: a
// picture taken as an image layer is shown, the map keeps its own viewport under the preview's,
// and a map holding image layers still takes text edits, further imports and saves.
#include <gtest/gtest.h>

#include <Kestrova/Image.h>
#include <Kestrova/SceneLayer.h>

#include <tuple>

#include "scene_import_fixture.h"

namespace {

using namespace SceneImportIds;

class AddLayerTest : public SceneImportTest {
protected:
    void SetUp() override {
        SceneImportTest::SetUp();
        storeBlock("Level.tmx", "ZOV_XML", mapText(4, 4, ""));
        openTab();
        openBlock("Level.tmx");
        ASSERT_GT(tab()->getSceneId(), 0);
    }
    // The AddLayer button with a picture of `argb` pixels taken as the image layer `layer`; the
    // report box's text.
    std::string addImageLayer(const std::string& layer, uint32_t argb) {
        dialogAnswer() = writePicture(layer + ".bmp", 24, 16, argb);
        std::string report;
        withUser(
            [&](ModalScript& user) {
                press(user, LOAD_SOURCE);
                press(user, IMAGE_LAYER);
                retype(user, LAYER_NAME, layer);
                press(user, OK);
                readBox(user, report);
            },
            [&] { return app->onAction(CtrlScenes::ID_ADD_LAYER, 0); });
        return report;
    }
    // The stored map as the kit opens it from the archive, closed by the caller.
    int loadStored() {
        const int id = kit().sceneMgr().load(status->archiveId, "Level.tmx", nullptr);
        EXPECT_GT(id, 0) << kit().sceneMgr().getLoadError().c_str();
        return id;
    }
    // The map's own viewport as the stored text gives it: "x,y,width,height".
    std::string storedViewport() {
        const std::string text = loadBlock("Level.tmx");
        std::string out;
        for (const char* side : {"x", "y", "width", "height"}) {
            const std::string line = lineWith(text, std::string("\"zovscn_viewport_") + side + "\"");
            const size_t value = line.find("value=\"");
            if (!out.empty()) out += ",";
            out += value == std::string::npos ? "?" : line.substr(value + 7, line.find('"', value + 7) - value - 7);
        }
        return out;
    }
};

TEST_F(AddLayerTest, APictureTakenAsAnImageLayerIsStoredShown) {
    const std::string report = addImageLayer("Sky", 0xFF3366CC);
    EXPECT_NE(report.find("Layer type: image"), std::string::npos) << report;
    EXPECT_NE(lineWith(loadBlock("Level.tmx"), "name=\"Sky\"").find("visible=\"1\""), std::string::npos)
        << loadBlock("Level.tmx");
    const int stored = loadStored();
    ASSERT_GT(stored, 0);
    Kestrova::Scene& map = *kit().sceneMgr().get(stored);
    // Under the map's object layer, which moved up a slot.
    ASSERT_EQ(map.getLayerType(2), Kestrova::SLT_IMAGE);
    EXPECT_EQ(map.getLayerType(3), Kestrova::SLT_OBJECT);
    EXPECT_NE(map.getLayerFeatures(2) & Kestrova::SLF_RENDER, 0u) << "the game would not draw the picture";
    kit().sceneMgr().close(stored);
    ASSERT_NE(scene(), nullptr);
    EXPECT_NE(scene()->getLayerFeatures(2) & Kestrova::SLF_RENDER, 0u) << "the preview does not draw the picture";
    EXPECT_TRUE(widget<Kestrova::WidgetCheckBox>(CtrlScenes::ID_SHOW_LAYER)->isChecked());
}

// A picture smaller than the map is stored on a canvas of the map's size: drawn alone, it would
// leave no more of the map in view than itself.
TEST_F(AddLayerTest, APictureSmallerThanTheMapLeavesTheWholeMapInView) {
    const std::string report = addImageLayer("Sky", 0xFF3366CC);  // 24 x 16 on a map of 32 x 32
    EXPECT_NE(report.find("Source resolution: 24x16"), std::string::npos) << report;
    EXPECT_NE(report.find("Canvas: 32x32, the map's size, transparent beyond the picture"), std::string::npos) << report;
    for (const std::string& block : blockIndex())
        EXPECT_EQ(block.rfind("__", 0), std::string::npos) << "a stored picture goes by a name of the map's";
    const int stored = loadStored();
    ASSERT_GT(stored, 0);
    Kestrova::Scene& map = *kit().sceneMgr().get(stored);
    SDL_Rect view{0, 0, 640, 480};
    ASSERT_TRUE(map.setViewport(&view));
    ASSERT_TRUE(map.getViewport(&view));
    EXPECT_EQ(view.w, 32);
    EXPECT_EQ(view.h, 32);
    Kestrova::SceneLayerImage* sky = map.accessLayerImage(2);
    Kestrova::Image* picture = sky ? kit().imageMgr().get(sky->getImageID()) : nullptr;
    ASSERT_NE(picture, nullptr);
    SDL_Surface* pixels = picture->getSurface();
    ASSERT_NE(pixels, nullptr);
    for (const auto& [x, y, argb] : {std::tuple<int, int, uint32_t>{0, 0, 0xFF3366CC}, {23, 15, 0xFF3366CC},
                                     {24, 0, 0}, {0, 16, 0}, {31, 31, 0}}) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        ASSERT_TRUE(SDL_ReadSurfacePixel(pixels, x, y, &r, &g, &b, &a));
        EXPECT_EQ(a == 0 ? 0u : uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b, argb) << x << "," << y;
    }
    kit().sceneMgr().close(stored);
}

// The preview places the map's viewport in the editor's window; the map stored by an import
// keeps its own, as a save does.
TEST_F(AddLayerTest, TheMapKeepsItsOwnViewportUnderThePreviews) {
    check(CtrlScenes::ID_RENDER, true);
    SDL_Rect preview{};
    ASSERT_TRUE(scene()->getViewport(&preview));
    ASSERT_NE(preview.x, 0) << "the preview moved the viewport into the window";
    addImageLayer("Sky", 0xFF3366CC);
    EXPECT_EQ(storedViewport(), "0,0,320,200");
    ASSERT_TRUE(scene()->getViewport(&preview));
    EXPECT_NE(preview.x, 0) << "the preview keeps its place in the window";
}

// The tab tries every map before it stores it by loading it while its own scene of the map is
// open: a map with an image layer used to be refused then, though it loads.
TEST_F(AddLayerTest, AMapWithAnImageLayerTakesTextEditsFurtherImportsAndSaves) {
    addImageLayer("Sky", 0xFF3366CC);
    ASSERT_NE(loadBlock("Level.tmx").find("name=\"Sky\""), std::string::npos);

    editLine("name=\"Sky\"", "name=\"Clouds\"");
    Kestrova::string name;
    ASSERT_NE(scene(), nullptr);
    EXPECT_TRUE(scene()->getLayerName(2, name) && name == "Clouds") << "the edited text was refused";
    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_NE(loadBlock("Level.tmx").find("name=\"Clouds\""), std::string::npos) << "Save stored nothing";
    EXPECT_FALSE(tab()->isModified());

    const std::string report = addImageLayer("Sea", 0xFF2040A0);
    EXPECT_NE(report.find("Layer type: image"), std::string::npos) << report;
    const int stored = loadStored();
    ASSERT_GT(stored, 0);
    Kestrova::Scene& map = *kit().sceneMgr().get(stored);
    for (const auto& [layer, wanted] : {std::pair<int, const char*>{2, "Clouds"}, {3, "Sea"}}) {
        EXPECT_EQ(map.getLayerType(layer), Kestrova::SLT_IMAGE) << wanted;
        EXPECT_TRUE(map.getLayerName(layer, name) && name == wanted) << wanted;
    }
    kit().sceneMgr().close(stored);
}

}  // namespace
