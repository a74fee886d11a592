// The "audio" console group.
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>

#include "../console/console_fixture.h"

using namespace Kestrova;

namespace {

// Runs console lines against one loaded track and compares the code each answers, then reads the
// track and the configuration to see that the commands took effect. The fixture opens the mixer
// before it loads the sound, and a failed assertion there skips the test body, so track() can
// dereference the id. Lines of a table share one kit and run in order, so later rows rest on
// earlier ones.
class AudioCommands : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_TRUE(kit->configMgr().audioInit(CAF_44100, CAS_S16, CAM_STEREO));
        id = kit->audioTrackMgr().loadFromFile("/usr/share/sounds/alsa/Front_Center.wav", "center");
        ASSERT_GT(id, 0);
    }
    AudioTrack& track() { return *kit->audioTrackMgr().get(id); }
    int id = 0;
};

}  // namespace

TEST_F(AudioCommands, TrackCommandsCheckTheirArgumentsAndAnswerWithTheirCodes) {
    const char* local = "audio play 0";  // the first track's local id
    // The order matters: "audio seek center 100" answers 0 while the track plays and -2047 once
    // "audio stop center" has run. A pitch of 0.001 is a valid number that the track refuses
    // (-2047), while -1 and nan are refused as arguments (-511).
    const struct {
        const char* line;
        int code;
    } cases[] = {
        {local, 0},
        {"audio play center -1", 0},
        {"audio play center -2", -511},
        {"audio play center 1x", -511},
        {"audio play nosuch", -1791},
        {"audio play", -511},
        {"audio pause center", 0},
        {"audio resume center", 0},
        {"audio seek center 100", 0},
        {"audio seek center abc", -511},
        {"audio seek center", -511},
        {"audio pitch center 0.001", -2047},
        {"audio pitch center -1", -511},
        {"audio pitch center nan", -511},
        {"audio pitch center 2", 0},
        {"audio stop center", 0},
        {"audio seek center 100", -2047},
        {"audio pauseall", 0},
        {"audio resumeall", 0},
        {"audio stopall", 0},
        {"audio bogus", -511},
        {"audio tag", -511},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line), c.code) << c.line;
    // The accepted pitch of 2 outlasts the stop commands that follow it.
    EXPECT_EQ(track().getPitch(), 2.0f);
    EXPECT_EQ(track().status(), PS_STOPPED);
}

TEST_F(AudioCommands, GainsAreClampedAndPrinted) {
    // A gain of 5 is stored as 2, and the refused -1 leaves it alone, so the bare "audio master"
    // prints 2.000 again.
    const struct {
        const char* line;
        int code;
        const char* printed;
    } cases[] = {
        {"audio master 5", 0, " Master gain: 2.000\n"},
        {"audio master -1", -511, ""},
        {"audio master", 0, " Master gain: 2.000\n"},
        {"audio tag ambient 0.5", 0, " ambient gain: 0.500\n"},
        {"audio tag music 3", 0, " music gain: 2.000\n"},
        {"audio tag voice", 0, " voice gain: 1.000\n"},
        {"audio tag sfx inf", -511, ""},
    };
    for (const auto& c : cases) {
        // The printed text grows from line to line; only what comes after this length belongs to
        // the current command.
        const size_t before = printed().size();
        EXPECT_EQ(run(c.line), c.code) << c.line;
        // A refused line prints the console's error and the group's help instead.
        if (c.code == 0) {
            EXPECT_EQ(printed().substr(before), c.printed) << c.line;
        }
    }
    // The console's "ambient" is the tag ATT_CUSTOM.
    EXPECT_EQ(kit->configMgr().audioGetTagGain(ATT_CUSTOM), 0.5f);
    EXPECT_EQ(kit->configMgr().audioGetTagGain(ATT_MUSIC), 2.0f);
    EXPECT_EQ(kit->configMgr().audioGetMasterGain(), 2.0f);
}
