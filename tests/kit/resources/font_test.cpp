// Fonts made from strips in memory: measuring on attachment, drawing texts and the text
// cursor into images, anchored positions, the built-in fonts and the report.
#include <Kestrova/Config.h>
#include <Kestrova/Console.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>

#include "resource_kit_fixture.h"

#include "graphics/font/font_strip.h"

using namespace Kestrova;
using namespace resource_test;

namespace {

// Index into the glyph tables, which begin at '!': 'H' is 72 - 33 = 39. Valid for '!' to '~' only;
// a space would give -1.
int glyphOf(char c) { return c - 33; }

// The tests load a strip twice: through the font manager, to get the font under test, and directly
// as a surface, whose measurements and pixels say what the font should have drawn.
class FontTest : public ResourceKitTest {
protected:
    FontMgr& fonts() { return Main::instance().fontMgr(); }

    // Passes on what the manager answers: a positive id, or the negative measuring code when the
    // strip is not accepted. Callers that expect success use the id at once.
    int loadStrip(const char* file, const char* name) {
        std::vector<char> png = readFile(dataPath(std::string("fonts/") + file));
        return fonts().loadFromBuffer(png.data(), int(png.size()), name);
    }

    // The strip's own measurements, to compare drawing against.
    static GlyphTables stripGlyphs(SDL_Surface* strip) {
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        GlyphTables glyphs;
        EXPECT_EQ(FontStrip::measure(strip, glyphs), 0);
        return glyphs;
    }

    // Whether the alpha of a w x h area of the canvas at (x, y) is the strip's at (sx, 0).
    static bool sameAlpha(SDL_Surface* strip, int sx, int w, int canvasId, int x, int y) {
        // Compares the full height of the strip and leaves colour out, so a match means that the
        // glyph has the same shape and opacity at that place.
        for (int row = 0; row < strip->h; ++row)
            for (int column = 0; column < w; ++column)
                if ((pixelAt(strip, sx + column, row) >> 24) != (pixel(canvasId, x + column, y + row) >> 24)) return false;
        return true;
    }

    static bool isClear(int canvasId, int x, int y, int w, int h) {
        // An area with no width or height counts as clear.
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                if (pixel(canvasId, column, row) >> 24) return false;
        return true;
    }
};

}  // namespace

TEST_F(FontTest, TextIsDrawnGlyphByGlyphWithGaps) {
    SurfacePtr strip(IMG_Load(dataPath("fonts/sans12.png").c_str()));
    GlyphTables glyphs = stripGlyphs(strip.get());
    int id = loadStrip("sans12.png", "sans");
    ASSERT_GT(id, 0);
    Font& font = *fonts().get(id);
    EXPECT_EQ(font.getHeight(), strip->h);
    EXPECT_EQ(image(font.getImage()).getName(), "#F_sans");
    int wH = glyphs.glyphWidth[glyphOf('H')], wi = glyphs.glyphWidth[glyphOf('i')];
    // The gap of one column stands between characters only: none follows the last one. Up to index
    // 1 the width is that of "H" alone, without the gap after it.
    EXPECT_EQ(font.getWidth("Hi"), wH + 1 + wi);
    EXPECT_EQ(font.getWidth("Hi", 1), wH);
    // The pixel at wH + 1 is the first column of "i", whose index is 1. A pixel left of the text
    // is an error rather than index 0.
    EXPECT_EQ(font.getCursorPositionByPixel("Hi", wH + 1), 1);
    EXPECT_EQ(font.getCursorPositionByPixel("Hi", -1), EC_BAD_ARGUMENT);

    int target = canvas("target", 60, 20);
    font.setPosition(Position{3.0f}, Position{2.0f});
    ASSERT_EQ(font.render("Hi", false, 0, target), 0);
    EXPECT_TRUE(sameAlpha(strip.get(), glyphs.glyphX[glyphOf('H')], wH, target, 3, 2));
    // With the text at x 3, "H" takes wH columns, the gap is column 3 + wH and "i" starts one
    // further.
    EXPECT_TRUE(sameAlpha(strip.get(), glyphs.glyphX[glyphOf('i')], wi, target, 3 + wH + 1, 2));
    EXPECT_TRUE(isClear(target, 3 + wH, 0, 1, 20)) << "one clear column between the glyphs";
    EXPECT_TRUE(isClear(target, 3 + wH + 1 + wi, 0, 60 - (3 + wH + 1 + wi), 20));
}

