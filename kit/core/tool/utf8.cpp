#include "core/tool/utf8.h"

#include <cstdint>
#include <cstring>

namespace Kestrova {

namespace {

// The length of the valid sequence that starts at bytes[0], or 0 when none does.
size_t strictSequenceLength(const unsigned char* bytes, size_t remaining) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80) return 1;
    size_t extra;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    if (remaining <= extra) return 0;
    if (bytes[1] < low || bytes[1] > high) return 0;
    for (size_t i = 2; i <= extra; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
    }
    return extra + 1;
}

}  // namespace

bool isStrictUtf8(const char* text, size_t length) {
    return firstNonUtf8(std::string_view(text, length)) == std::string_view::npos;
}

size_t firstNonUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size();) {
        // Documents are mostly ASCII: eight bytes a step while none is above 0x7F.
        uint64_t eight;
        if (at + 8 <= text.size() && (std::memcpy(&eight, bytes + at, 8), (eight & 0x8080808080808080u) == 0)) {
            at += 8;
            continue;
        }
        const size_t step = strictSequenceLength(bytes + at, text.size() - at);
        if (step == 0) return at;
        at += step;
    }
    return std::string_view::npos;
}

string validUtf8Only(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t step = strictSequenceLength(bytes + at, text.size() - at);
        if (step == 0) {
            ++at;
            continue;
        }
        out.append(text.data() + at, step);
        at += step;
    }
    return out;
}

}  // namespace Kestrova
