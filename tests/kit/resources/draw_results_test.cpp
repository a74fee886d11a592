// Text and tiles report the drawing they could not do: a screen that is not shown, or an id
// that names no target, is an error, not a frame drawn.
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/Tile.h>

#include "resource_kit_fixture.h"

using namespace Kestrova;

namespace {

class DrawResults : public ResourceKitTest {
protected:
    Font& builtinFont() {
        FontMgr& fonts = Main::instance().fontMgr();
        return *fonts.get(fonts.getBuiltin("Arial10White"));
    }
    Tile& tileOf(int imageId) {
        TileMgr& tiles = Main::instance().tileMgr();
        Tile& tile = *tiles.get(tiles.create("grass"));
        EXPECT_EQ(tile.assignImage(imageId, 1), 0);
        return tile;
    }
};

}  // namespace

TEST_F(DrawResults, FontsAndTilesAnswerWithTheImagesCode) {
    ConfigMgr& config = Main::instance().configMgr();
    const int shown = config.create("shown");
    ASSERT_EQ(config.get(shown)->show(), 0);
    const int unshown = config.create("unshown");
    const int picture = canvas("picture", 8, 8);
    Font& font = builtinFont();
    Tile& tile = tileOf(canvas("grass", 16, 16));

    // What Image::render answers for the same target is what text and tiles answer.
    struct Case {
        const char* what;
        int target;
        bool drawn;
    };
    const Case cases[] = {
        {"a shown screen", shown, true},
        {"an image", picture, true},
        {"the default screen, not shown", 0, false},
        {"a screen not shown", unshown, false},
        {"no screen of that id", 0x04000077, false},
        {"no image of that id", 0x10000077, false},
    };
    Image& probe = image(canvas("probe", 4, 4));
    for (const Case& c : cases) {
        const int expected = probe.render(c.target);
        EXPECT_EQ(expected == 0, c.drawn) << c.what;
        EXPECT_EQ(font.render("Hi", false, 0, c.target), expected) << c.what;
        EXPECT_EQ(tile.render(1, c.target), expected) << c.what;
    }
    EXPECT_EQ(font.render("", false, 0, unshown), 0) << "nothing to draw";
}
