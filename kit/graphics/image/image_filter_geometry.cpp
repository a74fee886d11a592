// Effects that move pixels: rows shifted along a wave, and blocks of one colour.
#include "graphics/image/image_filter_kinds.h"
#include "graphics/image/raw_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kestrova::ImageFilter {
namespace {

// The wave copies rows into a temporary surface at new horizontal positions and blits that back,
// while the block effect overwrites pixels directly under a lock. wave prepares and frees the
// temporary surface, and shiftRows does the copying and reports which step failed. A failure while
// copying rows leaves the image's pixels as they were, since only the last blit writes to it.
constexpr int kWorkSurfaceNotCreated = -1496;
constexpr int kRowNotCopied = -2008;
constexpr int kWorkNotCopiedBack = -2007;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kWaveAmplitude = 20.0f;

// Shifts every row into the work surface, then lays the work surface over the image.
int shiftRows(SDL_Surface* surface, SDL_Surface* work, int value) {
    if (!SDL_FillSurfaceRect(work, nullptr, 0)) return kWorkSurfaceNotCreated;
    for (int y = 0; y < surface->h; ++y) {
        // Each row adds 2 degrees and each unit of value adds 8, so the shift repeats every 180
        // rows. With value 0, row 0 moves 20 pixels right and row 90 moves 20 left.
        const float phase = float(int64_t(y) + 4 * int64_t(value)) * 2.0f / 180.0f * kPi;
        SDL_Rect from{0, y, surface->w, 1};
        SDL_Rect to{int(kWaveAmplitude * std::cos(phase)), y, surface->w, 1};
        if (!SDL_BlitSurface(surface, &from, work, &to)) return kRowNotCopied;
    }
    return SDL_BlitSurface(work, nullptr, surface, nullptr) ? 0 : kWorkNotCopiedBack;
}

}  // namespace

int wave(SDL_Surface* surface, int value) {
    SDL_Surface* work = SDL_CreateSurface(surface->w, surface->h, surface->format);
    if (!work) return kWorkSurfaceNotCreated;
    if (SDL_Palette* palette = SDL_GetSurfacePalette(surface)) SDL_SetSurfacePalette(work, palette);
    SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(surface, &blendMode);
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    // The result is held until the blend mode is restored and the work surface freed, so a failed
    // copy cleans up too.
    const int result = shiftRows(surface, work, value);
    SDL_SetSurfaceBlendMode(surface, blendMode);
    SDL_DestroySurface(work);
    return result;
}

void pixelate(SDL_Surface* surface, const SDL_PixelFormatDetails* details, int value) {
    // A 64-bit block keeps top + block and left + block from overflowing when value is near the
    // int limit.
    const int64_t block = value <= 0 ? 1 : value;
    SurfaceLock lock(surface);
    const RawPixels pixels(surface, details);
    for (int64_t top = 0; top < surface->h; top += block) {
        const int64_t bottom = std::min<int64_t>(top + block, surface->h);
        for (int64_t left = 0; left < surface->w; left += block) {
            const int64_t right = std::min<int64_t>(left + block, surface->w);
            const uint32_t corner = pixels.read(int(left), int(top));
            for (int64_t y = top; y < bottom; ++y)
                for (int64_t x = left; x < right; ++x) pixels.write(int(x), int(y), corner);
        }
    }
}

}  // namespace Kestrova::ImageFilter

