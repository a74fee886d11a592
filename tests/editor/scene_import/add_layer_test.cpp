// What an Add layer import stores into the map open in the tab, read back from the archive: a
// picture taken as an image layer is shown, the map keeps its own viewport under the preview's,
// a map holding image layers still takes text edits, further imports and saves, a picture larger
// than the map keeps the map's size, and a small picture on a large map is stored as itself and
// drawn as before.
#include <gtest/gtest.h>

#include <Kestrova/Image.h>
#include <Kestrova/SceneLayer.h>

#include "scene_import_fixture.h"

namespace {

using namespace SceneImportIds;

class AddLayerTest : public SceneImportTest {
protected:
    void SetUp() override {
        SceneImportTest::SetUp();
        openMap(4, 4);
    }
    // The map "Level.tmx" of cols x rows cells of 8 pixels, open in the tab.
    void openMap(int cols, int rows) {
        storeBlock("Level.tmx", "ZOV_XML", mapText(cols, rows, ""));
        openTab();
        openBlock("Level.tmx");
        ASSERT_GT(tab()->getSceneId(), 0);
    }
    // The AddLayer button with a picture of `argb` pixels taken as the image layer `layer`; the
    // report box's text.
    std::string addImageLayer(const std::string& layer, uint32_t argb) {
        return addPicture(layer, writePicture(layer + ".bmp", 24, 16, argb));
    }
    // The same with the picture file at `path`.
    std::string addPicture(const std::string& layer, const std::string& path) {
        dialogAnswer() = path;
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
    // In a free slot; the map's object layer keeps its own.
    ASSERT_EQ(map.getLayerType(3), Kestrova::SLT_IMAGE);
    EXPECT_EQ(map.getLayerType(2), Kestrova::SLT_OBJECT);
    EXPECT_NE(map.getLayerFeatures(3) & Kestrova::SLF_RENDER, 0u) << "the game would not draw the picture";
    kit().sceneMgr().close(stored);
    ASSERT_NE(scene(), nullptr);
    EXPECT_NE(scene()->getLayerFeatures(3) & Kestrova::SLF_RENDER, 0u) << "the preview does not draw the picture";
    EXPECT_TRUE(widget<Kestrova::WidgetCheckBox>(CtrlScenes::ID_SHOW_LAYER)->isChecked());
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
    EXPECT_TRUE(scene()->getLayerName(3, name) && name == "Clouds") << "the edited text was refused";
    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_NE(loadBlock("Level.tmx").find("name=\"Clouds\""), std::string::npos) << "Save stored nothing";
    EXPECT_FALSE(tab()->isModified());

    const std::string report = addImageLayer("Sea", 0xFF2040A0);
    EXPECT_NE(report.find("Layer type: image"), std::string::npos) << report;
    const int stored = loadStored();
    ASSERT_GT(stored, 0);
    Kestrova::Scene& map = *kit().sceneMgr().get(stored);
    for (const auto& [layer, wanted] : {std::pair<int, const char*>{3, "Clouds"}, {4, "Sea"}}) {
        EXPECT_EQ(map.getLayerType(layer), Kestrova::SLT_IMAGE) << wanted;
        EXPECT_TRUE(map.getLayerName(layer, name) && name == wanted) << wanted;
    }
    kit().sceneMgr().close(stored);
}

// A picture larger than the map, added as an image layer, keeps the map's size, as a Tiled map's
// image layers do: the stored map is as large as before, the box says the layer is the map's
// size, and the picture is drawn from the map's corner up to its edges, not past them.
TEST_F(AddLayerTest, APictureLargerThanTheMapKeepsTheMapsSize) {
    struct Row {
        const char* map;
        int width, height;  // the picture's
    };
    const Row rows[] = {{"Wide.tmx", 48, 16}, {"Tall.tmx", 16, 48}, {"Both.tmx", 56, 40}};
    for (const Row& row : rows) storeBlock(row.map, "ZOV_XML", mapText(4, 4, ""));
    openTab();
    constexpr uint32_t PICTURE = 0xFF3366CC;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.map);
        openBlock(row.map);
        const std::string report =
            addPicture("Sky", writePicture("Sky" + std::to_string(row.width) + ".bmp", row.width, row.height, PICTURE));
        EXPECT_NE(report.find("Layer size: 32x32, the map's, the picture at its top left; what lies past the map's "
                              "edges is not drawn"),
                  std::string::npos)
            << report;
        const int id = kit().sceneMgr().load(status->archiveId, row.map, nullptr);
        ASSERT_GT(id, 0) << kit().sceneMgr().getLoadError().c_str();
        Kestrova::Scene& map = *kit().sceneMgr().get(id);
        EXPECT_EQ(map.getWidth(), 32);
        EXPECT_EQ(map.getHeight(), 32);
        SDL_Rect view{0, 0, 64, 64};
        ASSERT_TRUE(map.setViewport(&view));
        EXPECT_EQ(map.update(0), 0);
        SDL_Surface* frame = drawScene(map);
        ASSERT_NE(frame, nullptr);
        const auto shows = [frame](int x, int y) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_ReadSurfacePixel(frame, x, y, &r, &g, &b, &a);
            return (0xFF000000u | Uint32(r) << 16 | Uint32(g) << 8 | b) == PICTURE;
        };
        EXPECT_TRUE(shows(4, 4));
        EXPECT_TRUE(shows(std::min(row.width, 32) - 2, std::min(row.height, 32) - 2));
        for (const SDL_Point past : {SDL_Point{40, 4}, SDL_Point{4, 36}, SDL_Point{50, 36}})
            EXPECT_FALSE(shows(past.x, past.y)) << "drawn past the map's edge at " << past.x << "," << past.y;
        SDL_DestroySurface(frame);
        kit().sceneMgr().close(id);
    }
}

}  // namespace

