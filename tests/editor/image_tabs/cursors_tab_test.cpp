// The Cursors tab: the hot spot's marker lies where its mode puts it at every zoom, the hot
// spot survives a save and a reload, and a cursor is deleted together with its image.
#include <Kestrova/Cursor.h>
#include <Kestrova/WidgetComboBox.h>

#include <algorithm>

#include "image_tabs_fixture.h"
#include "tabs/ctrl_cursors.h"
#include "tabs/packed_position.h"

using namespace Kestrova;

namespace {

class CursorsTab : public ImageTabsTest {
protected:
    // The axis is committed by the number field's action alone; selecting the combo entry raises
    // none here, so the tab has to read both fields on that one action.
    CtrlCursors& cursors() { return tab<CtrlCursors>(); }
    void setAxis(int comboId, int numberId, int entry, float value) {
        cursors().getPanel()->getComboBox(comboId)->setSelectedIndex(entry);
        setNumber(cursors(), numberId, value);
        cursors().onAction(numberId, 0);
    }
    // The side is part of the file name, so pictures of two sizes can exist together in one test.
    // A failed conversion is only recorded, since a function returning a value cannot use ASSERT,
    // and the path is returned regardless.
    std::string whitePicture(int side) {
        const std::string path = directory + "/white" + std::to_string(side) + ".png";
        EXPECT_TRUE(make("convert -size " + std::to_string(side) + "x" + std::to_string(side) + " xc:white PNG24:'" +
                         path + "'"));
        return path;
    }
};

// The low 24 bits hold the offset in two's complement and the bits above them the anchor. -3.9 is
// cut towards zero to -3, which is 0xFFFFFD. Offsets out of range stop at the limits, 0x7FFFFF and
// 0x800000, instead of spilling into the anchor. A high byte of 0x62 is no known anchor and reads
// as mode 0.
TEST_F(CursorsTab, PackedWordsKeepTheirAnchorAndSignedOffset) {
    EXPECT_EQ(packPosition(PACKED_CENTER, -3.9f), 0x61FFFFFD);
    EXPECT_EQ(packPosition(PACKED_SIZE, 1e9f), 0x607FFFFF);
    EXPECT_EQ(packPosition(0, -1e9f), static_cast<int>(0x00800000));
    EXPECT_EQ(packedPositionOffset(0x61FFFFFD), -3);
    EXPECT_EQ(packedPositionMode(0x61FFFFFD), PACKED_CENTER);
    EXPECT_EQ(packedPositionMode(0x62000000), 0);
    const Position centre = unpackPosition(0x61FFFFFD), plain = unpackPosition(12);
    EXPECT_EQ(centre.anchor, Position::CENTER);
    EXPECT_EQ(centre.value, -3);
    EXPECT_EQ(plain.anchor, Position::ABSOLUTE);
    EXPECT_EQ(plain.value, 12);
}

TEST_F(CursorsTab, TheMarkerStandsOnTheHotSpotAtEveryZoom) {
    clickTab(CtrlCursors::TAB_ID);
    EXPECT_FALSE(enabled(cursors(), CtrlCursors::ID_X_MODE)) << "no image, no hot spot";
    ASSERT_EQ(import(cursors(), whitePicture(32)), 0);
    EXPECT_TRUE(enabled(cursors(), CtrlCursors::ID_X_MODE));
    Kestrova::string cursorName = kit().cursorMgr().get(cursors().getItemHandle())->getName();
    EXPECT_EQ(cursorName, "defaultCursor");
    struct Case {
        int xEntry, xValue, yEntry, yValue, zoomSteps;
        float dx, dy;  // from the preview's top left
    };
    // Entry 1 counts from the top left, 2 from the middle and 3 from the last pixel. On a 32-pixel
    // side, entry 3 with -2 gives 31 - 2 = 29; at zoom 2, entry 2 with 1 gives (16 + 1) * 2 = 34.
    // Zoom steps add up from case to case, so the zoomed case comes last.
    const Case cases[] = {
        {2, 0, 1, 5, 0, 16, 5},   // the middle across, pixel 5 down
        {3, 0, 3, -2, 0, 31, 29}, // the last column; two above the last row
        {1, 5, 2, 1, 4, 10, 34},  // at zoom 2: pixel 5 is 10 across, middle plus one is 34 down
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.zoomSteps; ++i) cursors().onAction(CtrlImages::ID_ZOOM_IN, 0);
        setAxis(CtrlCursors::ID_X_MODE, CtrlCursors::ID_X_VALUE, c.xEntry, static_cast<float>(c.xValue));
        setAxis(CtrlCursors::ID_Y_MODE, CtrlCursors::ID_Y_VALUE, c.yEntry, static_cast<float>(c.yValue));
        runFrames(1);
        const SDL_FRect rect = cursors().getPreviewRect();
        const int x = static_cast<int>(rect.x + c.dx), y = static_cast<int>(rect.y + c.dy);
        // White has equal channels and fails this test; a marker pixel needs red well above both
        // green and blue.
        auto red = [this](int px, int py) {
            const SDL_Color colour = driver->pixel(px, py);
            return colour.r > colour.g + 60 && colour.r > colour.b + 60;
        };
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // The arms reach 5 screen pixels each way at both zooms, and in the second case run past
        // the picture's edge: 31 + 5 = 36 on a side of 32.
        for (int d : {-5, 0, 5}) {
            EXPECT_TRUE(red(x + d, y)) << d;
            EXPECT_TRUE(red(x, y + d)) << d;
        }
        EXPECT_FALSE(red(x - 6, y));
        EXPECT_FALSE(red(x + 6, y));
        EXPECT_FALSE(red(x, y - 6));
        // A point between the arms stays clear, which tells a cross from a filled square.
        EXPECT_FALSE(red(x + 2, y + 2));
    }
}

