#pragma once
// The next byte of a few kinds in a document's text, the way the check before the parser moves
// through it: sixteen bytes a step where the machine has SSE2, since that check reads every
// byte of every document the kit loads.
#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Kestrova {

// Up to three bytes (repeat one to stop at fewer).
struct ByteStops {
    char a;
    char b;
    char c;

    bool matches(char byte) const { return byte == a || byte == b || byte == c; }

    // The first byte of text[from, to) that is a stop; `to` when none is.
    size_t find(const char* text, size_t from, size_t to) const {
#ifdef __SSE2__
        const __m128i first = _mm_set1_epi8(a), second = _mm_set1_epi8(b), third = _mm_set1_epi8(c);
        for (; from + 16 <= to; from += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
            const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second)),
                                               _mm_cmpeq_epi8(bytes, third));
            if (const int mask = _mm_movemask_epi8(stops)) return from + size_t(__builtin_ctz(unsigned(mask)));
        }
#endif
        for (; from < to; ++from)
            if (matches(text[from])) return from;
        return to;
    }
};

}  // namespace Kestrova
