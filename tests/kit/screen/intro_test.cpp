// The kit's intro: refused on a screen that is not shown, ended early by the user, and
// played with or without an audio device, always leaving its logo, music and cursor as found.
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL.h>

#include "../core/kit_fixture.h"
#include "game_input.h"
#include "running_clock.h"

using namespace Kestrova;

namespace {

constexpr uint64_t kWholeIntroMs = 2000 + 5000 + 1000;

class Intro : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(kit().timer().init(TS_START));
        ASSERT_TRUE(kit().timer().setRate(60, 30));
    }
    static Main& kit() { return Main::instance(); }
    static Screen& screen() { return *kit().configMgr().get(0); }
    static uint32_t shownAt(int x, int y) {
        SDL_Surface* frame = screen().getSnapshot();
        if (frame == nullptr) return 0xDEADBEEF;
        uint8_t r = 0, g = 0, b = 0;
        SDL_ReadSurfacePixel(frame, x, y, &r, &g, &b, nullptr);
        SDL_DestroySurface(frame);
        return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    }

    RunningClock clock;
};

TEST_F(Intro, ScreenMissingOrNotShownIsRefusedAndLeavesTheCursorAlone) {
    ASSERT_TRUE(kit().cursorMgr().show());
    EXPECT_FALSE(kit().intro(0));  // the default screen has not been shown
    EXPECT_FALSE(kit().intro(77));
    EXPECT_EQ(kit().cursorMgr().status(), GS_SHOWN);
    EXPECT_EQ(kit().imageMgr().getCount(), 0);
}

TEST_F(Intro, PlaysWithoutAnAudioDeviceAndCleansUp) {
    ASSERT_EQ(screen().show(), 0);
    ASSERT_TRUE(kit().cursorMgr().show());
    bool checkedDuringWait = false;
    const uint64_t start = RunningClock::nowMs();
    screen().setRenderCallback([&](int) {
        const uint64_t at = RunningClock::nowMs() - start;
        if (at > 4000 && at < 5000 && !checkedDuringWait) {
            checkedDuringWait = true;
            EXPECT_EQ(kit().cursorMgr().status(), GS_HIDDEN);
            EXPECT_EQ(kit().audioTrackMgr().getCount(), 0);
        }
        return 0;
    });
    EXPECT_TRUE(kit().intro(0));
    EXPECT_GE(RunningClock::nowMs() - start, kWholeIntroMs);
    EXPECT_TRUE(checkedDuringWait);
    EXPECT_EQ(shownAt(400, 300), 0u);  // faded to black
    EXPECT_EQ(kit().imageMgr().getCount(), 0);
    EXPECT_EQ(kit().cursorMgr().status(), GS_SHOWN);
}

TEST_F(Intro, LogoStaysOnTheScreenDuringTheWait) {
    ASSERT_EQ(screen().show(), 0);
    const uint64_t start = RunningClock::nowMs();
    uint32_t seen = 0xDEADBEEF;
    int framesAfterFadeIn = 0;
    screen().setRenderCallback([&](int) {
        if (RunningClock::nowMs() - start > 3000 && ++framesAfterFadeIn == 3) {
            // The frame before this one was presented with the logo drawn over it.
            seen = shownAt(400, 300);
        }
        return 0;
    });
    EXPECT_TRUE(kit().intro(0));
    const uint8_t red = seen >> 16, green = (seen >> 8) & 0xFF, blue = seen & 0xFF;
    // The bird's amber tail in the middle of the logo, not the screen's clear colour.
    EXPECT_GT(red, 150);
    EXPECT_GT(green, 60);
    EXPECT_LT(blue, 80);
}

