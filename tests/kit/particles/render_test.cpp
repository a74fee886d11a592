// Drawing particles: pictures read back from images and from a software renderer, compared
// with what the geometry says each particle covers, and the states drawing must restore.
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>

#include <cmath>

#include <SDL3/SDL_blendmode.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>

#include "../lighting/software_target.h"
#include "particle_fixture.h"
#include "particles/emitter_render.h"
#include "particles/particle_mgr_pimpl.h"

namespace {

using namespace Kestrova;

// Draws particles into small images or onto a software renderer and compares single pixels with
// the area the geometry gives. A test makes a canvas, asks still() for an emitter whose particles
// keep their place, colour and scale, renders it by itself or through the manager, and reads
// pixels back from the image's surface. Where pixels can't tell the reason, the tests look into
// the emitter's private state through inside(), mainly at drawnCount, the number of particles the
// last draw put down.
class ParticleRenderTest : public ParticleTest {
protected:
    // A transparent black image of that size to draw into.
    int canvas(int w, int h) {
        SDL_Surface* surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
        // Zero in every channel, so a pixel no draw has touched compares equal to Rgba{}.
        SDL_FillSurfaceRect(surface, nullptr, 0);
        // The counter gives every canvas of a test its own name, which matters where two are open
        // at once: "canvas1", then "canvas2".
        const int id = Main::instance().imageMgr().loadFromSurface(surface, ("canvas" + std::to_string(++canvases)).c_str());
        SDL_DestroySurface(surface);
        EXPECT_GT(id, 0);
        return id;
    }
    static Rgba pixel(int image, int x, int y) {
        return SoftwareTarget::pixelOf(Main::instance().imageMgr().get(image)->getSurface(), x, y);
    }

