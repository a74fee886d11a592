#include "graphics/gfx/curved_shapes.h"

#include "graphics/gfx/coordinates.h"
#include "graphics/gfx/curve_pen.h"
#include "graphics/gfx/curve_raster.h"
#include "graphics/gfx/straight_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kestrova {

namespace {

enum class Gate { Draw, Skip, Fail };

// The drawable area; an empty one draws nothing.
Gate gateArea(const DrawTarget& target, SDL_Rect& area) {
    if (!drawableArea(target, area)) return Gate::Fail;
    return area.w < 1 || area.h < 1 ? Gate::Skip : Gate::Draw;
}

// The box of the shape lies wholly outside the area widened by half a pixel.
bool isBoxOutside(const SDL_Rect& area, float x, float y, float rx, float ry) {
    const double left = double(x) - rx, right = double(x) + rx, top = double(y) - ry, bottom = double(y) + ry;
    return area.x - 0.5 > right || area.x + area.w - 1 + 0.5 < left || area.y - 0.5 > bottom ||
           area.y + area.h - 1 + 0.5 < top;
}

// Bounds the work of one call: at least 4096, at most 65536, else four times the larger side.
bool isRadiusAboveLimit(const SDL_Rect& area, float radius) {
    const double limit = std::min(65536.0, std::max(4096.0, 4.0 * std::max(area.w, area.h)));
    return radius > float(limit);
}

// The shared checks of the outlines and circleFilled: area, box and radius limit.
Gate gateCurve(const DrawTarget& target, float x, float y, float rx, float ry, SDL_Rect& area) {
    const Gate gate = gateArea(target, area);
    if (gate != Gate::Draw) return gate;
    if (isBoxOutside(area, x, y, rx, ry)) return Gate::Skip;
    return isRadiusAboveLimit(area, std::max(rx, ry)) ? Gate::Fail : Gate::Draw;
}

bool isValidRoundRect(float x1, float y1, float x2, float y2, float radius) {
    return areValidCoordinates({x1, y1, x2, y2, radius}) && isFittingExtent(x1, x2) && isFittingExtent(y1, y2) &&
           radius >= 0;
}

}  // namespace

bool drawCircle(const DrawTarget& target, DrawColour colour, float x, float y, float radius) {
    return drawEllipse(target, colour, x, y, radius, radius);
}

bool drawEllipse(const DrawTarget& target, DrawColour colour, float x, float y, float rx, float ry) {
    if (!areValidCoordinates({x, y, rx, ry}) || rx < 0 || ry < 0) return false;
    SDL_Rect area;
    const Gate gate = gateCurve(target, x, y, rx, ry, area);
    if (gate != Gate::Draw) return gate == Gate::Skip;
    CurvePen pen(target, colour);
    if (!pen.open(std::max(rx, ry))) return false;
    if (rx == 0)
        pen.columnSpan(x, y - ry, y + ry);
    else if (ry == 0)
        pen.span(x - rx, x + rx, y);
    else
        ellipseOutline(pen, x, y, rx, ry);
    return pen.close();
}

bool drawCircleFilled(const DrawTarget& target, DrawColour colour, float x, float y, float radius) {
    if (!areValidCoordinates({x, y, radius}) || radius < 0) return false;
    SDL_Rect area;
    if (const Gate gate = gateArea(target, area); gate != Gate::Draw) return gate == Gate::Skip;
    if (isBoxOutside(area, x, y, radius, radius)) return true;
    if (isRadiusAboveLimit(area, radius)) return drawEllipseFilled(target, colour, x, y, radius, radius);
    CurvePen pen(target, colour);
    if (!pen.open(0)) return false;
    if (radius == 0)
        pen.pixel(x, y);
    else
        filledCircleSpans(pen, x, y, int(std::round(radius)));
    return pen.close();
}

bool drawEllipseFilled(const DrawTarget& target, DrawColour colour, float x, float y, float rx, float ry) {
    if (!areValidCoordinates({x, y, rx, ry}) || rx < 0 || ry < 0) return false;
    SDL_Rect area;
    if (const Gate gate = gateArea(target, area); gate != Gate::Draw) return gate == Gate::Skip;
    CurvePen pen(target, colour);
    if (!pen.open(0)) return false;
    if (rx == 0) {
        pen.columnSpan(x, y - ry, y + ry);
    } else if (ry == 0) {
        pen.span(x - rx, x + rx, y);
    } else {
        const float top = y - ry, bottom = y + ry;
        const int64_t areaBottom = int64_t(area.y) + area.h - 1;
        if (std::isfinite(top) && std::isfinite(bottom) && areaBottom <= INT32_MAX) {
            const int64_t firstRow = std::max(int64_t(std::ceil(top)), int64_t(area.y));
            const int64_t lastRow = std::min(areaBottom, int64_t(std::floor(bottom)));
            for (int64_t row = firstRow; row <= lastRow; ++row) {
                const double offset = double(row) - y;
                const double share = 1.0 - offset * offset / (double(ry) * ry);
                if (share < 0) continue;
                const float half = float(std::sqrt(share) * rx);
                pen.span(x - half, x + half, float(row));
            }
        }
    }
    return pen.close();
}

