#include "graphics/font/font_strip.h"

#include "core/tool/whole_file_write.h"

#include "graphics/resource/argb_copy.h"

namespace Kestrova::FontStrip {

namespace {

constexpr int kExpectedChanges = 2 * GlyphTables::GLYPH_COUNT + 1;
constexpr int kGapCount = GlyphTables::GLYPH_COUNT + 1;
constexpr int kGlyphH = 'H' - GlyphTables::FIRST_CHAR;

struct Gap {
    int first = 0;
    int end = 0;  // the column after its last
};

// Leaves the marked copy behind for whoever made the strip, and answers the code.
int fail(const ArgbCopy& copy, int code) {
    writeFileWhole(ERROR_FILE, [&copy](SDL_IOStream* stream) { return SDL_SaveBMP_IO(copy.surface(), stream, false); });
    return code;
}

bool isEmptyColumn(const ArgbCopy& copy, int x) {
    for (int y = 0; y < copy.height(); ++y)
        if (!copy.isClear(x, y)) return false;
    return true;
}

// Marks every empty column in the top row; the number of changes between empty and glyph
// columns, the state before the first column counting as a glyph column.
int markSeparators(const ArgbCopy& copy, Uint32 separator) {
    int changes = 0;
    bool previousEmpty = false;
    for (int x = 0; x < copy.width(); ++x) {
        bool empty = isEmptyColumn(copy, x);
        if (empty) copy.at(x, 0) = separator;
        if (empty != previousEmpty) ++changes;
        previousEmpty = empty;
    }
    return changes;
}

// Runs of separator pixels in the top row: 0, or -504 when a 96th begins, -503 when fewer
// than 95 were found.
int findGaps(const ArgbCopy& copy, Uint32 separator, Gap (&gaps)[kGapCount]) {
    int found = 0;
    for (int x = 0; x < copy.width();) {
        if (copy.at(x, 0) != separator) {
            ++x;
            continue;
        }
        if (found == kGapCount) return kErrTooManyGaps;
        Gap& gap = gaps[found++];
        gap.first = x;
        while (x < copy.width() && copy.at(x, 0) == separator) ++x;
        gap.end = x;
    }
    return found < kGapCount ? kErrTooFewGaps : 0;
}

int verticalOffsetOfH(const ArgbCopy& copy, const GlyphTables& glyphs) {
    int top = -1, bottom = -1;
    int left = glyphs.glyphX[kGlyphH];
    int right = left + glyphs.glyphWidth[kGlyphH];
    for (int y = 0; y < copy.height(); ++y)
        for (int x = left; x < right; ++x)
            if (!copy.isClear(x, y)) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    if (top < 0) return 0;
    return (glyphs.height - 1 - bottom + top) / 2 - top;
}

}  // namespace

int measure(SDL_Surface* strip, GlyphTables& glyphs) {
    if (!strip) return kErrNoSurface;
    ArgbCopy copy(strip);
    if (!copy) return kErrConversion;
    const Uint32 separator = 0xFFFF00FFu;  // opaque magenta in ARGB

    int changes = markSeparators(copy, separator);
    if (changes != kExpectedChanges) return fail(copy, changes == 0 ? kErrNoColumnChanges : -changes);

    Gap gaps[kGapCount];
    int gapResult = findGaps(copy, separator, gaps);
    if (gapResult != 0) return fail(copy, gapResult);

    // Gaps are maximal runs, so every gap and every glyph between two gaps is at least one
    // column wide: no empty gap or glyph of width 0 can come out of them.
    GlyphTables measured;
    measured.height = copy.height();
    for (int i = 0; i < GlyphTables::GLYPH_COUNT; ++i) {
        measured.glyphX[i] = gaps[i].end;
        measured.glyphWidth[i] = measured.advance[i] = gaps[i + 1].first - gaps[i].end;
    }
    measured.verticalOffset = verticalOffsetOfH(copy, measured);
    glyphs = measured;
    return 0;
}

}  // namespace Kestrova::FontStrip
