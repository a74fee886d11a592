// Layer cameras over logic ticks of a fixed rate: autoscroll, following, shakes on a manual
// clock, interpolation between ticks, linked layers, the drawn area and the coordinate
// conversions.
#include <Kestrova/SceneObject.h>

#include "core/main/main_pimpl.h"
#include "core/timer/clock.h"
#include "scene_fixture.h"

#include <cmath>
#include <functional>

using namespace Kestrova;

namespace {

// Fixture that puts the engine on a hand-set clock and starts its timer, so each camera result
// depends only on the rate, the ticks and the time a test chooses. Its helpers come in two kinds:
// position() reads the logic position, drawnCamera() reads what a render used, and the two can
// differ between ticks or during a shake.
class Cameras : public SceneKitTest {
protected:
    void SetUp() override {
        SceneKitTest::SetUp();
        // The fake source goes in before the timer starts, so the timer takes its first reading
        // from it. The source that was there is kept for TearDown.
        previousClock = Clock::setSource(&SceneKitTest::readFakeClock);
        fakeNowNs = 5'000'000'000ull;
        // The timer starts at TS_START, five fake seconds in; the shake test counts its
        // milliseconds from that same instant.
        ASSERT_TRUE(timer().init(TS_START));
    }
    void TearDown() override {
        // The saved source goes back even when a test stopped at a failed ASSERT, since TearDown
        // still runs then; otherwise later tests would read the fake clock.
        Clock::setSource(previousClock);
        SceneKitTest::TearDown();
    }

    static Timer& timer() { return Main::instance().timer(); }

    // A 1000 x 504 pixel tile layer in slot 1 (125 x 63 cells of 8 pixels) seen through a
    // 320 x 200 viewport.
    int wideTileLayer() {
        const int layer = sheetTileLayer(1, 125, 63);
        // The index -1 on both axes addresses all the cells at once, so the whole layer has
        // something to draw.
        scene->accessLayerTile(layer)->setCellValue(-1, -1, 1);
        EXPECT_TRUE(scene->setLayerFeatures(layer, SLF_RENDER, true));
        SDL_Rect viewport{0, 0, 320, 200};
        // With this viewport the camera can travel from 0 to 1000 - 320 = 680 across and from 0 to
        // 504 - 200 = 304 down. The clamped results in the tests below come from these two limits.
        EXPECT_TRUE(scene->setViewport(&viewport));
        return layer;
    }

    SDL_FPoint position(int layer) {
        // The start value -1 keeps a failed read from passing for a camera at the origin.
        SDL_FPoint p{-1, -1};
        EXPECT_EQ(scene->getLayerPosition(layer, &p.x, &p.y), 0);
        return p;
    }

    // The camera position the layer was last drawn with.
    SDL_FPoint drawnCamera(int layer) {
        // NAN equals nothing, itself included, so if the render never reaches the layer's callback
        // the caller's comparison fails instead of matching a stale number.
        SDL_FPoint drawn{NAN, NAN};
        scene->setLayerOnRenderEnd(layer, [&drawn](const SceneLayerContext& c) { drawn = {c.cameraX, c.cameraY}; });
        EXPECT_EQ(scene->render(0, 0), 0);
        return drawn;
    }

    Clock::Source previousClock = nullptr;
};

}  // namespace

TEST_F(Cameras, AutoscrollStopsAtTheLayerEdgeUnlessTheLayerRepeats) {
    const int layer = wideTileLayer();
    // Speeds are in pixels per second, so at two ticks per second 100 gives 50 pixels a tick and
    // 400 gives 200.
    ASSERT_TRUE(timer().setRate(60, 2));  // half a second per tick
    SceneCameraParams params;
    params.autoscrollSpeedX = 100;
    params.autoscrollSpeedY = 400;
    ASSERT_TRUE(scene->setCameraParams(layer, params));
    // Starting at 650 puts the first step over the edge: 650 + 50 = 700 is held at 680.
    ASSERT_TRUE(scene->setCameraPosition(layer, 650, 0, false));
    ASSERT_TRUE(scene->setCameraMode(layer, SCM_AUTOSCROLL));
    struct {
        float x, y;
    } clamped[] = {{680, 200}, {680, 304}, {680, 304}};
    // Down, the camera goes 0, 200, then 400 held at 304. The third row shows that a camera
    // resting at both edges stays put on further ticks.
    for (const auto& want : clamped) {
        ASSERT_EQ(scene->update(0), 0);
        EXPECT_EQ(position(layer).x, want.x);
        EXPECT_EQ(position(layer).y, want.y);
    }
    // Repeating across lifts the limit on X alone. The camera goes on from 680 in steps of 50,
    // while Y, which does not repeat, stays at 304.
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_REPEAT_X, true));
    for (float want : {730.0f, 780.0f, 830.0f}) {
        ASSERT_EQ(scene->update(0), 0);
        EXPECT_EQ(position(layer).x, want);
        EXPECT_EQ(position(layer).y, 304.0f);
    }
    params.clamp = false;
    // One tick now moves -4000 / 2 = -2000 pixels, so 830 becomes -1170, a position below zero
    // that is left as it is.
    params.autoscrollSpeedX = -4000;
    ASSERT_TRUE(scene->setCameraParams(layer, params));
    ASSERT_EQ(scene->update(0), 0);
    EXPECT_EQ(position(layer).x, -1170.0f);
}

