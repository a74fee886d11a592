#include "graphics/image/blit_clip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Kestrova {
namespace {

// One axis of the copy: source pixels [from0, from1) land on target pixels [to0, to1).
struct Axis {
    double from0, from1, to0, to1;
};

// A position and a size rounded each on their own, as a whole-pixel rectangle holds them.
bool roundedSpan(float position, float size, double& low, double& high) {
    if (!std::isfinite(position) || !std::isfinite(size)) return false;
    low = std::round(double(position));
    high = low + std::round(double(size));
    return high > low;
}

// Cuts the target side to [low, high) and the source side in proportion; a mirrored axis
// runs the source the other way. False when nothing is left.
bool cutTarget(Axis& axis, double low, double high, bool mirrored) {
    const double scale = (axis.to1 - axis.to0) / (axis.from1 - axis.from0);
    const double to0 = std::max(axis.to0, low), to1 = std::min(axis.to1, high);
    if (to0 >= to1) return false;
    double cutBelow = to0 - axis.to0, cutAbove = axis.to1 - to1;
    axis.to0 = to0;
    axis.to1 = to1;
    if (mirrored) std::swap(cutBelow, cutAbove);
    axis.from0 += cutBelow / scale;
    axis.from1 -= cutAbove / scale;
    return true;
}

// The same with the roles of source and target exchanged.
bool cutSource(Axis& axis, double low, double high, bool mirrored) {
    Axis turned{axis.to0, axis.to1, axis.from0, axis.from1};
    if (!cutTarget(turned, low, high, mirrored)) return false;
    axis = Axis{turned.to0, turned.to1, turned.from0, turned.from1};
    return true;
}

// Whole pixels of one axis, inside [0, extent) on the source side. A source part thinner
// than a pixel is the pixel under its middle.
bool settle(const Axis& axis, int extent, int& from, int& fromSize, int& to, int& toSize) {
    const double target = std::round(axis.to0), targetSize = std::round(axis.to1 - axis.to0);
    if (targetSize < 1.0) return false;
    double source = std::round(axis.from0), sourceSize = std::round(axis.from1 - axis.from0);
    if (sourceSize < 1.0) {
        source = std::floor((axis.from0 + axis.from1) / 2.0);
        sourceSize = 1.0;
    }
    sourceSize = std::min(sourceSize, double(extent));
    source = std::clamp(source, 0.0, double(extent) - sourceSize);
    from = int(source);
    fromSize = int(sourceSize);
    to = int(target);
    toSize = int(targetSize);
    return true;
}

}  // namespace

bool clipBlit(const SDL_FRect& from, const SDL_FRect& to, SDL_FlipMode flip, int sourceWidth, int sourceHeight,
              const SDL_Rect& targetClip, BlitRects& visible) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetClip.w <= 0 || targetClip.h <= 0) return false;
    Axis x{}, y{};
    if (!roundedSpan(from.x, from.w, x.from0, x.from1) || !roundedSpan(from.y, from.h, y.from0, y.from1) ||
        !roundedSpan(to.x, to.w, x.to0, x.to1) || !roundedSpan(to.y, to.h, y.to0, y.to1))
        return false;
    const bool mirrorX = (flip & SDL_FLIP_HORIZONTAL) != 0, mirrorY = (flip & SDL_FLIP_VERTICAL) != 0;
    if (!cutSource(x, 0.0, double(sourceWidth), mirrorX) || !cutSource(y, 0.0, double(sourceHeight), mirrorY))
        return false;
    if (!cutTarget(x, double(targetClip.x), double(targetClip.x) + targetClip.w, mirrorX) ||
        !cutTarget(y, double(targetClip.y), double(targetClip.y) + targetClip.h, mirrorY))
        return false;
    return settle(x, sourceWidth, visible.from.x, visible.from.w, visible.to.x, visible.to.w) &&
           settle(y, sourceHeight, visible.from.y, visible.from.h, visible.to.y, visible.to.h);
}

}  // namespace Kestrova
