// The Tiles tab: the tile count follows the width and height fields, the grid covers whole
// tiles only, and a tile set is saved, reloaded and deleted together with its image.
#include <Kestrova/Tile.h>
#include <Kestrova/WidgetSimple.h>

#include <algorithm>

#include "image_tabs_fixture.h"
#include "tabs/ctrl_tiles.h"

using namespace Kestrova;

namespace {

// Puts white pictures of known size into the tile tab and compares the count label, the fields,
// the outlines on screen and the stored tiles with plain division of picture by tile. A test opens
// the tab and imports a picture first, because the size fields are disabled until then. A size of
// 0 stands for the whole picture as one tile, which is also what a fresh import has. Tests of
// stored tiles save, send New and load by name, so that nothing is read from the state of the tab.
class TilesTab : public ImageTabsTest {
protected:
    CtrlTiles& tiles() { return tab<CtrlTiles>(); }
    // The size is part of the file name, so pictures of different sizes can exist side by side in
    // one test. EXPECT_ is used because ASSERT_ cannot stand in a function that returns a value.
    std::string picture(int width, int height) {
        const std::string path = directory + "/" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        EXPECT_TRUE(make("convert -size " + std::to_string(width) + "x" + std::to_string(height) + " xc:white PNG24:'" +
                         path + "'"));
        return path;
    }
    // Both numbers are written first and one action on the height takes them together.
    void setTileSize(int width, int height) {
        setNumber(tiles(), CtrlTiles::ID_TILE_WIDTH, static_cast<float>(width));
        setNumber(tiles(), CtrlTiles::ID_TILE_HEIGHT, static_cast<float>(height));
        tiles().onAction(CtrlTiles::ID_TILE_HEIGHT, 0);
    }
    // Takes the names by value, so the sort works on a copy and the result does not depend on the
    // order of blocks in the archive.
    static std::vector<std::string> sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(TilesTab, TheTileCountFollowsTheFields) {
    clickTab(CtrlTiles::TAB_ID);
    EXPECT_EQ(labelText(tiles(), CtrlTiles::ID_COUNT), "Number of tiles: 0");
    EXPECT_FALSE(enabled(tiles(), CtrlTiles::ID_TILE_WIDTH));
    ASSERT_EQ(import(tiles(), picture(100, 50)), 0);
    EXPECT_GT(kit().tileMgr().get(tiles().getItemHandle())->getImage(), 0);
    Kestrova::string tileName = kit().tileMgr().get(tiles().getItemHandle())->getName();
    EXPECT_EQ(tileName, "defaultTile") << "an empty name field";
    EXPECT_TRUE(enabled(tiles(), CtrlTiles::ID_TILE_WIDTH));
    struct Case {
        int width, height;
        const char* label;
    };
    // Only whole tiles count: 100 / 32 = 3 and 50 / 16 = 3. A 0 on either side makes the picture
    // one tile, whatever the other side says. A width of 500 is limited to the 100 of the picture,
    // which leaves 1 across and 50 / 10 = 5 down.
    const Case cases[] = {
        {32, 16, "Number of tiles: 3x3=9"}, {0, 16, "Number of tiles: 1x1=1"}, {32, 0, "Number of tiles: 1x1=1"},
        {0, 0, "Number of tiles: 1x1=1"},   {500, 10, "Number of tiles: 1x5=5"}, {1, 1, "Number of tiles: 100x50=5000"},
    };
    for (const Case& c : cases) {
        // The flag is cleared before each case, so that each change of size has to raise it again.
        tiles().setModified(false);
        setTileSize(c.width, c.height);
        EXPECT_EQ(labelText(tiles(), CtrlTiles::ID_COUNT), c.label) << c.width << "x" << c.height;
        EXPECT_TRUE(tiles().isModified());
    }
}

// A tile side beyond the picture is limited to it: the field shows the side the tile keeps and
// Save stores, with a note that quotes the number typed and the one range the field takes,
// also beyond what any picture could be.
TEST_F(TilesTab, ASideBeyondThePictureShowsTheSideItKeeps) {
    clickTab(CtrlTiles::TAB_ID);
    typeInto(tiles().getPanel(), CtrlBase::ID_NAME_FIELD, "wide");
    importByClick(tiles(), picture(96, 64));
    // The third entry has blanks round the number: the note quotes the number without them.
    for (const auto& [typed, quoted] : {std::pair{"300", "300"}, std::pair{"100000", "100000"}, std::pair{" 300 ", "300"}}) {
        SCOPED_TRACE(typed);
        typeInto(tiles().getPanel(), CtrlTiles::ID_TILE_WIDTH, typed);
        Kestrova::string shown;
        tiles().getPanel()->getNumberEdit(CtrlTiles::ID_TILE_WIDTH)->getText(shown);
        EXPECT_EQ(shown, "96");
        EXPECT_EQ(lastTimedBox(), "Number limited\n\"" + std::string(quoted) +
                                      "\" is beyond what Tile width in pixels takes.\nTile width in pixels "
                                      "took 96; it takes whole numbers from 0 to 96.");
    }
    // 32 is within the height of 64 and is kept, so the stored tile has one limited side and one
    // as typed.
    typeInto(tiles().getPanel(), CtrlTiles::ID_TILE_HEIGHT, "32");
    clickWidget(tiles().getPanel(), CtrlBase::ID_SAVE);
    clickWidget(tiles().getPanel(), CtrlBase::ID_NEW);
    const int id = kit().tileMgr().load(status->archiveId, "wide");
    Tile* tile = kit().tileMgr().get(id);
    ASSERT_NE(tile, nullptr);
    int width = 0, height = 0;
    EXPECT_TRUE(tile->getOffset(&width, &height));
    EXPECT_EQ((std::vector<int>{width, height}), (std::vector<int>{96, 32}));
    kit().tileMgr().close(id);
}

TEST_F(TilesTab, TheGridOutlinesWholeTilesOnly) {
    clickTab(CtrlTiles::TAB_ID);
    ASSERT_EQ(import(tiles(), picture(100, 50)), 0);
    setTileSize(32, 16);
    runFrames(1);
    // The 100 x 50 image lies at (750, 495); three by three tiles of 32 x 16 cover 96 x 48.
    auto line = [this](int x, int y) {
        const SDL_Color c = driver->pixel(x, y);
        return c.r == 255 && c.g < 200 && c.b < 200;
    };
    auto white = [this](int x, int y) {
        const SDL_Color c = driver->pixel(x, y);
        return c.r == 255 && c.g == 255 && c.b == 255;
    };
    // The three tiles across start at 750, 782 and 814 and end at 781, 813 and 845, and both edge
    // columns of each are drawn. The neighbours just inside stay white, as do 846 to 849, the 4
    // pixels left over from 100 - 96.
    for (int x : {750, 781, 782, 813, 814, 845}) EXPECT_TRUE(line(x, 500)) << x;
    for (int x : {751, 780, 783, 812, 815, 844, 846, 849}) EXPECT_TRUE(white(x, 500)) << x;
    // Down the picture the tiles start at 495, 511 and 527 and end at 510, 526 and 542. Rows 543
    // and 544 are the 2 pixels left over from 50 - 48.
    for (int y : {495, 510, 511, 526, 527, 542}) EXPECT_TRUE(line(760, y)) << y;
    for (int y : {496, 509, 512, 541, 543, 544}) EXPECT_TRUE(white(760, y)) << y;

    // Hiding the grid changes the view and not the tile, so the cleared flag must still be down at
    // the end.
    tiles().setModified(false);
    tiles().getPanel()->getCheckBox(CtrlTiles::ID_SHOW_GRID)->setChecked(false);
    tiles().onAction(CtrlTiles::ID_SHOW_GRID, 0);
    runFrames(1);
    EXPECT_TRUE(white(750, 500));
    EXPECT_TRUE(white(781, 500));
    EXPECT_FALSE(tiles().isModified());
}

TEST_F(TilesTab, AWholePictureTileIsOutlined) {
    clickTab(CtrlTiles::TAB_ID);
    importByClick(tiles(), picture(100, 50));
    ASSERT_EQ(labelText(tiles(), CtrlTiles::ID_COUNT), "Number of tiles: 1x1=1");
    runFrames(1);
    // The 100 x 50 image lies at (750, 495): its outline is its first and last rows and columns.
    auto line = [this](int x, int y) {
        const SDL_Color c = driver->pixel(x, y);
        return c.r == 255 && c.g < 200 && c.b < 200;
    };
    // With no size typed the single tile is the picture itself, from 750 to 750 + 99 = 849 and
    // from 495 to 495 + 49 = 544. The second set of points lies one pixel further in on each side
    // and must be free of the line.
    for (const auto& [x, y] : {std::pair{750, 520}, std::pair{849, 520}, std::pair{800, 495}, std::pair{800, 544}})
        EXPECT_TRUE(line(x, y)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{751, 520}, std::pair{848, 520}, std::pair{800, 496}, std::pair{800, 543}})
        EXPECT_FALSE(line(x, y)) << x << "," << y;
}

TEST_F(TilesTab, ClickingAStoredTileShowsItsOwnFieldsAndChangesNothing) {
    clickTab(CtrlTiles::TAB_ID);
    // The first tile is saved with its size fields untouched, the second with a size, so that
    // clicking from one to the other would reveal fields left over from the wrong tile.
    typeInto(tiles().getPanel(), CtrlBase::ID_NAME_FIELD, "whole");
    importByClick(tiles(), picture(100, 50));
    clickWidget(tiles().getPanel(), CtrlBase::ID_SAVE);
    clickWidget(tiles().getPanel(), CtrlBase::ID_NEW);
    typeInto(tiles().getPanel(), CtrlBase::ID_NAME_FIELD, "cut");
    importByClick(tiles(), picture(96, 64));
    typeInto(tiles().getPanel(), CtrlTiles::ID_TILE_WIDTH, "32");
    typeInto(tiles().getPanel(), CtrlTiles::ID_TILE_HEIGHT, "32");
    EXPECT_EQ(labelText(tiles(), CtrlTiles::ID_COUNT), "Number of tiles: 3x2=6");
    clickWidget(tiles().getPanel(), CtrlBase::ID_SAVE);

    struct Stored {
        const char* name;
        int width, height;
        const char* label;
        bool tileSet;
        int across, down;
    };
    const Stored tilesStored[] = {{"whole", 0, 0, "Number of tiles: 1x1=1", false, 1, 1},
                                  {"cut", 32, 32, "Number of tiles: 3x2=6", true, 3, 2}};
    for (const Stored& t : tilesStored) {
        SCOPED_TRACE(t.name);
        clickRow(tiles(), t.name);
        EXPECT_EQ(tiles().getPanel()->getNumberEdit(CtrlTiles::ID_TILE_WIDTH)->getValue(), t.width);
        EXPECT_EQ(tiles().getPanel()->getNumberEdit(CtrlTiles::ID_TILE_HEIGHT)->getValue(), t.height);
        EXPECT_EQ(labelText(tiles(), CtrlTiles::ID_COUNT), t.label);
        EXPECT_FALSE(tiles().isModified());
        // Saving right after the click would write any wrong field into the archive, where the
        // loop below would find it.
        clickWidget(tiles().getPanel(), CtrlBase::ID_SAVE);
    }
    clickWidget(tiles().getPanel(), CtrlBase::ID_NEW);
    for (const Stored& t : tilesStored) {
        SCOPED_TRACE(t.name);
        const int id = kit().tileMgr().load(status->archiveId, t.name);
        Tile* tile = kit().tileMgr().get(id);
        ASSERT_NE(tile, nullptr);
        int across = 0, down = 0;
        // getOffset answers false for a tile that is the whole picture and true for a tile set.
        // Only that answer is wanted here, so no place is given for the sizes.
        EXPECT_EQ(tile->getOffset(nullptr, nullptr), t.tileSet);
        EXPECT_EQ(tile->getTileCount(&across, &down), t.across * t.down);
        EXPECT_EQ((std::vector<int>{across, down}), (std::vector<int>{t.across, t.down}));
        kit().tileMgr().close(id);
    }
}

TEST_F(TilesTab, SavingOverAnotherStoredTileAsksFirst) {
    clickTab(CtrlTiles::TAB_ID);
    expectReplaceAsked(tiles(), "a tile", "ZOV_TILE", picture(64, 32), picture(32, 32));
}

TEST_F(TilesTab, ATileSetGoesToTheArchiveAndAwayWithItsImage) {
    clickTab(CtrlTiles::TAB_ID);
    // A block that belongs to no tile, of the same type as the tiles' images. It must outlive the
    // deletion below, which may take only the image of the deleted tile.
    Archive::Block other;
    std::snprintf(other.name, sizeof other.name, "other");
    std::snprintf(other.type, sizeof other.type, "ZOV_IMAGE");
    uint8_t bytes[4] = {1, 2, 3, 4};
    other.data = bytes;
    other.size = sizeof bytes;
    ASSERT_GE(archive().blockAdd(other), 0);

    for (const char* name : {"floor", "wall"}) {
        // New starts each tile from an empty tab, so that wall becomes a tile of its own and not a
        // change to floor.
        tiles().onAction(CtrlBase::ID_NEW, 0);
        setText(tiles(), CtrlBase::ID_NAME_FIELD, name);
        ASSERT_EQ(import(tiles(), picture(64, 32)), 0);
        setTileSize(16, 8);
        ASSERT_EQ(tiles().onAction(CtrlBase::ID_SAVE, 0), 0) << name;
    }
    // Each tile leaves two blocks, itself and its image, whose name has the prefix #T_.
    EXPECT_EQ(sorted(liveBlocks()), (std::vector<std::string>{"#T_floor:ZOV_IMAGE", "#T_wall:ZOV_IMAGE",
                                                               "floor:ZOV_TILE", "other:ZOV_IMAGE", "wall:ZOV_TILE"}));

    tiles().onAction(CtrlBase::ID_NEW, 0);
    // The field is back at 0 before wall is selected, so the 16 read next can only come from the
    // stored tile.
    EXPECT_EQ(tiles().getPanel()->getNumberEdit(CtrlTiles::ID_TILE_WIDTH)->getValue(), 0);
    EXPECT_EQ(select(tiles(), "wall"), 0);
    EXPECT_EQ(tiles().getPanel()->getNumberEdit(CtrlTiles::ID_TILE_WIDTH)->getValue(), 16);
    EXPECT_EQ(tiles().getPanel()->getNumberEdit(CtrlTiles::ID_TILE_HEIGHT)->getValue(), 8);
    tiles().onAction(0, 0);
    // A picture of 64 x 32 in tiles of 16 x 8 gives 64 / 16 = 4 across and 32 / 8 = 4 down.
    EXPECT_EQ(labelText(tiles(), CtrlTiles::ID_COUNT), "Number of tiles: 4x4=16");

    std::string box;
    // The lambda hands back the result of the delete action, and answering passes it on, so the
    // value compared is the handler's own.
    EXPECT_EQ(answering(SDLK_Y, box, [&] { return tiles().onAction(CtrlBase::ID_DELETE, 0); }), 4);
    EXPECT_EQ(box, "Delete Tile\nAre you sure you want to delete \"wall\" Tile?");
    // Both blocks of wall are gone, while floor, its image and the unrelated block remain. The tab
    // is empty as well, with handle 0 and a count of 0.
    EXPECT_EQ(sorted(liveBlocks()),
              (std::vector<std::string>{"#T_floor:ZOV_IMAGE", "floor:ZOV_TILE", "other:ZOV_IMAGE"}));
    EXPECT_EQ(tiles().getItemHandle(), 0);
    EXPECT_EQ(labelText(tiles(), CtrlTiles::ID_COUNT), "Number of tiles: 0");
}

}  // namespace