TEST_F(Cameras, FollowCamerasReachTheirTargetTickByTick) {
    const int layer = wideTileLayer();
    ASSERT_TRUE(timer().setRate(60, 30));
    const int objects = scene->createLayer("things", SLT_OBJECT, 2, 0, 0);
    auto* hero = new (std::nothrow) SceneObject();
    // The camera centres on the middle of the object, not on its corner: 500 + 20 / 2 - 320 / 2 =
    // 350 and 300 + 10 - 100 = 210. The expected values further down use the same sum.
    hero->setPosition(500, 300);
    ASSERT_TRUE(hero->setSize(20, 20));
    const int heroId = scene->accessLayerObject(objects)->addObject(hero);
    ASSERT_GT(heroId, 0);
    ASSERT_TRUE(scene->setCameraTarget(layer, objects, heroId));

    // Smooth, damping 5 at 30 ticks per second: 1 - exp(-1/6) of the way per tick, and the
    // rest at once within 3 pixels of (350, 210).
    SceneCameraParams params;
    // After n ticks the camera has covered 1 - exp(-n / 6) of the way. Tick 1 gives 350 * 0.15352
    // = 53.731, and tick 2 gives 350 * 0.28347 = 99.214.
    params.damping = 5;
    ASSERT_TRUE(scene->setCameraParams(layer, params));
    ASSERT_TRUE(scene->setCameraMode(layer, SCM_SMOOTH));
    struct {
        int tick;
        float x, y;
    } smooth[] = {{1, 53.731f, 32.239f}, {2, 99.214f, 59.528f}, {10, 283.894f, 170.336f},
                  {26, 345.407f, 210.0f}, {30, 350.0f, 210.0f}};
    // The count runs on from row to row, so each row's tick is the total since the mode was set
    // and only the missing ticks are run.
    int ticks = 0;
    for (const auto& want : smooth) {
        while (ticks < want.tick) {
            ASSERT_EQ(scene->update(0), 0);
            ++ticks;
        }
        // The axes finish on their own. At tick 26 Y would have 210 * 0.01312 = 2.76 pixels left
        // and lands on 210, while X has 4.59 left and still glides.
        EXPECT_NEAR(position(layer).x, want.x, 0.01) << "tick " << want.tick;
        EXPECT_NEAR(position(layer).y, want.y, 0.01) << "tick " << want.tick;
    }
    // Reaching the target does not end the mode; the camera goes on following.
    EXPECT_EQ(scene->getCameraMode(layer), SCM_SMOOTH);

    // A snap camera lands at once; the layer's extent holds it.
    ASSERT_TRUE(scene->setCameraMode(layer, SCM_SNAP));
    // The target asks for 900 + 10 - 160 = 750 and 450 + 10 - 100 = 360, both past the limits of
    // 680 and 304. The damping of 5 is still set but does not slow a snap camera.
    hero->setPosition(900, 450);
    ASSERT_EQ(scene->update(0), 0);
    EXPECT_EQ(position(layer).x, 680.0f);
    EXPECT_EQ(position(layer).y, 304.0f);

    // A deadzone of 100 x 60 round the anchor keeps the camera still for small moves.
    ASSERT_TRUE(scene->setCameraPosition(layer, 350, 210, true));
    hero->setPosition(500, 300);
    // The width and height are full sizes, so the object may stray 50 pixels to either side and 30
    // up or down before the camera moves.
    params.deadzone = {0, 0, 100, 60};
    // Without damping the camera makes up the whole excess in one tick, which lets the test expect
    // an exact value.
    params.damping = 0;
    ASSERT_TRUE(scene->setCameraParams(layer, params));
    ASSERT_TRUE(scene->setCameraMode(layer, SCM_DEADZONE));
    // The three moves stray by (45, 0), (-45, 25) and (0, -25), all inside the half sizes 50 and
    // 30, on both sides of each axis.
    for (SDL_FPoint at : {SDL_FPoint{545, 300}, SDL_FPoint{455, 325}, SDL_FPoint{500, 275}}) {
        hero->setPosition(at.x, at.y);
        ASSERT_EQ(scene->update(0), 0);
        EXPECT_EQ(position(layer).x, 350.0f);
        EXPECT_EQ(position(layer).y, 210.0f);
    }
    // The object is now 70 pixels from the anchor. Only the 20 beyond the deadzone's edge move the
    // camera, from 350 to 370; it does not centre again.
    hero->setPosition(570, 300);
    ASSERT_EQ(scene->update(0), 0);
    EXPECT_EQ(position(layer).x, 370.0f);

    // An offset camera holds the target shifted by what its callback gives.
    ASSERT_TRUE(scene->setCameraOffsetCallback(layer, [](Scene&, int, SDL_FPoint& offset) {
        // The offset shifts the target on the screen, so the camera moves the opposite way: the
        // centred position 570 + 10 - 160 = 420 becomes 420 - (-40) = 460.
        offset = {-40, 0};
        return true;
    }));
    ASSERT_TRUE(scene->setCameraMode(layer, SCM_OFFSET));
    ASSERT_EQ(scene->update(0), 0);
    EXPECT_EQ(position(layer).x, 460.0f);
    EXPECT_EQ(position(layer).y, 210.0f);
}

