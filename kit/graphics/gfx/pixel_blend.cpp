#include "graphics/gfx/pixel_blend.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Kestrova {

void PixelBlend::overRow32(uint8_t* row, int count) const {
    int x = 0;
#ifdef __SSE2__
    if (byteChannels_) {
        // Every byte of a pixel is (s + d * keep + 127) / 255, where s is the colour channel
        // times alpha, or alpha times 255 for the alpha channel (which makes it alpha plus the
        // rounded rest). The sum stays below 65,408, so 16-bit lanes hold it, and there
        // (t + 1 + (t >> 8)) >> 8 equals t / 255 exactly. A byte that is no channel becomes 0.
        uint16_t add[4] = {};
        uint32_t kept = 0;
        const unsigned sources[3] = {r_ * a_, g_ * a_, b_ * a_};
        for (int channel = 0; channel < 4; ++channel) {
            if (channel == 3 && !hasAlpha_) continue;
            const unsigned byte = shifts_[channel] / 8;
            add[byte] = uint16_t((channel == 3 ? a_ * 255u : sources[channel]) + 127u);
            kept |= 0xFFu << shifts_[channel];
        }
        const __m128i zero = _mm_setzero_si128();
        const __m128i keep = _mm_set1_epi16(short(keep_));
        const __m128i plus = _mm_setr_epi16(short(add[0]), short(add[1]), short(add[2]), short(add[3]),
                                            short(add[0]), short(add[1]), short(add[2]), short(add[3]));
        const __m128i mask = _mm_set1_epi32(int(kept));
        const __m128i one = _mm_set1_epi16(1);
        auto divide = [&](__m128i bytes) {
            const __m128i t = _mm_add_epi16(_mm_mullo_epi16(bytes, keep), plus);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
        };
        for (; x + 4 <= count; x += 4) {
            uint8_t* at = row + 4 * x;
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i low = divide(_mm_unpacklo_epi8(pixels, zero));
            const __m128i high = divide(_mm_unpackhi_epi8(pixels, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_and_si128(_mm_packus_epi16(low, high), mask));
        }
    }
#endif
    for (; x < count; ++x) {
        uint32_t under;
        std::memcpy(&under, row + 4 * x, 4);
        const uint32_t blended = over(under);
        std::memcpy(row + 4 * x, &blended, 4);
    }
}

}  // namespace Kestrova
