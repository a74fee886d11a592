// Screens with images: fades that block while the loop keeps drawing, snapshots as PNG
// files, and image textures that go before the renderer they were made for.
#include <Kestrova/Config.h>
#include <Kestrova/Console.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL.h>

#include <filesystem>

#include "../core/kit_fixture.h"
#include "game_input.h"
#include "running_clock.h"

using namespace Kestrova;

namespace {

// Drives fades, snapshots and image textures on a shown screen with the timer running. A fade
// blocks its caller but keeps the update loop going, so the tests reach into a running fade
// through the render callback and check pixels, images and queued events once it returns. The
// pixels come from snapshots, and the presence of a texture is read from the report an image
// writes to the log. SetUp has to start the timer and show the screen first, since a fade without
// a visible window returns at once.
class ScreenImages : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(kit().timer().init(TS_START));
        ASSERT_TRUE(kit().timer().setRate(60, 30));
        ASSERT_EQ(screen().show(), 0);
    }
    Main& kit() { return Main::instance(); }
    ImageMgr& images() { return kit().imageMgr(); }
    Screen& screen() { return *kit().configMgr().get(0); }

    // Packs the pixel as 0xRRGGBB and leaves alpha out, so 200, 100, 50 reads as 0xC86432. The
    // snapshot belongs to the caller and is destroyed here.
    uint32_t shownAt(int x, int y) {
        SDL_Surface* frame = screen().getSnapshot();
        Uint8 r = 0, g = 0, b = 0;
        SDL_ReadSurfacePixel(frame, x, y, &r, &g, &b, nullptr);
        SDL_DestroySurface(frame);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }

    // Makes a one-colour image under the given name and returns its id; callers check that it is
    // above 0 before using it.
    int solidImage(const char* name, Uint8 r, Uint8 g, Uint8 b, int w = 64, int h = 64) {
        SDL_Surface* surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGBA(surface, r, g, b, 255));
        int id = images().loadFromSurface(surface, name);
        SDL_DestroySurface(surface);
        return id;
    }

    // Asks the image for its report and searches the log only from the length it had before, so
    // that a report from an earlier call in the same test cannot match.
    bool hasTextureOnFirstScreen(int imageId) {
        const size_t before = logText().size();
        images().get(imageId)->info(0);
        return logText().find("Texture for Screen id 0x4000000", before) != std::string::npos;
    }

    // Clears what an earlier run left but does not create the directory, so saving a snapshot has
    // to make the missing folders itself. The closing slash lets callers append a file name
    // directly.
    std::string scratchDir() {
        std::string dir = uniqueTempPath("snapshots") + "/";
        std::filesystem::remove_all(dir);
        return dir;
    }

    // As a member it is built before SetUp runs, and so before the timer is started.
    RunningClock clock;
};

}  // namespace

TEST_F(ScreenImages, FadeToColorBlocksKeepsDrawingAndEndsAtTheColour) {
    int frames = 0;
    screen().setRenderCallback([&](int) {
        ++frames;
        return 0;
    });
    // Starting from red means that the blue found at the end was put there by the fade.
    screen().clear(255, 0, 0, 255);
    const uint64_t start = RunningClock::nowMs();
    EXPECT_TRUE(screen().fadeToColor(0, 0, 255, 500, nullptr));
    EXPECT_GE(RunningClock::nowMs() - start, 500u);
    // 500 ms at 60 frames a second is about 30 frames; asking for more than 10 leaves room for a
    // slow machine and still shows that the loop kept drawing.
    EXPECT_GT(frames, 10);
    EXPECT_EQ(shownAt(400, 300), 0x0000FFu);
    // The fade's own images are gone.
    EXPECT_EQ(images().getCount(), 0);
}

TEST_F(ScreenImages, FadeOverPartOfTheScreenLeavesTheRestBlack) {
    screen().clear(255, 255, 255, 255);
    // The area spans x 100 to 149 and y 100 to 139, so 120,120 lies inside and 10,10 outside. The
    // screen was white before, so black at 10,10 shows that the fade does not keep the old picture
    // around its area.
    SDL_FRect area{100, 100, 50, 40};
    EXPECT_TRUE(screen().fadeToColor(0, 255, 0, 50, &area));
    EXPECT_EQ(shownAt(120, 120), 0x00FF00u);
    EXPECT_EQ(shownAt(10, 10), 0x000000u);
}

TEST_F(ScreenImages, FadeToImageEndsOnTheImageAtFullOpacity) {
    int picture = solidImage("picture", 200, 100, 50);
    ASSERT_GT(picture, 0);
    EXPECT_TRUE(screen().fadeToImage(picture, 100, nullptr, nullptr));
    // 200, 100, 50 is C8, 64, 32 in hex. An exact match means that nothing of the earlier frame is
    // still blended in.
    EXPECT_EQ(shownAt(400, 300), 0xC86432u);
    // The caller's image has to be usable as before: full alpha, its blend mode, and no helper
    // image left beside it.
    EXPECT_EQ(images().get(picture)->getAlphaMod(), 255);
    EXPECT_EQ(images().get(picture)->getBlendMode(), 1);
    EXPECT_EQ(images().getCount(), 1);
}

