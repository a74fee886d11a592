// Pictures imported as layers: alike tiles merged into one packed tile set, a tile layer that
// draws the picture back, empty tiles, accuracy, and pictures that become image layers.
#include "scene/scene_pimpl.h"
#include "bmp_writer.h"
#include "scene/tile_matching.h"
#include "scene_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

using namespace Kestrova;

namespace {

using PixelRule = std::function<uint32_t(int x, int y)>;

// A picture of the given format whose pixel (x, y) is rule(x, y) as 0xRRGGBBAA.
int makePicture(const char* name, int w, int h, SDL_PixelFormat format, const PixelRule& rule) {
    SDL_Surface* surface = SDL_CreateSurface(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = rule(x, y);
            // The surface's format decides what is kept: without an alpha channel the last byte is
            // dropped, so a rule that returns 0 yields opaque black there and not a transparent
            // pixel.
            SDL_WriteSurfacePixel(surface, x, y, Uint8(c >> 24), Uint8(c >> 16), Uint8(c >> 8), Uint8(c));
        }
    const int id = Main::instance().imageMgr().loadFromSurface(surface, name);
    SDL_DestroySurface(surface);
    return id;
}

// Three 16-pixel patterns laid out over a 4 x 3 grid of tiles, with transparent tiles between.
const int kLayout[3][4] = {{1, 2, 1, 0}, {3, 1, 2, 3}, {0, 0, 1, 2}};

uint32_t patternPixel(int x, int y) {
    // There is no bounds check, so pictures using this rule must fit in 64 x 48 pixels, the size
    // of kLayout in 16-pixel tiles.
    const int pattern = kLayout[y / 16][x / 16];
    const int u = x % 16, v = y % 16;
    switch (pattern) {
        // A red and blue checkerboard, a green half beside a red ramp that rises by 16 per row,
        // and a white diagonal on grey: the three differ widely, so no two of them are merged.
        case 1: return (u + v) % 2 ? 0xFF0000FFu : 0x0000FFFFu;
        case 2: return u < 8 ? 0x00FF00FFu : uint32_t(v * 16) << 24 | 0x80FFu;
        case 3: return u == v ? 0xFFFFFFFFu : 0x202020FFu;
        default: return 0;
    }
}

std::vector<uint32_t> pixelsOf(int imageId) {
    SDL_Surface* surface = Main::instance().imageMgr().get(imageId)->getSurface();
    std::vector<uint32_t> out;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b, a;
            SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
            // Transparent pixels are read as 0 whatever colour they hold, so two pictures that
            // look the same compare equal.
            out.push_back(a == 0 ? 0u : uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a);
        }
    return out;
}

}  // namespace

class LayerImportTest : public SceneKitTest {
protected:
    // The raw cell values row by row, which is also the order in which imported tiles are
    // numbered.
    std::vector<uint32_t> cells(int layerId) {
        std::vector<uint32_t> out;
        SceneLayerTile* layer = scene->accessLayerTile(layerId);
        for (int r = 0; r < layer->getHeight(); ++r)
            for (int c = 0; c < layer->getWidth(); ++c) out.push_back(layer->getCells()[r][c]);
        return out;
    }
    int sheetOf(int layerId) {
        // Finds the sheet through the first cell that is not empty and uses its value directly as
        // a tile ID, which holds as long as that cell carries no flip bits. Without a tile the
        // result is 0.
        const std::vector<uint32_t> all = cells(layerId);
        const auto drawn = std::find_if(all.begin(), all.end(), [](uint32_t id) { return id != 0; });
        const int first = drawn == all.end() ? 0 : int(*drawn);
        Tile* tile = Main::instance().tileMgr().get(scene->getTileResourceID(first));
        return tile ? tile->getImage() : 0;
    }
};

