/*
 * Draws the same shapes through an SDL software renderer and onto a plain surface, and requires
 * equal pictures from both. RendererFixture joins a surface, a renderer drawing into it and the
 * DrawTarget handed to the shape functions; readBack and picture turn the result into something to
 * compare. The other tests look at renderer state: the blend mode and colour left behind by a
 * draw, and how the clip rectangle limits what appears. Drawing that falls wholly outside the clip
 * still counts as success.
 */
#include "graphics/gfx/curved_shapes.h"
#include "graphics/gfx/straight_shapes.h"
#include "surface_pictures.h"

#include <functional>

using namespace Kestrova;

namespace {

constexpr DrawColour kRed{255, 0, 0, 255};

// A software renderer on a surface of its own, cleared to transparent black.
struct RendererFixture {
    // The members are initialised in this order, and each needs the one before it: the renderer
    // draws into the surface, and the target wraps the renderer. The destructor body destroys the
    // renderer before the surface member is released.
    SurfacePtr surface;
    SDL_Renderer* renderer;
    DrawTarget target;

    RendererFixture(int width, int height)
        : surface(makeSurface(width, height, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface.get())),
          target(DrawTarget::onRenderer(renderer)) {
        EXPECT_NE(renderer, nullptr);
        // Alpha has to be 0 as well, because pictureOf takes only the raw value 0 as background.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
    }
    ~RendererFixture() { SDL_DestroyRenderer(renderer); }

    // SDL returns a newly allocated surface for each call, so the caller owns the result and the
    // SurfacePtr frees it.
    SurfacePtr readBack() const {
        SDL_RenderPresent(renderer);
        return SurfacePtr(SDL_RenderReadPixels(renderer, nullptr));
    }
    Picture picture() const { return pictureOf(readBack().get()); }
};

using Shape = std::function<bool(const DrawTarget&, DrawColour)>;

}  // namespace