TEST_F(Intro, EscapeEndsTheWaitButTheClosingFadesRun) {
    ASSERT_EQ(screen().show(), 0);
    const uint64_t start = RunningClock::nowMs();
    bool pushed = false;
    screen().setRenderCallback([&](int) {
        if (!pushed && RunningClock::nowMs() - start > 2500) {
            pushed = true;
            SDL_Event key{};
            key.type = SDL_EVENT_KEY_DOWN;
            key.key.key = SDLK_ESCAPE;
            key.key.down = true;
            SDL_PushEvent(&key);
        }
        return 0;
    });
    EXPECT_TRUE(kit().intro(0));
    const uint64_t took = RunningClock::nowMs() - start;
    EXPECT_TRUE(pushed);
    EXPECT_LT(took, 2000 + 5000u);
    EXPECT_GE(took, 2500 + 1000u);
    EXPECT_EQ(shownAt(400, 300), 0u);
}

// The intro runs the loop in the game's stead: a key the game saw pressed gets its release
// once the intro is done, and a key held since before it repeats as no new press (Escape held
// does not cut the logo's wait short); Return pressed to go on is the intro's up to its
// release, which the game never receives. A quit (the window closed) ends the wait and reaches
// the game after the intro, as the releases do.
TEST_F(Intro, KeysHeldIntoTheIntroEndTheirPairsWithTheGame) {
    constexpr SDL_EventType down = SDL_EVENT_KEY_DOWN, up = SDL_EVENT_KEY_UP;
    ASSERT_EQ(screen().show(), 0);
    const struct {
        const char* what;
        std::vector<GameInput> heldBefore, whileTheLogoShows, afterIt, handedAfter;
        bool cutShort;
    } rows[] = {
        {"W held into the intro and let go of while the logo shows, Return pressed to go on",
         {{down, SDLK_W}},
         {{down, SDLK_W, true}, {up, SDLK_W}, {down, SDLK_RETURN}},
         {{up, SDLK_RETURN}},
         {{up, SDLK_W}},
         true},
        {"Escape held into the intro, repeating while the logo shows, let go of after it",
         {{down, SDLK_ESCAPE}},
         {{down, SDLK_ESCAPE, true}, {down, SDLK_ESCAPE, true}},
         {{up, SDLK_ESCAPE}},
         {{up, SDLK_ESCAPE}},
         false},
        {"D held into the intro, the window closed while the logo shows, D let go of after it",
         {{down, SDLK_D}},
         {{down, SDLK_D, true}, {SDL_EVENT_QUIT, 0}},
         {{up, SDLK_D}},
         {{SDL_EVENT_QUIT, 0}, {up, SDLK_D}},
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const GameInput& input : row.heldBefore) pushInput(input);
        ASSERT_EQ(inputReachingGame(), said(row.heldBefore));
        const uint64_t start = RunningClock::nowMs();
        bool pushed = false;
        screen().setRenderCallback([&](int) {
            if (!pushed && RunningClock::nowMs() - start > 2500) {
                pushed = true;
                for (const GameInput& input : row.whileTheLogoShows) pushInput(input);
            }
            return 0;
        });
        EXPECT_TRUE(kit().intro(0));
        screen().setRenderCallback(nullptr);
        EXPECT_TRUE(pushed);
        EXPECT_EQ(RunningClock::nowMs() - start < 2000 + 5000u, row.cutShort);
        for (const GameInput& input : row.afterIt) pushInput(input);
        EXPECT_EQ(inputReachingGame(), said(row.handedAfter));
    }
}

