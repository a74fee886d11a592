// Tile and image layers compared with pictures composed independently (tests/data/scene,
// made with PIL by make_expected.py there).
#include <SDL3_image/SDL_image.h>

#include "scene_fixture.h"

using namespace Kestrova;

namespace {

constexpr uint32_t H = 0x80000000u, V = 0x40000000u, D = 0x20000000u;

// The cells make_expected.py composes: every flip, and one empty cell.
void fillLayerCells(SceneLayerTile& tiles) {
    const uint32_t cells[2][3] = {{1, 2 | H, 3 | V}, {4 | D, 1 | H | V, 0}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) ASSERT_TRUE(tiles.setCellValue(r, c, cells[r][c]));
}

class Composition : public SceneKitTest {};

}  // namespace

TEST_F(Composition, TileLayerWithEveryFlipDrawsLikeTheIndependentComposition) {
    const int layer = sheetTileLayer(1, 3, 2);
    fillLayerCells(*scene->accessLayerTile(layer));
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_RENDER, true));
    SDL_Rect viewport{4, 6, 3 * 8, 2 * 8};
    ASSERT_TRUE(scene->setViewport(&viewport));
    clearScreen();
    ASSERT_EQ(scene->render(0, 0), 0);
    const std::vector<uint8_t> expected =
        [] { std::string bytes = readWholeFile(sceneData("tile_layer_expected.rgba")); return std::vector<uint8_t>(bytes.begin(), bytes.end()); }();
    ASSERT_EQ(expected.size(), size_t(24 * 16 * 4));
    EXPECT_EQ(screenPixels(viewport), expected);
}

TEST_F(Composition, ExportOfAnImageAndATileLayerGivesTheIndependentComposition) {
    const int background = images().loadFromFile(sceneData("background.png").c_str(), "background");
    ASSERT_GT(background, 0);
    const int imageLayer = scene->createLayer("back", SLT_IMAGE, 1, 0, 0);
    ASSERT_TRUE(scene->accessLayerImage(imageLayer)->setImage(background));
    ASSERT_TRUE(scene->setLayerFeatures(imageLayer, SLF_RENDER, true));
    const int tileLayer = sheetTileLayer(2, 3, 2);
    fillLayerCells(*scene->accessLayerTile(tileLayer));
    ASSERT_TRUE(scene->setLayerFeatures(tileLayer, SLF_RENDER, true));

    const std::string path = uniqueTempPath("export");
    ASSERT_EQ(scene->exportLayerToFile(0, path.c_str()), 0);
    SDL_Surface* written = IMG_Load((path + ".png").c_str());
    ASSERT_NE(written, nullptr) << SDL_GetError();
    const std::string bytes = readWholeFile(sceneData("export_expected.rgba"));
    EXPECT_EQ(rgbaOf(written), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    SDL_DestroySurface(written);
}

TEST_F(Composition, LayerAlphaFadesTheTilesForThatDrawOnly) {
    const int layer = sheetTileLayer(1, 3, 2);
    fillLayerCells(*scene->accessLayerTile(layer));
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_RENDER, true));
    SDL_Rect viewport{4, 6, 3 * 8, 2 * 8};
    ASSERT_TRUE(scene->setViewport(&viewport));
    const auto drawnAt = [&](int alpha) {
        EXPECT_TRUE(scene->setLayerAlphaMod(layer, alpha));
        clearScreen();
        EXPECT_EQ(scene->render(0, 0), 0);
        return screenPixels(viewport);
    };
    const std::vector<uint8_t> full = drawnAt(255);
    const std::vector<uint8_t> faded = drawnAt(128);
    ASSERT_EQ(faded.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i)
        if (i % 4 != 3) {
            EXPECT_NEAR(faded[i], full[i] * 128 / 255, 2) << "byte " << i;
        }
    EXPECT_EQ(drawnAt(255), full) << "the fade is not left on the sheet";
    Image* sheet = images().get(Main::instance().tileMgr().get(scene->getTileResourceID(1))->getImage());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getAlphaMod(), 255);
}