TEST_F(ScreenImages, DurationsAreKeptBetweenFiftyMillisecondsAndTenSeconds) {
    const struct {
        int asked;
        // Asked for 10 ms, a fade must last at least 50; asked for 20000 ms, it must end before
        // 15000, which it could not do without the ten second cap. The upper bounds leave slack
        // for a slow machine, and the second case makes this test run for ten seconds or more.
        uint64_t least, most;
    } cases[] = {{10, 50, 1000}, {20000, 10000, 15000}};
    for (const auto& c : cases) {
        const uint64_t start = RunningClock::nowMs();
        EXPECT_TRUE(screen().fadeToColor(0, 0, 0, c.asked, nullptr));
        const uint64_t took = RunningClock::nowMs() - start;
        EXPECT_GE(took, c.least) << c.asked;
        EXPECT_LT(took, c.most) << c.asked;
    }
}

TEST_F(ScreenImages, FadesThatCannotRun) {
    // A screen without a window has nothing to fade: done at once.
    Screen& hidden = *kit().configMgr().get(kit().configMgr().create("hidden"));
    // One time span covers three fades of five seconds each, so staying under 100 ms shows that
    // none of them waited.
    const uint64_t start = RunningClock::nowMs();
    EXPECT_TRUE(hidden.fadeToColor(0, 0, 0, 5000, nullptr));
    // No image has been created yet, so success here shows that the missing window settles the
    // call before the image id matters.
    EXPECT_TRUE(hidden.fadeToImage(0x10000000, 5000, nullptr, nullptr));
    ASSERT_TRUE(screen().hide());
    EXPECT_TRUE(screen().fadeToColor(0, 0, 0, 5000, nullptr));
    EXPECT_LT(RunningClock::nowMs() - start, 100u);
    // The screen is shown again so that the refusals below are due to the images and not to a
    // missing window.
    ASSERT_EQ(screen().show(), 0);

    EXPECT_FALSE(screen().fadeToImage(0x10000099, 100, nullptr, nullptr));
    // This image has a name but no picture loaded into it, so its id is valid and there is still
    // nothing to fade to.
    int empty = images().create("empty");
    EXPECT_FALSE(screen().fadeToImage(empty, 100, nullptr, nullptr));
    // The fade needs that name for itself.
    ASSERT_GT(images().create("__fadeToColor_temporal__"), 0);
    EXPECT_FALSE(screen().fadeToColor(0, 0, 0, 100, nullptr));
}

TEST_F(ScreenImages, QuitDuringAFadeReachesTheApplicationAfterwards) {
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    // The quit event is queued before the fade begins, so the loop inside the fade meets it first.
    // The fade still runs to its end, and the event must be there for the application to poll.
    ASSERT_TRUE(SDL_PushEvent(&quit));
    EXPECT_TRUE(screen().fadeToColor(0, 0, 0, 50, nullptr));
    SDL_Event event{};
    bool quitSeen = false;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_EVENT_QUIT) quitSeen = true;
    EXPECT_TRUE(quitSeen);
}

