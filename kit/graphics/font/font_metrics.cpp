#include "graphics/font/font_metrics.h"

#include <algorithm>
#include <atomic>

namespace Kestrova {

namespace {

constexpr int kGlyphN = 'n' - GlyphTables::FIRST_CHAR;

std::atomic<uint64_t> walkedCharacters{0};

void countWalked(size_t characters) { walkedCharacters.fetch_add(characters, std::memory_order_relaxed); }

bool continuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A byte as a masked text lays it out: the mask for the first byte of a character, nothing
// (0 takes no room) for the others.
unsigned char shownAs(unsigned char c, unsigned char mask) {
    if (mask == 0) return c;
    return continuesCharacter(static_cast<char>(c)) ? 0 : mask;
}

// The byte that stands for the text's last character, after which no gap follows: the start
// of the last character, since a masked text shows one mask character, and a plain one one
// glyph, for all of its bytes. The text's length when it has none.
size_t lastShown(std::string_view text) {
    size_t last = text.size();
    while (last > 0) {
        --last;
        if (!continuesCharacter(text[last])) return last;
    }
    return text.size();
}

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

bool FontMetrics::advanceOf(unsigned char byte, int& advance) const {
    const unsigned char c = GlyphTables::drawnAs(byte);
    if (c == ' ') {
        advance = effectiveSpaceWidth();
        return true;
    }
    int glyph = GlyphTables::glyphOf(c);
    if (glyph < 0) return false;
    advance = glyphs.advance[glyph];
    return true;
}

int FontMetrics::textWidth(std::string_view text, int count) const {
    if (count >= 0 && size_t(count) < text.size()) text = text.substr(0, size_t(count));
    return int(std::min<int64_t>(width(text, 0), INT32_MAX));
}

bool FontMetrics::takesRoom(unsigned char c, unsigned char mask, int& advance) const {
    return advanceOf(shownAs(c, mask), advance);
}

int64_t FontMetrics::advance(std::string_view text, unsigned char mask) const {
    countWalked(text.size());
    int64_t pen = 0;
    for (const char c : text) {
        int room = 0;
        if (takesRoom(static_cast<unsigned char>(c), mask, room)) pen += int64_t(room) + gap();
    }
    return pen;
}

int64_t FontMetrics::width(std::string_view text, unsigned char mask, size_t from, int64_t fromPen) const {
    const size_t last = lastShown(text);
    int room = 0;
    const bool lastTakesRoom = last < text.size() && takesRoom(static_cast<unsigned char>(text[last]), mask, room);
    return fromPen + advance(text.substr(std::min(from, text.size())), mask) - (lastTakesRoom ? gap() : 0);
}

int64_t FontMetrics::characterAt(std::string_view text, int64_t x, unsigned char mask) const {
    const size_t length = text.size();
    const size_t last = lastShown(text);
    int64_t sum = 0;
    for (size_t i = 0; i < length; ++i) {
        int room = 0;
        if (takesRoom(static_cast<unsigned char>(text[i]), mask, room)) {
            sum += room;
            if (i != last) sum += gap();
        }
        if (sum > x) {
            countWalked(i + 1);
            return int64_t(i);
        }
    }
    countWalked(length);
    return -1;
}

void FontMetrics::span(std::string_view text, int64_t left, int64_t right, size_t& first, int64_t& firstPen,
                       size_t& end, unsigned char mask) const {
    const size_t length = text.size();
    first = 0;
    firstPen = 0;
    end = length;
    const size_t last = lastShown(text);
    bool reachedLeft = false;
    int64_t pen = 0;
    for (size_t i = 0; i < length; ++i) {
        int room = 0;
        if (!takesRoom(static_cast<unsigned char>(text[i]), mask, room)) continue;
        if (!reachedLeft) {
            if (pen + room > left) {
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
            countWalked(end);
            return;
        }
        pen += room;
        if (i != last) pen += gap();
    }
    countWalked(length);
}

uint64_t FontMetrics::layoutKey() const {
    // Mixes everything a width depends on: two fonts that measure alike share a key.
    uint64_t key = 0xcbf29ce484222325ull;
    const auto mix = [&key](int64_t value) { key = (key ^ uint64_t(value)) * 0x100000001b3ull; };
    for (int i = 0; i < GlyphTables::GLYPH_COUNT; ++i) mix(glyphs.advance[i]);
    mix(gap());
    mix(effectiveSpaceWidth());
    return key;
}

uint64_t FontMetrics::charactersMeasured() { return walkedCharacters.load(std::memory_order_relaxed); }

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
