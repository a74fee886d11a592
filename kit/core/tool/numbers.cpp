// Integer text conversions and rounding half away from zero.
#include <Kestrova/Tool.h>

#include <cmath>
#include <cstdio>

namespace Kestrova {

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Half away from zero without adding 0.5 first: that sum rounds up values just below a
// half (0.49999997f) and odd integers beyond 2^23. Zero and small negative values give
// negative zero, as the ceiling of a negative half would.
template <typename Real>
Real roundHalfAway(Real value) {
    Real rounded = std::round(value);
    if (value > 0) return rounded;
    return rounded == 0 ? -Real(0) : rounded;
}

}  // namespace

// Lenient by design: stops at the first non-digit and wraps like a 32-bit register.
int Tool::strDecToInt(const string& text) {
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10u + static_cast<uint32_t>(text[at] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

// Strict: the whole text after an optional "0x", "0X" or "#" must be a hexadecimal
// number that fits in 32 bits, otherwise the result is 0.
int Tool::strHexToInt(const string& text) {
    size_t at = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        at = 2;
    } else if (!text.empty() && text[0] == '#') {
        at = 1;
    }
    uint64_t value = 0;
    size_t digits = 0;
    for (; at < text.size(); ++at, ++digits) {
        int digit = hexDigitValue(text[at]);
        if (digit < 0) break;
        value = value * 16u + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull) return 0;
    }
    if (digits == 0 || at != text.size()) return 0;
    return static_cast<int>(static_cast<uint32_t>(value));
}

bool Tool::intToStrDec(int value, string& out) {
    char buffer[16];
    int length = std::snprintf(buffer, sizeof(buffer), "%d", value);
    out.assign(buffer, static_cast<size_t>(length));
    return true;
}

bool Tool::intToStrHex(int value, string& out) {
    char buffer[16];
    int length = std::snprintf(buffer, sizeof(buffer), "%x", static_cast<unsigned>(value));
    out.assign(buffer, static_cast<size_t>(length));
    return true;
}

float Tool::round(float value) { return roundHalfAway(value); }

double Tool::round(double value) { return roundHalfAway(value); }

}  // namespace Kestrova
