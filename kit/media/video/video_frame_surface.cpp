// A decoded picture as an ARGB8888 surface, in integer arithmetic so that a still is the same
// on every machine: limited-range (studio) YUV unless the picture says it is full range.
#include "media/video/video_pimpl.h"

#include <algorithm>

namespace Kestrova {

namespace {

uint32_t clampByte(int value) { return uint32_t(std::clamp(value, 0, 255)); }

// One row, two pixels per chroma sample. Limited range: channel = (298 (Y - 16) + term) >> 8
// with R term 409 V + 128, G term -100 U - 208 V + 128, B term 516 U + 128. Full range:
// R = Y + ((359 V + 128) >> 8), G = Y - ((88 U + 183 V + 128) >> 8), B = Y + ((454 U + 128) >> 8).
// U and V are centred on 0. The loop is the same for every pair, so that the compiler can run
// it on vectors; an odd last pixel is done after it.
template <bool Full, int ChromaStep>
[[gnu::always_inline]] inline void convertRow(const uint8_t* luma, const uint8_t* u, const uint8_t* v, int width,
                                              uint32_t* out) {
    const auto pixel = [](int y, int cu, int cv) {
        if (Full) {
            return 0xFF000000u | clampByte(y + ((359 * cv + 128) >> 8)) << 16 |
                   clampByte(y - ((88 * cu + 183 * cv + 128) >> 8)) << 8 | clampByte(y + ((454 * cu + 128) >> 8));
        }
        const int c = 298 * (y - 16);
        return 0xFF000000u | clampByte((c + 409 * cv + 128) >> 8) << 16 |
               clampByte((c - 100 * cu - 208 * cv + 128) >> 8) << 8 | clampByte((c + 516 * cu + 128) >> 8);
    };
    const int pairs = width / 2;
    for (int i = 0; i < pairs; ++i) {
        const int cu = u[i * ChromaStep] - 128, cv = v[i * ChromaStep] - 128;
        out[2 * i] = pixel(luma[2 * i], cu, cv);
        out[2 * i + 1] = pixel(luma[2 * i + 1], cu, cv);
    }
    if (width & 1) out[width - 1] = pixel(luma[width - 1], u[pairs * ChromaStep] - 128, v[pairs * ChromaStep] - 128);
}

// Built for AVX2 beside the baseline; the loader picks the one the processor runs. The thread
// sanitizer's runtime is not up yet when the loader runs the choice, so its builds keep one.
#if defined(__SANITIZE_THREAD__)
#define AVX2_BESIDE_BASELINE
#else
#define AVX2_BESIDE_BASELINE [[gnu::target_clones("avx2", "default")]]
#endif
AVX2_BESIDE_BASELINE void convertLimitedPlanar(const uint8_t* luma, const uint8_t* u,
                                                                     const uint8_t* v, int width, uint32_t* out) {
    convertRow<false, 1>(luma, u, v, width, out);
}
AVX2_BESIDE_BASELINE void convertFullPlanar(const uint8_t* luma, const uint8_t* u,
                                                                  const uint8_t* v, int width, uint32_t* out) {
    convertRow<true, 1>(luma, u, v, width, out);
}
AVX2_BESIDE_BASELINE void convertLimitedInterleaved(const uint8_t* luma, const uint8_t* u,
                                                                          const uint8_t* v, int width,
                                                                          uint32_t* out) {
    convertRow<false, 2>(luma, u, v, width, out);
}
AVX2_BESIDE_BASELINE void convertFullInterleaved(const uint8_t* luma, const uint8_t* u,
                                                                       const uint8_t* v, int width, uint32_t* out) {
    convertRow<true, 2>(luma, u, v, width, out);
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
    const bool full = isFullRange(*frame);
    const auto convert = nv12 ? (full ? convertFullInterleaved : convertLimitedInterleaved)
                              : (full ? convertFullPlanar : convertLimitedPlanar);
    for (int row = 0; row < frame->height; ++row) {
        const uint8_t* luma = frame->data[0] + ptrdiff_t(row) * frame->linesize[0];
        const uint8_t* u = frame->data[1] + ptrdiff_t(row / 2) * frame->linesize[1];
        const uint8_t* v = nv12 ? u + 1 : frame->data[2] + ptrdiff_t(row / 2) * frame->linesize[2];
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + ptrdiff_t(row) * surface->pitch);
        convert(luma, u, v, frame->width, out);
    }
    return surface;
}

}  // namespace Kestrova