// Letters beyond ASCII, which no strip holds, are drawn and measured as "?" each, whatever
// their length in bytes, so that "Café" and "Cafe" or two names in other scripts differ on
// the screen.
TEST_F(FontTest, ALetterTheFontLacksIsDrawnAsAQuestionMark) {
    SurfacePtr strip(IMG_Load(dataPath("fonts/sans12.png").c_str()));
    GlyphTables glyphs = stripGlyphs(strip.get());
    Font& font = *fonts().get(loadStrip("sans12.png", "replacement"));
    const int wQ = glyphs.glyphWidth[glyphOf('?')], wa = glyphs.glyphWidth[glyphOf('a')];
    const struct {
        const char* text;
        const char* shownAs;
    } cases[] = {
        {"a\xC3\xA9", "a?"},               // two bytes
        {"a\xE7\x94\xBB", "a?"},          // three bytes
        {"a\xF0\x9F\x99\x82" "a", "a?a"},  // four bytes, then more text
        {"\xC3\xA9\xC3\xA9", "??"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownAs);
        EXPECT_EQ(font.getWidth(c.text), font.getWidth(c.shownAs));
    }
    int target = canvas("lacking", 60, 20);
    font.setPosition(Position{3.0f}, Position{2.0f});
    // The literal is split because a hex escape takes in all hex digits that follow it, and the
    // last "a" would become part of \xBB.
    ASSERT_EQ(font.render("a\xE7\x94\xBB" "a", false, 0, target), 0);
    EXPECT_TRUE(sameAlpha(strip.get(), glyphs.glyphX[glyphOf('a')], wa, target, 3, 2));
    EXPECT_TRUE(sameAlpha(strip.get(), glyphs.glyphX[glyphOf('?')], wQ, target, 3 + wa + 1, 2));
    // Text after a replaced letter goes on one gap behind the "?", so the pen has moved by the
    // width of "?" and the bytes of the letter are used up.
    EXPECT_TRUE(sameAlpha(strip.get(), glyphs.glyphX[glyphOf('a')], wa, target, 3 + wa + 1 + wQ + 1, 2));
}

TEST_F(FontTest, TheTextCursorStandsAtItsIndexOrAfterTheText) {
    SurfacePtr strip(IMG_Load(dataPath("fonts/sans12.png").c_str()));
    GlyphTables glyphs = stripGlyphs(strip.get());
    Font& font = *fonts().get(loadStrip("sans12.png", "cursor"));
    // The expected cursor is the glyph '_', which the strip supplies like any other character.
    int underscore = glyphs.glyphX[glyphOf('_')], wUnderscore = glyphs.glyphWidth[glyphOf('_')];

    int empty = canvas("empty", 40, 20);
    font.setPosition(Position{5.0f}, Position{0.0f});
    // With an empty text the cursor stands at the text position itself, here x 5.
    ASSERT_EQ(font.render("", true, 0, empty), 0);
    EXPECT_TRUE(sameAlpha(strip.get(), underscore, wUnderscore, empty, 5, 0));

    int after = canvas("after", 60, 20);
    // Index 9 is past the two characters of "ab", so the cursor goes to the end of the text.
    ASSERT_EQ(font.render("ab", true, 9, after), 0);
    int end = 5 + font.getWidth("ab");  // no gap after the last character
    EXPECT_TRUE(sameAlpha(strip.get(), underscore, wUnderscore, after, end, 0));
    EXPECT_TRUE(isClear(after, end + wUnderscore, 0, 60 - end - wUnderscore, 20));

    // An absolute position left of the target puts the cursor at a negative x: it is not drawn.
    int hidden = canvas("hidden", 40, 20);
    font.setPosition(Position{-30.0f}, Position{0.0f});
    ASSERT_EQ(font.render("", true, 0, hidden), 0);
    EXPECT_TRUE(isClear(hidden, 0, 0, 40, 20));
}

