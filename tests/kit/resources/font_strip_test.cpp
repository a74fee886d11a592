// Measuring font strips: strips rendered from DejaVu Sans (tools/font_strips.py) and small
// strips drawn here, including the broken ones that leave "FontWithErrors.bmp" behind.
#include <gtest/gtest.h>

#include "resource_test_support.h"

#include "graphics/font/builtin_fonts.h"
#include "graphics/font/font_strip.h"

#include <SDL3_image/SDL_image.h>

#include <cctype>

using namespace Kestrova;
using namespace resource_test;

namespace {

constexpr Uint32 kInk = 0xFF000000;
// The separator colour. A column whose top pixel holds it is measured as a gap, and the marked
// copy shows it at the top of gap columns.
constexpr Uint32 kMagenta = 0xFFFF00FF;

SurfacePtr loadStrip(const char* file) { return SurfacePtr(IMG_Load(dataPath(std::string("fonts/") + file).c_str())); }

// The numbers of the fixture's description: the height, then x and width of every glyph.
std::vector<int> expectedLayout() {
    // Collects each run of digits in the file in order and ignores everything between them. That
    // works only while the description has no digits in its keys and no signs or fractions: -4
    // would be read as 4, and 3.5 as 3 and 5.
    std::vector<char> text = readFile(dataPath("fonts/sans12.json"));
    std::vector<int> numbers;
    for (size_t i = 0; i < text.size();) {
        // isdigit is undefined for negative values other than EOF, and a plain char above 127 can
        // be negative, hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        int value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) value = value * 10 + (text[i++] - '0');
        numbers.push_back(value);
    }
    return numbers;
}

// A strip of `glyphs` solid glyphs of the given widths, each one column apart, with a
// transparent column at both ends.
SurfacePtr drawnStrip(const std::vector<int>& widths, int height) {
    // Widths 2 and 3 give 1 + 3 + 4 = 8 columns: glyphs in columns 1 to 2 and 4 to 6, gaps in 0, 3
    // and 7.
    int width = 1;
    for (int w : widths) width += w + 1;
    SurfacePtr strip = makeArgb(width, height);
    int x = 1;
    for (int w : widths) {
        // The first and last rows stay transparent, which leaves the top row free for separator
        // pixels.
        fill(strip.get(), x, 1, w, height - 2, kInk);
        x += w + 1;
    }
    return strip;
}

}  // namespace

TEST(FontStrip, RenderedStripMeasuresItsNinetyFourGlyphs) {
    SurfacePtr strip = loadStrip("sans12.png");
    ASSERT_TRUE(strip);
    GlyphTables glyphs;
    ASSERT_EQ(FontStrip::measure(strip.get(), glyphs), 0);

    std::vector<int> layout = expectedLayout();
    // One height plus an x and a width for each character from '!' (33) to '~' (126) makes 189
    // numbers. This must stop the test on a mismatch, because the loop below reads up to index
    // 188.
    ASSERT_EQ(layout.size(), 1u + 2u * 94u);
    EXPECT_EQ(glyphs.height, layout[0]);
    for (int i = 0; i < 94; ++i) {
        EXPECT_EQ(glyphs.glyphX[i], layout[1 + 2 * i]) << "glyph " << char(33 + i);
        EXPECT_EQ(glyphs.glyphWidth[i], layout[2 + 2 * i]) << "glyph " << char(33 + i);
        EXPECT_EQ(glyphs.advance[i], glyphs.glyphWidth[i]);
    }
    for (int i = 94; i < GlyphTables::TABLE_SIZE; ++i) EXPECT_EQ(glyphs.advance[i], 0);
}

// A transparent strip counts as one change, so the first gap counts too and a correct strip has 1
// + 2 * 94 = 189. Without left padding the first gap and its change into a glyph merge, giving
// 187; a missing glyph takes two changes away, also 187; an extra one adds two, 191.
TEST(FontStrip, BrokenStripsGiveMinusTheColumnChangesAndLeaveTheMarkedCopy) {
    struct Case {
        const char* file;
        int expected;
    } cases[] = {
        {"sans12_no_left_padding.png", -187},
        {"sans12_missing_glyph.png", -187},
        {"sans12_extra_glyph.png", -191},
    };
    for (const Case& c : cases) {
        // Made anew for each strip, so that the marked copy of one case cannot satisfy the check
        // of the next.
        ScratchDirectory scratch;
        SurfacePtr strip = loadStrip(c.file);
        ASSERT_TRUE(strip) << c.file;
        SurfacePtr before(SDL_DuplicateSurface(strip.get()));
        GlyphTables glyphs;
        // An arbitrary value that survives only if the failing call does not write to the tables.
        glyphs.height = 77;
        EXPECT_EQ(FontStrip::measure(strip.get(), glyphs), c.expected) << c.file;
        EXPECT_EQ(glyphs.height, 77) << "a failed measure leaves the tables alone";
        ASSERT_TRUE(scratch.holds(FontStrip::ERROR_FILE)) << c.file;

        SurfacePtr marked(SDL_LoadBMP(scratch.at(FontStrip::ERROR_FILE).c_str()));
        ASSERT_TRUE(marked);
        EXPECT_EQ(marked->w, strip->w);
        int lastColumn = strip->w - 1;  // every strip ends with a transparent column
        EXPECT_EQ(pixelAt(marked.get(), lastColumn, 0), kMagenta);
        EXPECT_EQ(pixelAt(strip.get(), lastColumn, 0) >> 24, 0u) << "the strip itself is untouched";
        EXPECT_EQ(SDL_memcmp(before->pixels, strip->pixels, size_t(strip->pitch) * size_t(strip->h)), 0);
    }
}