    // An emitter with still particles of one opaque colour and constant scale at the points.
    ParticleEmitter& still(eParticleVisual visual, float scale, std::initializer_list<SDL_FPoint> points,
                           SDL_Color color = {200, 100, 50, 255}) {
        // Speed 0 keeps the particles where they are born, and a single key at 0 holds colour and
        // scale for the whole life, so expected pixels follow from the arguments alone.
        ParticleEmitter& e = emitter();
        EXPECT_TRUE(e.setVisual(visual, 0, -1));
        EXPECT_TRUE(e.setSpeed(0, 0));
        EXPECT_TRUE(e.setLifeSpan(10, 10));
        EXPECT_TRUE(e.setColorKeys({{0, color}}));
        EXPECT_TRUE(e.setScaleKeys({{0, scale}}));
        for (const SDL_FPoint& p : points) {
            // The emitter is moved to each point before it releases one particle there, so the
            // pool holds the particles in the order of the points, oldest first.
            EXPECT_TRUE(e.teleport(p.x, p.y));
            EXPECT_EQ(e.burst(1), 1);
        }
        return e;
    }
    int canvases = 0;
};

TEST_F(ParticleRenderTest, PrimitivesIntoImagesCoverTheirGeometry) {
    const Rgba paint{200, 100, 50, 255}, empty{};
    const int image = canvas(32, 32);
    ParticleEmitter& rects = still(PV_RECT, 0.5f, {{10, 10}});  // a 4 x 4 square around (10, 10)
    ASSERT_EQ(rects.render(image), 0);
    EXPECT_EQ(inside(rects).drawnCount, 1u);
    // The scan goes two pixels past the square on every side, so one that is shifted or a pixel
    // too large is caught as well as one with holes.
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
            EXPECT_EQ(pixel(image, x, y), (x >= 8 && x < 12 && y >= 8 && y < 12) ? paint : empty) << x << "," << y;

    // Each kind gets its own emitter and is drawn by that emitter's render(), so the earlier
    // shapes are not drawn again; the points lie far enough apart on the one canvas not to
    // overlap.
    ParticleEmitter& pixels = still(PV_PIXEL, 1, {{20, 25}});
    ASSERT_EQ(pixels.render(image), 0);
    EXPECT_EQ(pixel(image, 20, 25), paint);
    EXPECT_EQ(pixel(image, 21, 25), empty);

    // A line of scale 5 is 8 long, along the rotation (0: along +x) centred on the particle.
    ParticleEmitter& lines = still(PV_LINE, 5, {{16, 2}});
    ASSERT_EQ(lines.render(image), 0);
    // Both ends are lit, 16 - 4 = 12 and 16 + 4 = 20, so a length of 8 covers nine pixels.
    for (int x = 12; x <= 20; ++x) EXPECT_EQ(pixel(image, x, 2), paint) << x;
    EXPECT_EQ(pixel(image, 10, 2), empty);
    EXPECT_EQ(pixel(image, 16, 3), empty);
}

// A draw given a time limit leaves out the particles it has not reached once the time is up,
// but always draws the first; no limit, a limit of 0 or less and one not yet reached draw all.
TEST_F(ParticleRenderTest, ADrawGivenATimeLimitLeavesOutWhatItDidNotReachInTime) {
    const int image = canvas(32, 32);
    ParticleEmitter& e = still(PV_PIXEL, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    // The smallest limit is over before a second particle can be reached. NaN counts as no limit,
    // like 0 and -1, and 3600 is far more than five pixels need.
    const struct {
        float limit;
        uint32_t drawn;
    } cases[] = {{1e-9f, 1}, {0.0f, 5}, {-1.0f, 5}, {std::nanf(""), 5}, {3600.0f, 5}};
    for (const auto& c : cases) {
        ASSERT_EQ(mgr().render(image, c.limit), 0) << c.limit;
        // drawnCount belongs to one draw and starts again with the next: after the first case left
        // 1, the second must read 5 and not 6.
        EXPECT_EQ(inside(e).drawnCount, c.drawn) << c.limit;
    }
    ASSERT_EQ(mgr().render(image), 0);
    EXPECT_EQ(inside(e).drawnCount, 5u);
    EXPECT_EQ(inside(e).drawDeadlineNs, 0u) << "the limit ends with the draw";
}

// Hidden and fully faded emitters are no error: they answer 0 with nothing drawn. Additive
// blending into an image is refused with a code instead, while a renderer accepts it, as
// RenderersDrawAdditivelyAndGetTheirStateBack shows.
TEST_F(ParticleRenderTest, InvisibleFadedAndAdditiveCasesDrawNothing) {
    const int image = canvas(8, 8);
    ParticleEmitter& hidden = still(PV_PIXEL, 1, {{2, 2}});
    ASSERT_TRUE(hidden.setVisible(false));
    EXPECT_EQ(hidden.render(image), 0);
    EXPECT_EQ(inside(hidden).drawnCount, 0u);

    ParticleEmitter& faded = still(PV_PIXEL, 1, {{2, 2}}, {255, 255, 255, 0});
    EXPECT_EQ(faded.render(image), 0);
    EXPECT_EQ(inside(faded).drawnCount, 0u);

    ParticleEmitter& additive = still(PV_PIXEL, 1, {{2, 2}});
    ASSERT_TRUE(additive.setBlendMode(SDL_BLENDMODE_ADD));
    EXPECT_EQ(additive.render(image), -2299);
    // All three emitters have their particle on (2, 2), so this one pixel shows that none of them
    // left a trace.
    EXPECT_EQ(pixel(image, 2, 2), Rgba{});
}

// Two opaque particles share a pixel, so the one drawn last is the colour that remains. That makes
// the order of drawing visible without any timing.
TEST_F(ParticleRenderTest, YoungestFirstDrawsThePoolBackwards) {
    const int image = canvas(4, 4);
    ParticleEmitter& e = still(PV_PIXEL, 1, {{1, 1}, {1, 1}});
    // The tints are written straight into the pool: index 0 is the older particle, index 1 the
    // younger.
    inside(e).particles.tint[0] = {255, 0, 0, 255};
    inside(e).particles.tint[1] = {0, 0, 255, 255};
    // White keys let the tints come out unchanged; the colour still() set would darken them.
    ASSERT_TRUE(e.setColorKeys({{0, {255, 255, 255, 255}}}));
    ASSERT_EQ(e.render(image), 0);
    EXPECT_EQ(pixel(image, 1, 1), (Rgba{0, 0, 255, 255}));
    ASSERT_TRUE(e.setDrawOrder(PDO_YOUNGEST_FIRST));
    ASSERT_EQ(e.render(image), 0);
    // The canvas is not cleared in between. The younger blue is drawn first now and the older red
    // covers it, along with the blue left from the first draw.
    EXPECT_EQ(pixel(image, 1, 1), (Rgba{255, 0, 0, 255}));
}

TEST_F(ParticleRenderTest, RenderersDrawAdditivelyAndGetTheirStateBack) {
    SoftwareTarget target(16, 16);
    ASSERT_TRUE(target.ready());
    target.fill(10, 10, 10);
    SDL_Renderer* renderer = target.renderer;
    // This mode and colour differ from the additive mode and the 100, 50, 20 of the draw, so a
    // state that was not restored can't pass by chance. They are set after the fill, directly
    // before the particles.
    ASSERT_TRUE(SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_MOD));
    ASSERT_TRUE(SDL_SetRenderDrawColor(renderer, 1, 2, 3, 4));
    ParticleEmitter& e = still(PV_RECT, 0.25f, {{8, 8}}, {100, 50, 20, 255});
    ASSERT_TRUE(e.setBlendMode(SDL_BLENDMODE_ADD));
    // Called directly on the SDL renderer, because the emitter's render() in the other tests takes
    // an image id.
    ASSERT_EQ(primitivesOnRenderer(inside(e), renderer), 0);
    SDL_BlendMode mode;
    uint8_t r, g, b, a;
    ASSERT_TRUE(SDL_GetRenderDrawBlendMode(renderer, &mode));
    ASSERT_TRUE(SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a));
    EXPECT_EQ(mode, SDL_BLENDMODE_MOD);
    EXPECT_EQ((Rgba{r, g, b, a}), (Rgba{1, 2, 3, 4}));
    // A 2 x 2 square from (7, 7), added to the background.
    EXPECT_EQ(target.pixel(7, 7), (Rgba{110, 60, 30, 255}));
    // Each channel is the sum of background and particle: 10 + 100, 10 + 50, 10 + 20. The square
    // spans 7 and 8, so x = 9 below is the first column outside it.
    EXPECT_EQ(target.pixel(8, 8), (Rgba{110, 60, 30, 255}));
    EXPECT_EQ(target.pixel(9, 8), (Rgba{10, 10, 10, 255}));
}

