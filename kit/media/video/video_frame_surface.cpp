// A decoded picture as an ARGB8888 surface, in integer arithmetic so that a still is the same
// on every machine: limited-range (studio) YUV unless the picture says it is full range.
#include "media/video/video_pimpl.h"

namespace Kestrova {

namespace {

uint32_t pack(int r, int g, int b) {
    const auto clamp = [](int value) { return uint32_t(value < 0 ? 0 : value > 255 ? 255 : value); };
    return 0xFF000000u | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// The chroma terms of one 2x2 block, shared by its pixels; u and v are centred on 0.
struct FullRange {
    int r, g, b;
    FullRange(int u, int v) : r((359 * v + 128) >> 8), g((88 * u + 183 * v + 128) >> 8), b((454 * u + 128) >> 8) {}
    uint32_t pixel(int y) const { return pack(y + r, y - g, y + b); }
};

struct LimitedRange {
    int r, g, b;
    LimitedRange(int u, int v) : r(409 * v + 128), g(-100 * u - 208 * v + 128), b(516 * u + 128) {}
    uint32_t pixel(int y) const {
        const int c = 298 * (y - 16);
        return pack((c + r) >> 8, (c + g) >> 8, (c + b) >> 8);
    }
};

// One row; chroma holds U then V at the given steps (1 apart in nv12, separate planes otherwise).
template <class Range>
void convertRow(const uint8_t* luma, const uint8_t* u, const uint8_t* v, int chromaStep, int width, uint32_t* out) {
    for (int x = 0; x + 1 < width; x += 2) {
        const Range terms(u[(x / 2) * chromaStep] - 128, v[(x / 2) * chromaStep] - 128);
        out[x] = terms.pixel(luma[x]);
        out[x + 1] = terms.pixel(luma[x + 1]);
    }
    if (width & 1) {
        const int x = width - 1;
        out[x] = Range(u[(x / 2) * chromaStep] - 128, v[(x / 2) * chromaStep] - 128).pixel(luma[x]);
    }
}

}  // namespace

SDL_Surface* Video::PIMPL::pictureToSurface() const {
    const AVFrame* frame = displayFrame;
    if (!frame || frame->width <= 0 || frame->height <= 0) return nullptr;
    const int format = frame->format;
    const bool nv12 = format == AV_PIX_FMT_NV12;
    if (!nv12 && format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P) return nullptr;
    if (!frame->data[0] || !frame->data[1] || (!nv12 && !frame->data[2])) return nullptr;
    SDL_Surface* surface = SDL_CreateSurface(frame->width, frame->height, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    if (SDL_BYTESPERPIXEL(surface->format) != 4) {
        SDL_DestroySurface(surface);
        return nullptr;
    }
    const bool full = format == AV_PIX_FMT_YUVJ420P || frame->color_range == AVCOL_RANGE_JPEG;
    for (int row = 0; row < frame->height; ++row) {
        const uint8_t* luma = frame->data[0] + ptrdiff_t(row) * frame->linesize[0];
        const uint8_t* u = frame->data[1] + ptrdiff_t(row / 2) * frame->linesize[1];
        const uint8_t* v = nv12 ? u + 1 : frame->data[2] + ptrdiff_t(row / 2) * frame->linesize[2];
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + ptrdiff_t(row) * surface->pitch);
        const int step = nv12 ? 2 : 1;
        if (full)
            convertRow<FullRange>(luma, u, v, step, frame->width, out);
        else
            convertRow<LimitedRange>(luma, u, v, step, frame->width, out);
    }
    return surface;
}

}  // namespace Kestrova