TEST_F(Cameras, ShakeOffsetsFollowTheClockAndEndWithTheDuration) {
    const int layer = wideTileLayer();
    ASSERT_TRUE(scene->setCameraPosition(layer, 100, 50, true));
    // This one tick settles the camera at (100, 50). None follows, so whatever changes in the loop
    // below comes from the clock alone.
    ASSERT_EQ(scene->update(0), 0);
    // Strength 8 for 500 milliseconds, counted from the fake time at this call, which is still
    // five seconds.
    ASSERT_TRUE(scene->setCameraShake(layer, 8, 500, 5));
    struct {
        uint64_t ms;
        float dx, dy;
    } shakes[] = {{1, -3.60168f, -4.17623f}, {100, 1.27794f, -2.76897f}, {250, 0.12292f, 0.45611f},
                  {499, 0.03200f, -0.04800f}, {500, 0, 0}, {600, 0, 0}};
    for (const auto& want : shakes) {
        // The time is set from the fixed start, not added to the last one, so each row is its own
        // offset from the beginning of the shake.
        fakeNowNs = 5'000'000'000ull + want.ms * 1'000'000ull;
        const SDL_FPoint drawn = drawnCamera(layer);
        // Taking away the resting position leaves the shake's own offset. It has almost faded at
        // 499 ms and is exactly gone at 500, so the end of the duration is already outside the
        // shake.
        EXPECT_NEAR(drawn.x - 100.0f, want.dx, 1e-3) << want.ms << " ms";
        EXPECT_NEAR(drawn.y - 50.0f, want.dy, 1e-3) << want.ms << " ms";
    }
    float wx = 0;
    // With the shake over, the screen's left edge is the resting camera again. A null pointer is
    // accepted for a coordinate the caller does not want.
    EXPECT_TRUE(scene->screenToWorld(0, 0, &wx, nullptr, layer));
    EXPECT_EQ(wx, 100.0f);
    EXPECT_TRUE(scene->setCameraShake(layer, 8, 500, 5));
    // A strength of zero cancels the shake started just before it, so the next drawing is back at
    // rest without waiting for the duration.
    EXPECT_TRUE(scene->setCameraShake(layer, 0, 500, 5));
    EXPECT_EQ(drawnCamera(layer).x, 100.0f);
}

TEST_F(Cameras, SmoothLayersAreDrawnBetweenTheirLastTwoTicks) {
    ASSERT_TRUE(timer().setRate(60, 30));
    const int layer = scene->createLayer("o", SLT_OBJECT, 1, 0, 0);
    // The large size leaves the camera room for the moves to 10 and 40, so no clamp mixes with the
    // interpolation.
    ASSERT_TRUE(scene->accessLayerObject(layer)->setSize(2000, 2000));
    ASSERT_TRUE(scene->setLayerFeatures(layer, eSceneLayerFeature(SLF_RENDER | SLF_SMOOTH), true));
    ASSERT_EQ(scene->update(0), 0);
    bool moved = false;
    // A return of 1, like the flag, reports that the position really changed; an unchanged or
    // refused move gives 0.
    ASSERT_EQ(scene->setLayerPosition(layer, Position{10}, Position{0}, &moved), 1);
    EXPECT_TRUE(moved);
    EXPECT_EQ(drawnCamera(layer).x, 0.0f);  // moves show after the next tick
    ASSERT_EQ(scene->update(0), 0);
    // No main loop runs here, so the time left over since the last tick is written straight into
    // its state. Half of a 1/30 second tick draws the layer halfway from 0 to 10, at 5. The
    // integer division drops a fraction of a nanosecond, hence the tolerance.
    partOf<Main::PIMPL>(Main::instance()).loop.logicAccumulator = 1'000'000'000ull / 30 / 2;
    EXPECT_NEAR(drawnCamera(layer).x, 5.0f, 1e-4);
    // The final true makes the move a jump: the accumulator still stands at half a tick, yet the
    // layer is drawn at 40 and not between 10 and 40.
    ASSERT_TRUE(scene->setCameraPosition(layer, 40, 0, true));
    ASSERT_EQ(scene->update(0), 0);
    EXPECT_EQ(drawnCamera(layer).x, 40.0f);
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_PAUSED, true));
    // A paused layer refuses the move without an error: the result is 0 and the flag, true from
    // the earlier call, is cleared.
    EXPECT_EQ(scene->setLayerPosition(layer, Position{90}, Position{0}, &moved), 0);
    EXPECT_FALSE(moved);
}