TEST_F(LayerImportTest, RepeatedTilesBecomeOneTileSetAndTheLayerDrawsThePictureBack) {
    const int picture = makePicture("picture", 64, 48, SDL_PIXELFORMAT_RGBA32, patternPixel);
    // Layer -1 leaves the choice of ID to the scene, which takes 1 here, and the empty name is
    // replaced by one built from the scene's name.
    ASSERT_EQ(scene->importLayerFromImage(-1, picture, "", 16, 16, 100.0f, -1), 0) << logText();
    // The empty tiles count in the total: 3 of 12 are kept, which saves 75 percent.
    EXPECT_NE(logText().find("Found 3 unique tiles from a total of 12 (%75 compression).\n"), std::string::npos);
    ASSERT_EQ(scene->getLayerType(1), SLT_TILE);
    string name;
    ASSERT_TRUE(scene->getLayerName(1, name));
    EXPECT_EQ(name, "ImportedLayer_Level");
    EXPECT_EQ(scene->getLayerFeatures(1) & (SLF_UPDATE | SLF_RENDER), SLF_UPDATE | SLF_RENDER);
    // The numbers in kLayout can serve as the expected tile IDs because the patterns first appear
    // in the order 1, 2, 3 when read row by row, and this is the scene's first tile set.
    std::vector<uint32_t> expected;
    for (const auto& row : kLayout)
        for (int pattern : row) expected.push_back(uint32_t(pattern));
    EXPECT_EQ(cells(1), expected);
    const int sheet = sheetOf(1);
    ASSERT_GT(sheet, 0);
    EXPECT_EQ(Main::instance().tileMgr().get(scene->getTileResourceID(1))->getName(), "Level_ImportedLayer_Level");
    // Three tiles of 16 pixels are packed 2 x 2, with one place to spare.
    EXPECT_EQ(images().get(sheet)->getWidth(), 32);
    EXPECT_EQ(images().get(sheet)->getHeight(), 32);

    const int drawn = images().create("drawn");
    ASSERT_EQ(scene->exportLayerToImage(1, drawn), 0);
    EXPECT_EQ(pixelsOf(drawn), pixelsOf(picture));
    EXPECT_EQ(pixelsOf(picture).size(), 64u * 48u) << "the picture itself is left as it was";
}

TEST_F(LayerImportTest, EmptyTilesDependOnTheFormatAndTheColourKey) {
    // The expected cells count from 1 within the case's own tile set; they stay empty where the
    // import is refused.
    struct Case {
        const char* what;
        SDL_PixelFormat format;
        PixelRule rule;
        int colorKey;
        int result;
        std::vector<uint32_t> cells;
    };
    const PixelRule clear = [](int, int) { return 0u; };
    const PixelRule keyedLeft = [](int x, int) { return x < 16 ? 0xFF00FFFFu : 0x123456FFu; };
    // The same zero pixels give two outcomes: with alpha both tiles are empty and nothing is left
    // to import (-2045), without it they are black tiles that share one number. A colour key makes
    // its tiles empty in either kind of format.
    const std::vector<Case> cases = {
        {"transparent tiles of a picture with alpha", SDL_PIXELFORMAT_RGBA32, clear, -1, -2045, {}},
        {"an opaque picture without alpha", SDL_PIXELFORMAT_XRGB8888, clear, -1, 0, {1, 1}},
        {"a 24-bit picture", SDL_PIXELFORMAT_RGB24, keyedLeft, -1, 0, {1, 2}},
        {"tiles of the colour key", SDL_PIXELFORMAT_XRGB8888, keyedLeft, 0xFF00FF, 0, {0, 1}},
        {"the colour key with alpha", SDL_PIXELFORMAT_RGBA32, keyedLeft, 0xFF00FF, 0, {0, 1}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string suffix = std::to_string(++n);
        const int picture = makePicture(std::string("p").append(suffix).c_str(), 32, 16, c.format, c.rule);
        // Each case gets its own layer ID, since the layers of earlier cases stay open.
        const int layerId = n;
        EXPECT_EQ(scene->importLayerFromImage(layerId, picture, std::string("l").append(suffix).c_str(), 16, 16, 100.0f,
                                              c.colorKey),
                  c.result)
            << c.what;
        if (c.result == 0) {
            EXPECT_EQ(cells(layerId).size(), c.cells.size()) << c.what;
            const std::vector<uint32_t> got = cells(layerId);
            // Earlier cases leave their tile sets in the scene, so IDs need not begin at 1 and are
            // made relative to the first drawn tile: cells 2, 3 become 1, 2. When the first cell
            // is empty the second one gives the base.
            const uint32_t first = got[0] ? got[0] : got[1];
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i] ? got[i] - first + 1 : 0u, c.cells[i]) << c.what << " cell " << i;
        } else {
            // A refused import must not leave a half-made layer behind.
            EXPECT_EQ(scene->getLayerType(layerId), SLT_NONE) << c.what;
        }
    }
}

