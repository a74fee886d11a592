// Widths of texts, the character under a pixel, spacing and monospacing of a font's metrics.
#include <gtest/gtest.h>

#include "graphics/font/font_metrics.h"

#include <vector>

using namespace Kestrova;

namespace {

int glyph(char c) { return GlyphTables::glyphOf(static_cast<unsigned char>(c)); }

// Glyph i is i % 5 + 1 pixels wide; "a" is 4 and "b" 6, "n" 5.
FontMetrics metrics() {
    FontMetrics font;
    GlyphTables glyphs;
    int x = 1;
    for (int i = 0; i < GlyphTables::GLYPH_COUNT; ++i) {
        glyphs.glyphWidth[i] = glyphs.advance[i] = i % 5 + 1;
        glyphs.glyphX[i] = x;
        x += glyphs.glyphWidth[i] + 1;
    }
    glyphs.glyphWidth[glyph('a')] = glyphs.advance[glyph('a')] = 4;
    glyphs.glyphWidth[glyph('b')] = glyphs.advance[glyph('b')] = 6;
    glyphs.glyphWidth[glyph('n')] = glyphs.advance[glyph('n')] = 5;
    glyphs.height = 12;
    font.setGlyphs(glyphs);
    return font;
}

}  // namespace

TEST(TextLayout, WidthCountsGapsBetweenCharactersOnly) {
    FontMetrics font = metrics();
    struct Case {
        const char* text;
        int count;
        int expected;
    } cases[] = {
        {"ab", 1, 4},       // the first advance, no gap
        {"ab", 2, 4 + 1 + 6},
        {"ab", -1, 11},     // negative: the whole text
        {"ab", 5, 11},      // beyond the length: the whole text
        {"ab", 0, 0},
        {"a b", -1, 4 + 1 + 5 + 1 + 6},  // automatic space: the advance of "n"
        {"a\tb", -1, 4 + 1 + 6},         // other characters count nothing, not even a gap
        {"ab\t", -1, 4 + 1 + 6 + 1},     // ... so a gap before a last one stays
        {"", -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(font.textWidth(c.text, c.count), c.expected) << c.text << " " << c.count;

    font.kerning = 2;
    EXPECT_EQ(font.textWidth("ab", -1), 4 + 3 + 6);
    // Stored spacing can be as large as an int goes; widths stop there.
    font.kerning = INT32_MAX;
    EXPECT_EQ(font.gap(), INT32_MAX);
    EXPECT_EQ(font.textWidth("abc", -1), INT32_MAX);
    // The gap never goes below 0: glyphs touch at kerning -1 and still at -5.
    for (int kerning : {-1, -5}) {
        font.kerning = kerning;
        EXPECT_EQ(font.gap(), 0);
        EXPECT_EQ(font.textWidth("ab", -1), 10);
    }
}

TEST(TextLayout, SpaceWidthFallsBackToTheAdvanceOfN) {
    FontMetrics font = metrics();
    EXPECT_EQ(font.effectiveSpaceWidth(), 5);
    font.spaceWidth = 9;
    EXPECT_EQ(font.effectiveSpaceWidth(), 9);
    FontMetrics empty;
    EXPECT_EQ(empty.effectiveSpaceWidth(), 1);
    EXPECT_FALSE(font.setSpaceWidth(-1));
    EXPECT_EQ(font.spaceWidth, 9);
}

TEST(TextLayout, CharacterUnderAPixel) {
    FontMetrics font = metrics();
    // "ab": a covers 0..3 and its gap 4, b 5..10.
    EXPECT_EQ(font.characterAt("ab", 0), 0);
    EXPECT_EQ(font.characterAt("ab", 4), 0);
    EXPECT_EQ(font.characterAt("ab", 5), 1);  // the first width plus its gap
    EXPECT_EQ(font.characterAt("ab", 10), 1);
    EXPECT_EQ(font.characterAt("ab", 11), -1);
    EXPECT_EQ(font.characterAt("", 0), -1);
}

TEST(TextLayout, MonospacingAndTheSpaceWidthThatEndsIt) {
    FontMetrics font = metrics();
    ASSERT_TRUE(font.setMonospaced());
    EXPECT_TRUE(font.monospaced);
    EXPECT_EQ(font.spaceWidth, 6);
    EXPECT_EQ(font.textWidth("!a b", -1), 4 * 6 + 3);
    EXPECT_EQ(font.glyphs.glyphWidth[glyph('!')], 1) << "glyphs keep their drawn width";

    EXPECT_TRUE(font.setSpaceWidth(6));
    EXPECT_TRUE(font.monospaced);
    EXPECT_TRUE(font.setSpaceWidth(7));
    EXPECT_FALSE(font.monospaced);

    FontMetrics unmeasured;
    EXPECT_FALSE(unmeasured.setMonospaced());
    EXPECT_FALSE(unmeasured.monospaced);
}

TEST(TextLayout, LayOutPlacesGlyphsAndTheCursor) {
    FontMetrics font = metrics();
    std::vector<std::pair<int, float>> placed;
    auto place = [&](int g, float x) { placed.emplace_back(g, x); };

    float cursor = font.layOut("a b\n", 10.0f, 2.0f, 2, place);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0], std::make_pair(glyph('a'), 10.0f));
    EXPECT_EQ(placed[1], std::make_pair(glyph('b'), 10.0f + 2 * (4 + 1 + 5 + 1)));
    EXPECT_EQ(cursor, placed[1].second);

    placed.clear();
    EXPECT_EQ(font.layOut("ab", 0.0f, 1.0f, 2, place), 4 + 1 + 6) << "at the length: after the text";
    EXPECT_EQ(font.layOut("", 3.0f, 1.0f, 0, place), 3.0f);
}

TEST(TextLayout, StoredTextCursorOutsideThePrintableRangeFallsBack) {
    FontMetrics font;
    for (unsigned stored : {0u, 32u, 127u, 200u, 255u}) {
        font.restoreTextCursor(static_cast<unsigned char>(stored));
        EXPECT_EQ(font.textCursor, '_') << stored;
    }
    font.restoreTextCursor('|');
    EXPECT_EQ(font.textCursor, '|');
}