TEST_F(Cameras, LinkedLayersFollowByTheirParallaxRatios) {
    const int front = scene->createLayer("front", SLT_OBJECT, 1, 0, 0);
    const int back = scene->createLayer("back", SLT_OBJECT, 2, 0, 0);
    const int fixed = scene->createLayer("fixed", SLT_OBJECT, 3, 0, 0);
    // The front layer keeps the default ratio, which acts as 1 in the numbers below.
    ASSERT_TRUE(scene->setLayerParallaxRatio(back, 0.5f, 0.5f));
    ASSERT_TRUE(scene->setLayerParallaxRatio(fixed, 0.0f, 1.0f));
    struct {
        int layer;
        float x;
        float front, back, fixed;
    } moves[] = {{front, 100, 100, 50, 0}, {back, 80, 160, 80, 0}, {fixed, 30, 160, 80, 30}};
    // Any linked layer can lead. Moving the back layer to 80 means 80 / 0.5 = 160 for the front
    // one. The layer with ratio 0 on X cannot be turned into a common position that way, so moving
    // it to 30 leaves the others alone.
    for (const auto& m : moves) {
        ASSERT_EQ(scene->setLayerPosition(m.layer, Position{m.x}, Position{0, kScenePositionKeep}, nullptr), 1);
        EXPECT_EQ(position(front).x, m.front);
        EXPECT_EQ(position(back).x, m.back);
        EXPECT_EQ(position(fixed).x, m.fixed);
    }
    // A camera mode of its own takes the layer out of the link: the front one goes to 10, but the
    // back one stays at 80 instead of going to 5.
    ASSERT_TRUE(scene->setCameraMode(back, SCM_AUTOSCROLL));
    ASSERT_EQ(scene->setLayerPosition(front, Position{10}, Position{0, kScenePositionKeep}, nullptr), 1);
    EXPECT_EQ(position(back).x, 80.0f);
    // Asking for the position the layer already has is no error but counts as no change.
    EXPECT_EQ(scene->setLayerPosition(front, Position{10}, Position{0, kScenePositionKeep}, nullptr), 0);
    // A value that is not a number is rejected even with the flag that keeps the old position, and
    // with a different code from that of a slot holding no layer.
    EXPECT_EQ(scene->setLayerPosition(front, Position{NAN, kScenePositionKeep}, Position{0}, nullptr), -511);
    EXPECT_EQ(scene->setLayerPosition(9, Position{0}, Position{0}, nullptr), -1791);
}

TEST_F(Cameras, ClampedFollowersAreWarnedAboutOncePerDriverAndAxis) {
    const int tiles = wideTileLayer();
    const int driver = scene->createLayer("driver", SLT_OBJECT, 2, 0, 0);
    // The follower can go to 680 at most, so 900 is clamped and warned about, and 950 is clamped
    // in silence. Going back to 500 and out to 900 again must not bring the warning back. The
    // driver has no such limit, so each call reports a change.
    for (float x : {600.0f, 900.0f, 950.0f, 500.0f, 900.0f})
        ASSERT_EQ(scene->setLayerPosition(driver, Position{x}, Position{0, kScenePositionKeep}, nullptr), 1);
    EXPECT_EQ(position(tiles).x, 680.0f);
    const std::string log = logText();
    const std::string warning =
        "[Scene] Warning: linked layer clamp on axis X. Driver 'driver'(ID 2) requested follower 'tiles'(ID 1)=900.00 "
        "but was clamped to 680.00. Check layer sizes/repeat flags/camera authority.\n";
    const size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    // The second search starts one character past the first hit, so it can only find another copy.
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos);

    // Anchored positions resolve against the extent left beside the viewport.
    ASSERT_EQ(scene->setLayerPosition(tiles, Position{0, Position::CENTER}, Position{0, kScenePositionKeep}, nullptr), 1);
    // The middle of the free travel: (1000 - 320) / 2 = 340.
    EXPECT_EQ(position(tiles).x, 340.0f);
    ASSERT_EQ(scene->setLayerPosition(tiles, Position{-10}, Position{0, kScenePositionKeep}, nullptr), 1);
    EXPECT_EQ(position(tiles).x, 0.0f);
    // Placing a layer directly does not switch its camera mode.
    EXPECT_EQ(scene->getCameraMode(tiles), SCM_MANUAL);
}