TEST_F(LayerImportTest, AccuracyBoundsHowManyPixelsMayDiffer) {
    // The second tile differs from the first in `changed` pixels that no signature samples.
    struct Case {
        float accuracy;
        int changed;
        size_t distinct;
    };
    // A tile has 256 pixels, of which 90 percent accuracy leaves about 25 to differ: 24 changed
    // ones still merge, 25 do not. Values out of range are accepted: 250 tells tiles apart by one
    // pixel as 100 does, and -3 merges tiles however many pixels are changed here.
    for (const Case& c : {Case{90.0f, 24, 1}, Case{90.0f, 25, 2}, Case{100.0f, 1, 2}, Case{250.0f, 1, 2},
                          Case{-3.0f, 200, 1}}) {
        const PixelRule rule = [&c](int x, int y) {
            // Numbers the pixels that may change, leaving out every fourth column and the top and
            // bottom rows. That gives 12 per row, so u = 5, v = 2 is 12 + 3 = 15. There are 14 *
            // 12 = 168 of them, so the case asking for 200 changes them all.
            const int u = x % 16, v = y % 16, k = (v - 1) * 12 + (u - 1 - u / 4);
            return x >= 16 && u % 4 != 0 && v > 0 && v < 15 && k < c.changed ? 0x102030FFu : 0x102031FFu;
        };
        const int picture = makePicture("accuracy", 32, 16, SDL_PIXELFORMAT_RGBA32, rule);
        ASSERT_EQ(scene->importLayerFromImage(1, picture, "", 16, 16, c.accuracy, -1), 0);
        const std::vector<uint32_t> got = cells(1);
        EXPECT_EQ(got[1] == got[0] ? 1u : 2u, c.distinct) << c.accuracy << " with " << c.changed;
        // The layer goes first, then its tile set, found by one of its tiles. The next case
        // imports onto layer 1 again and would be refused if it were still taken.
        ASSERT_TRUE(scene->closeLayer(1));
        ASSERT_TRUE(scene->closeTileSet(int(got[0])));
        images().close(picture);
    }
}

TEST_F(LayerImportTest, RefusedImportsLeaveTheSceneAlone) {
    const int picture = makePicture("odd", 40, 32, SDL_PIXELFORMAT_RGBA32, patternPixel);
    // The width is at fault: 40 leaves 8 over when divided by 16, while 32 divides evenly.
    EXPECT_EQ(scene->importLayerFromImage(1, picture, "", 16, 16, 100.0f, -1), -511);
    EXPECT_NE(logText().find("[Scene] Warning: image (40x32) is not divisible by the tile size (16x16).\n"),
              std::string::npos);
    ASSERT_EQ(scene->createLayer("taken", SLT_OBJECT, 2, 0, 0), 2);
    // Tiles of 8 pixels fit the picture, so from here on the size cannot be what is refused: a
    // taken layer, layer 0 and an unknown image each give their own error.
    EXPECT_EQ(scene->importLayerFromImage(2, picture, "", 8, 8, 100.0f, -1), -2047);
    EXPECT_EQ(scene->importLayerFromImage(0, picture, "", 8, 8, 100.0f, -1), -1791);
    EXPECT_EQ(scene->importLayerFromImage(1, 0x10ABCDEF, "", 8, 8, 100.0f, -1), -1790);
    EXPECT_EQ(scene->getLayerType(1), SLT_NONE);
    EXPECT_EQ(scene->getLayerType(2), SLT_OBJECT);
}

