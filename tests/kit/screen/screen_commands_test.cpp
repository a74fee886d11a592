// The console groups "config" and "screen".
#include <Kestrova/Config.h>

#include "../console/console_fixture.h"

using namespace Kestrova;

namespace {
// Runs console command lines through run() and checks the returned codes against the state of the
// screen itself. The commands name the first screen as default or 0, and first() reaches the same
// object through the config manager, so what the text changed is read back with the getters. Where
// a command answers with text, printed() is searched instead.
class ScreenCommands : public ConsoleTest {
protected:
    Screen& first() { return *kit->configMgr().get(0); }
};
}  // namespace

TEST_F(ScreenCommands, ModeOnAScreenNeverShownIsOnlyStored) {
    EXPECT_EQ(run("screen mode default fullscreen"), 0);
    EXPECT_EQ(first().getMode(), CSM_FULLSCREEN);
    EXPECT_EQ(first().getWindow(), nullptr);
    EXPECT_EQ(run("screen mode default borderless"), EC_BAD_ARGUMENT);
    EXPECT_EQ(run("screen mode nowhere window"), EC_UNKNOWN_ID);
}

TEST_F(ScreenCommands, ModeOnAShownScreenReCreatesIt) {
    ASSERT_EQ(run("screen show 0"), 0);
    ASSERT_EQ(first().status(), GS_SHOWN);
    // The id is taken before the mode change because a differing id afterwards is the proof that a
    // new window replaced this one.
    SDL_WindowID before = SDL_GetWindowID(first().getWindow());
    EXPECT_EQ(run("screen mode default exclusive"), 0);
    EXPECT_NE(SDL_GetWindowID(first().getWindow()), before);
    EXPECT_NE(first().getMode(), CSM_WINDOW);
}

TEST_F(ScreenCommands, SizeAndLogicalTakeSidesFromOneTo32768) {
    // Refused lines cover zero, a negative side, 32769 as one past the limit, and 64O, which ends
    // in the letter O and so is no number. The two accepted lines stand last, and the getters
    // below read their values.
    const struct {
        const char* line;
        int expected;
    } cases[] = {
        {"screen size default 0 600", EC_BAD_ARGUMENT},          {"screen size default 640 32769", EC_BAD_ARGUMENT},
        {"screen size default 640 -4", EC_BAD_ARGUMENT},         {"screen size default 64O 480", EC_BAD_ARGUMENT},
        {"screen size", EC_BAD_ARGUMENT},                        {"screen size 99 640 480", EC_UNKNOWN_ID},
        {"screen logical default 0 300 stretch", EC_BAD_ARGUMENT},
        {"screen logical default 400 300 zoom", EC_BAD_ARGUMENT},
        {"screen size default 640 480", 0},           {"screen logical default 320 240 integer", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line), c.expected) << c.line;
    EXPECT_EQ(first().getWidth(), 640);
    int w = 0, h = 0;
    SDL_RendererLogicalPresentation mode{};
    first().getLogicalPresentation(&w, &h, &mode);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_INTEGER_SCALE);
    // A fullscreen screen has no size of its own to set.
    ASSERT_EQ(run("screen mode default fullscreen"), 0);
    // 800 by 600 is within range, so the refusal comes from the mode and not from the numbers.
    EXPECT_EQ(run("screen size default 800 600"), EC_REFUSED);
}

TEST_F(ScreenCommands, VSyncShowListAndInfo) {
    EXPECT_EQ(run("screen vsync default on"), 0);
    EXPECT_TRUE(first().getVSync());
    EXPECT_EQ(run("screen vsync default off"), 0);
    EXPECT_FALSE(first().getVSync());
    EXPECT_EQ(run("screen show default"), 0);
    EXPECT_EQ(first().status(), GS_SHOWN);
    EXPECT_EQ(run("screen list"), 0);
    EXPECT_NE(printed().find(" 0 - default\n"), std::string::npos);
    EXPECT_EQ(run("screen info default"), 0);
    EXPECT_EQ(run("screen info"), 0);
    EXPECT_EQ(run("config info"), 0);
    // An unknown word after the group is a bad argument, while the bare group name below succeeds
    // and prints its help.
    EXPECT_EQ(run("config flush"), EC_BAD_ARGUMENT);
    EXPECT_EQ(run("screen"), 0);
    EXPECT_NE(printed().find("screen logical <id> <width> <height> disabled|stretch|letterbox|overscan|integer - "
                             "Set logical presentation"),
              std::string::npos);
}
