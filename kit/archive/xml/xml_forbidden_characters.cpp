/*
 * Finds the first character that keeps a text out of a document and words it for a refusal. A
 * cheap test of single bytes picks out possible starts, in vectors where SSE2 is there, and
 * forbiddenAt then decides from the sequence that follows. findRefusedCharacter joins this search
 * with the UTF-8 check and fills the RefusedCharacter that refusedCharacterText puts into words.
 */
#include "archive/xml/xml_forbidden_characters.h"

#include <cstdio>

#include "core/tool/utf8.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Kestrova {

namespace {

constexpr size_t kNone = std::string_view::npos;

bool isAllowedControl(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

// Whether a forbidden character may begin at the byte: a control character, or the lead byte
// of the three-byte sequences of the surrogates (0xED) and of U+FFFE and U+FFFF (0xEF).
bool mayBeForbidden(unsigned char byte) { return (byte < 0x20 && !isAllowedControl(byte)) || byte == 0xED || byte == 0xEF; }

// The forbidden character at `at`, whose byte mayBeForbidden: true with its code.
bool forbiddenAt(std::string_view text, size_t at, uint32_t& code) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x20) {
        code = lead;
        return true;
    }
    // A sequence cut off by the end of the text, or without a continuation byte in third place, is
    // not decoded here; findRefusedCharacter has the UTF-8 check look at it.
    if (at + 2 >= text.size() || (byte(at + 2) & 0xC0) != 0x80) return false;
    const unsigned char second = byte(at + 1);
    const bool surrogate = lead == 0xED && second >= 0xA0 && second <= 0xBF;
    const bool nonCharacter = lead == 0xEF && second == 0xBF && byte(at + 2) >= 0xBE;
    if (!surrogate && !nonCharacter) return false;
    // Joins the payload bits of the three bytes: EF BF BE gives 0xF000 | 0x0FC0 | 0x3E, which is
    // U+FFFE.
    code = uint32_t(lead & 0x0F) << 12 | uint32_t(second & 0x3F) << 6 | uint32_t(byte(at + 2) & 0x3F);
    return true;
}

}  // namespace

size_t findForbiddenCharacter(std::string_view text, uint32_t& code) {
    const char* data = text.data();
    size_t at = 0;
#ifdef __SSE2__
    // Sixty-four bytes a step: only a step that holds a possible lead byte is looked at closely.
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    const __m128i tab = _mm_set1_epi8('\t'), lineFeed = _mm_set1_epi8('\n'), carriageReturn = _mm_set1_epi8('\r');
    const __m128i surrogateLead = _mm_set1_epi8(char(0xED)), nonCharacterLead = _mm_set1_epi8(char(0xEF));
    const auto leadsIn = [&](size_t from) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        // SSE2 compares bytes for order only as signed ones, which would take 0x80 and above for
        // controls; the unsigned minimum with 0x1F leaves just the bytes up to 0x1F unchanged.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
        const __m128i allowed = _mm_or_si128(_mm_cmpeq_epi8(bytes, tab),
                                             _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn)));
        const __m128i leads = _mm_or_si128(_mm_cmpeq_epi8(bytes, surrogateLead), _mm_cmpeq_epi8(bytes, nonCharacterLead));
        return _mm_or_si128(_mm_andnot_si128(allowed, control), leads);
    };
    for (; at + 64 <= text.size(); at += 64) {
        const __m128i any = _mm_or_si128(_mm_or_si128(leadsIn(at), leadsIn(at + 16)),
                                         _mm_or_si128(leadsIn(at + 32), leadsIn(at + 48)));
        if (_mm_movemask_epi8(any) == 0) continue;
        // A lead byte may open an allowed character, as 0xEF does in U+FEFF, so the search goes on
        // when none is confirmed. The whole text is passed, as a sequence may run past this step.
        for (size_t i = at; i < at + 64; ++i)
            if (mayBeForbidden(static_cast<unsigned char>(data[i])) && forbiddenAt(text, i, code)) return i;
    }
#endif
    // Takes the last bytes, fewer than sixty-four, or the whole text without SSE2.
    for (; at < text.size(); ++at)
        if (mayBeForbidden(static_cast<unsigned char>(data[at])) && forbiddenAt(text, at, code)) return at;
    return kNone;
}

size_t findRefusedCharacter(std::string_view text, RefusedCharacter& found) {
    uint32_t code = 0;
    const size_t forbidden = findForbiddenCharacter(text, code);
    // Only the text before the forbidden character is checked, so the earlier of the two is
    // reported: in the bytes E9 0B, the forbidden one is at 1, but E9 at 0 is named.
    const size_t notUTF8 = firstNonUtf8(text.substr(0, forbidden));
    if (notUTF8 != kNone) {
        found = {static_cast<unsigned char>(text[notUTF8]), true};
        return notUTF8;
    }
    if (forbidden != kNone) found = {code, false};
    return forbidden;
}

string refusedCharacterText(const RefusedCharacter& found) {
    if (!found.notUTF8) return forbiddenCharacterName(found.code) + ", which XML does not allow";
    char byte[40];
    std::snprintf(byte, sizeof byte, "the byte 0x%02X, which is not UTF-8", unsigned(found.code));
    return byte;
}

string forbiddenCharacterName(uint32_t code) {
    char name[48];
    std::snprintf(name, sizeof name, code < 0x20 ? "the control character U+%04X" : "the character U+%04X", unsigned(code));
    return name;
}

}  // namespace Kestrova
