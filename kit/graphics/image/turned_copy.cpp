#include "graphics/image/turned_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kestrova {

namespace {

// The copy keeps twice the picture's resolution along its finer axis, so that the renderer's
// smooth scaling of it blurs no more than the picture's own pixels do; and never more than
// this many pixels along a side of the unturned part.
constexpr double kDetail = 2.0;
constexpr double kLongestSide = 256.0;
// Below this share of the drawn size the copy is not worth making.
constexpr double kWorthwhile = 0.5;

struct Texel {
    float a, r, g, b;
};

// The pixels of the part as ARGB8888 (whole pixels around it); sampling stays inside them, as
// the renderer's does, so that a sprite frame never takes colour from its neighbours.
struct Patch {
    SDL_Surface* pixels = nullptr;
    int left = 0, top = 0;  // of the patch within the picture

    Texel at(int x, int y) const {
        x = std::clamp(x - left, 0, pixels->w - 1);
        y = std::clamp(y - top, 0, pixels->h - 1);
        const uint32_t p = static_cast<const uint32_t*>(pixels->pixels)[size_t(y) * (pixels->pitch / 4) + size_t(x)];
        return {float(p >> 24), float((p >> 16) & 0xFF), float((p >> 8) & 0xFF), float(p & 0xFF)};
    }
};

bool cutPatch(SDL_Surface* source, const SDL_FRect& src, Patch& patch) {
    patch.left = std::max(0, int(std::floor(src.x)));
    patch.top = std::max(0, int(std::floor(src.y)));
    const int right = std::min(source->w, int(std::ceil(src.x + src.w)));
    const int bottom = std::min(source->h, int(std::ceil(src.y + src.h)));
    if (right <= patch.left || bottom <= patch.top) return false;
    patch.pixels = SDL_CreateSurface(right - patch.left, bottom - patch.top, SDL_PIXELFORMAT_ARGB8888);
    if (!patch.pixels) return false;
    SDL_Rect from{patch.left, patch.top, patch.pixels->w, patch.pixels->h};
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(source, &mode);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const bool copied = SDL_BlitSurface(source, &from, patch.pixels, nullptr);
    SDL_SetSurfaceBlendMode(source, mode);
    return copied;
}

// Smooth sampling between pixel centres, alpha-weighted so that transparent pixels lend no
// colour to their neighbours.
uint32_t sample(const Patch& patch, double x, double y, float coverage) {
    const double fx = x - 0.5, fy = y - 0.5;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = float(fx - x0), ty = float(fy - y0);
    const Texel t[4] = {patch.at(x0, y0), patch.at(x0 + 1, y0), patch.at(x0, y0 + 1), patch.at(x0 + 1, y0 + 1)};
    const float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    float a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const float weight = w[i] * t[i].a;
        a += weight;
        r += weight * t[i].r;
        g += weight * t[i].g;
        b += weight * t[i].b;
    }
    if (a <= 0.0f) return 0;
    const auto channel = [](float v) { return uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    return channel(a * coverage) << 24 | channel(r / a) << 16 | channel(g / a) << 8 | channel(b / a);
}

}  // namespace

SDL_Surface* turnedCopy(SDL_Surface* source, const SDL_FRect& src, const SDL_FRect& dst, double angle, SDL_FRect& box) {
    if (!source || !(src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) || !std::isfinite(angle)) return nullptr;
    // The unturned part at the copy's resolution: share of the drawn size.
    double share = std::min(1.0, kDetail * std::max(double(src.w) / dst.w, double(src.h) / dst.h));
    share = std::min(share, kLongestSide / std::max(double(dst.w), double(dst.h)));
    if (share > kWorthwhile) return nullptr;
    const double partW = dst.w * share, partH = dst.h * share;
    const double radians = angle * (3.14159265358979323846 / 180.0);
    const double c = std::cos(radians), s = std::sin(radians);
    const int width = int(std::ceil(std::fabs(partW * c) + std::fabs(partH * s))) + 2;
    const int height = int(std::ceil(std::fabs(partW * s) + std::fabs(partH * c))) + 2;

    Patch patch;
    if (!cutPatch(source, src, patch)) {
        SDL_DestroySurface(patch.pixels);
        return nullptr;
    }
    SDL_Surface* copy = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    if (copy) {
        const double toSourceX = src.w / partW, toSourceY = src.h / partH;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(copy->pixels) + size_t(y) * copy->pitch);
            for (int x = 0; x < width; ++x) {
                // Turned back about the centre: where in the unturned part this pixel lies.
                const double dx = x + 0.5 - width / 2.0, dy = y + 0.5 - height / 2.0;
                const double u = c * dx + s * dy + partW / 2.0, v = -s * dx + c * dy + partH / 2.0;
                // The share of the pixel inside the part, across its edges.
                const double inside = std::min(std::min(u, partW - u), std::min(v, partH - v));
                const float coverage = float(std::clamp(inside + 0.5, 0.0, 1.0));
                row[x] = coverage > 0.0f ? sample(patch, src.x + u * toSourceX, src.y + v * toSourceY, coverage) : 0;
            }
        }
        const double scale = 1.0 / share;
        const double centreX = dst.x + dst.w / 2.0, centreY = dst.y + dst.h / 2.0;
        box = {float(centreX - width * scale / 2.0), float(centreY - height * scale / 2.0), float(width * scale),
               float(height * scale)};
    }
    SDL_DestroySurface(patch.pixels);
    return copy;
}

}  // namespace Kestrova