TEST_F(Cameras, ConversionsGoThroughTheDrawnPositionAndTheEffectiveViewport) {
    const int layer = wideTileLayer();
    SDL_Rect viewport{10, 20, 640, 480};
    ASSERT_TRUE(scene->setViewport(&viewport));
    SDL_Rect effective;
    ASSERT_TRUE(scene->getViewport(&effective));
    EXPECT_EQ(effective.w, 640);
    EXPECT_EQ(effective.h, 480);
    const int image = scene->createLayer("img", SLT_IMAGE, 2, 0, 0);
    SDL_Surface* pixels = SDL_CreateSurface(320, 240, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(scene->accessLayerImage(image)->setImage(images().loadFromSurface(pixels, "img")));
    SDL_DestroySurface(pixels);
    ASSERT_TRUE(scene->setViewport(&viewport));
    ASSERT_TRUE(scene->getViewport(&effective));  // the smaller image narrows nothing
    EXPECT_EQ(effective.x, 10);
    EXPECT_EQ(effective.w, 640);
    EXPECT_EQ(effective.h, 480);

    ASSERT_TRUE(scene->setCameraPosition(layer, 40, 0, true));
    ASSERT_EQ(scene->update(0), 0);
    // Called for its render, not its result: the conversions below use the position last drawn, so
    // the camera's 40 has to reach the screen first.
    drawnCamera(layer);
    int cx = -1, cy = -1;
    // The viewport's corner comes off first, then the camera is added: 20 - 10 + 40 = 50 across
    // and 25 - 20 = 5 down. Cells of 8 pixels make that column 6, row 0.
    EXPECT_TRUE(scene->screenToCell(10 + 10, 20 + 5, &cx, &cy, layer));
    EXPECT_EQ(cx, 6);
    EXPECT_EQ(cy, 0);
    // An image layer has no cells, so there is no cell to answer with even for a point inside the
    // viewport.
    EXPECT_FALSE(scene->screenToCell(20, 25, &cx, &cy, image));
    float wx = 0, wy = 0;
    // The last column inside the viewport is 639, giving 639 + 40 = 679. Column 640 is already
    // outside and is refused below.
    EXPECT_TRUE(scene->screenToWorld(10 + 639, 20, &wx, &wy, 0));
    EXPECT_EQ(wx, 679.0f);
    EXPECT_FALSE(scene->screenToWorld(10 + 640, 20, &wx, &wy, 0));
    float sx = 0, sy = 0;
    // The other direction has no such limit: points far off the screen or above it still convert,
    // so callers must test visibility themselves.
    EXPECT_TRUE(scene->worldToScreen(5000, -7, &sx, &sy, layer));
    EXPECT_EQ(sx, 5000.0f - 40.0f + 10.0f);
    EXPECT_EQ(sy, -7.0f + 20.0f);
}

TEST_F(Cameras, OverlaySwitchesAndColoursKeepToTheirKinds) {
    // Bounds belong to objects and are switched per object type further down; the scene-wide
    // switch refuses them.
    EXPECT_FALSE(scene->setDebugOverlay(SDO_BOUNDS, true));
    // The query asks whether all the given flags are on, so an empty mask is true. The same rule
    // makes a pair false while only one of the two is on.
    EXPECT_TRUE(scene->isDebugOverlayEnabled(eSceneDebugOverlay(0)));
    EXPECT_TRUE(scene->setDebugOverlay(SDO_GRID, true));
    EXPECT_TRUE(scene->isDebugOverlayEnabled(SDO_GRID));
    EXPECT_FALSE(scene->isDebugOverlayEnabled(eSceneDebugOverlay(SDO_GRID | SDO_CAMERA)));
    EXPECT_TRUE(scene->setDebugObjectOverlay(SDO_BOUNDS, eSceneDebugObjectType(0x1F), true));
    EXPECT_TRUE(scene->isDebugObjectOverlayEnabled(SDO_BOUNDS, SDOT_LIGHT));
    EXPECT_FALSE(scene->isDebugObjectOverlayEnabled(eSceneDebugOverlay(SDO_BOUNDS | SDO_NAMES), SDOT_LIGHT));
    // The refusal works both ways: the grid belongs to the scene and cannot be set for an object
    // type.
    EXPECT_FALSE(scene->setDebugObjectOverlay(SDO_GRID, SDOT_LIGHT, true));
    EXPECT_FALSE(scene->setDebugOverlayColor(SDO_SHAPES, 0x11223344));
    EXPECT_EQ(scene->getDebugOverlayColor(SDO_GRID), 0xFF400060u);
    EXPECT_TRUE(scene->setDebugOverlayColor(SDO_CAMERA, 0x11223344));
    EXPECT_EQ(scene->getDebugOverlayColor(SDO_CAMERA), 0x11223344u);
    // An overlay without a colour of its own answers 0, and setting one, as tried above with
    // SDO_SHAPES, fails.
    EXPECT_EQ(scene->getDebugOverlayColor(SDO_NAMES), 0u);
}

TEST_F(Cameras, AViewportOverALayerWiderThanAnIntStaysTheViewport) {
    const int layer = sheetTileLayer(1, 1000, 1000);
    SceneLayerTile* tiles = scene->accessLayerTile(layer);
    // 1000 cells of 4,000,000 pixels make 4,000,000,000, above the 2,147,483,647 a 32-bit int can
    // hold. Cut down to one, the extent would turn negative and win against the viewport's 320 as
    // the smaller value.
    ASSERT_TRUE(tiles->setCellWidth(4'000'000));  // 4e9 pixels across and down
    ASSERT_TRUE(tiles->setCellHeight(4'000'000));
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_RENDER, true));
    SDL_Rect viewport{10, 20, 320, 200};
    ASSERT_TRUE(scene->setViewport(&viewport));
    SDL_Rect effective{};
    ASSERT_TRUE(scene->getViewport(&effective));
    EXPECT_EQ(effective.w, 320);
    EXPECT_EQ(effective.h, 200);
    float wx = -1, wy = -1;
    // With the camera at 0 only the viewport's corner comes off: 110 - 10 = 100 and 70 - 20 = 50.
    ASSERT_TRUE(scene->screenToWorld(110, 70, &wx, &wy, layer));
    EXPECT_EQ(wx, 100.0f);
    EXPECT_EQ(wy, 50.0f);
}