TEST_F(FontTest, ACentredTextCentresItsWidthWithGaps) {
    Font& font = *fonts().get(loadStrip("sans12.png", "centre"));
    int target = canvas("target", 101, 40);
    font.setPosition(Position{0.0f, Position::CENTER}, Position{0.0f, Position::BOTTOM});
    ASSERT_EQ(font.render("II", false, 0, target), 0);
    int width = font.getWidth("II");
    // A text 21 columns wide would start at (101 - 21) / 2 = 40, leaving columns 0 to 39 clear.
    // Column 40 must have ink, which shows that the text does not start later.
    int left = (101 - width) / 2;
    EXPECT_TRUE(isClear(target, 0, 0, left, 40));
    EXPECT_FALSE(isClear(target, left, 0, 1, 40));
    EXPECT_TRUE(isClear(target, left + width + 1, 0, 101 - left - width - 1, 40));
    // The text takes the lowest getHeight() rows, so everything above them stays clear.
    EXPECT_TRUE(isClear(target, 0, 0, 101, 40 - font.getHeight())) << "bottom-anchored";

    // Anchors of the other axis count as absolute.
    font.setPosition(Position{7.0f, Position::TOP}, Position{1.0f, Position::RIGHT});
    // TOP means nothing for x and RIGHT nothing for y; each is stored as ABSOLUTE.
    EXPECT_EQ(font.getPositionX().anchor, Position::ABSOLUTE);
    EXPECT_EQ(font.getPositionY().anchor, Position::ABSOLUTE);
}

TEST_F(FontTest, AStripThatDoesNotMeasureLeavesNoFont) {
    // Both failing measurements below write their marked copy, so the directory has to last until
    // the end of the test.
    ScratchDirectory scratch;
    // The measuring code reaches the caller unchanged: 187 column changes where a correct strip
    // has 189.
    EXPECT_EQ(loadStrip("sans12_missing_glyph.png", "broken"), -187);
    EXPECT_TRUE(scratch.holds("FontWithErrors.bmp"));
    EXPECT_EQ(fonts().getCount(), 0);
    EXPECT_EQ(images().getCount(), 0) << "the image made for it goes too";

    // A font given a strip that does not measure loses its old image as well.
    int id = loadStrip("sans12.png", "kept");
    SurfacePtr bad(IMG_Load(dataPath("fonts/sans12_extra_glyph.png").c_str()));
    int badImage = imageFrom(bad.get(), "bad");
    // Here the font already exists and the call asks it to take the image. The failure leaves the
    // font open but without an image, so measuring text is refused afterwards.
    EXPECT_EQ(fonts().get(id)->assignImage(badImage, 1), -191);
    EXPECT_EQ(fonts().get(id)->getImage(), -1);
    EXPECT_EQ(fonts().get(id)->getWidth("a"), EC_REFUSED);
    EXPECT_EQ(image(badImage).getName(), "bad");
    // The image left is "bad", still under its own name. The one the font held before has been
    // closed.
    EXPECT_EQ(images().getCount(), 1);
}

TEST_F(FontTest, BuiltinFontsAreMadeOnceUnderTheirFullName) {
    int arial = fonts().getBuiltin("Arial10White");
    ASSERT_GT(arial, 0);
    // The short name and the full name lead to the same font, so the second request returns the
    // first id.
    EXPECT_EQ(fonts().getBuiltin("@zov/font/Arial10White"), arial);
    // Names must match in case, and an unknown size gives the same -1.
    EXPECT_EQ(fonts().getBuiltin("arial10white"), -1);
    EXPECT_EQ(fonts().getBuiltin("Arial12White"), -1);
    Font& font = *fonts().get(arial);
    EXPECT_EQ(font.getName(), "@zov/font/Arial10White");
    EXPECT_EQ(font.getHeight(), 14);
    EXPECT_EQ(font.getSpaceWidth(), 4);
    EXPECT_EQ(font.getTextCursor(), '_');

    int courier = fonts().getBuiltin("CourierNew8Black");
    ASSERT_GT(courier, 0);
    Font& mono = *fonts().get(courier);
    // The narrowest and the widest letters measure alike, which is what the report below calls
    // Monospaced in the place where other fonts show their space width.
    EXPECT_EQ(mono.getWidth("i"), mono.getWidth("W"));
    mono.info(0);
    EXPECT_NE(logText().find("Cursor '_' - Monospaced - Letter spacing 1 - Kerning 0 - Position (0, 0)"),
              std::string::npos)
        << logText();

    // A closed built-in font is made again on the next request.
    EXPECT_EQ(fonts().close(arial), 0);
    int again = fonts().getBuiltin("Arial10White");
    EXPECT_GT(again, 0);
    // The closed id is not handed out again for the new font, so an old id does not come to mean
    // it.
    EXPECT_NE(again, arial);
}

