// The "image" console group: PNG export that never overwrites, and alpha modulation.
#include <Kestrova/Image.h>
#include <Kestrova/Tool.h>

#include "../console/console_fixture.h"
#include "../core/kit_fixture.h"

namespace {

// Registers a 3 by 2 image under the name "logo", which the commands use to find it, and keeps its
// id so a test can check the image itself.
class ImageCommands : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        SDL_Surface* s = SDL_CreateSurface(3, 2, SDL_PIXELFORMAT_ARGB8888);
        id = kit->imageMgr().loadFromSurface(s, "logo");
        // The load leaves the surface with its caller, so it is freed here while the image lives
        // on under its id.
        SDL_DestroySurface(s);
        ASSERT_GT(id, 0);
        dir = uniqueTempPath("export") + "/";
        // Without this a shot.png left on disk would make the first export of the next run return
        // EC_REFUSED.
        kit->tool().fileRemove((dir + "*").c_str());  // what an earlier run exported
    }
    int id = 0;
    std::string dir;
};

TEST_F(ImageCommands, ExportAppendsPngAndRefusesExistingFiles) {
    Kestrova::Tool& tool = kit->tool();
    EXPECT_EQ(run(("image export logo " + dir + "shot").c_str()), 0);
    EXPECT_TRUE(tool.fileExists((dir + "shot.png").c_str()));
    EXPECT_TRUE(kit->imageMgr().isPNG((dir + "shot.png").c_str()));
    EXPECT_EQ(run(("image export logo " + dir + "shot").c_str()), Kestrova::EC_REFUSED) << "shot.png is there now";
    // A name that already ends in .png gets no second one: shot.png.png would be a free name and
    // the export would succeed.
    EXPECT_EQ(run(("image export logo " + dir + "shot.png").c_str()), Kestrova::EC_REFUSED);
    EXPECT_EQ(run(("image export 0 " + dir + "by-id.png").c_str()), 0) << "the local id names the image too";
    EXPECT_EQ(run(("image export nothing " + dir + "x").c_str()), Kestrova::EC_UNKNOWN_ID);
}

TEST_F(ImageCommands, AlphaTakesWholeNumbersFrom0To255) {
    EXPECT_EQ(run("image alpha logo 128"), 0);
    EXPECT_EQ(kit->imageMgr().get(id)->getAlphaMod(), 128);
    for (const char* bad : {"image alpha logo 256", "image alpha logo -1", "image alpha logo half", "image fade logo"})
        EXPECT_EQ(run(bad), Kestrova::EC_BAD_ARGUMENT) << bad;
    // The refused commands must leave the 128 set above untouched.
    EXPECT_EQ(kit->imageMgr().get(id)->getAlphaMod(), 128);
}

}  // namespace
