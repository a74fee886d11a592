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

// Keeps the cursor at least a small margin inside the right edge while the line is wider
// than the field.
void followCursorSideways(WidgetTextEdit::PIMPL& p, const Font& font) {
    const int areaWidth = p.textAreaWidth;
    const int line = std::clamp(p.cursorLine, 1, p.lineCount());
    const string shown = p.shownLine(line);
    const int lineWidth = std::max(font.getWidth(shown), 0);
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
    p.scrollX = std::min(std::max(p.scrollX, shift), shift + lineWidth + margin - areaWidth);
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
    for (int n = p.scrollLine + 1; n <= last; ++n, y += p.lineHeight) {
        const string text = p.shownLine(n);
        const int x = area.x + alignmentOffset(p.textAlign, area.w, std::max(font->getWidth(text), 0)) - p.scrollX;
        if (selecting && gfx && n >= startLine && n <= endLine) {
            const int from = n == startLine ? p.shownColumn(n, startColumn) - 1 : 0;
            const int to = n == endLine ? p.shownColumn(n, endColumn) - 1 : static_cast<int>(text.size());
            const int left = x + (from > 0 ? font->getWidth(text, from) : 0);
            const int right = x + (to > 0 ? font->getWidth(text, to) : 0);
            if (right > left)
                gfx->rectFilled(static_cast<float>(left), static_cast<float>(y), static_cast<float>(right - 1),
                                static_cast<float>(y + p.lineHeight - 1), skin.selection[0], skin.selection[1],
                                skin.selection[2], selectionAlpha, target);
        }
        font->setPosition(Position{static_cast<float>(x), Position::ABSOLUTE},
                          Position{static_cast<float>(y), Position::ABSOLUTE}, false);
        font->render(text, showCursor && n == p.cursorLine, p.shownColumn(n, p.displayColumn) - 1, target);
    }
    return 0;
}

}  // namespace Kestrova
