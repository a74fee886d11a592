// A Tiled map taken in by Import Scene opens in the tab as any stored map does: the preview's
// switch says what the preview shows, and switched on the preview draws the map's tiles.
#include <Kestrova/Scene.h>

#include <fstream>

#include "../scene_import/scene_import_fixture.h"

namespace {

using namespace Kestrova;
using namespace SceneImportIds;
using namespace SceneChoices;

constexpr uint32_t ORANGE = 0xFFFF8000;

class ImportedMapPreview : public SceneImportTest {
protected:
    // A 4 x 3 map of 16-pixel orange tiles with a hole in its middle row, its tile set inside
    // the map and its picture beside it, as Tiled writes one.
    std::string writeTiledMap() {
        writePicture("tile16.bmp", 16, 16, ORANGE);
        const std::string map = sourcePath("t1.tmx");
        std::ofstream(map) << R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="4" height="3" tilewidth="16" tileheight="16" infinite="0" nextlayerid="3" nextobjectid="2">
 <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" tilecount="1" columns="1">
  <image source="tile16.bmp" width="16" height="16"/>
 </tileset>
 <layer id="1" name="ground" width="4" height="3">
  <data encoding="csv">
1,1,1,1,
1,0,0,1,
1,1,1,1
</data>
 </layer>
 <objectgroup id="2" name="objs">
  <object id="1" name="box" x="8" y="8" width="16" height="16"/>
 </objectgroup>
</map>
)";
        return map;
    }
    void importMap(const std::string& path, const std::string& name) {
        dialogAnswer() = path;
        std::string report;
        clickWhile(CtrlScenes::ID_IMPORT, [&](ModalScript& user) {
            press(user, IMPORT_SCENE);
            press(user, LOAD_SOURCE);
            retype(user, LAYER_NAME, name);
            press(user, OK);
            readBox(user, report);
        });
        ASSERT_NE(loadBlock(name + ".tmx"), "<missing>") << report;
    }
    // Whether the preview shows the map's tiles: orange on a tile of the top row, away from the
    // object's outline, and not in the hole of the middle row.
    bool drawsTheTiles() {
        if (!scene()) return false;
        driver->runFrames(2);
        SDL_Rect view{};
        if (!scene()->getViewport(&view)) return false;
        const auto orange = [&](int x, int y) {
            const SDL_Color colour = driver->pixel(view.x + x, view.y + y);
            return colour.r == 0xFF && colour.g == 0x80 && colour.b == 0x00;
        };
        return orange(40, 8) && !orange(40, 24);
    }
};

TEST_F(ImportedMapPreview, TheSwitchSaysWhatThePreviewShowsAndTheMapIsDrawn) {
    const std::string map = writeTiledMap();
    storeBlock("level.tmx", "ZOV_XML", mapText(32, 20, ""));
    for (const bool previewBefore : {false, true}) {
        SCOPED_TRACE(previewBefore ? "imported while the preview was on" : "imported while the text was shown");
        openTab();
        openBlock("level.tmx");
        check(CtrlScenes::ID_RENDER, previewBefore);
        importMap(map, previewBefore ? "shown" : "text");
        EXPECT_EQ(widget<WidgetCheckBox>(CtrlScenes::ID_RENDER)->isChecked(), tab()->isRenderEnabled());
        if (!widget<WidgetCheckBox>(CtrlScenes::ID_RENDER)->isChecked()) clickWidget(tabPanel(), CtrlScenes::ID_RENDER);
        EXPECT_TRUE(tab()->isRenderEnabled());
        EXPECT_TRUE(drawsTheTiles()) << logText();
    }
}

}  // namespace
