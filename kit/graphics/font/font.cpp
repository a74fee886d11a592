/*
 * Implements the public face of a font over its private part. Measuring and spacing go to the
 * font's metrics, while assigning an image and saving go through the font manager, because those
 * involve other resources. The text position lives here as a current and a previous value with a
 * flag for interpolating between them. Measuring calls first require an image and return NO_IMAGE
 * without one.
 */
#include <Kestrova/Routines.h>

#include "core/main/kit_modules.h"
#include "graphics/font/font_pimpl.h"
#include "graphics/resource/resource_errors.h"
#include "graphics/resource/resource_report.h"

#include <algorithm>
#include <cstdio>

namespace Kestrova {

namespace {

Font::PIMPL& part(const Font& font) { return partOf<Font::PIMPL>(font); }

// Null when there is no font manager; callers then return UNKNOWN instead of going on.
FontMgr::PIMPL* manager() {
    FontMgr* fonts = kitFontMgr();
    return fonts ? &partOf<FontMgr::PIMPL>(*fonts) : nullptr;
}

// A horizontal position cannot hang from the top or bottom, nor a vertical one from the
// left or right: such anchors count as absolute.
Position onAxis(const Position& position, uint32_t foreignA, uint32_t foreignB) {
    // Only the anchor is dropped, not the number: an x of TOP with value 12 becomes the absolute
    // position 12.
    if (position.anchor == foreignA || position.anchor == foreignB) return Position{position.value, Position::ABSOLUTE};
    return position;
}

string positionText(const Position& position, bool horizontal) {
    // Large enough for the longest result: the largest float has 39 digits, which with UNKNOWN, a
    // sign and the terminator makes 48.
    char text[48];
    if (position.anchor == Position::ABSOLUTE) {
        std::snprintf(text, sizeof text, "%.0f", double(position.value));
        return text;
    }
    const char* word = "UNKNOWN";
    if (position.anchor == Position::CENTER) word = "CENTER";
    if (horizontal && position.anchor == Position::LEFT) word = "LEFT";
    if (horizontal && position.anchor == Position::RIGHT) word = "RIGHT";
    if (!horizontal && position.anchor == Position::TOP) word = "TOP";
    if (!horizontal && position.anchor == Position::BOTTOM) word = "BOTTOM";
    // The sign is always printed, so an offset of 10 from the centre reads CENTER+10 and one of -4
    // from the left reads LEFT-4.
    std::snprintf(text, sizeof text, "%s%+.0f", word, double(position.value));
    return text;
}

}  // namespace

Font::Font(int id, const string& name) {
    pImpl = new (std::nothrow) PIMPL(id, name);
    if (!pImpl) fatalError("Out of memory for Font allocation.");
}

Font::~Font() = default;

int Font::assignImage(int imageId, int take) {
    FontMgr::PIMPL* fonts = manager();
    return fonts ? fonts->assignImage(*this, imageId, take) : ResourceError::UNKNOWN;
}

int Font::getImage() const { return part(*this).imageId; }

int Font::save(int archiveId, const string& name) {
    FontMgr::PIMPL* fonts = manager();
    return fonts ? fonts->save(*this, archiveId, name) : ResourceError::UNKNOWN;
}

int Font::save(const string& path, const string& name) {
    FontMgr::PIMPL* fonts = manager();
    return fonts ? fonts->save(*this, path, name) : ResourceError::UNKNOWN;
}

int Font::getWidth(const string& text, int count) const {
    const PIMPL& font = part(*this);
    if (!font.hasImage()) return ResourceError::NO_IMAGE;
    return font.metrics.textWidth(text, count);
}

int Font::getCursorPositionByPixel(const string& text, int x) const {
    const PIMPL& font = part(*this);
    if (!font.hasImage()) return ResourceError::NO_IMAGE;
    // Pixels count from the start of the text, so a negative x has no character to name.
    if (x < 0) return ResourceError::BAD_ARGUMENT;
    return font.metrics.characterAt(text, x);
}

// Each output pointer may be null when the caller doesn't need that value. On NO_IMAGE none of
// them is written.
int Font::getSpan(const string& text, int left, int right, int* first, int* firstPen, int* end) const {
    const PIMPL& font = part(*this);
    if (!font.hasImage()) return ResourceError::NO_IMAGE;
    size_t from = 0, to = 0;
    int64_t pen = 0;
    font.metrics.span(text, left, right, from, pen, to);
    // The metrics work in wider types, so values are capped at INT32_MAX; a plain cast could turn
    // a huge one negative.
    if (first) *first = int(std::min<size_t>(from, INT32_MAX));
    if (firstPen) *firstPen = int(std::min<int64_t>(pen, INT32_MAX));
    if (end) *end = int(std::min<size_t>(to, INT32_MAX));
    return 0;
}

int Font::getHeight() const { return part(*this).metrics.glyphs.height; }

int Font::getVerticalAlignmentOffset() const { return part(*this).metrics.glyphs.verticalOffset; }

int Font::getKerning() const { return part(*this).metrics.kerning; }

bool Font::setKerning(int kerning) {
    part(*this).metrics.kerning = kerning;
    return true;
}

int Font::getSpaceWidth() const { return part(*this).metrics.effectiveSpaceWidth(); }

bool Font::setSpaceWidth(int width) { return part(*this).metrics.setSpaceWidth(width); }

// Where char is signed, a glyph above 127 comes back negative; cast it to unsigned char before
// comparing it with what was set.
char Font::getTextCursor() const { return char(part(*this).metrics.textCursor); }

bool Font::setTextCursor(unsigned char glyph) {
    // A refused glyph leaves the current text cursor in place.
    if (!FontMetrics::isTextCursorChar(glyph)) return false;
    part(*this).metrics.textCursor = glyph;
    return true;
}

bool Font::setMonospaced() { return part(*this).metrics.setMonospaced(); }

const Position& Font::getPositionX() const { return part(*this).posX; }

const Position& Font::getPositionY() const { return part(*this).posY; }

bool Font::setPosition(const Position& x, const Position& y, bool keepPrevious) {
    PIMPL& font = part(*this);
    Position newX = onAxis(x, Position::TOP, Position::BOTTOM);
    Position newY = onAxis(y, Position::LEFT, Position::RIGHT);
    // The previous position has to be taken before posX and posY are overwritten. Moving from x 10
    // to 20 with keepPrevious leaves prevPosX at 10 and turns interpolation on; without it
    // prevPosX is 20 as well, so the text jumps.
    font.prevPosX = keepPrevious ? font.posX : newX;
    font.prevPosY = keepPrevious ? font.posY : newY;
    font.posX = newX;
    font.posY = newY;
    font.interpolate = keepPrevious;
    return true;
}

bool Font::info(int) {
    const PIMPL& font = part(*this);
    ResourceObjectReport report("- Font id %#6x '%s':\n", font);
    // A report that couldn't be opened is not treated as a failure: the result is true either way.
    if (!report) return true;
    const FontMetrics& metrics = font.metrics;
    string x = positionText(font.posX, true), y = positionText(font.posY, false);
    // Monospaced fonts leave the space width out of the line; the letter spacing is a constant 1
    // in both forms.
    if (metrics.monospaced)
        report->msg(LL_INFO, "Cursor '%c' - Monospaced - Letter spacing %d - Kerning %d - Position (%s, %s) - %s\n",
                    metrics.textCursor, 1, metrics.kerning, x.c_str(), y.c_str(), imageText(font).c_str());
    else
        report->msg(LL_INFO, "Cursor '%c' - Space %d - Letter spacing %d - Kerning %d - Position (%s, %s) - %s\n",
                    metrics.textCursor, metrics.effectiveSpaceWidth(), 1, metrics.kerning, x.c_str(), y.c_str(),
                    imageText(font).c_str());
    return true;
}

}  // namespace Kestrova
