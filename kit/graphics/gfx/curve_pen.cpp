#include "graphics/gfx/curve_pen.h"

#include <new>

namespace Kestrova {

bool CurvePen::open(float radius) {
    switch (target_.kind) {
        case DrawTarget::Kind::Screen:
            if (!prepareRenderer(target_.renderer, colour_)) return false;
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
    if (target_.kind == DrawTarget::Kind::Image)
        ok_ = canvas_.setPixel(x, y) && ok_;
    else
        ok_ = SDL_RenderPoint(target_.renderer, x, y) && ok_;
}

void CurvePen::span(float x1, float x2, float row) {
    if (target_.kind == DrawTarget::Kind::Image)
        ok_ = canvas_.hline(x1, x2, row) && ok_;
    else
        ok_ = SDL_RenderLine(target_.renderer, x1, row, x2, row) && ok_;
}

void CurvePen::columnSpan(float column, float y1, float y2) {
    if (target_.kind == DrawTarget::Kind::Image)
        ok_ = canvas_.vline(column, y1, y2) && ok_;
    else
        ok_ = SDL_RenderLine(target_.renderer, column, y1, column, y2) && ok_;
}

void CurvePen::block(const SDL_FRect& onScreen, const SDL_Rect& onImage) {
    if (target_.kind == DrawTarget::Kind::Image)
        ok_ = canvas_.fillRect(onImage) && ok_;
    else
        ok_ = SDL_RenderFillRect(target_.renderer, &onScreen) && ok_;
}

bool CurvePen::close() {
    if (target_.kind == DrawTarget::Kind::Image) return canvas_.flush() && ok_;
    if (!points_.empty()) ok_ = SDL_RenderPoints(target_.renderer, points_.data(), int(points_.size())) && ok_;
    return ok_;
}

}  // namespace Kestrova