// The intro owns the keys and the pointer while it runs: its keys to go on, Return and Escape,
// end the logo's wait whenever they come, in the fade-in too, and neither they nor a click reach the
// game's panel shown under the logo (a name entry whose OK button's key is Return would store
// an empty name), nor does the release of a press on OK made before the intro. A box asked
// while the logo shows owns them in its turn: its key answers it.
TEST_F(Intro, ItOwnsTheKeysAndThePointerAndItsKeyGoesOnInEveryPhase) {
    ASSERT_EQ(screen().show(), 0);
    GUIMgr& gui = kit().guiMgr();
    Panel* entry = gui.getPanel(gui.create("nameEntry", GUIMgr::KIND_PANEL));
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->attachTo(screen().getID()), 0);
    entry->baseWidget().setSize(300, 120);
    entry->baseWidget().setPosition(Position{0.0f, Position::ABSOLUTE}, Position{0.0f, Position::ABSOLUTE});
    WidgetButton* ok = entry->createButton("ok", 12);
    ASSERT_NE(ok, nullptr);
    ok->setSize(80, 30);
    ok->setPosition(Position{10.0f, Position::ABSOLUTE}, Position{60.0f, Position::ABSOLUTE});
    ok->setKey(SDLK_RETURN);
    int stored = 0;
    ok->setOnAction([&](Widget&) { ++stored; });
    entry->baseWidget().show();
    gui.setPanelFocus(entry->getID());
    const SDL_WindowID window = SDL_GetWindowID(screen().getWindow());
    // On OK: a move there, and a click.
    const auto clickOk = [window] {
        SDL_Event move{};
        move.type = SDL_EVENT_MOUSE_MOTION;
        move.motion.windowID = window;
        move.motion.x = 50;
        move.motion.y = 75;
        SDL_PushEvent(&move);
        for (const bool down : {true, false}) {
            SDL_Event button{};
            button.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
            button.button.windowID = window;
            button.button.button = SDL_BUTTON_LEFT;
            button.button.down = down;
            button.button.clicks = 1;
            button.button.x = 50;
            button.button.y = 75;
            SDL_PushEvent(&button);
        }
    };
    // The left button on OK, pressed or let go of.
    const auto buttonOnOk = [window](bool down) {
        SDL_Event button{};
        button.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        button.button.windowID = window;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.down = down;
        button.button.clicks = 1;
        button.button.x = 50;
        button.button.y = 75;
        SDL_PushEvent(&button);
    };
    enum class During { KEY, CLICK, RELEASE_OF_PRESS_BEFORE, BOX };
    const struct {
        const char* what;
        uint64_t atMs;
        During during;
        SDL_Keycode goOn;
    } rows[] = {
        {"Return in the fade-in", 500, During::KEY, SDLK_RETURN},
        {"Return while the logo shows", 2500, During::KEY, SDLK_RETURN},
        {"OK clicked, then Escape, while the logo shows", 2500, During::CLICK, SDLK_ESCAPE},
        {"OK pressed before the intro and let go of while the logo shows, then Escape", 2500,
         During::RELEASE_OF_PRESS_BEFORE, SDLK_ESCAPE},
        {"a box asked while the logo shows, answered by its key N, then Escape", 2500, During::BOX, SDLK_ESCAPE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        stored = 0;
        if (row.during == During::RELEASE_OF_PRESS_BEFORE) {
            // Where SDL has the pointer too, which the cursor manager reads at every tick.
            SDL_WarpMouseInWindow(screen().getWindow(), 50, 75);
            inputReachingGame();
            buttonOnOk(true);
            inputReachingGame();
        }
        std::vector<eMsgBoxButton> answers;
        bool asking = false, answered = false;
        int boxFrames = 0;
        const uint64_t start = RunningClock::nowMs();
        bool pushed = false;
        screen().setRenderCallback([&](int) {
            if (asking) {
                Panel* front = gui.getPanel(gui.getPanelFocus());
                if (!answered && front && front->getPanelType() == PT_MODAL) {
                    answered = true;
                    pushInput({SDL_EVENT_KEY_DOWN, SDLK_N});
                    pushInput({SDL_EVENT_KEY_UP, SDLK_N});
                }
                // A box nobody can answer fails the row instead of hanging it.
                if (++boxFrames == 150) {
                    SDL_Event quit{};
                    quit.type = SDL_EVENT_QUIT;
                    SDL_PushEvent(&quit);
                }
                return 0;
            }
            if (pushed || RunningClock::nowMs() - start <= row.atMs) return 0;
            pushed = true;
            if (row.during == During::CLICK) clickOk();
            if (row.during == During::RELEASE_OF_PRESS_BEFORE) buttonOnOk(false);
            if (row.during == During::BOX) {
                asking = true;
                answers.push_back(kit().tool().messageBox("Paused", "Go on?", MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_QUESTION));
                asking = false;
            }
            pushInput({SDL_EVENT_KEY_DOWN, row.goOn});
            pushInput({SDL_EVENT_KEY_UP, row.goOn});
            return 0;
        });
        EXPECT_TRUE(kit().intro(0));
        screen().setRenderCallback(nullptr);
        const uint64_t took = RunningClock::nowMs() - start;
        EXPECT_TRUE(pushed);
        EXPECT_LT(took, 2000 + 5000u) << "the key did not end the logo's wait";
        inputReachingGame();
        EXPECT_EQ(stored, 0) << "the game's panel got the intro's input";
        if (row.during == During::BOX) {
            EXPECT_EQ(answers, std::vector<eMsgBoxButton>{MB_BUTTON_NO}) << "the box was not answered by its key";
        }
    }
}

