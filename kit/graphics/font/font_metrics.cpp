#include "graphics/font/font_metrics.h"

#include <algorithm>

namespace Kestrova {

namespace {

constexpr int kGlyphN = 'n' - GlyphTables::FIRST_CHAR;

}  // namespace

void FontMetrics::setGlyphs(const GlyphTables& measured) {
    glyphs = measured;
    monospaced = false;
}

void FontMetrics::clearGlyphs() { setGlyphs(GlyphTables()); }

int FontMetrics::effectiveSpaceWidth() const {
    if (spaceWidth > 0) return spaceWidth;
    return glyphs.advance[kGlyphN] > 0 ? glyphs.advance[kGlyphN] : 1;
}

bool FontMetrics::advanceOf(unsigned char c, int& advance) const {
    if (c == ' ') {
        advance = effectiveSpaceWidth();
        return true;
    }
    int glyph = GlyphTables::glyphOf(c);
    if (glyph < 0) return false;
    advance = glyphs.advance[glyph];
    return true;
}

int FontMetrics::textWidth(const string& text, int count) const {
    int length = int(text.size());
    if (count < 0 || count > length) count = length;
    int64_t width = 0;
    for (int i = 0; i < count; ++i) {
        int advance = 0;
        if (!advanceOf(static_cast<unsigned char>(text[size_t(i)]), advance)) continue;
        width += advance;
        if (i != count - 1) width += gap();
    }
    return int(std::min<int64_t>(width, INT32_MAX));
}

int FontMetrics::characterAt(const string& text, int x) const {
    int length = int(text.size());
    int64_t sum = 0;
    for (int i = 0; i < length; ++i) {
        int advance = 0;
        if (advanceOf(static_cast<unsigned char>(text[size_t(i)]), advance)) {
            sum += advance;
            if (i != length - 1) sum += gap();
        }
        if (sum > x) return i;
    }
    return -1;
}

void FontMetrics::span(const string& text, int64_t left, int64_t right, size_t& first, int64_t& firstPen,
                       size_t& end) const {
    const size_t length = text.size();
    first = 0;
    firstPen = 0;
    end = length;
    bool reachedLeft = false;
    int64_t pen = 0;
    for (size_t i = 0; i < length; ++i) {
        int advance = 0;
        if (!advanceOf(static_cast<unsigned char>(text[i]), advance)) continue;
        if (!reachedLeft) {
            if (pen + advance > left) {
                reachedLeft = true;
            } else {
                // One character that ends before `left` stays in, so that the width up to
                // `first` lies at or before `left`.
                first = i;
                firstPen = pen;
            }
        }
        if (reachedLeft && pen >= right) {
            end = i + 1;
            return;
        }
        pen += advance;
        if (i + 1 < length) pen += gap();
    }
}

bool FontMetrics::setMonospaced() {
    int widest = 0;
    for (int i = 0; i < GlyphTables::GLYPH_COUNT; ++i)
        if (glyphs.glyphWidth[i] > widest) widest = glyphs.glyphWidth[i];
    if (widest <= 0) return false;
    for (int i = 0; i < GlyphTables::GLYPH_COUNT; ++i) glyphs.advance[i] = widest;
    spaceWidth = widest;
    monospaced = true;
    return true;
}

bool FontMetrics::setSpaceWidth(int width) {
    if (width < 0) return false;
    spaceWidth = width;
    if (monospaced && width != glyphs.advance[0]) monospaced = false;
    return true;
}

}  // namespace Kestrova
