// Still pictures made layers of a Scene: validation, padding to whole tiles, the kit's cutting
// into tiles, and the report the user reads.
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>

#include "scenes/scene_image_import.h"
#include "scenes/scene_import_settings.h"
#include "tiled_import_fixture.h"

namespace {

using namespace Kestrova;

// Test pictures are built pixel by pixel, saved as BMP files and taken through validation, import
// and the report, and the resulting layer is read back as tiles, cells or drawn pixels. The
// fixture makes the picture, the settings, a fresh scene and the drawn layer, so a test only sets
// the options it is about. The colour rule serves twice, to paint the source and to predict what
// the import must give back. The last two tests need no scene: they call the format naming and the
// padding directly.
SDL_Color colourAt(int x, int y) { return {Uint8(x * 2), Uint8(y * 4), Uint8((x * 7 + y * 13) & 255), 255}; }

class ImageLayerImportTest : public TiledImportTest {
protected:
    // A BMP of that size whose every pixel has a colour of its own (colourAt).
    std::string picture(const std::string& name, int width, int height) {
        // Red is twice x and green four times y, so no two pixels match up to 128x64, which covers
        // the sizes used here. Beyond that the bytes wrap and colours could repeat.
        SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const SDL_Color c = colourAt(x, y);
                SDL_WriteSurfacePixel(surface, x, y, c.r, c.g, c.b, c.a);
            }
        // The data is BMP whatever extension the name carries, which lets a test pair a misleading
        // extension with a readable picture.
        const std::string path = folder + "/" + name;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so only
        // compiles in a void function.
        EXPECT_TRUE(SDL_SaveBMP(surface, path.c_str()));
        SDL_DestroySurface(surface);
        return path;
    }
    // One side serves for width and height. Padding, match percentage and layer kind stay at their
    // defaults unless the test sets them, and a side of 0 suits image layers, which need no tile
    // size.
    SceneImportSettings tiles(const std::string& source, int side) {
        SceneImportSettings settings(false);
        settings.sourcePath = source.c_str();
        settings.tileWidth = settings.tileHeight = side;
        return settings;
    }
    Scene* newScene() {
        const int id = kit().sceneMgr().create(("import" + std::to_string(++scenes) + ".tmx").c_str());
        EXPECT_GT(id, 0);
        return kit().sceneMgr().get(id);
    }
    // The layer in slot 1 drawn into a new image; its surface, which the test reads.
    SDL_Surface* drawnLayer(Scene* scene) {
        const int image = kit().imageMgr().create(("drawn" + std::to_string(++scenes)).c_str(), 10);
        EXPECT_EQ(scene->exportLayerToImage(1, image), 0) << logText();
        return kit().imageMgr().get(image)->getSurface();
    }
    // Shared by the scene and image names and raised before each use, so a test that loops never
    // asks for the same name twice.
    int scenes = 0;
};

TEST_F(ImageLayerImportTest, PaddedPictureKeepsItsPixelsAndFillsTheEdges) {
    const std::string source = picture("sight.bmp", 100, 60);
    struct Case {
        bool transparent;
        uint32_t rgb;
        const char* word;
        SDL_Color fill;
    };
    // At 32 pixels a tile, 100x60 needs 4 columns and 2 rows, so 128x64: 28 columns of fill on the
    // right and 4 rows at the bottom. Each case changes only what that fill is.
    const Case cases[] = {{true, 0, "transparent", {0, 0, 0, 0}},
                          {false, 0xFFFFFF, "white", {255, 255, 255, 255}},
                          {false, 0, "black", {0, 0, 0, 255}}};
    for (const Case& c : cases) {
        SceneImportSettings settings = tiles(source, 32);
        settings.padToTile = true;
        settings.padTransparent = c.transparent;
        settings.padColor = c.rgb;
        Kestrova::string error;
        Scene* scene = newScene();
        // A refusal that mentions the scene name is let through, since this test is about the
        // picture; any other refusal stops it and prints the reason.
        ASSERT_TRUE(tab()->validateImageImport(scene, settings, error) || error.find("Scene name") != Kestrova::string::npos)
            << error;
        ASSERT_EQ(tab()->importImageLayer(scene, settings, "ground"), 0) << logText();
        SceneLayerTile* layer = scene->accessLayerTile(1);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getWidth(), 4);
        EXPECT_EQ(layer->getHeight(), 2);
        EXPECT_EQ(int(layer->getTotalWidth()), 128);
        EXPECT_EQ(int(layer->getTotalHeight()), 64);

        Kestrova::string report;
        // The layer has its own name, "ground", so the fallback passed here must not show up in
        // the text.
        buildImageImportReport(report, scene, settings, "fallback");
        // All 8 tiles are unique because even the edge ones hold picture pixels: the last column
        // still has x 96 to 99. Nothing is shared, hence 0.00% saved.
        EXPECT_EQ(std::string(report.c_str()),
                  std::string("BMP image was imported.\n\nSource resolution: 100x60\nLayer: ground (#1)\nLayer type: "
                              "tile\nPadded resolution: 128x64\nPadding: right 28 px, bottom 4 px, ") +
                      c.word +
                      "\nTile size: 32x32\nMap cells: 4x2 (8)\nMatch: 100.00%\nUnique tiles used: 8 (saved 0.00%)");

        SDL_Surface* drawn = drawnLayer(scene);
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->w, 128);
        ASSERT_EQ(drawn->h, 64);
        // Mismatches are counted and checked once after the loop, so a broken import gives one
        // failure per region and not thousands, and tells picture damage from wrong fill.
        int wrongPicture = 0, wrongFill = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) {
                SDL_Color got{};
                SDL_ReadSurfacePixel(drawn, x, y, &got.r, &got.g, &got.b, &got.a);
                const SDL_Color want = x < 100 && y < 60 ? colourAt(x, y) : c.fill;
                // Where the wanted alpha is 0 only alpha is compared, as the colour of an
                // invisible pixel does not matter.
                const bool same = got.a == want.a && (want.a == 0 || (got.r == want.r && got.g == want.g && got.b == want.b));
                if (!same) ++(x < 100 && y < 60 ? wrongPicture : wrongFill);
            }
        EXPECT_EQ(wrongPicture, 0) << c.word;
        EXPECT_EQ(wrongFill, 0) << c.word;
    }
}