bool drawArc(const DrawTarget& target, DrawColour colour, float x, float y, float radius, float start, float end) {
    if (!areValidCoordinates({x, y, radius}) || radius < 0 || !std::isfinite(start) || !std::isfinite(end))
        return false;
    SDL_Rect area;
    const Gate gate = gateCurve(target, x, y, radius, radius, area);
    if (gate != Gate::Draw) return gate == Gate::Skip;
    CurvePen pen(target, colour);
    if (!pen.open(radius)) return false;
    if (radius == 0)
        pen.pixel(x, y);
    else
        arcOutline(pen, x, y, radius, start, end);
    return pen.close();
}

namespace {

// A pen opened at its first use, so that a batch of shapes that all draw nothing opens none.
class LazyPen {
public:
    LazyPen(const DrawTarget& target, DrawColour colour) : pen_(target, colour) {}
    // `radius` sizes the pen's batch when this use opens it.
    CurvePen* get(float radius) {
        if (state_ == State::Closed) state_ = pen_.open(radius) ? State::Open : State::Failed;
        return state_ == State::Open ? &pen_ : nullptr;
    }
    void endShape() {
        if (state_ == State::Open) pen_.endShape();
    }
    bool isOpen() const { return state_ == State::Open; }
    CurvePen::Mark mark() const { return pen_.mark(); }
    bool repeat(const CurvePen::Mark& from, const CurvePen::Mark& to, float dx, float dy) {
        return state_ == State::Open && pen_.repeat(from, to, dx, dy);
    }
    bool close() { return state_ == State::Closed || (state_ == State::Open && pen_.close()); }

private:
    enum class State { Closed, Open, Failed };
    CurvePen pen_;
    State state_ = State::Closed;
};

// Radii up to this stay under the limit of every area, so only larger ones need the area.
constexpr float kSmallestRadiusLimit = 4096;

// The drawable area's verdict on a rounded rectangle of radius r.
Gate gateRoundRect(const DrawTarget& target, float r) {
    if (r <= kSmallestRadiusLimit) return Gate::Draw;
    SDL_Rect area;
    const Gate gate = gateArea(target, area);
    if (gate != Gate::Draw) return gate;
    return isRadiusAboveLimit(area, r) ? Gate::Fail : Gate::Draw;
}

// Whole corners within reach of exact float sums, and a radius of whole or half pixels.
bool isExactShape(const RoundRect& s) {
    const auto whole = [](float v) { return std::fabs(v) <= 1048576.0f && v == std::trunc(v); };
    return whole(s.x1) && whole(s.y1) && whole(s.x2) && whole(s.y2) && s.radius <= kSmallestRadiusLimit &&
           2 * s.radius == std::trunc(2 * s.radius);
}

bool addRectRound(const DrawTarget& target, DrawColour colour, const RoundRect& shape, LazyPen& lazy) {
    const auto [x1, y1, x2, y2, radius, edgesCovered] = shape;
    if (!isValidRoundRect(x1, y1, x2, y2, radius)) return false;
    if (radius <= 1) return drawRect(target, colour, x1, y1, x2, y2);
    const float left = std::min(x1, x2), right = std::max(x1, x2);
    const float top = std::min(y1, y2), bottom = std::max(y1, y2);
    const float width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0) return true;
    float r = radius;
    if (width < 2 * r) r = width / 2;
    if (height < 2 * r) r = height / 2;
    if (r <= 1) return drawRect(target, colour, left, top, right, bottom);

    if (const Gate gate = gateRoundRect(target, r); gate != Gate::Draw) return gate == Gate::Skip;
    CurvePen* pen = lazy.get(r);
    if (!pen) return false;
    // The corners' angles are the same for every rectangle, so they are planned once.
    static const ArcPlan corners[4] = {planArc(180, 270), planArc(270, 360), planArc(90, 180), planArc(0, 90)};
    const float cx1 = left + r, cy1 = top + r, cx2 = right - r - 1, cy2 = bottom - r - 1;
    arcOutline(*pen, cx1, cy1, r, corners[0]);
    arcOutline(*pen, cx2, cy1, r, corners[1]);
    arcOutline(*pen, cx1, cy2, r, corners[2]);
    arcOutline(*pen, cx2, cy2, r, corners[3]);
    if (cx2 >= cx1) {
        pen->span(cx1, cx2, top);
        pen->span(cx1, cx2, bottom - 1);
    }
    if (cy2 >= cy1) {
        pen->columnSpan(left, cy1, cy2);
        pen->columnSpan(right - 1, cy1, cy2);
    }
    return true;
}

