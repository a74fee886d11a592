// Effects that mix each pixel with its neighbours. They read from a copy of the surface
// so that results never feed later pixels of the same pass.
#include "graphics/image/image_filter_kinds.h"
#include "graphics/image/raw_pixels.h"

#include <Kestrova/Memory.h>

#include <algorithm>
#include <cmath>

namespace Kestrova::ImageFilter {
namespace {

// Softening averages the eight surrounding pixels, the Gaussian blur runs a horizontal and then a
// vertical pass, and dilation spreads the most opaque pixel within a disc. Each one duplicates the
// surface, locks both, reads through the duplicate and writes to the image. The blur also keeps
// its first pass in a float buffer that the second pass reads. Failures are reported before the
// first write, so the image is then unchanged.
constexpr int kSoftenCopyNotMade = -1505;
constexpr int kBlurNeedsAlpha32 = -2262;
constexpr int kBlurCopyNotMade = -1494;
constexpr int kBlurBufferNotAllocated = -1493;
constexpr int kDilateNeedsAlpha32 = -2260;
constexpr int kDilateCopyNotMade = -1492;

// These limits also fix the size of the stack arrays, 33 kernel weights and 289 offsets, so the
// radius must be clamped before they are filled.
constexpr int kMaxBlurRadius = 16;
constexpr int kMaxDilateRadius = 8;

// Owns the duplicate and destroys it on every return path. Callers must test surface for null, and
// they declare the copy before its lock so that the lock is destroyed first.
struct SurfaceCopy {
    explicit SurfaceCopy(SDL_Surface* source) : surface(SDL_DuplicateSurface(source)) {}
    ~SurfaceCopy() { SDL_DestroySurface(surface); }
    SurfaceCopy(const SurfaceCopy&) = delete;
    SurfaceCopy& operator=(const SurfaceCopy&) = delete;
    SDL_Surface* surface;
};

bool isAlpha32(const SDL_PixelFormatDetails* details) {
    return details->bytes_per_pixel == 4 && details->Amask != 0;
}

struct Rgba {
    Uint8 r, g, b, a;
};

Rgba colourAt(const RawPixels& pixels, int x, int y, const SDL_PixelFormatDetails* details,
              const SDL_Palette* palette) {
    Rgba c;
    SDL_GetRGBA(pixels.read(x, y), details, palette, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// One pass of the separable blur: sums of k(i) x alpha and k(i) x alpha x colour, the
// kernel left unnormalised where it runs off the surface.
struct WeightedSums {
    float a, r, g, b;
};

}  // namespace

int soften(SDL_Surface* surface, const SDL_PixelFormatDetails* details, int value) {
    const int strength = std::min(value, 100);
    if (strength <= 0) return 0;
    SurfaceCopy copy(surface);
    if (!copy.surface) return kSoftenCopyNotMade;
    SurfaceLock lockSource(copy.surface);
    SurfaceLock lockTarget(surface);
    const RawPixels source(copy.surface, details);
    const RawPixels target(surface, details);
    const SDL_Palette* palette = SDL_GetSurfacePalette(surface);
    const int w = surface->w, h = surface->h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba centre = colourAt(source, x, y, details, palette);
            int sum[3] = {};
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    // Clamping repeats the border pixels, so there are eight samples everywhere.
                    // At the corner (0, 0), three of them are the pixel itself.
                    const Rgba n = colourAt(source, std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1),
                                            details, palette);
                    sum[0] += n.r;
                    sum[1] += n.g;
                    sum[2] += n.b;
                }
            }
            auto mix = [strength](int c, int neighbours) {
                // The weights are 800 - 8 * strength for the centre and strength for each of eight
                // neighbours, 800 in all, and the 400 rounds to nearest. With strength 50, a
                // centre of 100 among neighbours of 200 gives (40000 + 80000 + 400) / 800 = 150.
                // At strength 100 the centre's own colour no longer counts.
                return Uint8((c * (800 - 8 * strength) + strength * neighbours + 400) / 800);
            };
            target.write(x, y,
                         SDL_MapRGBA(details, palette, mix(centre.r, sum[0]), mix(centre.g, sum[1]),
                                     mix(centre.b, sum[2]), centre.a));
        }
    }
    return 0;
}

