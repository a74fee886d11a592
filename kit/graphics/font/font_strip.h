#pragma once
// Measuring a font strip: the 94 glyphs from "!" to "~" side by side, separated by columns
// that are fully transparent, with such columns at both ends.
#include <Kestrova/Errors.h>

#include "graphics/font/font_metrics.h"

#include <SDL3/SDL_surface.h>

namespace Kestrova::FontStrip {

inline constexpr char ERROR_FILE[] = "FontWithErrors.bmp";

inline constexpr int kErrNoSurface = EC_REFUSED_2;
inline constexpr int kErrConversion = -2041;
inline constexpr int kErrNoColumnChanges = -999;
inline constexpr int kErrTooManyGaps = -504;
inline constexpr int kErrTooFewGaps = -503;

// 0 and the measured glyphs, or an error code: -2046, -2041, minus the number of changes
// between empty and glyph columns when it is not 189 (-999 for none), -504 or -503 when the
// separators of the top row do not make 95 gaps (glyph pixels of the separator colour). Every failure after the conversion leaves "FontWithErrors.bmp" in the working
// directory: the strip with the separators found marked magenta in its top row. The strip
// itself is never changed.
int measure(SDL_Surface* strip, GlyphTables& glyphs);

}  // namespace Kestrova::FontStrip