TEST(FontStrip, DrawnStripsAtTheEdges) {
    std::vector<int> widths(94, 2);
    widths['H' - 33] = 3;

    SurfacePtr good = drawnStrip(widths, 10);
    // "H" holds rows 2 to 5 only: offset (10 - 1 - 5 + 2) / 2 - 2 = 1.
    int hX = 1 + 3 * ('H' - 33);
    // The solid "H" is erased first, then rows 2 to 5 are painted. Moved down by the offset of 1
    // it fills rows 3 to 6, with three clear rows above and three below.
    fill(good.get(), hX, 1, 3, 8, 0);
    fill(good.get(), hX, 2, 3, 4, kInk);
    GlyphTables glyphs;
    ASSERT_EQ(FontStrip::measure(good.get(), glyphs), 0);
    EXPECT_EQ(glyphs.glyphX[0], 1);
    EXPECT_EQ(glyphs.glyphX['H' - 33], hX);
    EXPECT_EQ(glyphs.glyphWidth['H' - 33], 3);
    EXPECT_EQ(glyphs.verticalOffset, 1);

    // A glyph whose top pixel has the separator colour joins the gaps beside it.
    ScratchDirectory scratch;
    SurfacePtr joined = drawnStrip(widths, 10);
    // Columns 4 and 5 are the whole second glyph, so it vanishes into its neighbouring gaps and 93
    // glyphs remain.
    fill(joined.get(), 4, 0, 2, 1, kMagenta);
    EXPECT_EQ(FontStrip::measure(joined.get(), glyphs), FontStrip::kErrTooFewGaps);
    SurfacePtr split = drawnStrip(std::vector<int>(94, 3), 10);
    // The first glyph covers columns 1 to 3. Marking only the middle one cuts it into two glyphs
    // of one column, 95 in all.
    fill(split.get(), 2, 0, 1, 1, kMagenta);
    EXPECT_EQ(FontStrip::measure(split.get(), glyphs), FontStrip::kErrTooManyGaps);

    // Nothing but glyph columns: no change at all; nothing but empty ones: a single change.
    SurfacePtr solid = makeArgb(50, 4);
    fill(solid.get(), 0, 0, 50, 4, kInk);
    // Zero changes need a code of their own, since minus zero would equal the result for success.
    EXPECT_EQ(FontStrip::measure(solid.get(), glyphs), -999);
    EXPECT_EQ(FontStrip::measure(makeArgb(50, 4).get(), glyphs), -1);
    EXPECT_EQ(FontStrip::measure(nullptr, glyphs), EC_REFUSED_2);
}

TEST(FontStrip, BuiltinStripsComeInTableOrderWithTheirSizesAndMeasure) {
    struct Expected {
        const char* name;
        int width, height;
    } expected[BuiltinFonts::COUNT] = {
        {"@zov/font/Arial8Black", 800, 11},        {"@zov/font/Arial8White", 800, 11},
        {"@zov/font/Arial10Black", 880, 14},       {"@zov/font/Arial10White", 880, 14},
        {"@zov/font/CourierNew8Black", 940, 12},   {"@zov/font/CourierNew8White", 940, 12},
        {"@zov/font/CourierNew10Black", 940, 14},  {"@zov/font/CourierNew10White", 940, 14},
    };
    for (int i = 0; i < BuiltinFonts::COUNT; ++i) {
        // Held by reference because find is expected to return the address of this very table
        // entry, not of an equal one.
        const BuiltinFonts::Entry& entry = BuiltinFonts::ENTRIES[i];
        EXPECT_STREQ(entry.name, expected[i].name);
        EXPECT_EQ(BuiltinFonts::find(expected[i].name), &entry);
        // SDL_IOFromConstMem reads the table's bytes in place, and the true makes IMG_Load_IO
        // close the stream.
        SurfacePtr strip(IMG_Load_IO(SDL_IOFromConstMem(entry.png, entry.size), true));
        ASSERT_TRUE(strip) << entry.name;
        EXPECT_EQ(strip->w, expected[i].width) << entry.name;
        EXPECT_EQ(strip->h, expected[i].height) << entry.name;
        EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(strip->format)) << entry.name;
        GlyphTables glyphs;
        EXPECT_EQ(FontStrip::measure(strip.get(), glyphs), 0) << entry.name;
    }
    // The lookup is case-sensitive.
    EXPECT_EQ(BuiltinFonts::find("@zov/font/arial10white"), nullptr);
}
