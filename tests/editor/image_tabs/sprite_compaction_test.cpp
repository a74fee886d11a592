// The Sprites tab's Compact and Restore on a 4 x 2 sheet of 64 x 64 cells whose artwork lies in
// columns 20..39 and rows 10..59 of every cell: the cells become 24 x 54 with each new cell the
// old crop, hot spots stay on their artwork pixel, Restore gives the original bytes back, and a
// failure at the last step leaves sheet, cells and snapshot as they were.
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>

#include <algorithm>
#include <cstring>

#include "image_tabs_fixture.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/packed_position.h"
#include "tabs/sprite_sheet.h"

using namespace Kestrova;

namespace {

uint32_t pixel(SDL_Surface* surface, int x, int y) {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
    return static_cast<uint32_t>(r) << 24 | g << 16 | b << 8 | a;
}

class SpriteCompaction : public ImageTabsTest {
protected:
    CtrlSprites& sprites() { return tab<CtrlSprites>(); }
    Sprite* sprite() { return kit().spriteMgr().get(sprites().getItemHandle()); }
    SDL_Surface* sheet() { return kit().imageMgr().get(sprites().getDisplayImageId())->getSurface(); }

    void importSheet() {
        std::string command = "convert -size 256x128 xc:none";
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column) {
                const int x = column * 64 + 20, y = row * 64 + 10;
                command += " -fill 'rgb(" + std::to_string(40 + column * 50) + "," + std::to_string(60 + row * 120) +
                           ",200)' -draw 'rectangle " + std::to_string(x) + "," + std::to_string(y) + " " +
                           std::to_string(x + 19) + "," + std::to_string(y + 49) + "'";
                // A mark of its own in each cell, so that every crop differs.
                command += " -fill white -draw 'point " + std::to_string(x + column) + "," +
                           std::to_string(y + 3 + row) + "'";
            }
        const std::string path = directory + "/sheet.png";
        ASSERT_TRUE(make(command + " PNG32:'" + path + "'"));
        clickTab(CtrlSprites::TAB_ID);
        setText(sprites(), CtrlBase::ID_NAME_FIELD, "walker");
        ASSERT_EQ(import(sprites(), path), 0);
        setNumber(sprites(), CtrlSprites::ID_FRAME_WIDTH, 64);
        setNumber(sprites(), CtrlSprites::ID_FRAME_HEIGHT, 64);
        ASSERT_EQ(sprites().onAction(CtrlSprites::ID_FRAME_HEIGHT, 0), 0);
        ASSERT_EQ(sprite()->getAnimCount(), 2);
        ASSERT_TRUE(sprite()->setAnimHotSpotIndex(0, PACKED_CENTER, PACKED_CENTER));
        ASSERT_TRUE(sprite()->setAnimHotSpotIndex(1, 25, 40));
    }
    int compact(std::string& box) {
        return answering(SDLK_O, box, [&] { return sprites().onAction(CtrlSprites::ID_COMPACT, 0); });
    }
    std::vector<int> cells() {
        int w = 0, h = 0;
        sprite()->getOffset(&w, &h);
        return {w, h};
    }
    std::vector<int> hotSpot(int animation) {
        int x = 0, y = 0;
        sprite()->getAnimHotSpotIndex(animation, &x, &y);
        return {x, y};
    }
};

TEST_F(SpriteCompaction, CellsShrinkToTheCommonCropAndRestoreGivesTheSheetBack) {
    importSheet();
    SDL_Surface* original = SDL_DuplicateSurface(sheet());
    const std::vector<uint8_t> originalBytes = rgbaBytes(original);

    std::string box;
    EXPECT_EQ(compact(box), 0);
    EXPECT_EQ(box, "Sprite compaction\nCompaction applied. Cells: 64 x 64 -> 24 x 54 px. Image: 256 x 128 -> 96 x 108 "
                   "px. Margin: 2 px per side. Restore undoes this change.");
    EXPECT_EQ(cells(), (std::vector<int>{24, 54}));
    ASSERT_EQ(sheet()->w, 96);
    ASSERT_EQ(sheet()->h, 108);
    // Every new cell is the old cell's box (20, 10, 20 x 50) with two transparent pixels round it.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            for (int y = 0; y < 54; ++y)
                for (int x = 0; x < 24; ++x) {
                    const bool content = x >= 2 && x < 22 && y >= 2 && y < 52;
                    const uint32_t expected =
                        content ? pixel(original, column * 64 + 18 + x, row * 64 + 8 + y) : 0u;
                    const uint32_t got = pixel(sheet(), column * 24 + x, row * 54 + y);
                    if ((got & 0xFF) == 0 && (expected & 0xFF) == 0) continue;
                    ASSERT_EQ(got, expected) << column << "," << row << " at " << x << "," << y;
                }
    // Hot spots stay on their artwork pixel: the centre (32, 32) is now (14, 24), two right of
    // the new centre and three above it; the plain (25, 40) is now (7, 32).
    EXPECT_EQ(hotSpot(0), (std::vector<int>{packPosition(PACKED_CENTER, 2), packPosition(PACKED_CENTER, -3)}));
    EXPECT_EQ(hotSpot(1), (std::vector<int>{7, 32}));
    EXPECT_TRUE(sprites().hasSnapshot());
    EXPECT_TRUE(enabled(sprites(), CtrlSprites::ID_RESTORE));

    EXPECT_EQ(sprites().onAction(CtrlSprites::ID_RESTORE, 0), 0);
    EXPECT_EQ(cells(), (std::vector<int>{64, 64}));
    EXPECT_EQ(rgbaBytes(sheet()), originalBytes);
    EXPECT_EQ(hotSpot(0), (std::vector<int>{PACKED_CENTER, PACKED_CENTER}));
    EXPECT_EQ(hotSpot(1), (std::vector<int>{25, 40}));
    EXPECT_FALSE(sprites().hasSnapshot());
    EXPECT_EQ(sprites().onAction(CtrlSprites::ID_RESTORE, 0), 0) << "a second Restore does nothing";
    EXPECT_EQ(rgbaBytes(sheet()), originalBytes);
    SDL_DestroySurface(original);
}

