// Tile sets made from images in memory: the grid, drawing single tiles into an image,
// image assignment, children, renaming and the report.
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>

#include "core/framework/pimpl_manager.h"
#include "resource_kit_fixture.h"

using namespace Kestrova;
using namespace resource_test;

namespace {

// Tile k of a 3 x 2 sheet of 32-pixel tiles is filled with this colour.
Uint32 tileColour(int k) { return 0xFF000000u | Uint32(k) * 0x203040u; }

// Tile k lies at column (k - 1) % 3 and row (k - 1) / 3, the numbering the tests expect from the
// tile set. Tile 4, for example, is filled from 0,32 and tile 6 from 64,32.
SurfacePtr numberedSheet() {
    SurfacePtr sheet = makeArgb(96, 64);
    for (int k = 1; k <= 6; ++k) fill(sheet.get(), (k - 1) % 3 * 32, (k - 1) / 3 * 32, 32, 32, tileColour(k));
    return sheet;
}

// Gives the tests the kit's own tile manager and a sheet to load into it; images, canvases, pixels
// and the log come from the base fixture.
class TileTest : public ResourceKitTest {
protected:
    TileMgr& tiles() { return Main::instance().tileMgr(); }

    // The sheet is encoded as PNG first, so every load runs through the buffer loader rather than
    // taking a surface directly. It hands back the manager's id without checking it. Sizes of 0
    // ask for one tile of the whole image.
    int loadSheet(const char* name, unsigned width = 32, unsigned height = 32) {
        std::vector<uint8_t> png = pngOf(numberedSheet().get());
        return tiles().loadFromBuffer(png.data(), int(png.size()), name, width, height);
    }
};

}  // namespace

TEST_F(TileTest, TilesAreDrawnByTheirNumberRowByRowFromOne) {
    int id = loadSheet("ground");
    ASSERT_GT(id, 0);
    Tile& tile = *tiles().get(id);
    int across = 0, down = 0;
    EXPECT_EQ(tile.getTileCount(&across, &down), 6);
    EXPECT_EQ(across, 3);
    EXPECT_EQ(down, 2);
    Image& sheet = image(tile.getImage());
    EXPECT_EQ(sheet.getName(), "#T_ground");
    // The image belongs to the tile, not to itself: 0x13000000 is the first id the tile manager
    // gives out, and this tile is the first one made here.
    EXPECT_EQ(sheet.getOwner(), 0x13000000u);

    int target = canvas("target", 40, 40);
    ASSERT_TRUE(tile.setPosition(4.0f, 2.0f));
    // A 32-pixel tile at 4,2 covers 4..35 by 2..33, so the two corners inside carry its colour and
    // 36,34 stays untouched. The tiles are opaque, so each one fully covers the one drawn before
    // and the target needs no clearing.
    for (int k = 1; k <= 6; ++k) {
        ASSERT_EQ(tile.render(k, target), 0) << k;
        EXPECT_EQ(pixel(target, 4, 2), tileColour(k)) << k;
        EXPECT_EQ(pixel(target, 35, 33), tileColour(k)) << k;
        EXPECT_EQ(pixel(target, 36, 34), 0u) << "one tile, not more";
    }
    for (int outside : {0, 7, -1}) EXPECT_EQ(tile.render(outside, target), EC_BAD_ARGUMENT) << outside;
    EXPECT_EQ(tile.renderEx(7, 2.0f, 2.0f, 0.0, nullptr, SDL_FLIP_NONE, target), EC_BAD_ARGUMENT);
}

TEST_F(TileTest, OffsetsThatDoNotFitDrawTheWholeImage) {
    // Sizes of 0 mean something else here than in setOffset below: loading with them makes a
    // single 96 x 64 tile, while setOffset(1, 0, 0) cuts tiles of one pixel.
    int id = loadSheet("whole", 0, 0);
    Tile& tile = *tiles().get(id);
    int width = 0, height = 0;
    EXPECT_TRUE(tile.getOffset(&width, &height)) << "one tile of the whole image, in tile set mode";
    EXPECT_EQ(width, 96);
    EXPECT_EQ(tile.getTileCount(nullptr, nullptr), 1);

    // The call succeeds although 100 is wider than the image. What changes is the mode: the tile
    // set is switched off and the offsets become the image's own size.
    EXPECT_TRUE(tile.setOffset(1, 100, 10));
    EXPECT_FALSE(tile.getOffset(&width, &height));
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 64);
    int target = canvas("target", 96, 64);
    // Without tile set mode the number is not looked at, so 42 draws the whole sheet. Its last
    // pixel, 95,63, belongs to tile 6.
    ASSERT_EQ(tile.render(42, target), 0);
    EXPECT_EQ(pixel(target, 95, 63), tileColour(6));

    EXPECT_TRUE(tile.setOffset(1, 0, 0));
    EXPECT_EQ(tile.getTileCount(nullptr, nullptr), 96 * 64);

    // A tile without image can neither be cut nor drawn, and the two calls say so differently:
    // setOffset returns false, render an error code.
    int bare = tiles().create("bare");
    EXPECT_FALSE(tiles().get(bare)->setOffset(1, 8, 8)) << "no image";
    EXPECT_EQ(tiles().get(bare)->render(1, target), EC_REFUSED_2);
}