// A fade runs the loop in the game's stead: a key or pointer button the game saw pressed gets
// its release once the fade is done, let go of during it or after it (its repeats in the fade
// are no new press), and one pressed during the fade is the fade's up to its release, which
// the game never receives, also after the fade.
TEST_F(ScreenImages, AFadeLeavesEveryPairTheGameBeganWhole) {
    constexpr SDL_EventType keyDown = SDL_EVENT_KEY_DOWN, keyUp = SDL_EVENT_KEY_UP;
    constexpr SDL_EventType buttonDown = SDL_EVENT_MOUSE_BUTTON_DOWN, buttonUp = SDL_EVENT_MOUSE_BUTTON_UP;
    const int picture = solidImage("picture", 200, 100, 50);
    ASSERT_GT(picture, 0);
    // Each row lists the input sent before, during and after a fade, and what the game must
    // receive afterwards. In the first row the game saw W and D go down; W is released in the fade
    // and D after it, so both releases arrive, without the repeats of W. E is pressed in the fade,
    // so its later repeat and release are both withheld.
    const struct {
        const char* what;
        bool toImage;
        std::vector<GameInput> heldBefore, inTheFade, afterIt, handedAfter;
    } rows[] = {
        {"W held into a fade to a colour, repeating and let go of in it; D held into it, let go of after it",
         false,
         {{keyDown, SDLK_W}, {keyDown, SDLK_D}},
         {{keyDown, SDLK_W, true}, {keyDown, SDLK_W, true}, {keyUp, SDLK_W}},
         {{keyUp, SDLK_D}},
         {{keyUp, SDLK_W}, {keyUp, SDLK_D}}},
        {"A held into a fade to an image and let go of in it", true, {{keyDown, SDLK_A}}, {{keyUp, SDLK_A}}, {},
         {{keyUp, SDLK_A}}},
        {"E pressed in the fade, repeating and let go of after it",
         false,
         {},
         {{keyDown, SDLK_E}},
         {{keyDown, SDLK_E, true}, {keyUp, SDLK_E}},
         {}},
        {"left button held into the fade and let go of in it, right pressed in it and let go of after it",
         false,
         {{buttonDown, SDL_BUTTON_LEFT}},
         {{buttonUp, SDL_BUTTON_LEFT}, {buttonDown, SDL_BUTTON_RIGHT}},
         {{buttonUp, SDL_BUTTON_RIGHT}},
         {{buttonUp, SDL_BUTTON_LEFT}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const GameInput& input : row.heldBefore) pushInput(input);
        // The game must have received these presses before the fade starts, because only a press
        // it saw entitles it to the release.
        ASSERT_EQ(inputReachingGame(), said(row.heldBefore));
        bool pushed = false;
        // The fade call blocks, so the render callback is the place from which input can arrive in
        // the middle of it. It runs for every drawn frame, and the flag limits the input to the
        // first.
        screen().setRenderCallback([&](int) {
            if (!pushed)
                for (const GameInput& input : row.inTheFade) pushInput(input);
            pushed = true;
            return 0;
        });
        if (row.toImage)
            EXPECT_TRUE(screen().fadeToImage(picture, 100, nullptr, nullptr));
        else
            EXPECT_TRUE(screen().fadeToColor(0, 0, 0, 100, nullptr));
        // The callback refers to pushed, which ends with this pass of the loop, so it is removed
        // before that.
        screen().setRenderCallback(nullptr);
        ASSERT_TRUE(pushed);
        for (const GameInput& input : row.afterIt) pushInput(input);
        EXPECT_EQ(inputReachingGame(), said(row.handedAfter));
    }
}

TEST_F(ScreenImages, SnapshotIsAPngOfTheFrame) {
    const std::string dir = scratchDir();
    screen().clear(12, 34, 56, 255);
    // The folder nested does not exist yet, so the save has to create it.
    const std::string file = dir + "nested/shot.png";
    ASSERT_EQ(screen().saveSnapshot(file.c_str()), 0);
    int loaded = images().loadFromFile(file.c_str(), "shot");
    ASSERT_GT(loaded, 0);
    Image& shot = *images().get(loaded);
    EXPECT_EQ(shot.getWidth(), 800);
    Uint8 r = 0, g = 0, b = 0;
    SDL_ReadSurfacePixel(shot.getSurface(), 5, 5, &r, &g, &b, nullptr);
    // PNG loses nothing, so the colour must come back exactly as it was cleared.
    EXPECT_EQ(r, 12);
    EXPECT_EQ(g, 34);
    EXPECT_EQ(b, 56);
}

TEST_F(ScreenImages, SnapshotRefusals) {
    const std::string dir = scratchDir();
    EXPECT_EQ(screen().saveSnapshot(""), EC_BAD_ARGUMENT);
    // This file also serves as the would-be parent folder in the next check.
    ASSERT_EQ(screen().saveSnapshot((dir + "taken.png").c_str()), 0);
    // A directory cannot be made under a file.
    EXPECT_EQ(screen().saveSnapshot((dir + "taken.png/inside.png").c_str()), EC_FILE_OPEN);
    ASSERT_TRUE(screen().hide());
    EXPECT_EQ(screen().saveSnapshot((dir + "hidden.png").c_str()), EC_REFUSED);
    EXPECT_FALSE(kit().tool().fileExists((dir + "hidden.png").c_str()));
}

TEST_F(ScreenImages, SnapshotCommandRefusesAnExistingFile) {
    const std::string dir = scratchDir();
    const std::string file = dir + "command.png";
    Console* console = kit().guiMgr().getConsole(0x44000000);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->executeCmd(("screen snapshot default " + file).c_str()), 0);
    EXPECT_TRUE(kit().tool().fileExists(file.c_str()));
    // The file written by the first command is still there, so the same line is now refused
    // instead of overwriting it.
    EXPECT_EQ(console->executeCmd(("screen snapshot default " + file).c_str()), EC_REFUSED);
}

TEST_F(ScreenImages, TexturesGoBeforeTheirRenderer) {
    int picture = solidImage("picture", 1, 2, 3);
    // Drawing is what builds the texture for a screen, so the image has to be rendered before
    // there is one to look for.
    ASSERT_EQ(images().get(picture)->render(0, nullptr, nullptr), 0);
    ASSERT_TRUE(hasTextureOnFirstScreen(picture));

    // A new renderer: the texture of the old one is gone and the next draw builds one again.
    ASSERT_EQ(screen().setDriver(CRD_SOFTWARE), 0);
    // The stored driver went from CRD_DEFAULT to CRD_SOFTWARE, which counts as a change and
    // replaces the renderer even if SDL was already drawing in software.
    EXPECT_FALSE(hasTextureOnFirstScreen(picture));
    ASSERT_EQ(images().get(picture)->render(0, nullptr, nullptr), 0);
    ASSERT_TRUE(hasTextureOnFirstScreen(picture));

    // Resetting the screens destroys the renderer too, exactly as closing them does.
    kit().configMgr().reset(1);
    EXPECT_FALSE(hasTextureOnFirstScreen(picture));
}
