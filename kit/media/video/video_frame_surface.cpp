// A decoded picture as an ARGB8888 surface, in integer arithmetic so that a still is the same
// on every machine: limited-range (studio) YUV unless the picture says it is full range.
#include "media/video/video_pimpl.h"

namespace Kestrova {

namespace {

uint8_t clampByte(int value) { return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value); }

uint32_t fullRangePixel(int y, int u, int v) {
    const int r = y + ((359 * v + 128) >> 8);
    const int g = y - ((88 * u + 183 * v + 128) >> 8);
    const int b = y + ((454 * u + 128) >> 8);
    return 0xFF000000u | uint32_t(clampByte(r)) << 16 | uint32_t(clampByte(g)) << 8 | clampByte(b);
}

uint32_t limitedRangePixel(int y, int u, int v) {
    const int c = 298 * (y - 16);
    const int r = (c + 409 * v + 128) >> 8;
    const int g = (c - 100 * u - 208 * v + 128) >> 8;
    const int b = (c + 516 * u + 128) >> 8;
    return 0xFF000000u | uint32_t(clampByte(r)) << 16 | uint32_t(clampByte(g)) << 8 | clampByte(b);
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
        const uint8_t* chromaU = frame->data[1] + ptrdiff_t(row / 2) * frame->linesize[1];
        const uint8_t* chromaV = nv12 ? nullptr : frame->data[2] + ptrdiff_t(row / 2) * frame->linesize[2];
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + ptrdiff_t(row) * surface->pitch);
        for (int column = 0; column < frame->width; ++column) {
            const int half = column / 2;
            const int u = (nv12 ? chromaU[2 * half] : chromaU[half]) - 128;
            const int v = (nv12 ? chromaU[2 * half + 1] : chromaV[half]) - 128;
            out[column] = full ? fullRangePixel(luma[column], u, v) : limitedRangePixel(luma[column], u, v);
        }
    }
    return surface;
}

}  // namespace Kestrova