TEST_F(TileTest, AssigningImagesTakesOrCopies) {
    int id = tiles().create("walls");
    ASSERT_GT(id, 0);
    Tile& tile = *tiles().get(id);
    SurfacePtr sheet = numberedSheet();
    int source = imageFrom(sheet.get(), "source");

    // The second argument chooses between copying (0) and taking the image over (1). After a copy
    // the tile holds an image with another id, and the caller still has to close the source.
    EXPECT_EQ(tile.assignImage(source, 0), 0);
    EXPECT_EQ(image(source).getName(), "source") << "a copy leaves the caller's image alone";
    EXPECT_EQ(image(source).getOwner(), 0x10000000u);
    EXPECT_NE(tile.getImage(), source);
    EXPECT_EQ(image(tile.getImage()).getName(), "#T_walls");
    EXPECT_EQ(tile.assignImage(tile.getImage(), 0), 0) << "the image it has already";

    int other = tiles().create("other");
    // Taking over is refused as well when the image already belongs to a tile, since one image
    // cannot have two owners. An id that no image has gives a different error.
    EXPECT_EQ(tiles().get(other)->assignImage(tile.getImage(), 1), EC_IMAGE_OWNED) << "owned by another tile";
    EXPECT_EQ(tiles().get(other)->assignImage(0x10FFFFFF, 1), EC_UNKNOWN_ID);

    // A tile set keeps its tile size on a new image of another size.
    ASSERT_TRUE(tile.setOffset(1, 32, 32));
    SurfacePtr larger = makeArgb(128, 96);
    int bigger = imageFrom(larger.get(), "bigger");
    // Taken over, the image keeps its id and gets the tile's name. The tile size stays 32 x 32, so
    // 128 x 96 pixels now give 4 x 3 = 12 tiles.
    EXPECT_EQ(tile.assignImage(bigger, 1), 0);
    EXPECT_EQ(image(bigger).getName(), "#T_walls");
    int across = 0, down = 0;
    EXPECT_EQ(tile.getTileCount(&across, &down), 12);
    EXPECT_EQ(across, 4);
    EXPECT_EQ(down, 3);
    EXPECT_NE(images().get(source), nullptr);
}

TEST_F(TileTest, ChildrenShareTheParentsImageAndCloseFirst) {
    int parent = loadSheet("shared");
    int child = tiles().child(parent);
    ASSERT_GT(child, 0);
    EXPECT_EQ(tiles().get(child)->getName(), "shared");
    // Parent and child are compared by surface pointer, not by pixels: a child that copied the
    // picture would fail here.
    EXPECT_EQ(image(tiles().get(child)->getImage()).getSurface(), image(tiles().get(parent)->getImage()).getSurface());
    EXPECT_EQ(tiles().get(child)->getTileCount(nullptr, nullptr), 6);
    // A child made from a child is counted by the first parent, which reports 2 children below.
    // That is also why the child can be closed while the grandchild is still open.
    int grandchild = tiles().child(child);
    ASSERT_GT(grandchild, 0);

    tiles().get(parent)->info(0);
    EXPECT_NE(logText().find("Version '1.0' - Parent(2 children)\n"), std::string::npos) << logText();
    // As long as children are open, the parent can be neither closed nor renamed, and a child can
    // neither be renamed nor given another image. Once both children are closed, the parent closes
    // too.
    EXPECT_EQ(tiles().close(parent), EC_REFUSED);
    EXPECT_EQ(tiles().setName(parent, "renamed"), EC_REFUSED);
    EXPECT_EQ(tiles().setName(child, "renamed"), EC_REFUSED);
    EXPECT_EQ(tiles().get(child)->assignImage(tiles().get(parent)->getImage(), 0), EC_REFUSED);
    EXPECT_EQ(tiles().close(child), 0);
    EXPECT_EQ(tiles().close(grandchild), 0);
    EXPECT_EQ(tiles().close(parent), 0);

    int again = loadSheet("again");
    tiles().child(again);
    // Id 0 closes all tiles, here a parent and its child, without the caller having to put the
    // child first.
    EXPECT_EQ(tiles().close(0), 0);
    EXPECT_EQ(tiles().getCount(), 0);
    tiles().info(-1);
    // The three shared elements are the child and grandchild from above and the child of "again";
    // parents are not counted.
    EXPECT_NE(logText().find("Shared elements: opened 3 and closed 3\n"), std::string::npos) << logText();
    EXPECT_EQ(tiles().child(tiles().create("imageless")), EC_REFUSED_2);
    EXPECT_EQ(tiles().child(0x13FFFFFF), EC_UNKNOWN_ID);
}

