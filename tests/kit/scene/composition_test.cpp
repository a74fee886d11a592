// Tile and image layers compared with pictures composed independently (tests/data/scene,
// made with PIL by make_expected.py there).
#include <SDL3_image/SDL_image.h>

#include "scene_fixture.h"

#include <filesystem>

using namespace Kestrova;

namespace {

// The flips sit in the top three bits of a cell value and the tile ID in the bits below, so 2 | H
// is 0x80000002.
constexpr uint32_t H = 0x80000000u, V = 0x40000000u, D = 0x20000000u;

// The cells make_expected.py composes: every flip, and one empty cell.
void fillLayerCells(SceneLayerTile& tiles) {
    // Rows and columns must stay in step with what make_expected.py composes: a changed cell here
    // needs both .rgba pictures made anew. The value 0 is the empty cell, and 1 | H | V checks two
    // flips on one tile.
    const uint32_t cells[2][3] = {{1, 2 | H, 3 | V}, {4 | D, 1 | H | V, 0}};
    // ASSERT_TRUE needs a function returning void; a failure here leaves this helper, not the test
    // that called it.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) ASSERT_TRUE(tiles.setCellValue(r, c, cells[r][c]));
}

class Composition : public SceneKitTest {};

}  // namespace

TEST_F(Composition, TileLayerWithEveryFlipDrawsLikeTheIndependentComposition) {
    const int layer = sheetTileLayer(1, 3, 2);
    fillLayerCells(*scene->accessLayerTile(layer));
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_RENDER, true));
    // As large as the layer, 3 x 2 cells of 8 pixels, and set off the screen's corner so that a
    // draw ignoring the viewport's position would not match.
    SDL_Rect viewport{4, 6, 3 * 8, 2 * 8};
    ASSERT_TRUE(scene->setViewport(&viewport));
    clearScreen();
    ASSERT_EQ(scene->render(0, 0), 0);
    const std::vector<uint8_t> expected =
        [] { std::string bytes = readWholeFile(sceneData("tile_layer_expected.rgba")); return std::vector<uint8_t>(bytes.begin(), bytes.end()); }();
    // Checked before the pixels, so a missing or cut-off data file shows up as a wrong size: 24 *
    // 16 pixels of 4 bytes are 1536.
    ASSERT_EQ(expected.size(), size_t(24 * 16 * 4));
    EXPECT_EQ(screenPixels(viewport), expected);
}

TEST_F(Composition, ExportOfAnImageAndATileLayerGivesTheIndependentComposition) {
    const int background = images().loadFromFile(sceneData("background.png").c_str(), "background");
    ASSERT_GT(background, 0);
    // The image layer takes ID 1 and the tile layer ID 2, so the picture lies beneath the tiles;
    // the empty cell lets it show through.
    const int imageLayer = scene->createLayer("back", SLT_IMAGE, 1, 0, 0);
    ASSERT_TRUE(scene->accessLayerImage(imageLayer)->setImage(background));
    ASSERT_TRUE(scene->setLayerFeatures(imageLayer, SLF_RENDER, true));
    const int tileLayer = sheetTileLayer(2, 3, 2);
    fillLayerCells(*scene->accessLayerTile(tileLayer));
    ASSERT_TRUE(scene->setLayerFeatures(tileLayer, SLF_RENDER, true));

    // The name carries no extension: the export adds ".png" itself, which is why the load below
    // appends it.
    const std::string path = uniqueTempPath("export");
    // Layer 0 stands for the whole scene, so both layers end up in one picture.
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
    // Draws one frame at the given layer alpha. The screen is cleared first, since a faded tile
    // would otherwise blend with the frame before it. The checks are EXPECTs because ASSERT cannot
    // be used in a lambda that returns a value.
    const auto drawnAt = [&](int alpha) {
        EXPECT_TRUE(scene->setLayerAlphaMod(layer, alpha));
        clearScreen();
        EXPECT_EQ(scene->render(0, 0), 0);
        return screenPixels(viewport);
    };
    const std::vector<uint8_t> full = drawnAt(255);
    const std::vector<uint8_t> faded = drawnAt(128);
    ASSERT_EQ(faded.size(), full.size());
    // Byte 3 of a pixel is the screen's alpha and is left out. The colours fade towards the
    // cleared black: 200 at alpha 128 should read 200 * 128 / 255 = 100, and 98 to 102 pass, which
    // leaves room for rounding in the blend.
    for (size_t i = 0; i < full.size(); ++i)
        if (i % 4 != 3) {
            EXPECT_NEAR(faded[i], full[i] * 128 / 255, 2) << "byte " << i;
        }
    EXPECT_EQ(drawnAt(255), full) << "the fade is not left on the sheet";
    // The sheet is reached through tile 1. Its own alpha must be back at 255, or whatever else
    // draws from the same image would be faded too.
    Image* sheet = images().get(Main::instance().tileMgr().get(scene->getTileResourceID(1))->getImage());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getAlphaMod(), 255);
}

