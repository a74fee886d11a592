/*
 * Each check loads one item by name from an archive through a manager of the Main instance and
 * closes its id again; all but the plain existence check also compare a stored property. An id
 * above 0 counts as loaded. A failed ASSERT_GT leaves only the helper, so the calling test goes
 * on; the comparisons use EXPECT so that a mismatch still reaches close.
 */
#include "stored_items.h"

#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>
#include <gtest/gtest.h>

#include <cstdint>

using namespace Kestrova;

void expectStoredAlphaMod(const std::string& archivePath, const char* image, int alpha) {
    ImageMgr& images = Main::instance().imageMgr();
    const int id = images.load(archivePath.c_str(), image);
    ASSERT_GT(id, 0) << image;
    EXPECT_EQ(images.get(id)->getAlphaMod(), alpha);
    images.close(id);
}

void expectStoredColorMod(const std::string& archivePath, const char* image, const std::vector<int>& rgb) {
    ImageMgr& images = Main::instance().imageMgr();
    const int id = images.load(archivePath.c_str(), image);
    ASSERT_GT(id, 0) << image;
    uint8_t r = 0, g = 0, b = 0;
    images.get(id)->getColorMod(r, g, b);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{r, g, b}), rgb);
    images.close(id);
}

void expectStoredImage(const std::string& archivePath, const char* image) {
    ImageMgr& images = Main::instance().imageMgr();
    const int id = images.load(archivePath.c_str(), image);
    EXPECT_GT(id, 0) << "no image stored under " << image;
    // EXPECT_GT does not return on failure, so a failed load has to be kept from close here.
    if (id > 0) images.close(id);
}

void expectStoredTileSize(const std::string& archivePath, const char* tile, int width, int height) {
    TileMgr& tiles = Main::instance().tileMgr();
    const int id = tiles.load(archivePath.c_str(), tile);
    ASSERT_GT(id, 0) << tile;
    int storedWidth = 0, storedHeight = 0;
    // When this fails, the comparison below still runs, against 0 and 0 if nothing was written.
    EXPECT_TRUE(tiles.get(id)->getOffset(&storedWidth, &storedHeight)) << "drawn whole";
    EXPECT_EQ((std::vector<int>{storedWidth, storedHeight}), (std::vector<int>{width, height}));
    tiles.close(id);
}

void expectStoredFirstFrameTime(const std::string& archivePath, const char* sprite, int ms) {
    SpriteMgr& sprites = Main::instance().spriteMgr();
    const int id = sprites.load(archivePath.c_str(), sprite);
    ASSERT_GT(id, 0) << sprite;
    unsigned short stored = 0;
    EXPECT_EQ(sprites.get(id)->getFrameTimeIndex(0, 0, &stored), 0);
    EXPECT_EQ(stored, ms);
    sprites.close(id);
}