TEST_F(TileTest, RenamingRenamesTheImage) {
    int id = loadSheet("first");
    int second = tiles().create("second");
    EXPECT_EQ(tiles().setName(id, "second"), EC_REFUSED_2);
    EXPECT_NE(logText().find("couldn't modify the tile name to 'second' as it is already in use."), std::string::npos);
    // A new tile name reaches the image as well, which follows from "#T_first" to "#T_third".
    // Names beginning with "#", the mark of such image names, are refused from callers.
    EXPECT_EQ(tiles().setName(id, "third"), 0);
    EXPECT_EQ(image(tiles().get(id)->getImage()).getName(), "#T_third");
    EXPECT_EQ(tiles().setName(id, "#hidden"), EC_BAD_ARGUMENT);
    // The rename fails as a whole: when there is no image to rename, the tile keeps its old name
    // too.
    EXPECT_LT(tiles().setName(second, "fourth"), 0) << "a tile without image cannot rename it";
    EXPECT_EQ(tiles().get(second)->getName(), "second");
}

TEST_F(TileTest, ReportsItsModeAndPosition) {
    int id = loadSheet("report");
    Tile& tile = *tiles().get(id);
    // Both coordinates have a fraction and one is negative, so the report must keep the sign and
    // one decimal.
    tile.setPosition(10.7f, -3.2f);
    tiles().info(id);
    std::string text = logText();
    EXPECT_NE(text.find("\n[Tile Manager] Info:\n"), std::string::npos);
    EXPECT_NE(text.find("Maximum elements opened : 1\n"), std::string::npos);
    EXPECT_NE(text.find("Position (10.7,-3.2) - Image id  0x10000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Tileset mode enabled - Offsets (32,32) - Number of tiles (3x2)\n"), std::string::npos);
    // A first argument of 0 turns tile set mode off whatever the sizes are. The tile's own info(0)
    // then reports the change without going through the manager.
    tile.setOffset(0, 0, 0);
    tile.info(0);
    EXPECT_NE(logText().find("Tileset mode disabled\n"), std::string::npos);
}

// The four image-backed managers answer nothing for id 0 and refuse bad ids alike.
TEST_F(TileTest, ManagersOfImageBackedResourcesShareTheirIdRules) {
    Main& kit = Main::instance();
    struct Case {
        const char* name;
        ManagerBase& manager;
        int firstId;
    } cases[] = {
        {"cursor", kit.cursorMgr(), 0x12000022},  // after the 34 system cursors
        {"tile", kit.tileMgr(), 0x13000000},
        {"sprite", kit.spriteMgr(), 0x14000000},
        {"font", kit.fontMgr(), 0x18000000},
    };
    for (const Case& c : cases) {
        // The count is compared with its value at the start, not with 0, because the cursor
        // manager begins with its system cursors.
        int count = c.manager.getCount();
        // The second argument is the resource's version: 10 is accepted and 11 has no loader. The
        // repeated name is tried while the first resource is still open, so the close has to come
        // after it.
        EXPECT_EQ(c.manager.create("first", 10), c.firstId) << c.name;
        EXPECT_EQ(c.manager.create("first", 10), EC_REFUSED) << c.name;
        EXPECT_EQ(c.manager.create("second", 11), EC_BAD_VERSION) << c.name;
        EXPECT_EQ(c.manager.create("#second", 10), EC_BAD_ARGUMENT) << c.name;
        EXPECT_EQ(partOf<PIMPL_M>(c.manager).get(0), nullptr) << c.name;
        EXPECT_EQ(c.manager.close(c.firstId), 0) << c.name;
        // A closed id is unknown from then on, while a negative one was never valid and gets its
        // own error.
        EXPECT_EQ(c.manager.close(c.firstId), EC_UNKNOWN_ID) << c.name;
        EXPECT_EQ(c.manager.close(-5), EC_BAD_ARGUMENT) << c.name;
        EXPECT_EQ(c.manager.getCount(), count) << c.name;
    }
    // The log is read once after the loop, as it still holds the warnings of each round. Their
    // wording takes in the manager's and the resource's name, checked here for fonts and sprites.
    EXPECT_NE(logText().find("\n[FontMgr] Warning: couldn't create new font 'first' as its name is already in use.\n"),
              std::string::npos);
    EXPECT_NE(logText().find("\n[SpriteMgr] Warning: requested sprite version '11' has not a valid loader.\n"),
              std::string::npos);
}
