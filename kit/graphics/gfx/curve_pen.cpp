#include "graphics/gfx/curve_pen.h"

#include "graphics/gfx/software_renderer.h"

#include <SDL3/SDL_hints.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Kestrova {

namespace {

using LineForm = CurvePen::LineForm;

// A lines hint the renderer may have been made with: unset, 0 and 1 draw lines as rectangles.
bool hintDrawsLinesAsRectangles() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_LINE_METHOD);
    if (!hint) return true;
    const int method = std::atoi(hint);
    return method == 0 || method == 1;
}

// SDL draws lines on the window of a logical presentation as triangles. The software renderer
// draws unscaled lines between their ends cut to whole pixels and scaled ones as rectangles;
// the others draw them as rectangles unless their hint asks for geometry or native lines.
LineForm lineFormOf(SDL_Renderer* renderer) {
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    if (!SDL_GetRenderLogicalPresentation(renderer, nullptr, nullptr, &mode)) return LineForm::Geometry;
    if (mode != SDL_LOGICAL_PRESENTATION_DISABLED && !SDL_GetRenderTarget(renderer)) return LineForm::Geometry;
    if (!SDL_GetRendererName(renderer)) return LineForm::Geometry;
    if (!isSoftwareRenderer(renderer))
        return hintDrawsLinesAsRectangles() ? LineForm::Rectangle : LineForm::Geometry;
    float scaleX = 1, scaleY = 1;
    if (!SDL_GetRenderScale(renderer, &scaleX, &scaleY)) return LineForm::Geometry;
    return scaleX == 1 && scaleY == 1 ? LineForm::WholePixels : LineForm::Rectangle;
}

// Whole pixels up to here are exact in a float, and so are their sums.
constexpr float kExactWholePixels = 16777216.0f / 4;

bool isExactWholePixel(float value) {
    return std::fabs(value) < kExactWholePixels && float(int32_t(value)) == value;
}

bool isWholePixelRect(const SDL_FRect& r) {
    return isExactWholePixel(r.x) && isExactWholePixel(r.y) && isExactWholePixel(r.w) && isExactWholePixel(r.h);
}

// Two whole-pixel rectangles of one column range, one ending where the other begins.
bool continuesVertically(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.w == b.w && (a.y + a.h == b.y || b.y + b.h == a.y);
}

// How many of the latest rectangles a new one is tried against: a shape's rows come close together.
constexpr size_t kJoinWindow = 4;

// Short columns go out as points, which a software renderer draws for less than thin rows.
constexpr int kColumnAsPoints = 64;

}  // namespace

bool CurvePen::open(float radius) {
    switch (target_.kind) {
        case DrawTarget::Kind::Screen:
            if (!prepareRenderer(target_.renderer, colour_)) return false;
            lineForm_ = lineFormOf(target_.renderer);
            if (radius > 0 && radius < 100000) {
                try {
                    points_.reserve(size_t(8 * radius + 16));
                } catch (const std::bad_alloc&) {
                    return false;
                }
            }
            return true;
        case DrawTarget::Kind::Image:
            return canvas_.begin(target_.image, target_.surface, colour_.r, colour_.g, colour_.b, colour_.a);
        case DrawTarget::Kind::None: break;
    }
    return false;
}

void CurvePen::point(float x, float y) {
    if (target_.kind == DrawTarget::Kind::Image) {
        ok_ = canvas_.setPixel(x, y) && ok_;
        return;
    }
    try {
        points_.push_back(SDL_FPoint{x, y});
    } catch (const std::bad_alloc&) {
        ok_ = false;
    }
}

void CurvePen::pixel(float x, float y) {
    if (target_.kind == DrawTarget::Kind::Image) {
        ok_ = canvas_.setPixel(x, y) && ok_;
        return;
    }
    ok_ = SDL_RenderPoint(target_.renderer, x, y) && ok_;
    ++directDraws_;
}

// The pixels a renderer of the line form gives the line from (x1, y1) to (x2, y2) along a row
// or a column, kept for close; a line it cannot be sure of is drawn at once.
void CurvePen::keepLine(float x1, float y1, float x2, float y2) {
    if (lineForm_ == LineForm::Rectangle) {
        const float left = std::min(x1, x2), top = std::min(y1, y2);
        const SDL_FRect rect = y1 == y2 ? SDL_FRect{left, y1, std::max(x1, x2) - left + 1, 1}
                                        : SDL_FRect{x1, top, 1, std::max(y1, y2) - top + 1};
        if (!keepRect(rect)) drawLineNow(x1, y1, x2, y2);
        return;
    }
    if (lineForm_ != LineForm::WholePixels || std::fabs(x1) >= kExactWholePixels ||
        std::fabs(x2) >= kExactWholePixels || std::fabs(y1) >= kExactWholePixels ||
        std::fabs(y2) >= kExactWholePixels) {
        drawLineNow(x1, y1, x2, y2);
        return;
    }
    // Ends cut toward zero, as the renderer cuts them.
    const int cutX1 = int(x1), cutX2 = int(x2), cutY1 = int(y1), cutY2 = int(y2);
    const int left = std::min(cutX1, cutX2), right = std::max(cutX1, cutX2);
    const int top = std::min(cutY1, cutY2), bottom = std::max(cutY1, cutY2);
    // A blended line of one pixel leaves the pixel alone there.
    if (colour_.a < 255 && left == right && top == bottom) return;
    if (left == right && bottom - top < kColumnAsPoints) {
        const size_t kept = points_.size();
        try {
            for (int row = top; row <= bottom; ++row) points_.push_back(SDL_FPoint{float(left), float(row)});
        } catch (const std::bad_alloc&) {
            points_.resize(kept);
            drawLineNow(x1, y1, x2, y2);
        }
        return;
    }
    const SDL_FRect rect{float(left), float(top), float(right - left + 1), float(bottom - top + 1)};
    if (!keepRect(rect)) drawLineNow(x1, y1, x2, y2);
}

