// Float text conversions that never depend on the C locale.
#include "core/tool/float_text.h"

#include <Kestrova/Tool.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace Kestrova {

namespace {

// Also limits how many decimals floatToStr can write: the largest float has 39 integer digits, so
// with a sign and a point 23 decimals still fit.
constexpr size_t floatTextCapacity = 64;
// The top mantissa bit, set in a quiet NaN and clear in a signalling one.
constexpr uint32_t floatQuietBit = 0x00400000u;
constexpr uint32_t floatMantissaMask = 0x007FFFFFu;

// Shortest digits that read back to the same float, in fixed notation for decimal
// exponents from -4 to 5 and in scientific notation (two exponent digits at least) beyond.
char* writeShortest(char* first, char* last, float value) {
    // The scientific form yields the shortest digits and the exponent in one go; 30.7 gives
    // "3.07e+01". The fixed form is then built from those parts. The value must not be negative,
    // as the caller has already written the sign.
    char scientific[32];
    auto [end, error] = std::to_chars(scientific, scientific + sizeof(scientific), value, std::chars_format::scientific);
    if (error != std::errc()) return nullptr;
    const char* mark = static_cast<const char*>(std::memchr(scientific, 'e', static_cast<size_t>(end - scientific)));
    int exponent = 0;
    // from_chars accepts a minus but not a plus, so the plus is stepped over.
    std::from_chars(mark + (mark[1] == '+' ? 2 : 1), end, exponent);
    if (exponent < -4 || exponent >= 6) {
        size_t length = static_cast<size_t>(end - scientific);
        if (length > static_cast<size_t>(last - first)) return nullptr;
        std::memcpy(first, scientific, length);
        return first + length;
    }
    char digits[16];
    size_t digitCount = 0;
    for (const char* c = scientific; c < mark; ++c) {
        if (*c != '.') digits[digitCount++] = *c;
    }
    char text[32];
    size_t length = 0;
    if (exponent < 0) {
        text[length++] = '0';
        text[length++] = '.';
        // With exponent -3 two zeros follow the point: digits "123" become "0.00123".
        for (int zeros = -exponent - 1; zeros > 0; --zeros) text[length++] = '0';
        for (size_t i = 0; i < digitCount; ++i) text[length++] = digits[i];
    } else {
        size_t integerDigits = static_cast<size_t>(exponent) + 1;
        // Places beyond the digits are filled with zeros: "1.5e+03" has digits "15" and four
        // integer places, giving "1500". For "3.07e+01" two digits go before the point and the 7
        // after it, giving "30.7".
        for (size_t i = 0; i < integerDigits; ++i) text[length++] = i < digitCount ? digits[i] : '0';
        if (digitCount > integerDigits) {
            text[length++] = '.';
            for (size_t i = integerDigits; i < digitCount; ++i) text[length++] = digits[i];
        }
    }
    if (length > static_cast<size_t>(last - first)) return nullptr;
    std::memcpy(first, text, length);
    return first + length;
}

char* writeSpecial(char* first, char* last, const char* text) {
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(last - first)) return nullptr;
    std::memcpy(first, text, length);
    return first + length;
}

}  // namespace

string shortestFloatText(float value) {
    char text[floatTextCapacity];
    auto [end, error] = std::to_chars(text, text + sizeof(text), value, std::chars_format::scientific);
    if (error != std::errc()) return string();
    const char* mark = static_cast<const char*>(std::memchr(text, 'e', static_cast<size_t>(end - text)));
    int exponent = 0;
    // Infinity and NaN are written without an "e", so `mark` is null and their text is returned as
    // it is.
    if (mark) std::from_chars(mark + (mark[1] == '+' ? 2 : 1), end, exponent);
    // Written again over the same buffer. 12345678 has exponent 7 and stays in fixed notation
    // here, whereas writeShortest changes to scientific from exponent 6.
    if (mark && exponent >= -4 && exponent < 8) end = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed).ptr;
    return string(text, static_cast<size_t>(end - text));
}

double floatAsDecimal(float value) {
    char text[floatTextCapacity];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    double decimal = value;
    // Going through text drops the float's binary error: 0.1f widened directly is about
    // 0.10000000149, but its text "0.1" reads back as the double 0.1. Infinity and NaN keep the
    // widened value.
    if (error == std::errc() && std::isfinite(value)) std::from_chars(text, end, decimal);
    return decimal;
}

bool Tool::strToFloat(const string& text, float& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    // The whole text must be a number: blanks in front, a leading plus or an empty text fail.
    // "1.5x" also fails, but by then `out` already holds 1.5, so callers should not rely on it
    // after false.
    auto [end, error] = std::from_chars(first, last, out, std::chars_format::general);
    return error == std::errc() && end == last;
}

bool Tool::floatToStr(float value, string& out, int decimals) {
    if (decimals >= 1000000000) return false;
    char buffer[floatTextCapacity];
    char* at = buffer;
    char* last = buffer + floatTextCapacity;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // Taken from the bits because a comparison with zero would miss negative zero and negative
    // NaNs; -0.0 is written with its minus.
    bool negative = (bits >> 31) != 0;
    if (negative) *at++ = '-';
    uint32_t mantissa = bits & floatMantissaMask;
    if (std::isinf(value)) {
        at = writeSpecial(at, last, "inf");
    } else if (std::isnan(value)) {
        const char* spelling = "nan(snan)";
        // A clear quiet bit keeps the signalling spelling. A negative NaN with no mantissa bit but
        // the quiet one reads "-nan(ind)", the minus having been written above; other quiet NaNs
        // are plain "nan".
        if (mantissa & floatQuietBit) spelling = negative && mantissa == floatQuietBit ? "nan(ind)" : "nan";
        at = writeSpecial(at, last, spelling);
    } else if (decimals < 0) {
        at = writeShortest(at, last, std::fabs(value));
    } else {
        // Widening to double is exact, so the decimals show the float's true value: 0.1f with 10
        // decimals gives "0.1000000015". A negative count asks for the shortest text instead.
        auto [end, error] = std::to_chars(at, last, std::fabs(static_cast<double>(value)), std::chars_format::fixed, decimals);
        at = error == std::errc() ? end : nullptr;
    }
    // Null means the text did not fit the buffer; `out` is then left untouched.
    if (!at) return false;
    out.assign(buffer, static_cast<size_t>(at - buffer));
    return true;
}

}  // namespace Kestrova
