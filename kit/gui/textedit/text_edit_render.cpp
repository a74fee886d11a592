// Drawing a text field: the frame through the base, then the shown lines with the selection
// behind them and the blinking cursor, scrolled sideways so the cursor stays in view.
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "graphics/font/text_measure.h"
#include "gui/textedit/text_align.h"
#include "gui/textedit/text_edit_pimpl.h"
#include "gui/widget/draw_scopes.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/text_at.h"

namespace Kestrova {

namespace {

int clampedToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The width of a line when it is below `cap`, else a value of at least `cap`: a long line is
// measured only around `cap`.
int64_t widthBelow(WidgetTextEdit::PIMPL& p, const TextMeasure& measure, int line, int64_t cap) {
    const string& text = p.line(line);
    size_t first = 0, end = 0;
    int64_t firstPen = 0;
    // Any character that starts at or beyond `cap` reaches beyond the pixel before it.
    p.rulers.span(measure, static_cast<size_t>(line - 1), text, cap - 1, cap, first, firstPen, end);
    if (end < text.size()) return cap;
    return p.rulers.width(measure, static_cast<size_t>(line - 1), text, text.size());
}

// Keeps the cursor at least a small margin inside the right edge while the line is wider
// than the field. A left-aligned line is measured only as far as the view needs.
void followCursorSideways(WidgetTextEdit::PIMPL& p, const TextMeasure& measure) {
    const int areaWidth = p.textAreaWidth;
    const int line = std::clamp(p.cursorLine, 1, p.lineCount());
    const string& text = p.line(line);
    const size_t index = static_cast<size_t>(line - 1);
    const bool leftAligned = p.textAlign == WTA_LEFT;
    const int64_t lineWidth =
        leftAligned ? widthBelow(p, measure, line, areaWidth + 1) : p.rulers.width(measure, index, text, text.size());
    if (lineWidth <= areaWidth) {
        p.scrollX = 0;
        return;
    }
    const size_t column = static_cast<size_t>(p.snappedColumn(line, p.cursorColumn));
    const int64_t cursorX = p.rulers.width(measure, index, text, column - 1);
    const int64_t shift = alignmentOffset(p.textAlign, areaWidth, lineWidth);
    const int64_t margin = std::min(8, areaWidth);
    int64_t scrollX = p.scrollX;
    const int64_t relative = cursorX - scrollX + shift;
    if (relative > areaWidth - margin) scrollX += relative - (areaWidth - margin);
    if (relative < 0) scrollX = cursorX + shift;
    // The end of the line limits the scroll only when it is closer than the field's width.
    const int64_t start = std::max(scrollX, shift);
    const int64_t widest = leftAligned ? widthBelow(p, measure, line, start + areaWidth - margin + 1) : lineWidth;
    p.scrollX = clampedToInt(std::min(start, shift + widest + margin - areaWidth));
}

}  // namespace

int WidgetTextEdit::render(int target, int alphaLimit) {
    if (Widget::render(target, alphaLimit) == -1) return -1;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    PIMPL& p = *editPart;
    Font* font = PIMPL::currentFont(base);
    if (!font) return -1791;
    Screen* screen = screenOfTarget(target);
    if (!screen) return -1790;

    const int alpha = opacityWithin(base.currentAlpha, alphaLimit);
    ImageMgr* images = kitImageMgr();
    AlphaForDraw fontAlpha(images ? images->get(font->getImage()) : nullptr, alpha);

    p.ensureLine();
    const TextMeasure measure = p.measureWith(*font);
    if (!p.focused)
        p.scrollX = 0;
    else if (p.textAreaWidth > 0)
        followCursorSideways(p, measure);

    const SDL_Rect area = base.innerRect();
    if (area.w < 1 || area.h < 1) return 0;
    int y = area.y;
    if (!p.multiline) {
        y += font->getVerticalAlignmentOffset();
        if (p.lineHeight < area.h) y += (area.h - p.lineHeight) / 2;
    }
    ClipForDraw clip(*screen, area);

    const bool selecting = !p.selectionEmpty();
    int startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
    if (selecting) p.orderedSelection(startLine, startColumn, endLine, endColumn);
    const ResolvedSkin& skin = base.skin(-1);
    const uint8_t selectionAlpha = static_cast<uint8_t>(std::min<int>(skin.selection[3], alpha));
    GFX* gfx = kitGFX();
    const bool showCursor = p.focused && p.blinkOn;

    const int last = std::min(p.lineCount(), p.scrollLine + p.visibleLines);
    for (int n = p.scrollLine + 1; n <= last; ++n, y += p.lineHeight) {
        const string& text = p.line(n);
        const size_t index = static_cast<size_t>(n - 1);
        const int64_t lineWidth = p.textAlign == WTA_LEFT ? 0 : p.rulers.width(measure, index, text, text.size());
        const int64_t x = area.x + alignmentOffset(p.textAlign, area.w, lineWidth) - p.scrollX;
        // Only the characters inside the field are measured and drawn, from the nearest known
        // place of the line, so that a line of megabytes costs what a screenful of short lines
        // costs wherever the view stands in it.
        const size_t length = text.size();
        size_t first = 0, end = length;
        int64_t firstPen = 0;
        p.rulers.span(measure, index, text, area.x - x, area.x + area.w - x, first, firstPen, end);
        const string part = p.shownPart(n, first, end);
        // Where the width of the line's first k bytes ends: exact inside the span; before it
        // left of the field and after it right of the field, where the clip takes it anyway.
        const auto edge = [&](size_t k) {
            if (k <= first) return first == 0 ? std::max<int64_t>(x, area.x - 1) : area.x - 1;
            const size_t inside = p.shownLength(n, first, std::min(k, end));
            return x + firstPen + std::max(font->getWidth(part, static_cast<int>(inside)), 0);
        };
        if (selecting && gfx && n >= startLine && n <= endLine) {
            const size_t from = n == startLine ? static_cast<size_t>(startColumn - 1) : 0;
            const size_t to = n == endLine ? static_cast<size_t>(endColumn - 1) : length;
            const int64_t left = edge(from);
            const int64_t right = std::min<int64_t>(edge(to), area.x + area.w + 1);
            if (right > left)
                gfx->rectFilled(static_cast<float>(left), static_cast<float>(y), static_cast<float>(right - 1),
                                static_cast<float>(y + p.lineHeight - 1), skin.selection[0], skin.selection[1],
                                skin.selection[2], selectionAlpha, target);
        }
        const size_t cursorIndex = static_cast<size_t>(std::clamp<int64_t>(p.displayColumn - 1, 0, int64_t(length)));
        const bool cursorHere = showCursor && n == p.cursorLine && cursorIndex >= first && cursorIndex <= end;
        const int shownCursor = cursorHere ? static_cast<int>(p.shownLength(n, first, cursorIndex)) : 0;
        renderTextAt(*font, part, x + firstPen, y, cursorHere, shownCursor, target);
    }
    return 0;
}

}  // namespace Kestrova