// The part of a text between two pixels: drawn from its first byte at its pen position, every
// character stands where drawing the whole text puts it, and nothing outside is needed.
TEST_F(FontTest, ASpanOfATextHoldsWhatFallsBetweenTwoPixels) {
    Font& font = *fonts().get(loadStrip("sans12.png", "span"));
    // Kerning widens the gaps, so the pen positions compared below have to include it as well as
    // the glyph widths.
    ASSERT_TRUE(font.setKerning(2));
    // An ordinary text, one with bytes that have no glyph and a letter of two bytes, an empty one,
    // and one long enough to have much to skip on both sides of a window.
    const std::string texts[] = {
        "Hi there, mmm iii WWW",
        "\x01\x02" "ab\xC3\xA9" "cd \x7F ef",  // bytes without a glyph take no room
        "",
        std::string(3000, 'm') + "tail",
    };
    // The windows include single columns, one that starts left of the text and one far to the
    // right.
    const std::pair<int, int> windows[] = {{0, 1}, {0, 40}, {5, 30}, {17, 18}, {60, 200}, {-5, 3}, {100000, 100010}};
    for (const std::string& text : texts) {
        // The length is passed explicitly, so the text does not depend on where a terminator is
        // found.
        const Kestrova::string kitText(text.c_str(), text.size());
        const int length = int(text.size());
        for (const auto& [left, right] : windows) {
            SCOPED_TRACE(text.substr(0, 24) + " " + std::to_string(left) + ".." + std::to_string(right));
            // The values of -1 make the bounds checks fail if getSpan answers 0 without filling
            // them in.
            int first = -1, firstPen = -1, end = -1;
            ASSERT_EQ(font.getSpan(kitText, left, right, &first, &firstPen, &end), 0);
            // These bounds also protect what follows, since substr and the loops use first and end
            // as byte indexes. For the empty text they force both to 0.
            ASSERT_LE(0, first);
            ASSERT_LE(first, end);
            ASSERT_LE(end, length);
            // Nothing skipped at the front may reach past the left edge: each width up to first is
            // at most left. A negative left counts as 0, the place where the text begins.
            for (int k = 0; k <= first; ++k) EXPECT_LE(font.getWidth(kitText, k), std::max(left, 0)) << k;
            // Measures the rest of the text as if it were a text of its own. If "Hi there" were
            // cut before "there" at pen 20, 20 plus the width of "th" would have to equal the
            // width of "Hi th" in the whole text.
            const Kestrova::string part = kitText.substr(size_t(first));
            for (int k = first + 1; k <= length; ++k)
                EXPECT_EQ(firstPen + font.getWidth(part, k - first), font.getWidth(kitText, k)) << k;
            // When end is the length, the text ran out before the right edge and nothing was cut
            // off. Otherwise everything from end on must begin at or beyond that edge.
            if (end < length) {
                for (int k = end; k <= length; ++k) EXPECT_GE(font.getWidth(kitText, k), right) << k;
            }
        }
    }
}