TEST_F(ImageLayerImportTest, ValidationNamesWhatIsWrongWithThePicture) {
    const std::string odd = picture("odd.bmp", 100, 60);
    const std::string junk = folder + "/junk.png";
    writeFile(junk, "not a picture");
    struct Case {
        std::string source;
        int side;
        bool pad, imageLayer;
        float match;
        std::string error;  // empty: accepted
    };
    // The same 100x60 picture fails at side 32 without padding, passes with it, and passes at 20
    // without it, being exactly 5 by 3 tiles. Side 0 is refused for tiles but accepted for an
    // image layer.
    const Case cases[] = {
        {"", 32, false, false, 100, "Source image file cannot be empty."},
        {folder + "/absent.png", 32, false, false, 100, "Source image file does not exist."},
        {odd, 0, false, false, 100, "Image tile import requires a tile width and tile height greater than zero."},
        {odd, 0, false, true, 100, ""},
        {odd, 32, false, false, 0, "Match percentage must be a finite value between 1 and 100."},
        {junk, 32, false, false, 100, "Image file could not be opened."},
        {odd, 32, false, false, 100,
         "Image resolution 100x60 is not divisible by tile size 32x32. Enable padding to import edge tiles."},
        {odd, 32, true, false, 100, ""},
        {odd, 20, false, false, 100, ""},
    };
    for (const Case& c : cases) {
        SceneImportSettings settings = tiles(c.source, c.side);
        settings.padToTile = c.pad;
        settings.imageLayer = c.imageLayer;
        settings.matchPercent = c.match;
        // Starts with leftover text, so an accepted case also proves that validation empties the
        // message.
        Kestrova::string said = "stale";
        EXPECT_EQ(tab()->validateImageImport(nullptr, settings, said), c.error.empty()) << c.source << " " << c.side;
        EXPECT_EQ(std::string(said.c_str()), c.error) << c.source << " " << c.side;
    }
}

TEST_F(ImageLayerImportTest, WholeTilesNeedNoPaddingAndImageLayersReportTheirKind) {
    const std::string whole = picture("whole.bmp", 64, 64);
    SceneImportSettings settings = tiles(whole, 32);
    // Padding is switched on but has nothing to add to 64x64, so the report must leave out both
    // padding lines.
    settings.padToTile = true;
    Scene* scene = newScene();
    ASSERT_EQ(tab()->importImageLayer(scene, settings, "plain"), 0);
    Kestrova::string report;
    buildImageImportReport(report, scene, settings, "");
    EXPECT_EQ(std::string(report.c_str()),
              "BMP image was imported.\n\nSource resolution: 64x64\nLayer: plain (#1)\nLayer type: tile\nTile size: "
              "32x32\nMap cells: 2x2 (4)\nMatch: 100.00%\nUnique tiles used: 4 (saved 0.00%)");

    // The report's first word comes from the extension as written: "JPG" in capitals is not
    // recognised, so it reads "Image" although the file loads.
    SceneImportSettings image = tiles(picture("photo.JPG", 100, 60), 0);
    image.imageLayer = true;
    Scene* other = newScene();
    ASSERT_EQ(tab()->importImageLayer(other, image, "backdrop"), 0) << logText();
    ASSERT_NE(other->accessLayerImage(1), nullptr);
    buildImageImportReport(report, other, image, "");
    EXPECT_EQ(std::string(report.c_str()),
              "Image image was imported.\n\nSource resolution: 100x60\nLayer: backdrop (#1)\nLayer type: image");
    // A slot without a layer: the fallback name, then the plain words.
    image.targetLayer = 5;
    EXPECT_EQ(std::string(buildImageImportReport(report, other, image, "").c_str()),
              "Image image was imported.\n\nSource resolution: 0x0\nLayer: Imported layer (#5)\nLayer type: image");
    // Without a scene there is no layer to describe, and only the opening sentence remains.
    EXPECT_EQ(std::string(buildImageImportReport(report, nullptr, image, "").c_str()), "Image image was imported.");
}