TEST_F(LayerImportTest, WithoutATileSizeThePictureBecomesAnImageLayer) {
    const int picture = makePicture("whole", 40, 30, SDL_PIXELFORMAT_RGBA32, patternPixel);
    // A tile width of 0 is enough to make an image layer, even with a tile height given.
    ASSERT_EQ(scene->importLayerFromImage(-1, picture, "sky", 0, 16, 50.0f, 0x00FF00), 0);
    SceneLayerImage* layer = scene->accessLayerImage(1);
    ASSERT_NE(layer, nullptr);
    Image* copy = images().get(layer->getImageID());
    ASSERT_NE(copy, nullptr);
    // The layer owns a separate image and the caller's picture stays the caller's.
    EXPECT_NE(copy->getID(), picture);
    EXPECT_EQ(copy->getName(), "Level_sky");
    short r, g, b;
    copy->getColorKey(r, g, b);
    EXPECT_EQ(g, 255);
    string name, archive, directory;
    // Starts with the other mode, so the check proves that getSource wrote the value.
    eSceneStorageMode mode = SSM_FILE;
    layer->getSource(name, archive, directory, mode);
    EXPECT_EQ(mode, SSM_MEMORY);
    EXPECT_EQ(scene->getLayerAlphaMod(1), 255);
    EXPECT_EQ(scene->getLayerFeatures(1) & (SLF_UPDATE | SLF_RENDER), SLF_UPDATE | SLF_RENDER)
        << "shown and updated as an imported tile layer is";
    // The key is recorded on the copy without altering its pixels, although the second pattern
    // contains the very green used as key.
    EXPECT_EQ(pixelsOf(copy->getID()), pixelsOf(picture));
}

namespace {

// A picture of 8-pixel tiles in twelve kinds (the first transparent), each tile with some of
// nine interior pixels nudged, so that tiles of a kind are alike within a few pixels but not
// all alike with each other.
uint32_t nudgedTilePixel(int x, int y) {
    // Scrambles the tile's position into a number that picks its kind and its nudges, so the
    // picture is the same on every run. The unsigned product may wrap.
    const uint32_t cell = uint32_t(y / 8) * 977u + uint32_t(x / 8) * 131u;
    const uint32_t h = (cell * 2654435761u) >> 7;
    const uint32_t kind = h % 12;
    if (kind == 0) return 0;
    const int u = x % 8, v = y % 8;
    // No channel carries into the next: blue is the largest, at most 0x30 + 11 * 0x0C + 7 * 7 =
    // 229.
    uint32_t colour = (0x10203000u + kind * 0x0A0B0C00u + uint32_t(u * v) * 0x100u) | 0xFFu;
    // The nine pixels are those with u and v in 1, 3, 5. Each has its own bit of the hash, so u =
    // 3, v = 5 uses bit 3 + 2 = 5, and a set bit changes green and blue by one.
    const bool interior = u % 2 == 1 && v % 2 == 1 && u < 7 && v < 7;
    if (interior && (h >> 8 >> ((u / 2) * 3 + v / 2) & 1)) colour ^= 0x00010100u;
    return colour;
}

// Restores the default thread count of tile matching when a test ends.
struct TileMatchingThreads {
    // Setting the count back in the destructor also covers a failed ASSERT, which leaves the test
    // early.
    explicit TileMatchingThreads(int count) { setTileMatchingThreads(count); }
    ~TileMatchingThreads() { setTileMatchingThreads(0); }
};

}  // namespace