// Every loop the kit runs in the game's stead ends at a quit (the window closed, a SIGTERM) and
// hands it to the game once it is done, exactly once, also from a box asked inside another.
TEST_F(Intro, AQuitMetInALoopOfTheKitReachesTheGameAfterIt) {
    ASSERT_EQ(screen().show(), 0);
    const auto quit = [] {
        SDL_Event event{};
        event.type = SDL_EVENT_QUIT;
        SDL_PushEvent(&event);
    };
    const auto askBox = [this] {
        EXPECT_EQ(kit().tool().messageBox("Saved", "Saved to slot 2", MB_BUTTON_OK, MB_TYPE_INFO), MB_BUTTON_CANCEL);
    };
    enum class Loop { FADE, INTRO, BOX, BOX_IN_THE_INTRO };
    const struct {
        const char* what;
        Loop loop;
        uint64_t atMs;
    } rows[] = {
        {"a fade to black", Loop::FADE, 100},
        {"the intro's fade-in", Loop::INTRO, 500},
        {"the intro while the logo shows", Loop::INTRO, 2500},
        {"a modal box", Loop::BOX, 100},
        {"a modal box asked while the logo shows", Loop::BOX_IN_THE_INTRO, 2500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const uint64_t start = RunningClock::nowMs();
        bool pushed = false, inTheBox = false;
        screen().setRenderCallback([&](int) {
            if (pushed || RunningClock::nowMs() - start <= row.atMs) return 0;
            if (row.loop == Loop::BOX_IN_THE_INTRO && !inTheBox) {
                inTheBox = true;
                askBox();
                return 0;
            }
            pushed = true;
            quit();
            return 0;
        });
        switch (row.loop) {
            case Loop::FADE: EXPECT_TRUE(screen().fadeToColor(0, 0, 0, 1000, nullptr)); break;
            case Loop::BOX: askBox(); break;
            case Loop::INTRO:
            case Loop::BOX_IN_THE_INTRO:
                EXPECT_TRUE(kit().intro(0));
                EXPECT_LT(RunningClock::nowMs() - start, 2000 + 5000u) << "the quit did not end the logo's wait";
                break;
        }
        screen().setRenderCallback(nullptr);
        EXPECT_TRUE(pushed);
        int quits = 0;
        for (int frames = 0; frames < 2;) {
            SDL_Event event{};
            kit().update(&event);
            if (event.type == SDL_EVENT_QUIT) ++quits;
            if (event.type == KIT_EVENT && event.user.code == KEC_FRAME_DRAWN) ++frames;
        }
        EXPECT_EQ(quits, 1) << "quits the game received";
    }
}

TEST_F(Intro, MusicPlaysWithAnAudioDeviceAndIsClosedAfterwards) {
    ASSERT_TRUE(kit().configMgr().audioInit(CAF_44100, CAS_S16, CAM_STEREO));
    ASSERT_EQ(screen().show(), 0);
    const uint64_t start = RunningClock::nowMs();
    int tracksDuringWait = -1;
    screen().setRenderCallback([&](int) {
        if (tracksDuringWait < 0 && RunningClock::nowMs() - start > 3000) {
            tracksDuringWait = kit().audioTrackMgr().getCount();
        }
        return 0;
    });
    EXPECT_TRUE(kit().intro(0));
    EXPECT_EQ(tracksDuringWait, 1);
    EXPECT_EQ(kit().audioTrackMgr().getCount(), 0);
}

}  // namespace