namespace {

// One layer of a single 8 x 8 square: the square's colour and alpha, the opacity set on the layer
// (0 to 255), and feature flags wanted besides SLF_RENDER.
struct SeeThroughLayer {
    eSceneLayerType type;
    uint8_t r, g, b, a;
    int opacity;
    uint32_t extra = 0;
};

// Colours run from 0 to 255. Alpha runs from 0 to 1 while layers are being composed and is scaled
// to 255 just before the result is returned.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Straight-alpha "over" of each layer onto what lies below it, starting from nothing.
Rgba composedOverNothing(const std::vector<SeeThroughLayer>& layers) {
    Rgba below;
    for (const SeeThroughLayer& layer : layers) {
        // The square's alpha and the layer's opacity multiply: 255 at opacity 128 gives the same
        // 0.502 as 128 at opacity 255.
        const double a = layer.a / 255.0 * layer.opacity / 255.0;
        const double out = a + below.a * (1 - a);
        // Divides by the resulting alpha because the colours are not premultiplied; nothing drawn
        // at all would divide by zero, hence the test for 0. For red under blue, both at alpha
        // 128, out is 0.502 + 0.502 * 0.498 = 0.752, which gives red 85, blue 170 and a final
        // alpha of 192.
        const auto over = [&](double top, double under) {
            return out == 0 ? 0 : (top * a + under * below.a * (1 - a)) / out;
        };
        below = Rgba{over(layer.r, below.r), over(layer.g, below.g), over(layer.b, below.b), out};
    }
    below.a *= 255;
    return below;
}

}  // namespace

TEST_F(Composition, ExportOfSeeThroughLayersKeepsTheirColoursAndOpacity) {
    const struct {
        const char* label;
        std::vector<SeeThroughLayer> layers;
    } cases[] = {
        {"half-transparent white tile", {{SLT_TILE, 255, 255, 255, 128, 255}}},
        {"red tile on a layer at half opacity", {{SLT_TILE, 255, 0, 0, 255, 128}}},
        {"blue image layer at half opacity", {{SLT_IMAGE, 0, 0, 255, 255, 128}}},
        {"repeating image layer at half opacity", {{SLT_IMAGE, 0, 255, 0, 255, 128, SLF_REPEAT_X}}},
        {"two overlapping half-transparent layers",
         {{SLT_TILE, 255, 0, 0, 128, 255}, {SLT_IMAGE, 0, 0, 255, 128, 255}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // A scene of its own for each case, so layer IDs can start at 1 again.
        const int levelId = scenes().create("SeeThrough", 3);
        ASSERT_GT(levelId, 0);
        Scene& level = *scenes().get(levelId);
        int slot = 0;
        for (const SeeThroughLayer& layer : row.layers) {
            // The slot serves as the layer's ID, as the number handed to the tile set and as the
            // cell value, so the cell names a tile of the set made for this very layer.
            ++slot;
            SDL_Surface* square = SDL_CreateSurface(8, 8, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_NE(square, nullptr);
            SDL_FillSurfaceRect(square, nullptr, SDL_MapSurfaceRGBA(square, layer.r, layer.g, layer.b, layer.a));
            int id = 0;
            if (layer.type == SLT_TILE) {
                // The tile set is created from a file, so the square goes through a PNG first, in
                // a folder of its own so that two tile layers would not share a path.
                const std::string folder = uniqueTempPath("sheets");
                std::filesystem::create_directories(folder);
                const std::string sheet = folder + "/sheet.png";
                ASSERT_TRUE(IMG_SavePNG(square, sheet.c_str())) << SDL_GetError();
                ASSERT_GT(level.createTileSetFromFile(sheet.c_str(), slot, 8, 8), 0);
                id = level.createLayer("tiles", SLT_TILE, slot, 1, 1);
                ASSERT_GT(id, 0);
                level.accessLayerTile(id)->setCellWidth(8);
                level.accessLayerTile(id)->setCellHeight(8);
                ASSERT_TRUE(level.accessLayerTile(id)->setCellValue(0, 0, uint32_t(slot)));
            } else {
                const int picture = images().loadFromSurface(square, ("picture" + std::to_string(slot)).c_str());
                ASSERT_GT(picture, 0);
                id = level.createLayer("picture", SLT_IMAGE, slot, 0, 0);
                ASSERT_TRUE(level.accessLayerImage(id)->setImage(picture));
            }
            SDL_DestroySurface(square);
            ASSERT_TRUE(level.setLayerFeatures(id, eSceneLayerFeature(SLF_RENDER | layer.extra), true));
            ASSERT_TRUE(level.setLayerAlphaMod(id, layer.opacity));
        }

        // Here the name already ends in ".png" and is used as it stands, unlike the bare name in
        // the export test above.
        const std::string path = uniqueTempPath("see_through") + ".png";
        ASSERT_EQ(level.exportLayerToFile(0, path.c_str()), 0);
        SDL_Surface* written = IMG_Load(path.c_str());
        ASSERT_NE(written, nullptr) << SDL_GetError();
        Uint8 r = 0, g = 0, b = 0, a = 0;
        // The square has a single colour, so one pixel from its middle speaks for the whole
        // export.
        ASSERT_TRUE(SDL_ReadSurfacePixel(written, 4, 4, &r, &g, &b, &a));
        SDL_DestroySurface(written);
        const Rgba want = composedOverNothing(row.layers);
        // One step of tolerance covers the rounding to 8 bits, in the export as well as in the
        // squares' blending.
        EXPECT_NEAR(r, want.r, 1);
        EXPECT_NEAR(g, want.g, 1);
        EXPECT_NEAR(b, want.b, 1);
        EXPECT_NEAR(a, want.a, 1);
        scenes().close(levelId);
    }
}