TEST_F(ImageLayerImportTest, TileNumbersFollowReadingOrderOnEveryRun) {
    // Tiles A B A on the first row, C B A on the second.
    SDL_Surface* surface = SDL_CreateSurface(96, 64, SDL_PIXELFORMAT_ARGB8888);
    // Raw ARGB pixel values, matching the surface's format, each fully opaque.
    const Uint32 colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const int layout[2][3] = {{0, 1, 0}, {2, 1, 0}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            const SDL_Rect tile{column * 32, row * 32, 32, 32};
            SDL_FillSurfaceRect(surface, &tile, colours[layout[row][column]]);
        }
    const std::string path = folder + "/pattern.bmp";
    ASSERT_TRUE(SDL_SaveBMP(surface, path.c_str()));
    SDL_DestroySurface(surface);

    std::vector<uint32_t> first;
    for (int run = 0; run < 3; ++run) {
        Scene* scene = newScene();
        ASSERT_EQ(tab()->importImageLayer(scene, tiles(path, 32), "pattern"), 0);
        uint32_t** cells = scene->accessLayerTile(1)->getCells();
        std::vector<uint32_t> values;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) values.push_back(cells[row][column]);
        // Cells 0, 1 and 3 are where A, B and C first appear in reading order, so their numbers
        // must rise in that order.
        const uint32_t a = values[0], b = values[1], c = values[3];
        EXPECT_LT(a, b);
        EXPECT_LT(b, c);
        EXPECT_EQ(values, (std::vector<uint32_t>{a, b, a, c, b, a}));
        if (run == 0) first = values;
        // Each run imports into a new scene, so equal values show that the numbering does not vary
        // between imports.
        EXPECT_EQ(values, first) << "run " << run;
    }
}

TEST(ImageImportNames, FormatNamesCompareTheExtensionAsWritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.bmp", "BMP"}, {"a.gif", "GIF"},   {"a.jpeg", "JPEG"},  {"a.jpg", "JPEG"},      {"a.pcx", "PCX"},
        {"a.png", "PNG"}, {"a.tga", "TGA"},   {"a.webp", "WebP"},  {"photo.JPG", "Image"}, {"noextension", "Image"},
        {"a.PNG", "Image"}};
    for (const auto& [path, name] : cases) EXPECT_STREQ(imageFormatName(path), name) << path;
}

TEST(ImagePadding, PaddingLeavesWholePicturesAloneAndCopiesKeyedPixelsAsTheyAre) {
    EXPECT_EQ(padSurfaceToTiles(nullptr, 8, 8, true, 0), nullptr);
    SDL_Surface* whole = SDL_CreateSurface(16, 8, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(padSurfaceToTiles(whole, 0, 8, true, 0), nullptr);
    // A picture that already fits comes back as the same pointer, not a copy, so it is destroyed
    // just once.
    EXPECT_EQ(padSurfaceToTiles(whole, 8, 8, true, 0), whole);
    SDL_DestroySurface(whole);

    // A keyed colour is a pixel of the picture, not a hole for the fill to show through.
    SDL_Surface* keyed = SDL_CreateSurface(3, 2, SDL_PIXELFORMAT_RGB24);
    SDL_FillSurfaceRect(keyed, nullptr, SDL_MapSurfaceRGB(keyed, 10, 20, 30));
    SDL_SetSurfaceColorKey(keyed, true, SDL_MapSurfaceRGB(keyed, 10, 20, 30));
    SDL_Surface* padded = padSurfaceToTiles(keyed, 4, 4, false, 0xFFFFFF);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(padded->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(padded->w, 4);
    EXPECT_EQ(padded->h, 4);
    Uint8 r, g, b, a;
    // (2, 1) is the last pixel of the 3x2 picture and must keep its keyed colour, opaque; (3, 3)
    // lies in the padding and must be the white fill.
    SDL_ReadSurfacePixel(padded, 2, 1, &r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{10, 20, 30, 255}));
    SDL_ReadSurfacePixel(padded, 3, 3, &r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 255, 255, 255}));
    SDL_DestroySurface(padded);
}

}  // namespace
