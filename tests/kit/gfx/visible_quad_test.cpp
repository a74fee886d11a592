// Cutting textured rectangles to a drawing area: every point of the area that the whole
// rectangle covers is covered by the cut one and shows the same texture point there.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/gfx/visible_quad.h"

namespace {

using Kestrova::cutToVisible;
using Kestrova::QuadSight;
using Kestrova::TexturedQuad;

// The texture point a screen point shows, or false when the quad does not cover it.
bool texturePointAt(const TexturedQuad& q, double x, double y, double& u, double& v) {
    // Turns the screen point back by the quad's angle around the centre of dst, so the rest can
    // treat the quad as upright. At 90 degrees a point 10 below the centre becomes one 10 to its
    // right.
    const double a = q.angle * 3.14159265358979323846 / 180.0;
    const double cx = q.dst.x + q.dst.w / 2.0, cy = q.dst.y + q.dst.h / 2.0;
    const double dx = x - cx, dy = y - cy;
    const double lx = std::cos(a) * dx + std::sin(a) * dy, ly = -std::sin(a) * dx + std::cos(a) * dy;
    // Distances from the centre become fractions of the size, with 0 at the left or top edge and 1
    // at the right or bottom. Both edges count as covered.
    const double fx = lx / q.dst.w + 0.5, fy = ly / q.dst.h + 0.5;
    if (fx < 0.0 || fx > 1.0 || fy < 0.0 || fy > 1.0) return false;
    // u and v are written only when the point is covered, so callers must check the result first.
    u = q.src.x + fx * q.src.w;
    v = q.src.y + fy * q.src.h;
    return true;
}

TEST(VisibleQuad, TheCutQuadShowsWhatTheWholeOneShowsInTheArea) {
    const SDL_Rect area{200, 40, 1200, 960};
    struct Case {
        const char* what;
        TexturedQuad quad;
        QuadSight sight;
    };
    const Case cases[] = {
        {"inside", {{0, 0, 64, 64}, {600, 400, 64, 64}, 0.0}, QuadSight::WHOLE},
        {"inside, turned", {{0, 0, 64, 64}, {600, 400, 64, 64}, 45.0}, QuadSight::WHOLE},
        {"far larger", {{0, 0, 64, 64}, {-319200, -319480, 640000, 640000}, 0.0}, QuadSight::PART},
        {"far larger, turned", {{0, 0, 16, 16}, {-60000, -60000, 120000, 120000}, 30.0}, QuadSight::PART},
        {"sprite frame across an edge", {{32, 16, 16, 16}, {100, 300, 400, 200}, 0.0}, QuadSight::PART},
        {"long and turned across a corner", {{0, 0, 8, 2}, {-3000, 0, 8000, 60}, 200.0}, QuadSight::PART},
        {"beside the area", {{0, 0, 64, 64}, {0, 0, 150, 150}, 0.0}, QuadSight::NONE},
        {"turned beside the area", {{0, 0, 64, 64}, {-2000, 3000, 900, 100}, 60.0}, QuadSight::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // cutToVisible changes its argument, so it works on a copy and the original stays
        // available for comparison.
        TexturedQuad cut = c.quad;
        EXPECT_EQ(cutToVisible(cut, area), c.sight);
        if (c.sight == QuadSight::WHOLE) {
            const float was[] = {c.quad.src.x, c.quad.src.y, c.quad.src.w, c.quad.src.h,
                                 c.quad.dst.x, c.quad.dst.y, c.quad.dst.w, c.quad.dst.h};
            // Compared exactly and not within a tolerance, because a quad wholly in view must not
            // pass through any arithmetic that could shift it.
            const float is[] = {cut.src.x, cut.src.y, cut.src.w, cut.src.h, cut.dst.x, cut.dst.y, cut.dst.w, cut.dst.h};
            for (int i = 0; i < 8; ++i) EXPECT_EQ(is[i], was[i]) << "left exactly as it was, field " << i;
            continue;
        }
        if (c.sight == QuadSight::PART) {
            // The bound is 4 * 1200 * 960 = 4608000, while the largest quad in the table starts at
            // 640000 * 640000.
            EXPECT_LE(cut.dst.w * cut.dst.h, 4.0f * area.w * area.h) << "no larger than what the area can show";
            EXPECT_EQ(cut.angle, c.quad.angle);
        }
        int covered = 0;
        // Samples pixel centres on every seventh row and column, about 172 by 138 points, which
        // keeps the test quick.
        for (int y = area.y; y < area.y + area.h; y += 7)
            for (int x = area.x; x < area.x + area.w; x += 7) {
                double u = 0, v = 0, cu = 0, cv = 0;
                if (!texturePointAt(c.quad, x + 0.5, y + 0.5, u, v)) continue;
                ++covered;
                ASSERT_TRUE(texturePointAt(cut, x + 0.5, y + 0.5, cu, cv)) << x << ", " << y;
                EXPECT_NEAR(cu, u, 0.01) << x << ", " << y;
                EXPECT_NEAR(cv, v, 0.01) << x << ", " << y;
            }
        // Ties the expected result to the geometry: PART must have met at least one covered point,
        // so the loop cannot pass without comparing anything, and NONE must have met none.
        EXPECT_EQ(covered > 0, c.sight == QuadSight::PART);
    }
}

TEST(VisibleQuad, AnEmptyAreaShowsNothingAndSizesThatAreNoNumberAreLeftAlone) {
    TexturedQuad quad{{0, 0, 4, 4}, {0, 0, 10, 10}, 0.0};
    EXPECT_EQ(cutToVisible(quad, SDL_Rect{0, 0, 0, 100}), QuadSight::NONE);
    TexturedQuad broken{{0, 0, 4, 4}, {0, 0, NAN, 10}, 0.0};
    // A width that is no number gives nothing to cut by, so the quad is reported as WHOLE.
    EXPECT_EQ(cutToVisible(broken, SDL_Rect{0, 0, 100, 100}), QuadSight::WHOLE);
}

}  // namespace