TEST_F(FontTest, SpacingSettingsAndReport) {
    Font& font = *fonts().get(loadStrip("sans12.png", "spacing"));
    EXPECT_TRUE(font.setKerning(-5));
    // Letter spacing 1 and kerning -5 add up to -4, yet two letters measure exactly twice one. The
    // gap stops at zero and the glyphs do not overlap.
    EXPECT_EQ(font.getWidth("II"), 2 * font.getWidth("I"));
    // A space has no glyph in the strip, so it is refused as a cursor.
    EXPECT_FALSE(font.setTextCursor(' '));
    EXPECT_TRUE(font.setTextCursor('|'));
    EXPECT_TRUE(font.setMonospaced());
    EXPECT_TRUE(font.setSpaceWidth(font.getSpaceWidth()));
    // Comes after setMonospaced, and the report then shows Space 3 instead of Monospaced.
    EXPECT_TRUE(font.setSpaceWidth(3));
    // In the report an anchor's name is followed by its signed offset, as in CENTER-2 and
    // BOTTOM+4.
    font.setPosition(Position{-2.0f, Position::CENTER}, Position{4.0f, Position::BOTTOM});
    font.info(0);
    EXPECT_NE(logText().find("Cursor '|' - Space 3 - Letter spacing 1 - Kerning -5 - Position (CENTER-2, BOTTOM+4) - "
                             "Image id  0x10000000\n"),
              std::string::npos)
        << logText();
}

TEST_F(FontTest, ConsoleGroupSetsKerningAndSpaceWidth) {
    Console* console = Main::instance().guiMgr().getConsole(GUIMgr::KIND_CONSOLE);
    ASSERT_NE(console, nullptr);
    Font& font = *fonts().get(loadStrip("sans12.png", "sans"));
    // The command finds the font by its name and changes the same object that the reference above
    // points to.
    EXPECT_EQ(console->executeCmd("font kerning sans -3"), 0);
    EXPECT_EQ(font.getKerning(), -3);
    // Both settings have limits: 1025 is too much for kerning, and -1 and 4097 lie outside the
    // range for spacing.
    EXPECT_EQ(console->executeCmd("font kerning sans 1025"), EC_BAD_ARGUMENT);
    EXPECT_EQ(console->executeCmd("font spacing sans 9"), 0);
    EXPECT_EQ(font.getSpaceWidth(), 9);
    EXPECT_EQ(console->executeCmd("font spacing sans -1"), EC_BAD_ARGUMENT);
    EXPECT_EQ(console->executeCmd("font spacing sans 4097"), EC_BAD_ARGUMENT);
    // A font that does not exist and a word that is no setting get different codes.
    EXPECT_EQ(console->executeCmd("font spacing ghost 1"), EC_UNKNOWN_ID);
    EXPECT_EQ(console->executeCmd("font bold sans"), EC_BAD_ARGUMENT);
}

TEST_F(FontTest, OnAScreenTheScreensWidthCentresTheText) {
    Screen& screen = *Main::instance().configMgr().get(0);
    ASSERT_EQ(screen.setSize(301, 30), 0);
    ASSERT_EQ(screen.setDriver(CRD_SOFTWARE), 0);
    ASSERT_EQ(screen.show(), 0) << SDL_GetError();
    // Fills the screen with opaque black, so that a pixel with any colour left can only come from
    // the white text.
    ASSERT_TRUE(screen.clear(0, 0, 0, 255));
    Font& font = *fonts().get(fonts().getBuiltin("Arial10White"));
    font.setPosition(Position{0.0f, Position::CENTER}, Position{0.0f});
    // The last 0 is the target, the id of the screen set up above, and the text is centred in its
    // 301 columns.
    ASSERT_EQ(font.render("IIII", false, 0, 0), 0);

    // Read back from the renderer while the drawn frame is still current. The surface belongs to
    // the caller, which destroys it after the scan.
    SDL_Surface* pixels = SDL_RenderReadPixels(screen.getRenderer(), nullptr);
    ASSERT_NE(pixels, nullptr);
    int first = -1, last = -1;
    for (int x = 0; x < pixels->w; ++x)
        for (int y = 0; y < pixels->h; ++y)
            if (pixelAt(pixels, x, y) & 0x00FFFFFF) {
                // Columns are scanned from left to right, and one lit pixel settles a column. The
                // first lit column is kept, while last moves on to the rightmost.
                if (first < 0) first = x;
                last = x;
                break;
            }
    SDL_DestroySurface(pixels);
    int width = font.getWidth("IIII");
    // For a width of 21 the text would start at (301 - 21) / 2 = 140 and end at 160, with no gap
    // counted after the last letter.
    EXPECT_EQ(first, (301 - width) / 2);
    EXPECT_EQ(last, first + width - 1);
}