// Without alpha no tile is empty and no corner key tells tiles apart, so below accuracy 100
// every tile may match every other: that matching too is shared out on all threads.
TEST_F(LayerImportTest, TheThreadCountNeverChangesTheTilesOrTheirNumbers) {
    for (const SDL_PixelFormat format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        const int picture = makePicture("nudged", 256, 192, format, nudgedTilePixel);
        const std::vector<uint32_t> pixels = pixelsOf(picture);
        // Two tiles of a kind differ in at most 9 of their 64 pixels. At 80 percent 12 may differ,
        // at 90 only 6, so at 90 some tiles of a kind match and others do not, which is where the
        // order of matching could show.
        for (const float accuracy : {100.0f, 90.0f, 80.0f}) {
            std::vector<uint32_t> firstCells, firstSheet;
            // One thread must come first: its cells and sheet are the reference for the other
            // counts.
            for (const int threads : {1, 2, 3, 8}) {
                TileMatchingThreads chosen(threads);
                ASSERT_EQ(scene->importLayerFromImage(1, picture, "", 8, 8, accuracy, -1), 0) << threads;
                std::vector<uint32_t> got = cells(1);
                // The smallest ID that is not 0: the comparison ranks empty cells last. IDs are
                // then counted from 1, so a round does not depend on where its tile set starts.
                const uint32_t first = *std::min_element(got.begin(), got.end(), [](uint32_t a, uint32_t b) {
                    return a != 0 && (b == 0 || a < b);
                });
                for (uint32_t& id : got) id = id ? id - first + 1 : 0;
                // Read while the layer and its tile set are still open, as both are closed at the
                // end of the round.
                const std::vector<uint32_t> sheet = pixelsOf(sheetOf(1));
                if (threads == 1) {
                    firstCells = got;
                    firstSheet = sheet;
                }
                EXPECT_EQ(got, firstCells) << accuracy << "% on " << threads << " threads";
                EXPECT_EQ(sheet, firstSheet) << accuracy << "% on " << threads << " threads";
                ASSERT_TRUE(scene->closeLayer(1));
                ASSERT_TRUE(scene->closeTileSet(int(first)));
            }
            // Which tiles merge is up to the matching, so there is just an upper bound: fewer than
            // 352 tiles for 768 cells, which fails if the nudged tiles are not merged.
            if (accuracy < 100.0f) {
                EXPECT_LT(*std::max_element(firstCells.begin(), firstCells.end()), 11u * 64u / 2) << accuracy;
                continue;
            }
            // Identical tiles only: numbered by the first cell of each distinct run of bytes.
            std::map<std::vector<uint32_t>, uint32_t> seen;
            std::vector<uint32_t> expected;
            for (int r = 0; r < 24; ++r)
                for (int c = 0; c < 32; ++c) {
                    std::vector<uint32_t> tile;
                    for (int v = 0; v < 8; ++v)
                        for (int u = 0; u < 8; ++u) tile.push_back(pixels[size_t(r * 8 + v) * 256 + size_t(c * 8 + u)]);
                    // Without alpha the first kind reads back as opaque black, 0x000000FF, so it
                    // is not empty and gets a number like the others.
                    const bool empty = std::all_of(tile.begin(), tile.end(), [](uint32_t p) { return p == 0; });
                    // A tile seen before keeps its number, since emplace leaves an existing entry
                    // alone; a new one gets the count so far plus one.
                    expected.push_back(empty ? 0 : seen.emplace(tile, uint32_t(seen.size()) + 1).first->second);
                }
            EXPECT_EQ(firstCells, expected);
        }
        images().close(picture);
    }
}

// Pictures of 1 and 4 bits per pixel, as BMP files hold them, become image layers as pictures
// of 8 bits do, their colours kept.
TEST_F(LayerImportTest, IndexedPicturesOfEveryDepthBecomeImageLayers) {
    const std::string folder = uniqueTempPath("indexed");
    std::filesystem::create_directories(folder);
    for (const int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        const std::string path = folder + "/picture.bmp";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is loaded. Rows of 20 pixels take 2.5 bytes at 1 bit and 10 at 4 bits, so part
        // bytes and row padding are covered too.
        std::ofstream(path, std::ios::binary)
            << bmp_writer::indexed(20, 10, bits, {{200, 30, 40}, {10, 220, 90}},
                                   [](int x, int y) { return (x / 3 + y) % 2; });
        const int picture = images().loadFromFile(path.c_str(), "");
        ASSERT_GT(picture, 0);
        ASSERT_EQ(scene->importLayerFromImage(1, picture, "flat", 0, 0, 100.0f, -1), 0);
        SceneLayerImage* layer = scene->accessLayerImage(1);
        ASSERT_NE(layer, nullptr);
        std::vector<uint32_t> expected;
        // The two palette colours written out: 200, 30, 40 is 0xC81E28 for index 0, and 10, 220,
        // 90 is 0x0ADC5A for index 1, both opaque.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) expected.push_back((x / 3 + y) % 2 ? 0x0ADC5AFFu : 0xC81E28FFu);
        EXPECT_EQ(pixelsOf(layer->getImageID()), expected);
        ASSERT_TRUE(scene->closeLayer(1));
        images().close(picture);
    }
    std::filesystem::remove_all(folder);
}