bool addRectFilledRound(const DrawTarget& target, DrawColour colour, const RoundRect& shape, LazyPen& lazy) {
    const auto [x1, y1, x2, y2, radius, edgesCovered] = shape;
    if (!isValidRoundRect(x1, y1, x2, y2, radius)) return false;
    if (radius <= 1) return drawRectFilled(target, colour, x1, y1, x2, y2);
    const float left = std::min(x1, x2), right = std::max(x1, x2);
    const float top = std::min(y1, y2), bottom = std::max(y1, y2);
    const float width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0) return true;
    const float r1 = width < 2 * radius ? width / 2 : radius;
    const float r = height < 2 * r1 ? height / 2 : r1;
    if (r <= 1) return drawRectFilled(target, colour, left, top, right, bottom);

    if (const Gate gate = gateRoundRect(target, r); gate != Gate::Draw) return gate == Gate::Skip;
    CurvePen* pen = lazy.get(0);
    if (!pen) return false;
    // The outline's top and bottom spans are these rows exactly only where both are worked out
    // without rounding: whole corners, a radius of whole or half pixels.
    const bool leaveEdges = edgesCovered && width - 2 * r - 1 >= 0 && isExactShape(shape);
    roundedRectSpans(*pen, left, top, width, height, r, !leaveEdges);
    const float cy = top + r;
    if (width - 2 * r - 1 > 0 && height - 2 * r - 1 > 0) {
        const float bandTop = cy + 1, bandBottom = bottom - r;
        const int imageLeft = int(std::round(left)), imageTop = int(std::round(bandTop));
        pen->block(SDL_FRect{left, bandTop, width, bandBottom - bandTop},
                   SDL_Rect{imageLeft, imageTop, int(std::round(right)) - imageLeft,
                            int(std::round(bandBottom)) - imageTop});
    }
    return true;
}

// Whole pixels from 0 up to where a float still holds every half pixel of their sums.
bool isWholeFromZero(float value) { return value >= 0 && value <= 1048576.0f && value == std::trunc(value); }

// A shape the pen draws alone (radius above 1 and under every area's limit, sides above 2)
// whose raster is the same wherever its whole-pixel corners are moved from 0 up.
bool isRepeatable(const RoundRect& s) {
    return isWholeFromZero(s.x1) && isWholeFromZero(s.y1) && isWholeFromZero(s.x2) && isWholeFromZero(s.y2) &&
           s.x2 - s.x1 > 2 && s.y2 - s.y1 > 2 && s.radius > 1 && s.radius <= kSmallestRadiusLimit &&
           2 * s.radius == std::trunc(2 * s.radius);
}

bool isMovedCopy(const RoundRect& model, const RoundRect& s) {
    return isRepeatable(s) && s.x2 - s.x1 == model.x2 - model.x1 && s.y2 - s.y1 == model.y2 - model.y1 &&
           s.radius == model.radius && s.edgesCovered == model.edgesCovered;
}

// On a screen the shapes share one pen, and a shape that is the last drawn one moved by whole
// pixels repeats its parts instead of being drawn again; on an image each has its own, so that the straight
// shapes among them never draw while a pen holds the image's canvas.
template <class Add>
bool drawRoundRects(const DrawTarget& target, DrawColour colour, const RoundRect* shapes, size_t count, Add add) {
    const bool shared = target.kind == DrawTarget::Kind::Screen;
    LazyPen sharedPen(target, colour);
    bool ok = true;
    const RoundRect* model = nullptr;
    CurvePen::Mark modelFrom{}, modelTo{};
    for (size_t i = 0; i < count; ++i) {
        if (shared) {
            const RoundRect& shape = shapes[i];
            if (model && isMovedCopy(*model, shape) &&
                sharedPen.repeat(modelFrom, modelTo, shape.x1 - model->x1, shape.y1 - model->y1))
                continue;
            const CurvePen::Mark from = sharedPen.mark();
            const bool drawn = add(target, colour, shape, sharedPen);
            ok = drawn && ok;
            sharedPen.endShape();
            model = drawn && sharedPen.isOpen() && isRepeatable(shape) ? &shape : nullptr;
            modelTo = sharedPen.mark();
            modelFrom = from;
        } else {
            LazyPen own(target, colour);
            ok = add(target, colour, shapes[i], own) && ok;
            ok = own.close() && ok;
        }
    }
    return sharedPen.close() && ok;
}

}  // namespace

bool drawRectRound(const DrawTarget& target, DrawColour colour, float x1, float y1, float x2, float y2,
                   float radius) {
    const RoundRect shape{x1, y1, x2, y2, radius};
    return drawRectsRound(target, colour, &shape, 1);
}

bool drawRectFilledRound(const DrawTarget& target, DrawColour colour, float x1, float y1, float x2, float y2,
                         float radius) {
    const RoundRect shape{x1, y1, x2, y2, radius};
    return drawRectsFilledRound(target, colour, &shape, 1);
}

bool drawRectsRound(const DrawTarget& target, DrawColour colour, const RoundRect* shapes, size_t count) {
    return drawRoundRects(target, colour, shapes, count, addRectRound);
}

bool drawRectsFilledRound(const DrawTarget& target, DrawColour colour, const RoundRect* shapes, size_t count) {
    return drawRoundRects(target, colour, shapes, count, addRectFilledRound);
}

}  // namespace Kestrova
