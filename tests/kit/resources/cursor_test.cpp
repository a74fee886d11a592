// The cursor manager without a mouse: system cursors, hot spots, refusals, the mouse state
// while no window has it, and the "cur" console group.
#include <Kestrova/Console.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/GUI.h>

#include "resource_kit_fixture.h"

#include "gui/console/console_pimpl.h"

using namespace Kestrova;
using namespace resource_test;

namespace {

// Gives the tests the manager and a way to make cursors with an image. System cursors refuse an
// image and a hot spot, so hot-spot tests need one of these.
class CursorTest : public ResourceKitTest {
protected:
    CursorMgr& cursors() { return Main::instance().cursorMgr(); }

    int imageCursor(const char* name) {
        // The surface is owned by this function and released on return, so it has to outlive the
        // creation of the image below.
        SurfacePtr surface = makeArgb(32, 32);
        int id = cursors().create(name);
        EXPECT_EQ(cursors().get(id)->assignImage(imageFrom(surface.get(), "pixels"), 1), 0);
        return id;
    }
};

}  // namespace

TEST_F(CursorTest, SystemCursorsTakeTheFirstIds) {
    // The ids run from 0x12000000 to 0x12000021, and 0x21 is 33, which makes 34. The first cursor
    // created by a user therefore gets 0x12000022.
    EXPECT_EQ(cursors().getCount(), 34);
    EXPECT_EQ(cursors().get(0x12000000)->getName(), "System-Arrow");
    EXPECT_EQ(cursors().get(0x12000003)->getName(), "System-Crosshair");
    EXPECT_EQ(cursors().get(0x12000021)->getName(), "System-ZoomOut");
    // This lookup wants a full id; a list position such as 0 finds nothing.
    EXPECT_EQ(cursors().get(0), nullptr);
    EXPECT_EQ(cursors().getSelectedCursor(), 0x12000000);
    EXPECT_EQ(cursors().create("pointer"), 0x12000022);

    Cursor& arrow = *cursors().get(0x12000000);
    EXPECT_EQ(arrow.assignImage(0x10000000, 1), -2039);
    EXPECT_EQ(arrow.save(0x02000000, "arrow"), -2039);
    EXPECT_FALSE(arrow.setHotSpot(Position{1.0f}, Position{1.0f}));
    EXPECT_LT(cursors().setName(0x12000000, "Renamed"), 0) << "a system cursor has no image to rename";

    // They close like any cursor; their ids are gone then.
    EXPECT_EQ(cursors().close(0), 0);
    EXPECT_EQ(cursors().getCount(), 0);
    EXPECT_EQ(cursors().select(3), EC_UNKNOWN_ID);
}

TEST_F(CursorTest, HotSpotsArePackedAndOnlyStoredUntilBuilt) {
    Cursor& cursor = *cursors().get(imageCursor("aim"));
    // The centre with offset 0 packs to 0x61000000, and -2 from the far edge to 0x60FFFFFE.
    EXPECT_TRUE(cursor.setHotSpot(Position{0.0f, Position::CENTER}, Position{-2.0f, Cursor::HOTSPOT_FAR_EDGE}));
    int x = 0, y = 0;
    EXPECT_TRUE(cursor.getHotSpot(&x, &y));
    EXPECT_EQ(x, 0x61000000);
    EXPECT_EQ(uint32_t(y), 0x60FFFFFEu);
    // One refused axis rejects the pair, although the other axis is valid.
    EXPECT_FALSE(cursor.setHotSpot(Position{1.0f, Position::TOP}, Position{1.0f}));
    // Either output pointer may be null when only one axis is wanted.
    EXPECT_TRUE(cursor.getHotSpot(&x, nullptr));
    EXPECT_EQ(x, 0x61000000) << "a refused hot spot changes nothing";

    cursor.info(0);
    // The hot spot is printed in its packed form as decimal numbers: 1627389952 is 0x61000000.
    EXPECT_NE(logText().find("HotX 1627389952 - HotY 1627389950 - Image id  0x10000000\n"), std::string::npos)
        << logText();
}

TEST_F(CursorTest, WithoutMouseFocusThePositionIsMinusOne) {
    EXPECT_EQ(cursors().update(), -1);
    EXPECT_EQ(cursors().getX(), -1.0f);
    EXPECT_EQ(cursors().getY(), -1.0f);
    EXPECT_EQ(cursors().getFocus(), -1);
    EXPECT_TRUE(cursors().info(-1));
    // The focus value -1 is printed as an unsigned hex number, hence 0xffffffff.
    EXPECT_NE(logText().find("Mouse cursor position (-1.0,-1.0) at Screen id 0xffffffff.\n"), std::string::npos)
        << logText();
    EXPECT_NE(logText().find(" - Selected Cursor id 0x12000000 - Buttons bitmask 0x0\n"), std::string::npos);
}

TEST_F(CursorTest, ConsoleGroupListsSelectsAndSetsHotSpots) {
    Console* console = Main::instance().guiMgr().getConsole(GUIMgr::KIND_CONSOLE);
    ASSERT_NE(console, nullptr);
    int aim = imageCursor("aim");
    ConsoleOutput& output = partOf<Console::PIMPL>(*console).output;

    ASSERT_EQ(console->executeCmd("cur list"), 0);
    // Pending text has to be flushed before the lines are read, or the listing could be
    // incomplete.
    output.flush();
    int system = 0, marked = 0;
    for (const auto& line : output.lines()) {
        std::string text(line.data(), line.size());
        system += text.find(" - System - ") != std::string::npos;
        // The length is checked first because size() - 2 would wrap around on a shorter line. The
        // trailing star marks the selected cursor.
        marked += text.size() >= 2 && text.compare(text.size() - 2, 2, " *") == 0;
    }
    // The cursor made by this test is listed too but does not count as a system one.
    EXPECT_EQ(system, 34);
    EXPECT_EQ(marked, 1);

    // On the console -1 stands for the centre and -2 for the far edge. Other negative numbers,
    // such as the -3 below, are refused.
    EXPECT_EQ(console->executeCmd("cur hotspot aim -1 -2"), 0);
    int x = 0, y = 0;
    cursors().get(aim)->getHotSpot(&x, &y);
    EXPECT_EQ(x, 0x61000000);
    EXPECT_EQ(y, 0x60000000);
    EXPECT_EQ(console->executeCmd("cur hotspot aim 40 40"), 0);
    cursors().get(aim)->getHotSpot(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(console->executeCmd("cur hotspot 0 1 1"), EC_BAD_ARGUMENT) << "system cursor";
    EXPECT_EQ(console->executeCmd("cur hotspot aim -3 1"), EC_BAD_ARGUMENT);
    EXPECT_EQ(console->executeCmd("cur hotspot ghost 1 1"), EC_UNKNOWN_ID);
    EXPECT_EQ(console->executeCmd("cur select ghost"), EC_UNKNOWN_ID);
    EXPECT_EQ(console->executeCmd("cur pos 1 nan"), EC_BAD_ARGUMENT);
    EXPECT_EQ(console->executeCmd("cur pos 1 2 99"), EC_UNKNOWN_ID);
    // The console also takes list positions: 34 system cursors fill 0 to 33, so 34 is the cursor
    // made above.
    EXPECT_EQ(console->executeCmd("cur info 34"), 0);
    EXPECT_EQ(console->executeCmd("cur wiggle"), EC_BAD_ARGUMENT);
}
