// The Sprites tab's Align on synthetic sheets: 6 x 6 squares at known places in 32 x 32 cells
// move by exactly the shift each mode gives, Restore gives the bytes back, an animation with one
// visible frame needs no change, and artwork that no longer fits is repacked into larger cells
// with 2-pixel margins when the user chooses so (Cancel changes nothing).
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetComboBox.h>

#include <algorithm>

#include "image_tabs_fixture.h"
#include "tabs/ctrl_sprites.h"

using namespace Kestrova;

namespace {

bool visible(SDL_Surface* surface, int x, int y) {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
    return a != 0;
}

// The box of the visible pixels of one cell, in cell coordinates: x, y, width, height.
std::vector<int> boxOf(SDL_Surface* surface, int left, int top, int width, int height) {
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (visible(surface, left + x, top + y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    return maxX < 0 ? std::vector<int>{} : std::vector<int>{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

class SpriteAlignment : public ImageTabsTest {
protected:
    CtrlSprites& sprites() { return tab<CtrlSprites>(); }
    Sprite* sprite() { return kit().spriteMgr().get(sprites().getItemHandle()); }
    SDL_Surface* sheet() { return kit().imageMgr().get(sprites().getDisplayImageId())->getSurface(); }

    // One row of 32 x 32 cells drawn by ImageMagick `draws`, cut into frames of 32 x 32.
    void importRow(int frames, const std::string& draws) {
        const std::string path = directory + "/row.png";
        ASSERT_TRUE(make("convert -size " + std::to_string(32 * frames) + "x32 xc:none -fill 'rgb(200,60,30)' " +
                         draws + " PNG32:'" + path + "'"));
        clickTab(CtrlSprites::TAB_ID);
        setText(sprites(), CtrlBase::ID_NAME_FIELD, "runner");
        ASSERT_EQ(import(sprites(), path), 0);
        setNumber(sprites(), CtrlSprites::ID_FRAME_WIDTH, 32);
        setNumber(sprites(), CtrlSprites::ID_FRAME_HEIGHT, 32);
        ASSERT_EQ(sprites().onAction(CtrlSprites::ID_FRAME_HEIGHT, 0), 0);
    }
    int align(int modeEntry) {
        sprites().getPanel()->getComboBox(CtrlSprites::ID_ALIGN_MODE)->setSelectedIndex(modeEntry);
        return sprites().onAction(CtrlSprites::ID_ALIGN, 0);
    }
    // Squares of 6 x 6 with their top left at these cell positions, one per frame.
    static std::string squares(const std::vector<std::pair<int, int>>& at) {
        std::string draws;
        for (size_t i = 0; i < at.size(); ++i) {
            const int x = static_cast<int>(i) * 32 + at[i].first, y = at[i].second;
            draws += "-draw 'rectangle " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(x + 5) +
                     "," + std::to_string(y + 5) + "' ";
        }
        return draws;
    }
};

TEST_F(SpriteAlignment, EachModeMovesEveryFrameByItsShift) {
    const std::vector<std::pair<int, int>> start{{4, 10}, {10, 4}, {14, 12}, {20, 6}};
    struct Case {
        int entry;
        const char* name;
        std::vector<std::pair<int, int>> expected;
    };
    // References of the squares: centre x 7, 13, 17, 23 (lower median 13), centre y 13, 7, 15, 9
    // (lower median 9), bottom row y + 5 (lower median 11), left edge x (lower median 10).
    const Case cases[] = {
        {5, "Bounds: center", {{10, 6}, {10, 6}, {10, 6}, {10, 6}}},
        {2, "Body: X", {{10, 10}, {10, 4}, {10, 12}, {10, 6}}},
        {3, "Body: Y", {{4, 6}, {10, 6}, {14, 6}, {20, 6}}},
        {1, "Body: ground", {{10, 6}, {10, 6}, {10, 6}, {10, 6}}},
        {8, "Bounds: left", {{10, 6}, {10, 6}, {10, 6}, {10, 6}}},
        {6, "Bounds: bottom", {{10, 6}, {10, 6}, {10, 6}, {10, 6}}},
    };
    importRow(4, squares(start));
    const std::vector<uint8_t> original = rgbaBytes(sheet());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(align(c.entry), 0);
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_EQ(boxOf(sheet(), frame * 32, 0, 32, 32),
                      (std::vector<int>{c.expected[static_cast<size_t>(frame)].first,
                                        c.expected[static_cast<size_t>(frame)].second, 6, 6}))
                << frame;
        EXPECT_TRUE(sprites().hasSnapshot());
        EXPECT_EQ(sprites().onAction(CtrlSprites::ID_RESTORE, 0), 0);
        EXPECT_EQ(rgbaBytes(sheet()), original);
    }
}

TEST_F(SpriteAlignment, OneVisibleFrameNeedsNoChange) {
    importRow(3, squares({{4, 10}}));
    const std::vector<uint8_t> original = rgbaBytes(sheet());
    EXPECT_EQ(align(5), 0);
    EXPECT_EQ(lastTimedBox(), "Sprite alignment\nNo alignment changes are needed. Empty frames are left unchanged.");
    EXPECT_EQ(rgbaBytes(sheet()), original);
    EXPECT_FALSE(sprites().hasSnapshot());
}

TEST_F(SpriteAlignment, ArtworkThatNoLongerFitsIsRepackedIntoLargerCellsOnRequest) {
    // Mirror images: an 8 x 8 body with a long thin blade, the blade pointing away from each
    // other. Aligning the bodies pushes the blades out of the 32-pixel cells.
    importRow(2, "-draw 'rectangle 0,12 7,19' -draw 'line 8,15 30,15' -draw 'rectangle 56,12 63,19' "
                 "-draw 'line 33,15 55,15'");
    const std::vector<uint8_t> original = rgbaBytes(sheet());
    int visibleBefore = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) visibleBefore += visible(sheet(), x, y);

    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.wait(2).key(SDLK_C);
        EXPECT_EQ(align(1), 0) << "Cancel is no failure";
    }
    EXPECT_EQ(rgbaBytes(sheet()), original);
    EXPECT_FALSE(sprites().hasSnapshot());

    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.click([] { return centreOfWidget(4); });
        EXPECT_EQ(align(1), 0) << "Resize and align";
    }
    int cellWidth = 0, cellHeight = 0;
    sprite()->getOffset(&cellWidth, &cellHeight);
    EXPECT_GT(cellWidth, 32);
    EXPECT_EQ(cellHeight, 32);
    ASSERT_EQ(sheet()->w, 2 * cellWidth);
    int visibleAfter = 0;
    for (int y = 0; y < sheet()->h; ++y)
        for (int x = 0; x < sheet()->w; ++x) visibleAfter += visible(sheet(), x, y);
    EXPECT_EQ(visibleAfter, visibleBefore) << "no visible pixel is lost";
    // The row keeps 2 pixels of margin on both sides, and the frames moved against each other
    // (their blades no longer start at one column).
    const std::vector<int> first = boxOf(sheet(), 0, 0, cellWidth, 32), second = boxOf(sheet(), cellWidth, 0, cellWidth, 32);
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_GE(std::min(first[0], second[0]), 2);
    EXPECT_LE(std::max(first[0] + first[2], second[0] + second[2]), cellWidth - 2);
    EXPECT_EQ(first[2], 31);
    EXPECT_EQ(second[2], 31);
    EXPECT_NE(second[0] - first[0], 1);

    EXPECT_EQ(sprites().onAction(CtrlSprites::ID_RESTORE, 0), 0);
    sprite()->getOffset(&cellWidth, &cellHeight);
    EXPECT_EQ(cellWidth, 32);
    EXPECT_EQ(rgbaBytes(sheet()), original);
}

}  // namespace
