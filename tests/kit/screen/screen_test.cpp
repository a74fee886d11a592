// Screens on the offscreen video driver with SDL's software renderer.
#include <Kestrova/Config.h>
#include <SDL3/SDL.h>

#include "../core/kit_fixture.h"

using namespace Kestrova;

namespace {
// Checks one screen through its life: settings kept while there is no window, the first show that
// applies them, and later changes that either act on the window or replace it. Window ids tell a
// replaced window from a kept one, and SDL is asked directly where a setting must have reached the
// window or renderer. A failed creation has to bring the screen back to the state without a
// window, from which it can be shown again.
class Screens : public KitTest {
protected:
    ConfigMgr& config() { return Main::instance().configMgr(); }
    Screen& screen() { return *config().get(0); }
};

// Reads a single pixel back from the renderer, so within the surface it sits at 0,0 and not at
// x,y. If the read fails the colour is all zero.
SDL_Color pixelAt(Screen& screen, int x, int y) {
    SDL_Rect one{x, y, 1, 1};
    SDL_Surface* read = SDL_RenderReadPixels(screen.getRenderer(), &one);
    SDL_Color colour{};
    if (read) {
        SDL_ReadSurfacePixel(read, 0, 0, &colour.r, &colour.g, &colour.b, &colour.a);
        SDL_DestroySurface(read);
    }
    return colour;
}
}  // namespace

TEST_F(Screens, SettingsAreKeptWithoutAWindow) {
    Screen& s = screen();
    EXPECT_EQ(s.getX(), 0x1FFF0000);
    EXPECT_TRUE(s.setPosition(10, 20));
    EXPECT_EQ(s.getX(), 10);
    EXPECT_EQ(s.getY(), 20);
    EXPECT_EQ(s.setSize(320, 200), 0);
    EXPECT_EQ(s.getWidth(), 320);
    EXPECT_TRUE(s.setTitle("Kept"));
    // An empty title is refused and the one set before stays.
    EXPECT_FALSE(s.setTitle(""));
    EXPECT_EQ(s.getTitle(), "Kept");
    EXPECT_TRUE(s.setVSync(true));
    EXPECT_TRUE(s.setBorder(false));
    EXPECT_EQ(s.setDriver(CRD_SOFTWARE), 0);
    // The chosen driver is only stored so far; with no renderer there is none in use, which is
    // reported as -1.
    EXPECT_EQ(s.getDriverInUse(), -1);
    // Hiding fails while there is no window, whereas hiding a window that is already hidden
    // succeeds.
    EXPECT_FALSE(s.hide());
    EXPECT_EQ(s.getSnapshot(), nullptr);
    EXPECT_EQ(s.getWindow(), nullptr);
}

TEST_F(Screens, OutOfRangeValuesGiveTheirCodes) {
    Screen& s = screen();
    // The casts pass numbers that are not among the accepted drivers, as a caller with a raw
    // integer could.
    for (int driver : {11, -1, 1000})
        EXPECT_EQ(s.setDriver(static_cast<eConfigRendererDriver>(driver)), EC_BAD_ARGUMENT);
    for (int mode : {3, -1}) EXPECT_EQ(s.setMode(static_cast<eConfigScreenMode>(mode)), EC_BAD_ARGUMENT);
    EXPECT_EQ(s.setSize(0, 100), EC_BAD_ARGUMENT);
    EXPECT_EQ(s.setSize(100, -1), EC_BAD_ARGUMENT);
    EXPECT_FALSE(s.setLogicalPresentation(-1, 10, SDL_LOGICAL_PRESENTATION_LETTERBOX));
    EXPECT_EQ(s.setIcon(nullptr), EC_BAD_ARGUMENT);
    // After all the refusals the settings still have their defaults, so a bad value is turned away
    // before anything is stored.
    EXPECT_EQ(s.getDriver(), CRD_DEFAULT);
    EXPECT_EQ(s.getMode(), CSM_WINDOW);
    EXPECT_EQ(s.getWidth(), 800);
}

TEST_F(Screens, FullscreenRefusesASize) {
    Screen& s = screen();
    // The size itself is valid, so the refusal is due to the mode, and the width stays at the
    // default 800.
    for (eConfigScreenMode mode : {CSM_FULLSCREEN, CSM_EXCLUSIVE}) {
        ASSERT_EQ(s.setMode(mode), 0);
        EXPECT_EQ(s.setSize(640, 480), EC_REFUSED);
        EXPECT_EQ(s.getWidth(), 800);
    }
}