// Points and spans on whole pixels land where the canvas puts them; SDL places fractional
// positions its own way, so only such shapes are compared.
TEST(ShapesOnRenderers, WholePixelShapesMatchTheirImagePictures) {
    struct Case {
        const char* what;
        int width, height;
        // The same callable runs once per target, so both pictures come from identical arguments.
        Shape draw;
    } cases[] = {
        {"circle radius 0", 3, 3, [](auto& t, auto c) { return drawCircle(t, c, 1, 1, 0); }},
        {"ellipse without width", 3, 7, [](auto& t, auto c) { return drawEllipse(t, c, 1, 3, 0, 2); }},
        {"filled circle", 9, 9, [](auto& t, auto c) { return drawCircleFilled(t, c, 4, 4, 3); }},
        {"filled circle crossing the edge", 6, 6, [](auto& t, auto c) { return drawCircleFilled(t, c, 1, 1, 3); }},
        {"arc 30 to 20", 11, 11, [](auto& t, auto c) { return drawArc(t, c, 5, 5, 4, 30, 20); }},
        {"arc 0 to 90", 11, 11, [](auto& t, auto c) { return drawArc(t, c, 5, 5, 4, 0, 90); }},
        {"rounded outline", 12, 8, [](auto& t, auto c) { return drawRectRound(t, c, 0, 0, 12, 8, 3); }},
        {"rounded fill", 12, 8, [](auto& t, auto c) { return drawRectFilledRound(t, c, 0, 0, 12, 8, 3); }},
        {"rectangle", 12, 8, [](auto& t, auto c) { return drawRect(t, c, 11, 7, 1, 1); }},
        {"filled rectangle", 12, 8, [](auto& t, auto c) { return drawRectFilled(t, c, 1, 1, 11, 7); }},
        {"triangle outline", 8, 8,
         [](auto& t, auto c) {
             const float xs[] = {1, 6, 1}, ys[] = {1, 4, 7};
             return drawPolygon(t, c, xs, ys, 3);
         }},
        {"concave fill", 9, 7,
         [](auto& t, auto c) {
             // An arch with a notch open at the bottom, between x 3 and x 5 from y 2 down to y 6.
             // Rows through the notch cross four edges, so the fill has to make two separate spans
             // there instead of one from 0 to 8.
             const float xs[] = {0, 8, 8, 5, 5, 3, 3, 0}, ys[] = {0, 0, 6, 6, 2, 2, 6, 6};
             return drawPolygonFilled(t, c, xs, ys, 8);
         }},
        {"spans", 6, 6,
         [](auto& t, auto c) { return drawLineH(t, c, 1, 4, 1) && drawLineV(t, c, 5, 0, 5) && drawPixel(t, c, 0, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The surface picture is the reference, so the table needs no expected rows. Both targets
        // have the same size, which makes shapes that cross the edge lose the same pixels.
        SurfacePtr image = makeSurface(c.width, c.height, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_TRUE(c.draw(DrawTarget::onSurface(nullptr, image.get()), kRed));
        RendererFixture screen(c.width, c.height);
        EXPECT_TRUE(c.draw(screen.target, kRed));
        EXPECT_EQ(screen.picture(), pictureOf(image.get()));
    }
}

TEST(ShapesOnRenderers, BlendModeFollowsAlphaAndStaysSet) {
    RendererFixture screen(4, 4);
    SDL_BlendMode mode;
    uint8_t r, g, b, a;
    // This draw comes first so that BLEND is in force when the opaque circle below has to switch
    // it back to NONE.
    EXPECT_TRUE(drawPixel(screen.target, DrawColour{10, 20, 30, 128}, 1, 1));
    ASSERT_TRUE(SDL_GetRenderDrawBlendMode(screen.renderer, &mode));
    ASSERT_TRUE(SDL_GetRenderDrawColor(screen.renderer, &r, &g, &b, &a));
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{10, 20, 30, 128}));
    EXPECT_TRUE(drawCircleFilled(screen.target, DrawColour{1, 2, 3, 255}, 2, 2, 1));
    ASSERT_TRUE(SDL_GetRenderDrawBlendMode(screen.renderer, &mode));
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);

    // Half-transparent red over opaque white leaves a pink pixel.
    RendererFixture white(2, 1);
    SDL_SetRenderDrawColor(white.renderer, 255, 255, 255, 255);
    SDL_RenderClear(white.renderer);
    EXPECT_TRUE(drawPixel(white.target, DrawColour{255, 0, 0, 128}, 0, 0));
    SurfacePtr back = white.readBack();
    const SDL_Color pink = colourAt(back.get(), 0, 0), untouched = colourAt(back.get(), 1, 0);
    EXPECT_EQ(pink.r, 255);
    // Green and blue keep 255 * (255 - 128) / 255 = 127 of the white. The tolerance of 2 leaves
    // room for the rounding in SDL's own blending.
    EXPECT_NEAR(pink.g, 127, 2);
    EXPECT_NEAR(pink.b, 127, 2);
    EXPECT_EQ(untouched.g, 255);
}

TEST(ShapesOnRenderers, TheDrawableAreaIsTheViewportCutByTheClipRectangle) {
    RendererFixture screen(2000, 10);
    // Four times the larger side raises the radius limit above 4096.
    EXPECT_TRUE(drawCircle(screen.target, kRed, 1000, 5, 5000));
    // The larger side is 2000, so the limit is 4 * 2000 = 8000 and this radius is one past it.
    EXPECT_FALSE(drawCircle(screen.target, kRed, 1000, 5, 8001));

    RendererFixture clipped(10, 10);
    // Covers columns and rows 2 to 5, the 4 by 4 block in the picture below.
    const SDL_Rect clip{2, 2, 4, 4};
    ASSERT_TRUE(SDL_SetRenderClipRect(clipped.renderer, &clip));
    EXPECT_TRUE(drawCircle(clipped.target, kRed, 8, 8, 1.4f));  // box outside the clip rectangle
    const float xs[] = {0, 9, 9, 0}, ys[] = {0, 0, 9, 9};
    EXPECT_TRUE(drawPolygonFilled(clipped.target, kRed, xs, ys, 4));
    EXPECT_EQ(clipped.picture(), (Picture{"..........", "..........", "..####....", "..####....", "..####....",
                                          "..####....", "..........", "..........", "..........", ".........."}));

    const SDL_Rect away{20, 20, 4, 4};  // no overlap with the viewport: nothing to draw
    ASSERT_TRUE(SDL_SetRenderClipRect(clipped.renderer, &away));
    // Green tells these draws apart from the red square already there: pixel (3, 3) would gain
    // green if either shape ignored the clip.
    EXPECT_TRUE(drawPolygonFilled(clipped.target, DrawColour{0, 255, 0, 255}, xs, ys, 4));
    EXPECT_TRUE(drawEllipseFilled(clipped.target, DrawColour{0, 255, 0, 255}, 5, 5, 4, 4));
    EXPECT_EQ(colourAt(clipped.readBack().get(), 3, 3).g, 0);
}