// The drawn area ends where the level's largest layer ends, whichever layer came first; a layer
// that repeats on an axis fills that axis.
TEST_F(Cameras, TheViewportReachesTheLargestLayerAndASmallerOneCutsNothing) {
    const int tiles = sheetTileLayer(1, 2, 2);  // 16 x 16 pixels, drawn first
    scene->accessLayerTile(tiles)->setCellValue(-1, -1, 1);
    ASSERT_TRUE(scene->setLayerFeatures(tiles, SLF_RENDER, true));
    SDL_Rect viewport{0, 0, 64, 48};
    ASSERT_TRUE(scene->setViewport(&viewport));
    SDL_Rect effective{};
    ASSERT_TRUE(scene->getViewport(&effective));
    EXPECT_EQ(effective.w, 16);  // alone, the small layer is the level
    EXPECT_EQ(effective.h, 16);

    // A picture added later, larger than the tiles but smaller than the screen.
    const int picture = scene->createLayer("picture", SLT_IMAGE, 2, 0, 0);
    SDL_Surface* white = SDL_CreateSurface(40, 30, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillSurfaceRect(white, nullptr, 0xFFFFFFFFu);
    ASSERT_TRUE(scene->accessLayerImage(picture)->setImage(images().loadFromSurface(white, "white")));
    SDL_DestroySurface(white);
    ASSERT_TRUE(scene->setLayerFeatures(picture, SLF_RENDER, true));
    ASSERT_TRUE(scene->getViewport(&effective));
    EXPECT_EQ(effective.w, 40) << "a layer added later widens the area at once";
    EXPECT_EQ(effective.h, 30);

    struct Case {
        const char* what;
        uint32_t tileRepeat;
        int width, height;
    } cases[] = {
        {"the picture's extent", 0, 40, 30},
        {"a repeat across leaves the width", SLF_REPEAT_X, 64, 30},
        {"a repeat on both axes leaves the whole viewport", SLF_REPEAT_X | SLF_REPEAT_Y, 64, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both repeat flags are cleared first, so a case does not inherit those of the one before
        // it.
        ASSERT_TRUE(scene->setLayerFeatures(tiles, eSceneLayerFeature(SLF_REPEAT_X | SLF_REPEAT_Y), false));
        if (c.tileRepeat) {
            ASSERT_TRUE(scene->setLayerFeatures(tiles, eSceneLayerFeature(c.tileRepeat), true));
        }
        ASSERT_TRUE(scene->getViewport(&effective));
        // The picture gives 40 x 30, and a repeating axis takes the viewport's 64 or 48 instead.
        // With a repeat across only, the height stays the picture's 30, not the tiles' 16.
        EXPECT_EQ(effective.w, c.width);
        EXPECT_EQ(effective.h, c.height);
    }

    // Drawn: the picture shows beyond the tiles' corner, and nothing beyond the level.
    ASSERT_TRUE(scene->setLayerFeatures(tiles, eSceneLayerFeature(SLF_REPEAT_X | SLF_REPEAT_Y), false));
    ASSERT_EQ(scene->update(0), 0);
    clearScreen();
    ASSERT_EQ(scene->render(0, 0), 0);
    const std::vector<uint8_t> pixels = screenPixels(SDL_Rect{0, 0, 64, 48});
    int lit = 0;
    // Four bytes make a pixel. It counts as lit when any of its first three is not zero; the
    // fourth is left out.
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] || pixels[i + 1] || pixels[i + 2]) ++lit;
    // The tiles lie within the picture's 40 x 30, so they add nothing to the count. A tile
    // repeated past the picture would push it above 1200, and a picture cut at the tiles' corner
    // would leave it far below.
    EXPECT_EQ(lit, 40 * 30);
}