TEST_F(ParticleRenderTest, TheSoftTextureIsWhiteRingsOfFallingAlpha) {
    Image* texture = partOf<ParticleMgr::PIMPL>(mgr()).getSoftTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getName(), "@zov/image/ParticleSoft");
    SDL_Surface* s = texture->getSurface();
    // The samples move outwards from the middle: 247 at the centre, 109 nineteen rows up, 46
    // thirty rows up and 0 in the corner. The colour stays white throughout, so only alpha carries
    // the shape and a tint can give any colour.
    EXPECT_EQ(SoftwareTarget::pixelOf(s, 31, 31), (Rgba{255, 255, 255, 247}));
    EXPECT_EQ(SoftwareTarget::pixelOf(s, 31, 1), (Rgba{255, 255, 255, 46}));
    EXPECT_EQ(SoftwareTarget::pixelOf(s, 0, 0), (Rgba{255, 255, 255, 0}));
    EXPECT_EQ(SoftwareTarget::pixelOf(s, 31, 12), (Rgba{255, 255, 255, 109}));
    // A second request returns the same image; the texture is made once and kept.
    EXPECT_EQ(partOf<ParticleMgr::PIMPL>(mgr()).getSoftTexture(), texture);
}

TEST_F(ParticleRenderTest, SoftParticlesAreSquaresOfTheirMeanScale) {
    const int image = canvas(40, 40);
    // For soft particles the scale is the size in pixels, 16 here, whereas a rectangle is 8 pixels
    // wide per unit of scale.
    ParticleEmitter& e = still(PV_SOFT, 16, {{20, 20}}, {255, 255, 255, 255});
    ASSERT_EQ(e.render(image), 0);
    EXPECT_EQ(inside(e).drawnCount, 1u);
    // The texture's 64 pixels shrink to 16: covered pixels run from 12 to 27 on each axis.
    EXPECT_GT(pixel(image, 20, 20).a, 200);
    // Row 13 is one inside the edge, where alpha is low but must not be zero; rows 11 and 28 are
    // the first ones outside. Bounds are used because the shrunken texture has no simple exact
    // values.
    EXPECT_GT(pixel(image, 20, 13).a, 0);
    EXPECT_EQ(pixel(image, 20, 11).a, 0);
    EXPECT_EQ(pixel(image, 20, 28).a, 0);
}

