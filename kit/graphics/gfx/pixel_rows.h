#pragma once
// Runs of 4-byte pixels, the common case of software drawing, several pixels per step.
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Kestrova {

// Stores value into count pixels from row on.
inline void fillRow32(uint8_t* row, int count, uint32_t value) {
    int x = 0;
#ifdef __SSE2__
    const __m128i four = _mm_set1_epi32(int(value));
    for (; x + 4 <= count; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), four);
#endif
    for (; x < count; ++x) std::memcpy(row + 4 * x, &value, 4);
}

}  // namespace Kestrova
