#pragma once
// What a font knows about its glyphs and spacing: where each of the 94 printable characters
// stands in the strip, how far it advances the pen, and the widths of texts.
#include <Kestrova/Memory.h>

#include <cstdint>
#include <string_view>

namespace Kestrova {

struct GlyphTables {
    static constexpr int FIRST_CHAR = 33;  // '!'
    static constexpr int LAST_CHAR = 126;  // '~'
    static constexpr int GLYPH_COUNT = LAST_CHAR - FIRST_CHAR + 1;
    static constexpr int TABLE_SIZE = 128;

    int32_t advance[TABLE_SIZE] = {};
    int32_t glyphWidth[TABLE_SIZE] = {};
    int32_t glyphX[TABLE_SIZE] = {};
    int32_t height = 0;
    int32_t verticalOffset = 0;

    // The glyph of a character, or -1 for characters the strip does not hold.
    static int glyphOf(unsigned char c) { return c >= FIRST_CHAR && c <= LAST_CHAR ? c - FIRST_CHAR : -1; }
    // The glyph that stands in for a character beyond ASCII, which the strip cannot hold.
    static constexpr unsigned char REPLACEMENT_CHAR = '?';
    // The byte a text's byte is drawn as: itself within ASCII; the start of a character beyond
    // it (any byte from 0x80 that does not continue one) the replacement, so that two names
    // that differ there are told apart; a continuing byte 0, which takes no room.
    static unsigned char drawnAs(unsigned char c) {
        if (c < 0x80) return c;
        return (c & 0xC0) == 0x80 ? 0 : REPLACEMENT_CHAR;
    }
};

class FontMetrics {
public:
    static constexpr unsigned char DEFAULT_TEXT_CURSOR = '_';

    GlyphTables glyphs;
    int32_t kerning = 0;
    int32_t spaceWidth = 0;  // 0: automatic
    bool monospaced = false;
    unsigned char textCursor = DEFAULT_TEXT_CURSOR;

    // Takes freshly measured glyphs; a strip of its own ends monospacing.
    void setGlyphs(const GlyphTables& measured);
    void clearGlyphs();

    // Pixels between two characters: kerning + 1, never negative.
    int gap() const { return kerning < 0 ? 0 : (kerning < INT32_MAX ? kerning + 1 : INT32_MAX); }
    // The space's advance: the set width, else the advance of "n", else 1.
    int effectiveSpaceWidth() const;
    // A character's advance, and whether it takes part in the layout at all (space, printable
    // characters and the first byte of a character beyond ASCII, drawn as the replacement, do;
    // others are skipped without a gap).
    bool advanceOf(unsigned char c, int& advance) const;
    // The same for a byte of a text measured with a mask (0 for none).
    bool takesRoom(unsigned char c, unsigned char mask, int& advance) const;

    // Width of the first `count` characters (negative or beyond the length: all). Stored
    // spacing may be as large as an int goes, and so may the width.
    int textWidth(std::string_view text, int count) const;
    // Index of the character under pixel `x` (0 or more); -1 beyond the text.
    int characterAt(std::string_view text, int x) const { return int(characterAt(text, x, 0)); }
    // The bytes of `text` that fall between pixels `left` and `right` as layOut places them
    // from pen 0: see Font::getSpan. Walks the text no further than `right`.
    void span(std::string_view text, int64_t left, int64_t right, size_t& first, int64_t& firstPen, size_t& end,
              unsigned char mask = 0) const;

    // The same measures for long texts. With a `mask`, every UTF-8 character counts as that
    // character and its other bytes as nothing, as a masked text is drawn. The width walks
    // only from byte `from`, known to be drawn at pen position `fromPen`.
    int64_t width(std::string_view text, unsigned char mask, size_t from = 0, int64_t fromPen = 0) const;
    int64_t characterAt(std::string_view text, int64_t x, unsigned char mask) const;
    // How far `text` moves the pen when more text follows it: its width, plus the gap after
    // its last character when that takes room. Pieces cut anywhere add up to the whole.
    int64_t advance(std::string_view text, unsigned char mask) const;
    // A number that changes whenever a text would measure differently.
    uint64_t layoutKey() const;
    // Characters walked by every measure since the program started, for tests that show a
    // view measures only what it shows.
    static uint64_t charactersMeasured();

    bool setMonospaced();
    bool setSpaceWidth(int width);
    static bool isTextCursorChar(unsigned char c) { return GlyphTables::glyphOf(c) >= 0; }
    // A stored cursor byte outside the printable range falls back to the default.
    void restoreTextCursor(unsigned char stored) { textCursor = isTextCursorChar(stored) ? stored : DEFAULT_TEXT_CURSOR; }

    // Walks a text as it is drawn from `penX` with the horizontal scale: `place(glyph, x)`
    // for each printable character. Returns the pen position in front of the character at
    // `cursorIndex`, or after the text when the index is its length.
    template <class Place>
    float layOut(const string& text, float penX, float scaleX, int cursorIndex, Place&& place) const {
        float cursorX = penX;
        const size_t length = text.size();
        for (size_t i = 0; i < length; ++i) {
            if (int(i) == cursorIndex) cursorX = penX;
            unsigned char c = GlyphTables::drawnAs(static_cast<unsigned char>(text[i]));
            int advance = 0;
            if (!advanceOf(c, advance)) continue;
            int glyph = GlyphTables::glyphOf(c);
            if (glyph >= 0) place(glyph, penX);
            penX += float(advance) * scaleX;
            // No gap after the last character, whose further bytes take no room.
            size_t next = i + 1;
            while (next < length && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
            if (next < length) penX += float(gap()) * scaleX;
        }
        if (size_t(cursorIndex) == length) cursorX = penX;
        return cursorX;
    }
};

}  // namespace Kestrova