// Joining is exact only where the renderer fills whole pixels as given: two touching
// rectangles then cover the pixels of their union, each once. Other rectangles are kept apart.
bool CurvePen::keepRect(SDL_FRect rect) {
    try {
        if (lineForm_ != LineForm::WholePixels || !isWholePixelRect(rect)) {
            looseRects_.push_back(rect);
            return true;
        }
        for (size_t tried = 0; tried < kJoinWindow && tried < rects_.size() - shapeStart_.rects;) {
            const size_t i = rects_.size() - 1 - tried;
            const SDL_FRect& kept = rects_[i];
            if (!continuesVertically(kept, rect)) {
                ++tried;
                continue;
            }
            rect = SDL_FRect{rect.x, std::min(kept.y, rect.y), rect.w, kept.h + rect.h};
            rects_.erase(rects_.begin() + std::ptrdiff_t(i));
        }
        // After a join the vector has room, so only a rectangle that joined none can fail here.
        rects_.push_back(rect);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CurvePen::drawLineNow(float x1, float y1, float x2, float y2) {
    ok_ = SDL_RenderLine(target_.renderer, x1, y1, x2, y2) && ok_;
    ++directDraws_;
}

void CurvePen::span(float x1, float x2, float row) {
    if (target_.kind == DrawTarget::Kind::Image)
        ok_ = canvas_.hline(x1, x2, row) && ok_;
    else
        keepLine(x1, row, x2, row);
}

void CurvePen::columnSpan(float column, float y1, float y2) {
    if (target_.kind == DrawTarget::Kind::Image)
        ok_ = canvas_.vline(column, y1, y2) && ok_;
    else
        keepLine(column, y1, column, y2);
}

void CurvePen::block(const SDL_FRect& onScreen, const SDL_Rect& onImage) {
    if (target_.kind == DrawTarget::Kind::Image) {
        ok_ = canvas_.fillRect(onImage) && ok_;
        return;
    }
    if (lineForm_ == LineForm::Geometry || !keepRect(onScreen)) {
        ok_ = SDL_RenderFillRect(target_.renderer, &onScreen) && ok_;
        ++directDraws_;
    }
}

void CurvePen::endShape() {
    if (target_.kind == DrawTarget::Kind::Screen && lineForm_ == LineForm::Geometry && !points_.empty()) {
        ok_ = SDL_RenderPoints(target_.renderer, points_.data(), int(points_.size())) && ok_;
        points_.clear();
    }
    shapeStart_ = mark();
}

CurvePen::Mark CurvePen::mark() const {
    return Mark{rects_.size(), points_.size(), looseRects_.size(), directDraws_};
}

// On whole pixels every kept rectangle and point is the same for a shape moved by whole
// pixels, moved along, as long as no coordinate crosses zero, where cutting changes direction.
bool CurvePen::repeat(const Mark& from, const Mark& to, float dx, float dy) {
    if (lineForm_ != LineForm::WholePixels || from.looseRects != to.looseRects ||
        from.directDraws != to.directDraws || to.rects > rects_.size() ||
        to.points > points_.size() || from.rects > to.rects || from.points > to.points)
        return false;
    const Mark before = mark();
    try {
        for (size_t i = from.rects; i < to.rects; ++i) {
            SDL_FRect moved = rects_[i];
            moved.x += dx;
            moved.y += dy;
            rects_.push_back(moved);
        }
        for (size_t i = from.points; i < to.points; ++i) {
            const SDL_FPoint moved{points_[i].x + dx, points_[i].y + dy};
            points_.push_back(moved);
        }
    } catch (const std::bad_alloc&) {
        rects_.resize(before.rects);
        points_.resize(before.points);
        return false;
    }
    shapeStart_ = mark();
    return true;
}

bool CurvePen::close() {
    if (target_.kind == DrawTarget::Kind::Image) return canvas_.flush() && ok_;
    if (!rects_.empty()) ok_ = SDL_RenderFillRects(target_.renderer, rects_.data(), int(rects_.size())) && ok_;
    if (!looseRects_.empty())
        ok_ = SDL_RenderFillRects(target_.renderer, looseRects_.data(), int(looseRects_.size())) && ok_;
    if (!points_.empty()) ok_ = SDL_RenderPoints(target_.renderer, points_.data(), int(points_.size())) && ok_;
    return ok_;
}

}  // namespace Kestrova
