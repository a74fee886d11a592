// The "video" console group.
#include <Kestrova/Config.h>
#include <Kestrova/Video.h>

#include "../console/console_fixture.h"
#include "video_fixture.h"

using namespace Kestrova;

// Runs the console's video commands against one loaded video and compares their codes and printed
// text. The rows run in order and build on the state left by earlier ones: pause and resume answer
// -2047 while the video is stopped and 0 once a row has started it.
TEST_F(ConsoleTest, VideoCommandsCheckTheirArgumentsAndReportStatus) {
    ASSERT_TRUE(kit->configMgr().audioInit(CAF_44100, CAS_S16, CAM_STEREO));
    const std::string file = videoDir() + "silent.mp4";
    const int id = kit->videoMgr().loadFromFile(Kestrova::string(file.c_str()), "intro");
    ASSERT_GT(id, 0);
    EXPECT_EQ(run("video status intro"), 0);
    EXPECT_NE(printed().find(" Status 0; position 0 / 1000 ms; audio error no\n"), std::string::npos);
    const struct {
        const char* line;
        int code;
    } cases[] = {
        {"video play intro -2", -511},
        {"video play intro x", -511},
        {"video play nosuch", -1791},
        {"video pause intro", -2047},
        {"video resume intro", -2047},
        {"video play intro 1", 0},
        {"video pause intro", 0},
        {"video resume intro", 0},
        {"video seek intro abc", -511},
        {"video seek intro", -511},
        {"video seek intro -1", -511},
        {"video seek intro 500", 0},
        {"video stop intro", 0},
        {"video play 0 -1", 0},
        {"video bogus intro", -511},
        {"video list", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line), c.code) << c.line;
    // "video play 0 -1" starts the video again after the stop, and the two rows behind it leave
    // playback alone, so it is still playing here.
    EXPECT_EQ(kit->videoMgr().get(id)->status(), PS_PLAYING);
    EXPECT_NE(printed().find(" 0 - intro\n"), std::string::npos);
}
