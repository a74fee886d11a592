// Drawing a text field: the frame through the base, then the shown lines with the selection
// behind them and the blinking cursor, scrolled sideways so the cursor stays in view.
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "gui/textedit/text_align.h"
#include "gui/textedit/text_edit_pimpl.h"
#include "gui/widget/draw_scopes.h"
#include "gui/widget/draw_target.h"

namespace Kestrova {

namespace {

// The width of `text` when it is below `cap`, else a value of at least `cap`: a long line is
// walked no further than `cap`.
int widthBelow(const Font& font, const string& text, int cap) {
    int end = static_cast<int>(text.size());
    if (font.getSpan(text, 0, cap, nullptr, nullptr, &end) == 0 && end < static_cast<int>(text.size())) return cap;
    return std::max(font.getWidth(text), 0);
}

// Keeps the cursor at least a small margin inside the right edge while the line is wider
// than the field. A left-aligned line is measured only as far as the view needs.
void followCursorSideways(WidgetTextEdit::PIMPL& p, const Font& font) {
    const int areaWidth = p.textAreaWidth;
    const int line = std::clamp(p.cursorLine, 1, p.lineCount());
    string maskedCopy;
    const string& shown = p.shownLine(line, maskedCopy);
    const bool leftAligned = p.textAlign == WTA_LEFT;
    const int lineWidth = leftAligned ? widthBelow(font, shown, areaWidth + 1) : std::max(font.getWidth(shown), 0);
    if (lineWidth <= areaWidth) {
        p.scrollX = 0;
        return;
    }
    const int column = p.shownColumn(line, p.snappedColumn(line, p.cursorColumn));
    const int cursorX = column > 1 ? std::max(font.getWidth(shown, column - 1), 0) : 0;
    const int shift = alignmentOffset(p.textAlign, areaWidth, lineWidth);
    const int margin = std::min(8, areaWidth);
    const int relative = cursorX - p.scrollX + shift;
    if (relative > areaWidth - margin) p.scrollX += relative - (areaWidth - margin);
    if (relative < 0) p.scrollX = cursorX + shift;
    // The end of the line limits the scroll only when it is closer than the field's width.
    const int start = std::max(p.scrollX, shift);
    const int widest = leftAligned ? widthBelow(font, shown, start + areaWidth - margin + 1) : lineWidth;
    p.scrollX = std::min(start, shift + widest + margin - areaWidth);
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
    if (!p.focused)
        p.scrollX = 0;
    else if (p.textAreaWidth > 0)
        followCursorSideways(p, *font);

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
    string maskedCopy;
    for (int n = p.scrollLine + 1; n <= last; ++n, y += p.lineHeight) {
        const string& text = p.shownLine(n, maskedCopy);
        const int lineWidth = p.textAlign == WTA_LEFT ? 0 : std::max(font->getWidth(text), 0);
        const int x = area.x + alignmentOffset(p.textAlign, area.w, lineWidth) - p.scrollX;
        // Only the characters inside the field are measured and drawn, so that a line of
        // megabytes costs what a screenful of short lines costs.
        const int length = static_cast<int>(text.size());
        int first = 0, firstPen = 0, end = length;
        if (font->getSpan(text, area.x - x, area.x + area.w - x, &first, &firstPen, &end) != 0) {
            first = firstPen = 0;
            end = length;
        }
        const string part = text.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
        // Where the width of the line's first k bytes ends: exact inside the span; before it
        // left of the field and after it right of the field, where the clip takes it anyway.
        const auto edge = [&](int k) {
            if (k <= first) return first == 0 ? x : area.x - 1;
            const int inside = std::min(k, end) - first;
            return x + firstPen + std::max(font->getWidth(part, inside), 0);
        };
        if (selecting && gfx && n >= startLine && n <= endLine) {
            const int from = n == startLine ? p.shownColumn(n, startColumn) - 1 : 0;
            const int to = n == endLine ? p.shownColumn(n, endColumn) - 1 : length;
            const int left = edge(from);
            const int right = edge(to);
            if (right > left)
                gfx->rectFilled(static_cast<float>(left), static_cast<float>(y), static_cast<float>(right - 1),
                                static_cast<float>(y + p.lineHeight - 1), skin.selection[0], skin.selection[1],
                                skin.selection[2], selectionAlpha, target);
        }
        const int cursorIndex = std::clamp(p.shownColumn(n, p.displayColumn) - 1, 0, length);
        const bool cursorHere = showCursor && n == p.cursorLine && cursorIndex >= first && cursorIndex <= end;
        font->setPosition(Position{static_cast<float>(x + firstPen), Position::ABSOLUTE},
                          Position{static_cast<float>(y), Position::ABSOLUTE}, false);
        font->render(part, cursorHere, cursorIndex - first, target);
    }
    return 0;
}

}  // namespace Kestrova