TEST_F(CursorsTab, TheHotSpotSurvivesASaveAndTheCursorGoesWithItsImage) {
    clickTab(CtrlCursors::TAB_ID);
    setText(cursors(), CtrlBase::ID_NAME_FIELD, "arrow");
    ASSERT_EQ(import(cursors(), whitePicture(16)), 0);
    setAxis(CtrlCursors::ID_X_MODE, CtrlCursors::ID_X_VALUE, 2, 3);
    setAxis(CtrlCursors::ID_Y_MODE, CtrlCursors::ID_Y_VALUE, 3, -1);
    EXPECT_TRUE(cursors().isModified());
    ASSERT_EQ(cursors().onAction(CtrlBase::ID_SAVE, 0), 0);
    std::vector<std::string> blocks = liveBlocks();
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(blocks, (std::vector<std::string>{"#C_arrow:ZOV_IMAGE", "arrow:ZOV_CURSOR"}));

    // New puts the mode back to entry 1, so the values read after the selection must come from the
    // archive and not from fields left as they were.
    cursors().onAction(CtrlBase::ID_NEW, 0);
    EXPECT_EQ(cursors().getPanel()->getComboBox(CtrlCursors::ID_X_MODE)->getSelectedIndex(), 1);
    EXPECT_EQ(select(cursors(), "arrow"), 0);
    Panel* panel = cursors().getPanel();
    EXPECT_EQ(panel->getComboBox(CtrlCursors::ID_X_MODE)->getSelectedIndex(), 2);
    EXPECT_EQ(panel->getNumberEdit(CtrlCursors::ID_X_VALUE)->getValue(), 3);
    EXPECT_EQ(panel->getComboBox(CtrlCursors::ID_Y_MODE)->getSelectedIndex(), 3);
    EXPECT_EQ(panel->getNumberEdit(CtrlCursors::ID_Y_VALUE)->getValue(), -1);

    std::string box;
    EXPECT_EQ(answering(SDLK_Y, box, [&] { return cursors().onAction(CtrlBase::ID_DELETE, 0); }), 4);
    // Two blocks were stored, so an empty list shows that the image went along with the cursor.
    EXPECT_TRUE(liveBlocks().empty());
}

TEST_F(CursorsTab, SavingOverAnotherStoredCursorAsksFirst) {
    clickTab(CtrlCursors::TAB_ID);
    expectReplaceAsked(cursors(), "a cursor", "ZOV_CURSOR", whitePicture(16), whitePicture(32));
}

}  // namespace
