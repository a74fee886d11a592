#include "graphics/gfx/curve_pen.h"
#include "graphics/gfx/curved_shapes.h"
#include "surface_pictures.h"

#include <functional>

using namespace Kestrova;

namespace {

// Every pixel of a surface, to compare two drawings exactly.
std::vector<uint32_t> pixelsOf(SDL_Surface* surface) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) pixels.push_back(rawPixel(surface, x, y));
    return pixels;
}

// How a renderer is set up before drawing; each leads SDL to draw lines another way.
struct RendererSetup {
    const char* what;
    std::function<void(SDL_Renderer*)> apply;
};

const RendererSetup kSetups[] = {
    {"plain", [](SDL_Renderer*) {}},
    {"scaled", [](SDL_Renderer* r) { SDL_SetRenderScale(r, 1.5f, 1.25f); }},
    {"logical presentation",
     [](SDL_Renderer* r) { SDL_SetRenderLogicalPresentation(r, 17, 11, SDL_LOGICAL_PRESENTATION_LETTERBOX); }},
    {"texture target under a logical presentation",
     [](SDL_Renderer* r) {
         SDL_SetRenderLogicalPresentation(r, 17, 11, SDL_LOGICAL_PRESENTATION_LETTERBOX);
         SDL_SetRenderTarget(r, SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 24, 16));
     }},
};

// A software renderer on a surface of its own, set up, cleared to a grey the colours blend with.
std::vector<uint32_t> drawnPixels(const RendererSetup& setup, const std::function<void(SDL_Renderer*)>& draw) {
    SurfacePtr surface = makeSurface(24, 16, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    EXPECT_NE(renderer, nullptr);
    if (!renderer) return {};
    setup.apply(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 90, 90, 90, 255);
    SDL_RenderClear(renderer);
    draw(renderer);
    SurfacePtr back(SDL_RenderReadPixels(renderer, nullptr));
    EXPECT_NE(back, nullptr);
    std::vector<uint32_t> pixels = back ? pixelsOf(back.get()) : std::vector<uint32_t>{};
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer)) SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    return pixels;
}

struct Span {
    bool column;
    float from, to, at;
};

// Whole and fractional ends, reversed ends, single pixels, spans that overlap (so that blending
// counts every pixel) and ones that leave the surface.
const Span kSpans[] = {
    {false, 1, 9, 1},        {false, 0.7f, 5.2f, 3.5f}, {false, 9.9f, 2.1f, 4},  {false, 3, 3, 6},
    {false, 3.4f, 3.9f, 7},  {false, -1.5f, 4, 2},      {false, 2, 12, 1},      {false, 20, 30, 15.8f},
    {true, 10, 2, 14},       {true, 0.5f, 6.5f, 15.2f}, {true, 5, 5, 16},        {true, -3, 40, 18},
    {true, 1, 7, 14},        {true, 11.9f, 12.1f, 19},  {false, 22.5f, 23.5f, 0},
};

}  // namespace

// The pen sends spans as rectangles and points where that gives the pixels of SDL's own lines;
// on every set-up, opaque and blended, it must leave exactly what drawing the lines leaves.
TEST(CurvePen, SpansDrawWhatLinesDrawOnEverySetUp) {
    for (const RendererSetup& setup : kSetups) {
        for (const DrawColour colour : {DrawColour{200, 30, 40, 255}, DrawColour{200, 30, 40, 128}}) {
            SCOPED_TRACE(std::string(setup.what) + (colour.a < 255 ? ", blended" : ", opaque"));
            const auto lines = drawnPixels(setup, [&](SDL_Renderer* renderer) {
                ASSERT_TRUE(prepareRenderer(renderer, colour));
                for (const Span& s : kSpans) {
                    if (s.column)
                        SDL_RenderLine(renderer, s.at, s.from, s.at, s.to);
                    else
                        SDL_RenderLine(renderer, s.from, s.at, s.to, s.at);
                }
            });
            const auto pen = drawnPixels(setup, [&](SDL_Renderer* renderer) {
                const DrawTarget target = DrawTarget::onRenderer(renderer);
                CurvePen curve(target, colour);
                ASSERT_TRUE(curve.open(0));
                for (const Span& s : kSpans) {
                    if (s.column)
                        curve.columnSpan(s.at, s.from, s.to);
                    else
                        curve.span(s.from, s.to, s.at);
                }
                EXPECT_TRUE(curve.close());
            });
            EXPECT_EQ(pen, lines);
        }
    }
}

// A batch of rounded rectangles, overlapping and blended, leaves what drawing them one by one in
// the same order leaves.
TEST(CurvePen, RoundedRectanglesInOneBatchDrawWhatSingleCallsDraw) {
    // Copies moved by whole pixels repeat the parts of the shape before them; the fractional
    // one and the one crossing zero must not.
    const RoundRect shapes[] = {
        {1, 1, 13, 9, 3},     {6, 4, 20, 15, 2.5f}, {9, 1, 23, 12, 2.5f},      {10, 5, 24, 16, 2.5f},
        {-4, 5, 10, 16, 2.5f}, {15, 2, 22, 6, 1},   {2.5f, 10.5f, 9.5f, 15, 4}, {3.5f, 9, 10.5f, 13.5f, 4},
        {3, 3, 8, 8, 0},
    };
    for (const RendererSetup& setup : kSetups) {
        SCOPED_TRACE(setup.what);
        const DrawColour colour{30, 160, 220, 150};
        const auto single = drawnPixels(setup, [&](SDL_Renderer* renderer) {
            const DrawTarget target = DrawTarget::onRenderer(renderer);
            for (const RoundRect& r : shapes)
                EXPECT_TRUE(drawRectFilledRound(target, colour, r.x1, r.y1, r.x2, r.y2, r.radius));
            for (const RoundRect& r : shapes)
                EXPECT_TRUE(drawRectRound(target, colour, r.x1, r.y1, r.x2, r.y2, r.radius));
        });
        const auto batched = drawnPixels(setup, [&](SDL_Renderer* renderer) {
            const DrawTarget target = DrawTarget::onRenderer(renderer);
            EXPECT_TRUE(drawRectsFilledRound(target, colour, shapes, std::size(shapes)));
            EXPECT_TRUE(drawRectsRound(target, colour, shapes, std::size(shapes)));
        });
        EXPECT_EQ(batched, single);
    }
}