TEST_F(ParticleRenderTest, StretchAndHotSpotsFollowTheirRules) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.setScaleKeys({{0, 2}}));
    ASSERT_TRUE(e.setStretch(2, true));
    // This particle never enters the pool: computeVisualState() is given it directly, so no update
    // or draw takes part.
    Particle p{};
    p.tint = {255, 255, 255, 255};
    p.vx = 100;
    p.life = p.lifeTotal = 1;
    p.rotation = 30;
    ParticleVisualState s = computeVisualState(inside(e), p);
    // Stretch 2 at speed 100 makes the particle three times as long, 2 * 3 = 6, and leaves its
    // width at 2. The angle follows the motion along +x, giving 0 in place of the rotation of 30.
    EXPECT_FLOAT_EQ(s.scaleX, 6.0f);
    EXPECT_FLOAT_EQ(s.scaleY, 2.0f);
    EXPECT_FLOAT_EQ(s.angle, 0.0f);
    ASSERT_TRUE(e.setStretch(10, false));
    p.vx = 1000;
    s = computeVisualState(inside(e), p);
    // Stretch is five times and speed ten times as large, yet the length only grows from 3 to 9
    // times the scale, so it is not proportional to them. With the second argument false the
    // particle keeps its own rotation.
    EXPECT_FLOAT_EQ(s.scaleX, 18.0f);
    EXPECT_FLOAT_EQ(s.angle, 30.0f);
    // With 32 as the second argument the first value gives 16, the middle, and the second 31, the
    // last pixel; an ordinary 7 is taken as it is.
    EXPECT_EQ(decodeHotSpot(0x61000000, 32), 16);
    EXPECT_EQ(decodeHotSpot(0x60FFFFFF, 32), 31);
    EXPECT_EQ(decodeHotSpot(7, 32), 7);
}

TEST_F(ParticleRenderTest, ImageParticlesAreTheImageCentredAndTinted) {
    const int target = canvas(16, 16);
    SDL_Surface* red = SDL_CreateSurface(4, 4, SDL_PIXELFORMAT_ARGB8888);
    // Despite the variable's name the surface is filled with white, so the red found later can
    // only come from the particle's colour.
    SDL_FillSurfaceRect(red, nullptr, 0xFFFFFFFF);
    const int picture = Main::instance().imageMgr().loadFromSurface(red, "white");
    SDL_DestroySurface(red);
    ASSERT_GT(picture, 0);
    Image& image = *Main::instance().imageMgr().get(picture);
    // An unusual alpha that the draw must neither use nor lose: the pixels below are fully opaque,
    // and 77 is there again afterwards.
    ASSERT_TRUE(image.setAlphaMod(77));
    ParticleEmitter& e = still(PV_PIXEL, 1, {{8, 8}}, {255, 0, 0, 255});
    // The particle was born under PV_PIXEL; the visual belongs to the emitter, so a living
    // particle is drawn with the new one.
    ASSERT_TRUE(e.setVisual(PV_IMAGE, picture, -1));
    ASSERT_EQ(e.render(target), 0);
    EXPECT_EQ(inside(e).drawnCount, 1u);
    // The 4 x 4 image centred on (8, 8) covers pixels 6 to 9, in the particle's colour.
    EXPECT_EQ(pixel(target, 6, 6), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(target, 9, 9), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(target, 5, 8), Rgba{});
    EXPECT_EQ(pixel(target, 10, 8), Rgba{});
    EXPECT_EQ(image.getAlphaMod(), 77);  // the image's state is put back
}