TEST_F(Screens, FirstShowAppliesTheKeptSettings) {
    Screen& s = screen();
    s.setTitle("Applied");
    s.setSize(320, 200);
    s.setDriver(CRD_SOFTWARE);
    ASSERT_EQ(s.show(), 0);
    EXPECT_EQ(s.status(), GS_SHOWN);
    ASSERT_NE(s.getWindow(), nullptr);
    // From here on SDL is asked and not the screen, because the getters would return the stored
    // values even if the window had not taken them.
    EXPECT_STREQ(SDL_GetWindowTitle(s.getWindow()), "Applied");
    int w = 0, h = 0;
    SDL_GetWindowSize(s.getWindow(), &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_STREQ(SDL_GetRendererName(s.getRenderer()), "software");
    EXPECT_EQ(s.getDriverInUse(), CRD_SOFTWARE);

    // Showing and hiding an existing window never re-creates it.
    SDL_WindowID windowId = SDL_GetWindowID(s.getWindow());
    EXPECT_EQ(s.show(), 0);
    EXPECT_TRUE(s.hide());
    EXPECT_EQ(s.status(), GS_HIDDEN);
    EXPECT_TRUE(s.hide());
    EXPECT_EQ(s.show(), 0);
    EXPECT_EQ(s.status(), GS_SHOWN);
    EXPECT_EQ(SDL_GetWindowID(s.getWindow()), windowId);
}

TEST_F(Screens, DefaultDriverReportsWhatSdlPicked) {
    ASSERT_EQ(screen().show(), 0);  // the test environment asks SDL for "software"
    // The stored driver is still CRD_DEFAULT; the one in use is worked out from the renderer that
    // SDL created.
    EXPECT_EQ(screen().getDriverInUse(), CRD_SOFTWARE);
}

TEST_F(Screens, ChangingDriverOrModeReCreatesTheWindow) {
    Screen& s = screen();
    ASSERT_EQ(s.show(), 0);
    // Ids are compared and not pointers, since a new window could be placed at the address of the
    // destroyed one.
    SDL_WindowID first = SDL_GetWindowID(s.getWindow());
    // Going from CRD_DEFAULT to CRD_SOFTWARE is a change of the setting, so the window is replaced
    // although the renderer in use was software before.
    EXPECT_EQ(s.setDriver(CRD_SOFTWARE), 0);
    SDL_WindowID second = SDL_GetWindowID(s.getWindow());
    EXPECT_NE(second, first);
    EXPECT_EQ(s.status(), GS_SHOWN);

    EXPECT_EQ(s.setDriver(CRD_SOFTWARE), 0);  // the same value changes nothing
    EXPECT_EQ(SDL_GetWindowID(s.getWindow()), second);

    EXPECT_EQ(s.setMode(CSM_FULLSCREEN), 0);
    EXPECT_NE(SDL_GetWindowID(s.getWindow()), second);
    EXPECT_TRUE(SDL_GetWindowFlags(s.getWindow()) & SDL_WINDOW_FULLSCREEN);
    // Looking a screen up by its window must work with the new window too, not just with the one
    // it was first shown in.
    EXPECT_EQ(config().get(s.getWindow()), &s);
}

TEST_F(Screens, HiddenScreenStaysHiddenWhenReCreated) {
    Screen& s = screen();
    ASSERT_EQ(s.show(), 0);
    ASSERT_TRUE(s.hide());
    EXPECT_EQ(s.setDriver(CRD_SOFTWARE), 0);
    EXPECT_EQ(s.status(), GS_HIDDEN);
    // The flag is read from the new window, so the status alone cannot hide a window that came up
    // visible.
    EXPECT_TRUE(SDL_GetWindowFlags(s.getWindow()) & SDL_WINDOW_HIDDEN);
}

// Renderers that exist only on another system fail here exactly as a missing one does.
TEST_F(Screens, MissingRendererDriverFailsAndTheScreenCanBeShownAgain) {
    Screen& s = screen();
    for (eConfigRendererDriver windowsOnly : {CRD_DIRECT3D, CRD_DIRECT3D11, CRD_DIRECT3D12}) {
        // Without a window the driver is only stored, so this succeeds even for a driver that is
        // missing here; the failure comes with show().
        ASSERT_EQ(s.setDriver(windowsOnly), 0);
        EXPECT_EQ(s.show(), EC_NO_RENDERER);
        EXPECT_EQ(s.status(), GS_NONE);
        // The window must not outlive the failed renderer, or the next show would find a window it
        // cannot draw in.
        EXPECT_EQ(s.getWindow(), nullptr);
    }
    EXPECT_NE(logText().find("[Screen] Error: couldn't find render driver named 'direct3d11' ("), std::string::npos);

    // A failed re-creation leaves no window behind a "shown" status.
    ASSERT_EQ(s.setDriver(CRD_SOFTWARE), 0);
    ASSERT_EQ(s.show(), 0);
    // With a window present the change is carried out at once, so here setDriver itself returns
    // the renderer error.
    EXPECT_EQ(s.setDriver(CRD_DIRECT3D11), EC_NO_RENDERER);
    EXPECT_EQ(s.status(), GS_NONE);
    EXPECT_EQ(s.getWindow(), nullptr);
    // The failure left no window, so this again only stores the driver, and the show after it
    // builds both window and renderer.
    EXPECT_EQ(s.setDriver(CRD_SOFTWARE), 0);
    EXPECT_EQ(s.show(), 0);
    EXPECT_NE(s.getRenderer(), nullptr);
}

TEST_F(Screens, LogicalPresentationEqualToTheWindowIsSwitchedOff) {
    Screen& s = screen();
    // 0 keeps the stored size: only the mode changes.
    EXPECT_TRUE(s.setLogicalPresentation(0, 0, SDL_LOGICAL_PRESENTATION_LETTERBOX));
    int w = 0, h = 0;
    SDL_RendererLogicalPresentation mode{};
    s.getLogicalPresentation(&w, &h, &mode);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_LETTERBOX);

    ASSERT_EQ(s.show(), 0);
    s.getLogicalPresentation(&w, &h, &mode);
    // The stored 800x600 equals the window, so scaling would do nothing and showing the screen
    // turns letterbox into disabled. The log must say so, because the caller's setting was
    // changed.
    EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_DISABLED);
    std::string text = logText();
    EXPECT_NE(text.find("size of the window mode set is the same as the logical presentation size"),
              std::string::npos);
}