namespace {

// A large map, as a game's level is: 960 x 800 pixels.
class SmallPictureOnALargeMapTest : public AddLayerTest {
protected:
    void SetUp() override {
        SceneImportTest::SetUp();
        openMap(120, 100);
    }
    // A 200 x 60 sign whose every pixel differs from its neighbours, its left column clear.
    std::string writeSign() {
        const std::string path = sourcePath("Sign.bmp");
        SDL_Surface* sign = SDL_CreateSurface(200, 60, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                SDL_WriteSurfacePixel(sign, x, y, Uint8(x), Uint8(y * 4), Uint8(x + y), x == 0 ? 0 : 255);
        EXPECT_TRUE(SDL_SaveBMP(sign, path.c_str()));
        SDL_DestroySurface(sign);
        return path;
    }
    // The name of the picture block the stored map's layer `layer` shows (its URI's last part).
    std::string pictureBlockOf(const std::string& layer) {
        const std::string text = loadBlock("Level.tmx");
        const size_t at = text.find("<image source=\"", text.find("name=\"" + layer + "\""));
        if (at == std::string::npos) return "";
        const size_t end = text.find('"', at + 15);
        const size_t start = text.rfind('/', end) > at ? text.rfind('/', end) + 1 : at + 15;
        return text.substr(start, end - start);
    }
    // The map stored as the tab stored it before pictures were placed: the same text, its
    // picture on a transparent canvas of the map's size in a block of its own.
    void storeAsOnACanvas(const std::string& picture, const std::string& name) {
        const int id = kit().imageMgr().load(status->archiveId, picture.c_str());
        ASSERT_GT(id, 0);
        SDL_Surface* pixels = kit().imageMgr().get(id)->getSurface();
        SDL_Surface* canvas = SDL_CreateSurface(960, 800, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(canvas, nullptr, 0);
        SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(pixels, nullptr, canvas, nullptr);
        kit().imageMgr().close(id);
        const int onCanvas = kit().imageMgr().loadFromSurface(canvas, "OldCanvas");
        SDL_DestroySurface(canvas);
        ASSERT_GT(onCanvas, 0);
        ASSERT_EQ(kit().imageMgr().get(onCanvas)->save(status->archiveId, "OldCanvas.png"), 0);
        kit().imageMgr().close(onCanvas);
        std::string text = loadBlock("Level.tmx");
        text.replace(text.find(picture), picture.size(), "OldCanvas.png");
        for (size_t at; (at = text.find("zovscn_layer_")) != std::string::npos;)
            text.erase(text.rfind('\n', at), text.find('\n', at) - text.rfind('\n', at));
        storeBlock(name, "ZOV_XML", text);
    }
    // The map `name` as a game loads it, drawn with every layer's camera at each of `cameras`.
    std::vector<SDL_Surface*> drawStored(const std::string& name, const std::vector<SDL_Point>& cameras) {
        std::vector<SDL_Surface*> frames;
        const int id = kit().sceneMgr().load(status->archiveId, name.c_str(), nullptr);
        EXPECT_GT(id, 0) << kit().sceneMgr().getLoadError().c_str();
        Kestrova::Scene* map = id > 0 ? kit().sceneMgr().get(id) : nullptr;
        if (!map) return frames;
        SDL_Rect view{0, 0, 640, 480};
        EXPECT_TRUE(map->setViewport(&view));
        for (const SDL_Point& camera : cameras) {
            for (int layer = 1; layer <= 3; ++layer) {
                if (map->getLayerType(layer) == Kestrova::SLT_NONE) continue;
                EXPECT_TRUE(map->setCameraPosition(layer, float(camera.x), float(camera.y), true));
            }
            EXPECT_EQ(map->update(0), 0);
            frames.push_back(drawScene(*map));
        }
        kit().sceneMgr().close(id);
        return frames;
    }
    // The stored maps `a` and `b` draw the same pixels with the sign in full, in part, beside
    // the view, and with the map's far corner in view.
    void expectDrawnAlike(const std::string& a, const std::string& b) {
        const std::vector<SDL_Point> cameras = {{0, 0}, {120, 40}, {250, 100}, {320, 320}};
        const std::vector<SDL_Surface*> first = drawStored(a, cameras), second = drawStored(b, cameras);
        ASSERT_EQ(first.size(), cameras.size());
        ASSERT_EQ(second.size(), cameras.size());
        for (size_t i = 0; i < cameras.size(); ++i) {
            ASSERT_NE(first[i], nullptr);
            ASSERT_NE(second[i], nullptr);
            const auto [differing, drawn] = compareFrames(first[i], second[i]);
            EXPECT_EQ(differing, 0) << a << " and " << b << ", camera at " << cameras[i].x << "," << cameras[i].y;
            EXPECT_GT(drawn, 0);
            SDL_DestroySurface(first[i]);
            SDL_DestroySurface(second[i]);
        }
    }
    // Frames on a running clock until the notes that go by themselves (Save's) are gone, as a
    // user waits for them.
    void waitForNotesToGo() {
        Kestrova::GUIMgr& gui = kit().guiMgr();
        const auto noteShown = [&gui] {
            for (int id = 0x42000000; id < 0x42000400; ++id) {
                Kestrova::Panel* panel = gui.getPanel(id);
                if (panel && panel->getPanelType() == Kestrova::PT_EPHEMERAL &&
                    panel->baseWidget().status() == Kestrova::GS_SHOWN)
                    return true;
            }
            return false;
        };
        for (int frame = 0; frame < 100000 && noteShown(); ++frame) drawFrameNow();
        ASSERT_FALSE(noteShown());
    }
    // The stored picture of the layer `layer`, at its own size: "width x height".
    std::string storedPictureSize(const std::string& layer) {
        const std::string picture = pictureBlockOf(layer);
        EXPECT_EQ(picture.rfind("__", 0), std::string::npos) << "a stored picture goes by a name of the map's";
        const int stored = kit().imageMgr().load(status->archiveId, picture.c_str());
        if (stored <= 0) return "no picture block '" + picture + "'";
        const std::string size = std::to_string(kit().imageMgr().get(stored)->getWidth()) + " x " +
                                 std::to_string(kit().imageMgr().get(stored)->getHeight());
        kit().imageMgr().close(stored);
        return size;
    }
};

}  // namespace

// A sign on a large map is stored as the sign alone, not on a canvas of the map's size; the map
// draws as the canvas drew, also after it was edited and saved again, and a map stored on such
// a canvas in an earlier run still loads and draws so.
TEST_F(SmallPictureOnALargeMapTest, IsStoredAsThePictureAndDrawnAsOnTheMapsCanvas) {
    const std::string report = addPicture("Sign", writeSign());
    EXPECT_NE(report.find("Source resolution: 200x60"), std::string::npos) << report;
    EXPECT_NE(report.find("Layer size: 960x800, the map's, the picture at its top left"), std::string::npos) << report;
    EXPECT_EQ(storedPictureSize("Sign"), "200 x 60") << loadBlock("Level.tmx");
    EXPECT_LT(loadBlock(pictureBlockOf("Sign"), "ZOV_IMAGE").size(), size_t(200 * 60 * 4 + 4096));

    ASSERT_NO_FATAL_FAILURE(storeAsOnACanvas(pictureBlockOf("Sign"), "Earlier.tmx"));
    expectDrawnAlike("Level.tmx", "Earlier.tmx");

    editLine("name=\"Sign\"", "name=\"Board\"");
    app->onAction(CtrlBase::ID_SAVE, 0);
    ASSERT_FALSE(tab()->isModified()) << "Save stored nothing";
    ASSERT_NO_FATAL_FAILURE(waitForNotesToGo());
    EXPECT_EQ(storedPictureSize("Board"), "200 x 60") << loadBlock("Level.tmx");
    expectDrawnAlike("Level.tmx", "Earlier.tmx");
}
