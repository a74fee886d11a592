// Reading and writing hexadecimal colour texts.
#include "tabs/hex_color.h"

#include <charconv>
#include <cstdio>

#include "shell/spaces_around.h"

using namespace Kestrova;

namespace {

// Reads `count` components from text of exactly 2 * count digits after an optional '#', the
// spaces around it no part of it.
bool parseComponents(const string& typed, uint8_t* const* components, size_t count) {
    const string text = trimSpaces(typed);
    if (text.empty()) return false;
    const size_t start = text[0] == '#' ? 1 : 0;
    if (text.size() - start != 2 * count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!parseHexByte(text.c_str() + start + 2 * i, *components[i])) return false;
    return true;
}

}  // namespace

bool parseHexByte(const char* two, uint8_t& out) {
    // Two characters at most are looked at: a terminating zero in the first stops the second read.
    if (!two || two[0] == '\0') return false;
    unsigned value = 0;
    const std::from_chars_result read = std::from_chars(two, two + 2, value, 16);
    if (read.ec != std::errc() || read.ptr != two + 2) return false;
    out = static_cast<uint8_t>(value);
    return true;
}

bool parseHexColor(const string& text, uint8_t& r, uint8_t& g, uint8_t& b) {
    uint8_t* const components[] = {&r, &g, &b};
    return parseComponents(text, components, 3);
}

bool parseHexColorRGBA(const string& text, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) {
    uint8_t* const components[] = {&r, &g, &b, &a};
    return parseComponents(text, components, 4);
}

string formatHexColor(uint8_t r, uint8_t g, uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return text;
}

string formatHexColorRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", r, g, b, a);
    return text;
}

bool parseHexColorInMode(bool withAlpha, const string& text, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) {
    if (withAlpha) return parseHexColorRGBA(text, r, g, b, a);
    if (!parseHexColor(text, r, g, b)) return false;
    a = 255;
    return true;
}

string formatHexColorInMode(bool withAlpha, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return withAlpha ? formatHexColorRGBA(r, g, b, a) : formatHexColor(r, g, b);
}