TEST_F(SpriteCompaction, AFailureAtTheLastStepLeavesSheetCellsAndSnapshot) {
    importSheet();
    const std::vector<uint8_t> originalBytes = rgbaBytes(sheet());
    std::string box;
    ASSERT_EQ(compact(box), 0);
    const std::vector<uint8_t> compactedBytes = rgbaBytes(sheet());

    // A second sprite sharing the sheet makes the kit refuse the new sheet at the very end.
    const int sharing = kit().spriteMgr().child(sprites().getItemHandle());
    ASSERT_GT(sharing, 0);
    setNumber(sprites(), CtrlSprites::ID_MARGIN, 1);
    EXPECT_EQ(compact(box), -1);
    EXPECT_EQ(box, "Sprite compaction\nCould not replace the sprite sheet. No pixels were changed.");
    EXPECT_EQ(cells(), (std::vector<int>{24, 54}));
    EXPECT_EQ(rgbaBytes(sheet()), compactedBytes);
    kit().spriteMgr().close(sharing);

    // The snapshot is still the one of the first compaction.
    EXPECT_EQ(sprites().onAction(CtrlSprites::ID_RESTORE, 0), 0);
    EXPECT_EQ(cells(), (std::vector<int>{64, 64}));
    EXPECT_EQ(rgbaBytes(sheet()), originalBytes);

    // Refusals before any change: a margin that would enlarge the cells, pixels off the grid.
    setNumber(sprites(), CtrlSprites::ID_MARGIN, 30);
    EXPECT_EQ(compact(box), -1);
    EXPECT_EQ(box, "Sprite compaction\nThe current cells cannot fit the requested margin without enlargement. Reduce "
                   "the margin. No pixels were changed.");
    EXPECT_EQ(rgbaBytes(sheet()), originalBytes);
}

TEST_F(SpriteCompaction, ACompactedSpriteIsSavedAndReloadsWithItsNewCells) {
    importSheet();
    std::string box;
    ASSERT_EQ(compact(box), 0);
    ASSERT_EQ(sprites().onAction(CtrlBase::ID_SAVE, 0), 0);
    sprites().onAction(CtrlBase::ID_NEW, 0);
    ASSERT_EQ(select(sprites(), "walker"), 0);
    EXPECT_EQ(cells(), (std::vector<int>{24, 54}));
    EXPECT_EQ(sheet()->w, 96);
    EXPECT_EQ(hotSpot(1), (std::vector<int>{7, 32}));
    EXPECT_FALSE(sprites().hasSnapshot()) << "a loaded sprite has nothing to restore";
}

// The plain hot spot (0, 0) lies left of and above the artwork: carried with it into the
// 24 x 54 cells it becomes (-18, -8), outside the cell. It stays while the other axis is
// edited; an edited axis must fit the cell.
TEST_F(SpriteCompaction, AHotSpotCarriedOutsideTheCellStaysWhileTheOtherAxisIsEdited) {
    importSheet();
    ASSERT_TRUE(sprite()->setAnimHotSpotIndex(0, 0, 0));
    std::string box;
    ASSERT_EQ(compact(box), 0);
    ASSERT_EQ(hotSpot(0), (std::vector<int>{-18, -8}));
    sprites().setModified(false);

    struct Edit {
        int field;
        const char* typed;
        bool refused;
        std::vector<int> stored;
    };
    const Edit edits[] = {
        {CtrlSprites::ID_HOT_Y, "20", false, {-18, 20}},
        {CtrlSprites::ID_HOT_X, "30", true, {-18, 20}},
        {CtrlSprites::ID_HOT_X, "5", false, {5, 20}},
        {CtrlSprites::ID_HOT_Y, "-8", true, {5, 20}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(std::to_string(edit.field) + " " + edit.typed);
        std::string refusal;
        answeringBoxTitled("Sprite settings", SDLK_O, refusal,
                           [&] { typeInto(sprites().getPanel(), edit.field, edit.typed); });
        EXPECT_EQ(!refusal.empty(), edit.refused) << refusal;
        EXPECT_EQ(hotSpot(0), edit.stored);
    }
    EXPECT_TRUE(sprites().isModified());
}

TEST_F(SpriteCompaction, HotSpotsAreCarriedWithTheirArtwork) {
    int word = 0;
    EXPECT_TRUE(carryHotSpot(PACKED_CENTER, 32, 48, 3, word));
    EXPECT_EQ(word, packPosition(PACKED_CENTER, -5));
    EXPECT_TRUE(carryHotSpot(10, 64, 24, -18, word));
    EXPECT_EQ(word, -8);
    word = 77;
    EXPECT_FALSE(carryHotSpot(packPosition(PACKED_SIZE, -4090), 64, 4096, -20, word));
    EXPECT_EQ(word, 77);
    EXPECT_FALSE(carryHotSpot(32767, 64, 24, 1, word));
}

}  // namespace