// Whatever changes what a layer covers changes the drawn area at once, narrowing or widening it,
// with no new viewport: the scene draws, and answers, what a scene built that way from the start
// draws and answers. The background fill shows the area itself.
TEST_F(Cameras, TheDrawnAreaFollowsEveryChangeOfALayersExtent) {
    // A picture layer in slot `id`: a solid block of `w` x `h`, its green telling which.
    int blocks = 0;  // image names are unique
    auto picture = [&blocks](Scene& s, int id, int w, int h, uint8_t green) {
        SDL_Surface* block = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(block, nullptr, SDL_MapSurfaceRGBA(block, 200, green, 0, 255));
        const int layer = s.createLayer("picture", SLT_IMAGE, id, 0, 0);
        const std::string name = "block" + std::to_string(++blocks);
        EXPECT_TRUE(s.accessLayerImage(layer)->setImage(images().loadFromSurface(block, name.c_str())));
        SDL_DestroySurface(block);
        EXPECT_TRUE(s.setLayerFeatures(layer, SLF_RENDER, true));
        return layer;
    };
    // Tiles of 8 pixels in slot 1, every cell drawn.
    auto tiles = [](Scene& s, int columns, int rows) {
        // Each scene loads the tile set for itself, because the scenes compared below are created
        // separately and share no slots.
        EXPECT_EQ(s.createTileSetFromFile(sceneData("tile_sheet.png").c_str(), 1, 8, 8), 1);
        const int layer = s.createLayer("tiles", SLT_TILE, 1, columns, rows);
        SceneLayerTile& cells = *s.accessLayerTile(layer);
        EXPECT_TRUE(cells.setCellWidth(8));
        EXPECT_TRUE(cells.setCellHeight(8));
        EXPECT_TRUE(cells.setCellValue(-1, -1, 1));
        EXPECT_TRUE(s.setLayerFeatures(layer, SLF_RENDER, true));
        return layer;
    };
    auto objects = [](Scene& s, float w, float h) {
        const int layer = s.createLayer("objects", SLT_OBJECT, 3, 0, 0);
        EXPECT_TRUE(s.accessLayerObject(layer)->setSize(w, h));
        EXPECT_TRUE(s.setLayerFeatures(layer, SLF_RENDER, true));
    };
    // One way of changing an extent, told twice: `before` and `change` lead to the same final
    // state as `built`. A new case must keep the two ends equal in content as well as in size,
    // since the pixels are compared too.
    struct Case {
        const char* what;
        std::function<void(Scene&)> before;  // the scene when the viewport is set
        std::function<void(Scene&)> change;  // then, after a frame
        std::function<void(Scene&)> built;   // the same scene as built from the start
    };
    const Case cases[] = {
        {"a picture placed further on",
         [&](Scene& s) { picture(s, 1, 20, 10, 50); },
         [&](Scene& s) { EXPECT_TRUE(s.accessLayerImage(1)->setPlace(30, 20, 0, 0)); },
         [&](Scene& s) { EXPECT_TRUE(s.accessLayerImage(picture(s, 1, 20, 10, 50))->setPlace(30, 20, 0, 0)); }},
        {"a picture's layer given a larger size",
         [&](Scene& s) { picture(s, 1, 20, 10, 50); },
         [&](Scene& s) { EXPECT_TRUE(s.accessLayerImage(1)->setPlace(0, 0, 56, 40)); },
         [&](Scene& s) { EXPECT_TRUE(s.accessLayerImage(picture(s, 1, 20, 10, 50))->setPlace(0, 0, 56, 40)); }},
        {"a picture's layer given a smaller size",
         [&](Scene& s) { picture(s, 1, 40, 30, 50); },
         [&](Scene& s) { EXPECT_TRUE(s.accessLayerImage(1)->setPlace(2, 3, 12, 9)); },
         [&](Scene& s) { EXPECT_TRUE(s.accessLayerImage(picture(s, 1, 40, 30, 50))->setPlace(2, 3, 12, 9)); }},
        {"a larger picture",
         [&](Scene& s) { picture(s, 1, 20, 10, 50); },
         [&](Scene& s) {
             SDL_Surface* block = SDL_CreateSurface(44, 36, SDL_PIXELFORMAT_ARGB8888);
             SDL_FillSurfaceRect(block, nullptr, SDL_MapSurfaceRGBA(block, 200, 90, 0, 255));
             // The name differs from the numbered ones the picture helper hands out.
             EXPECT_TRUE(s.accessLayerImage(1)->setImage(images().loadFromSurface(block, "larger")));
             SDL_DestroySurface(block);
         },
         [&](Scene& s) { picture(s, 1, 44, 36, 90); }},
        {"larger tile cells",
         [&](Scene& s) { tiles(s, 2, 2); },
         [&](Scene& s) {
             EXPECT_TRUE(s.accessLayerTile(1)->setCellWidth(24));
             EXPECT_TRUE(s.accessLayerTile(1)->setCellHeight(20));
         },
         [&](Scene& s) {
             tiles(s, 2, 2);
             EXPECT_TRUE(s.accessLayerTile(1)->setCellWidth(24));
             EXPECT_TRUE(s.accessLayerTile(1)->setCellHeight(20));
         }},
        {"a tile map made larger",
         [&](Scene& s) { tiles(s, 2, 2); },
         [&](Scene& s) {
             EXPECT_TRUE(s.accessLayerTile(1)->freeCells());
             // Rows come before columns here, the reverse of the tiles helper: 4 rows of 5 match
             // tiles(s, 5, 4), 40 x 32 pixels. The last argument fills the new cells with tile 1,
             // which the comparison of pixels needs.
             EXPECT_TRUE(s.accessLayerTile(1)->allocateCells(4, 5, 1));
         },
         [&](Scene& s) { tiles(s, 5, 4); }},
        {"a tile map made smaller",
         [&](Scene& s) { tiles(s, 6, 5); },
         [&](Scene& s) {
             EXPECT_TRUE(s.accessLayerTile(1)->freeCells());
             EXPECT_TRUE(s.accessLayerTile(1)->allocateCells(2, 3, 1));
         },
         [&](Scene& s) { tiles(s, 3, 2); }},
        {"an object layer's size",
         [&](Scene& s) {
             // The picture makes the level 16 x 12 at first, larger than the 10 x 10 objects.
             // Resized to 50 x 34, the empty object layer takes over both axes, and only the
             // background fill can show it.
             picture(s, 1, 16, 12, 50);
             objects(s, 10, 10);
         },
         [&](Scene& s) { EXPECT_TRUE(s.accessLayerObject(3)->setSize(50, 34)); },
         [&](Scene& s) {
             picture(s, 1, 16, 12, 50);
             objects(s, 50, 34);
         }},
        {"a larger layer added",
         [&](Scene& s) { picture(s, 1, 16, 12, 50); },
         [&](Scene& s) { picture(s, 2, 40, 30, 90); },
         [&](Scene& s) {
             picture(s, 1, 16, 12, 50);
             picture(s, 2, 40, 30, 90);
         }},
        {"the largest layer closed",
         [&](Scene& s) {
             picture(s, 1, 16, 12, 50);
             picture(s, 2, 40, 30, 90);
         },
         [&](Scene& s) { EXPECT_TRUE(s.closeLayer(2)); },
         [&](Scene& s) { picture(s, 1, 16, 12, 50); }},
        {"a scene cleared and given a smaller layer",
         [&](Scene& s) { picture(s, 1, 40, 30, 90); },
         [&](Scene& s) {
             EXPECT_TRUE(s.clear());
             picture(s, 1, 16, 12, 50);
         },
         [&](Scene& s) { picture(s, 1, 16, 12, 50); }},
    };
    SDL_Rect viewport{0, 0, 64, 48};
    // What the scene draws over a black screen, and the area it answers.
    auto frame = [](Scene& s, SDL_Rect& area) {
        EXPECT_EQ(s.update(0), 0);
        // The scene leaves everything outside its area untouched, so after a narrowing change the
        // wider frame drawn before would still show without this.
        clearScreen();
        EXPECT_EQ(s.render(0, 0), 0);
        EXPECT_TRUE(s.getViewport(&area));
        // The whole viewport is read, not just the reported area, so anything drawn outside the
        // area counts as a difference.
        return screenPixels(SDL_Rect{0, 0, 64, 48});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int changedId = scenes().create("changed", 3);
        const int builtId = scenes().create("built", 3);
        // Both ids are checked before the scenes they name are dereferenced.
        ASSERT_GT(changedId, 0);
        ASSERT_GT(builtId, 0);
        Scene& changed = *scenes().get(changedId);
        Scene& built = *scenes().get(builtId);
        for (Scene* s : {&changed, &built}) {
            ASSERT_TRUE(s->setBackgroundColor(0x3050A0FFu));
        }
        c.before(changed);
        ASSERT_TRUE(changed.setViewport(&viewport));
        SDL_Rect area{};
        // This frame lets the scene draw with its old extent, so that anything it remembers from
        // it is in place before the change. The pixels are not needed.
        frame(changed, area);
        c.change(changed);
        // The viewport is not set again after the change; the new area has to come from the change
        // itself.
        const std::vector<uint8_t> drawn = frame(changed, area);

        c.built(built);
        ASSERT_TRUE(built.setViewport(&viewport));
        SDL_Rect expectedArea{};
        // Both scenes draw to the same screen one after the other, which works because each frame
        // clears it and returns its pixels as a vector.
        const std::vector<uint8_t> expected = frame(built, expectedArea);
        EXPECT_EQ(area.w, expectedArea.w);
        EXPECT_EQ(area.h, expectedArea.h);
        EXPECT_TRUE(drawn == expected);
        scenes().close(changedId);
        scenes().close(builtId);
    }
}