TEST_F(Screens, LogicalPresentationAndResizeOnAWindow) {
    Screen& s = screen();
    ASSERT_EQ(s.show(), 0);
    // 400x300 differs from the 800x600 window, so this presentation is kept and reaches the
    // renderer.
    EXPECT_TRUE(s.setLogicalPresentation(400, 300, SDL_LOGICAL_PRESENTATION_STRETCH));
    int w = 0, h = 0;
    SDL_RendererLogicalPresentation mode{};
    ASSERT_TRUE(SDL_GetRenderLogicalPresentation(s.getRenderer(), &w, &h, &mode));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_STRETCH);

    // A new window size takes the logical presentation back to the window's own size.
    EXPECT_EQ(s.setSize(640, 480), 0);
    EXPECT_EQ(s.getWidth(), 640);
    ASSERT_TRUE(SDL_GetRenderLogicalPresentation(s.getRenderer(), &w, &h, &mode));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_DISABLED);
}

TEST_F(Screens, ClearedFrameReadsBack) {
    Screen& s = screen();
    ASSERT_EQ(s.show(), 0);
    ASSERT_TRUE(s.clear(10, 200, 30, 255));
    SDL_Color colour = pixelAt(s, 5, 5);
    EXPECT_EQ(colour.r, 10);
    EXPECT_EQ(colour.g, 200);
    EXPECT_EQ(colour.b, 30);

    SDL_Surface* snapshot = s.getSnapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->w, 800);
    // A snapshot is a surface of the caller's own and has to be destroyed by the caller.
    SDL_DestroySurface(snapshot);
}

TEST_F(Screens, ClipRectangle) {
    Screen& s = screen();
    ASSERT_EQ(s.show(), 0);
    EXPECT_FALSE(s.isClipRectEnabled());
    // With no clip rectangle set, the answer is false even when the caller passes no place to
    // write it.
    EXPECT_FALSE(s.getClipRect(nullptr));
    SDL_Rect clip{1, 2, 30, 40};
    EXPECT_TRUE(s.setClipRect(&clip));
    SDL_Rect read{};
    EXPECT_TRUE(s.getClipRect(&read));
    EXPECT_EQ(read.w, 30);
    // Passing null switches clipping off, as opposed to setting an empty rectangle.
    EXPECT_TRUE(s.setClipRect(nullptr));
    EXPECT_FALSE(s.isClipRectEnabled());
}

TEST_F(Screens, IconIsKeptAcrossReCreation) {
    Screen& s = screen();
    SDL_Surface* icon = SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(icon, nullptr);
    // The icon is given before there is a window, so the screen has to hold on to it for the first
    // show and again for the window that the driver change creates. The surface must therefore
    // stay alive through both.
    EXPECT_EQ(s.setIcon(icon), 0);
    ASSERT_EQ(s.show(), 0);
    EXPECT_EQ(s.setDriver(CRD_SOFTWARE), 0);
    EXPECT_NE(s.getWindow(), nullptr);
    config().close(0);  // the screen's header over the pixels goes before the pixels do
    SDL_DestroySurface(icon);
}

TEST_F(Screens, ReportDescribesWindowAndRenderer) {
    Screen& s = screen();
    // Set only so that the report has a callback to mention; the test runs no frames.
    s.setRenderCallback([](int) { return 0; });
    ASSERT_EQ(s.show(), 0);
    ASSERT_TRUE(s.info(0));
    std::string text = logText();
    // The parts are searched for one by one, which leaves the text between them, such as renderer
    // details that vary by system, out of the comparison.
    for (const char* part : {"- Screen id 0x4000000 'default': ", "Window title 'Kestrova GDK Application'",
                             "Size 800x600 - Logical size 800x600 (disabled)", " - Render callback set",
                             "Driver 'software': ", "Features: shown window "})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}