// Splitting the blur into two passes costs 2 * radius + 1 samples per pixel in each, instead of
// that number squared. A value below 1 still blurs with radius 1, unlike soften, which does
// nothing at 0.
int gaussianBlur(SDL_Surface* surface, const SDL_PixelFormatDetails* details, int value) {
    if (!isAlpha32(details)) return kBlurNeedsAlpha32;
    const int radius = std::clamp(value, 1, kMaxBlurRadius);
    const float sigma = std::max(0.5f, float(radius) / 3.0f);
    float kernel[2 * kMaxBlurRadius + 1];
    float total = 0.0f;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = std::exp(-float(i * i) / (2.0f * sigma * sigma));
        total += kernel[i + radius];
    }
    // Dividing by the total makes the weights add up to 1, so flat areas keep their colour and
    // alpha. Radius 1 uses sigma 0.5 and gives about 0.107, 0.787 and 0.107.
    for (int i = 0; i <= 2 * radius; ++i) kernel[i] /= total;

    SurfaceCopy copy(surface);
    if (!copy.surface) return kBlurCopyNotMade;
    const int w = surface->w, h = surface->h;
    // The first pass fills every entry before the second reads any. No return lies between here
    // and the free at the end, and an added one would have to release the buffer.
    auto* sums = static_cast<WeightedSums*>(CMem::alloc(sizeof(WeightedSums) * size_t(w) * size_t(h), MM_ZOV));
    if (!sums) return kBlurBufferNotAllocated;

    SurfaceLock lockSource(copy.surface);
    SurfaceLock lockTarget(surface);
    const RawPixels source(copy.surface, details);
    const RawPixels target(surface, details);
    const SDL_Palette* palette = SDL_GetSurfacePalette(surface);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            WeightedSums s{};
            for (int i = -radius; i <= radius; ++i) {
                if (x + i < 0 || x + i >= w) continue;
                const Rgba c = colourAt(source, x + i, y, details, palette);
                // Colour is weighted by alpha as well, so the hidden colour of fully transparent
                // pixels does not bleed into visible edges.
                const float ka = kernel[i + radius] * (float(c.a) / 255.0f);
                s.a += ka;
                s.r += ka * float(c.r);
                s.g += ka * float(c.g);
                s.b += ka * float(c.b);
            }
            sums[size_t(y) * size_t(w) + size_t(x)] = s;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            WeightedSums s{};
            for (int i = -radius; i <= radius; ++i) {
                if (y + i < 0 || y + i >= h) continue;
                const WeightedSums& row = sums[size_t(y + i) * size_t(w) + size_t(x)];
                const float k = kernel[i + radius];
                s.a += k * row.a;
                s.r += k * row.r;
                s.g += k * row.g;
                s.b += k * row.b;
            }
            // Weights that fell outside the surface are not made up for, so an opaque image fades
            // at its border: with radius 1, an edge pixel gets alpha 228 and a corner 204.
            const Uint8 a = Uint8(std::min(255.0f, 255.0f * s.a + 0.5f));
            // Dividing by the summed alpha undoes the weighting, so the colour does not darken
            // where alpha fades. The test on a also keeps a zero sum out of the division.
            auto channel = [&](float sum) { return a == 0 ? Uint8(0) : Uint8(std::min(255.0f, sum / s.a + 0.5f)); };
            target.write(x, y, SDL_MapRGBA(details, palette, channel(s.r), channel(s.g), channel(s.b), a));
        }
    }
    CMem::free(sums);
    return 0;
}

int dilate(SDL_Surface* surface, const SDL_PixelFormatDetails* details, int value) {
    if (!isAlpha32(details)) return kDilateNeedsAlpha32;
    const int radius = std::clamp(value, 1, kMaxDilateRadius);
    struct Offset {
        int dx, dy, distance;
    };
    Offset offsets[(2 * kMaxDilateRadius + 1) * (2 * kMaxDilateRadius + 1)];
    int offsetCount = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius) offsets[offsetCount++] = {dx, dy, dx * dx + dy * dy};

    SurfaceCopy copy(surface);
    if (!copy.surface) return kDilateCopyNotMade;
    SurfaceLock lockSource(copy.surface);
    SurfaceLock lockTarget(surface);
    const RawPixels source(copy.surface, details);
    const RawPixels target(surface, details);
    const SDL_Palette* palette = SDL_GetSurfacePalette(surface);
    const Uint32 transparent = SDL_MapRGBA(details, palette, 0, 0, 0, 0);
    const int w = surface->w, h = surface->h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Uint32 best = transparent;
            Uint8 bestAlpha = 0;
            // One more than the largest squared distance in the disc, so any offset can beat it.
            int bestDistance = radius * radius + 1;
            for (int i = 0; i < offsetCount; ++i) {
                const int sx = x + offsets[i].dx, sy = y + offsets[i].dy;
                if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
                const Uint32 raw = source.read(sx, sy);
                Uint8 r, g, b, a;
                SDL_GetRGBA(raw, details, palette, &r, &g, &b, &a);
                // Without this skip, a transparent neighbour would tie with the starting alpha of
                // 0 and its hidden colour would replace the plain transparent value.
                if (a == 0) continue;
                // Higher alpha wins and the nearer pixel breaks a tie, so a fully opaque pixel
                // keeps its own value at distance 0. At equal alpha and distance the first offset
                // stays, counted from the top row and from the left.
                if (a > bestAlpha || (a == bestAlpha && offsets[i].distance < bestDistance)) {
                    best = raw;
                    bestAlpha = a;
                    bestDistance = offsets[i].distance;
                }
            }
            target.write(x, y, best);
        }
    }
    return 0;
}

}  // namespace Kestrova::ImageFilter
