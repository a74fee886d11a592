#pragma once
// Colours as hexadecimal text: read with an optional '#' and exactly six (RRGGBB) or eight
// (RRGGBBAA) digits in either case, the spaces around them no part of the colour, written as
// '#' and upper-case digits.
#include <Kestrova/Base.h>

#include <cstdint>

// Both characters hex digits: out = first * 16 + second, true. Otherwise false, out unchanged.
bool parseHexByte(const char* two, uint8_t& out);

// True for "#RRGGBB" or "RRGGBB". Pairs are read in order and reading stops at the first that
// is not two hex digits (false); components read before it keep their new values.
bool parseHexColor(const Kestrova::string& text, uint8_t& r, uint8_t& g, uint8_t& b);
// The same for eight digits, alpha last.
bool parseHexColorRGBA(const Kestrova::string& text, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a);

Kestrova::string formatHexColor(uint8_t r, uint8_t g, uint8_t b);
Kestrova::string formatHexColorRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// The text of a colour field in its mode: eight digits with alpha, six without (alpha then
// becomes 255 when the text reads).
bool parseHexColorInMode(bool withAlpha, const Kestrova::string& text, uint8_t& r, uint8_t& g, uint8_t& b,
                         uint8_t& a);
Kestrova::string formatHexColorInMode(bool withAlpha, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