TEST_F(ParticleRenderTest, MissingResourcesAndGroupsAnswerTheirCodes) {
    const int picture = canvas(8, 8), target = canvas(8, 8);
    ParticleEmitter& e = still(PV_PIXEL, 1, {{1, 1}});
    ASSERT_TRUE(e.setVisual(PV_IMAGE, picture, -1));
    // The image was there when setVisual() accepted it and goes away afterwards, so the id has to
    // be looked up again at every draw.
    ASSERT_EQ(Main::instance().imageMgr().close(picture), 0);
    EXPECT_EQ(e.render(target), EC_UNKNOWN_ID);
    EXPECT_EQ(mgr().render(target), EC_UNKNOWN_ID);
    // The pointer is just a key here. No emitter is bound to it, so the group is empty and answers
    // 0, even though the emitter with the lost image still exists.
    EXPECT_EQ(partOf<ParticleMgr::PIMPL>(mgr()).renderGroup(reinterpret_cast<SceneObject*>(&e), target, 0, 0, 0, 0), 0);
}

TEST_F(ParticleRenderTest, GroupsDrawWithTheirOffsets) {
    const int image = canvas(16, 16);
    ParticleEmitter& world = still(PV_PIXEL, 1, {{1, 1}});
    ParticleEmitter& local = still(PV_PIXEL, 1, {{1, 1}}, {0, 255, 0, 255});
    ASSERT_TRUE(local.setLocalSpace(true));
    // A null owner selects the emitters bound to nobody. The first offset applies to both
    // emitters, the second only to the one in local space: (1 + 2, 1 + 3) = (3, 4) and (1 + 2 + 5,
    // 1 + 3 + 5) = (8, 9).
    ASSERT_EQ(partOf<ParticleMgr::PIMPL>(mgr()).renderGroup(nullptr, image, 2, 3, 5, 5), 0);
    EXPECT_EQ(pixel(image, 3, 4), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(pixel(image, 8, 9), (Rgba{0, 255, 0, 255}));
    // The offset is in force for that draw only; if it stayed, the emitter's next draw would be
    // shifted.
    EXPECT_EQ(inside(world).renderOffsetX, 0.0f);
}

TEST_F(ParticleRenderTest, SpriteParticlesDrawTheSpritesFrameTinted) {
    const int target = canvas(16, 16);
    // A sheet of one opaque white 4 x 4 frame beside a transparent one.
    SDL_Surface* sheet = SDL_CreateSurface(8, 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillSurfaceRect(sheet, nullptr, 0);
    const SDL_Rect first{0, 0, 4, 4};
    SDL_FillSurfaceRect(sheet, &first, 0xFFFFFFFF);
    const int sheetId = Main::instance().imageMgr().loadFromSurface(sheet, "sheet");
    SDL_DestroySurface(sheet);
    ASSERT_GT(sheetId, 0);
    // As with plain images, a draw that let this alpha through would leave translucent pixels, and
    // those would be counted under other.
    ASSERT_TRUE(Main::instance().imageMgr().get(sheetId)->setAlphaMod(90));
    SpriteMgr& sprites = Main::instance().spriteMgr();
    const int spriteId = sprites.create("spark");
    ASSERT_GT(spriteId, 0);
    Sprite& sprite = *sprites.get(spriteId);
    ASSERT_EQ(sprite.assignImage(sheetId, 1), 0);
    ASSERT_TRUE(sprite.setOffset(4, 4));
    ASSERT_TRUE(sprite.selectFrameIndex(0, 0));

    ParticleEmitter& e = still(PV_PIXEL, 1, {{8, 8}}, {255, 0, 0, 255});
    ASSERT_TRUE(e.setVisual(PV_SPRITE, spriteId, 0));
    ASSERT_EQ(e.render(target), 0);
    EXPECT_EQ(inside(e).drawnCount, 1u);
    // Pixels are counted, not located: 4 * 4 = 16 must have the exact tint. A frame cut off at the
    // border would give fewer, and a wrong colour or alpha would show up in other.
    int red = 0, other = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Rgba c = pixel(target, x, y);
            if (c == Rgba{255, 0, 0, 255}) ++red;
            else if (!(c == Rgba{})) ++other;
        }
    EXPECT_EQ(red, 16);  // the shown frame alone, whole, in the particle's colour
    EXPECT_EQ(other, 0);
    EXPECT_EQ(Main::instance().imageMgr().get(sheetId)->getAlphaMod(), 90);  // the sheet's state is put back

    // A sprite that is gone is an unknown resource.
    ASSERT_EQ(sprites.close(spriteId), 0);
    EXPECT_EQ(e.render(target), EC_UNKNOWN_ID);
}

}  // namespace
