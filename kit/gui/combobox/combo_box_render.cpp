// Drawing a combo box: the closed box with the selected item's lines and the arrow, and the
// open list with the selected and hovered rows highlighted.
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "gui/combobox/combo_box_pimpl.h"
#include "gui/textedit/text_align.h"
#include "gui/widget/draw_scopes.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/text_at.h"

namespace Kestrova {

namespace {

// Lines inside a rectangle: one line centred in its height, several from the middle of the
// spare height (or the top), cut before the first line that would pass the bottom.
void drawLines(Font& font, const vector<string>& lines, const SDL_Rect& rect, int lineHeight,
               eWidgetTextAlign align, int target) {
    const int count = static_cast<int>(lines.size());
    int y = rect.y;
    if (count == 1) {
        // A line of 18 in a height of 30 starts 6 pixels down; one that is too tall starts at the
        // top. The font's vertical offset is added for a lone line only.
        if (lineHeight < rect.h) y += (rect.h - lineHeight) / 2;
        y += font.getVerticalAlignmentOffset();
    } else if (rect.h - count * lineHeight > 0) {
        // Three lines of 18 in a height of 64 leave 10 spare, 5 of them above. A wrapped list row
        // is exactly as high as its lines, so there the text starts at the top.
        y += (rect.h - count * lineHeight) / 2;
    }
    const int bottom = y + rect.h;
    for (const string& line : lines) {
        if (y + lineHeight > bottom) break;
        const int x = rect.x + alignmentOffset(align, rect.w, std::max(font.getWidth(line), 0));
        renderTextAt(font, line, x, y, false, 0, target);
        y += lineHeight;
    }
}

// The font of a state's skin, else the current one.
Font* stateFont(Widget::PIMPL& base, eWidgetState state, Font* current) {
    FontMgr* fonts = kitFontMgr();
    // An id of 0 or less means the skin names no font. As render passes a current font that is not
    // null, the result is not null either.
    const int id = base.skin(state).font;
    Font* font = id > 0 && fonts ? fonts->get(id) : nullptr;
    return font ? font : current;
}

// The hovered row is lighter than the selected one, but never too faint to see.
int hoveredAlpha(int selectedAlpha) {
    // 200 gives 120, while 50 would give 30, below the limit of 32, and so stays at 50.
    const int lighter = selectedAlpha * 3 / 5;
    return lighter < 32 ? selectedAlpha : lighter;
}

}  // namespace

// Draws the box first, then its text and arrow, and the open list last so that it covers them. It
// relies on the line height set by measure. The result is -1 when the base widget's drawing gives
// -1, -1791 without a font, -1790 without a screen, and 0 otherwise, also when the list is closed.
int WidgetComboBox::render(int target, int alphaLimit) {
    if (Widget::render(target, alphaLimit) == -1) return -1;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    PIMPL& p = *comboPart;
    FontMgr* fonts = kitFontMgr();
    Font* font = fonts ? fonts->get(base.drawingFont()) : nullptr;
    if (!font) return -1791;
    Font* selectedFont = stateFont(base, WS_ACTION, font);
    Font* hoveredFont = stateFont(base, WS_HOVERED, font);
    Screen* screen = screenOfTarget(target);
    if (!screen) return -1790;

    const int alpha = opacityWithin(base.currentAlpha, alphaLimit);
    ImageMgr* images = kitImageMgr();
    // These three are locals of the whole method because the rows at its end may be drawn with any
    // of the three fonts.
    AlphaForDraw fontAlpha(images ? images->get(font->getImage()) : nullptr, alpha);
    AlphaForDraw selectedAlpha(images ? images->get(selectedFont->getImage()) : nullptr, alpha);
    AlphaForDraw hoveredAlphaMod(images ? images->get(hoveredFont->getImage()) : nullptr, alpha);

    // The right-hand 16 pixels are left to the arrow, matching the width shownLines wraps to: a
    // box 200 wide with side margins of 5 keeps 174 for text.
    const SDL_Rect textArea{base.absoluteX + base.marginLeft, base.absoluteY + base.marginTop,
                            base.width - 16 - base.marginLeft - base.marginRight,
                            base.height - base.marginTop - base.marginBottom};
    if (textArea.w > 0 && textArea.h > 0 && base.value >= 1 && base.value <= p.count()) {
        // The clip is confined to this block, as the arrow drawn next lies to the right of the
        // text area.
        ClipForDraw clip(*screen, textArea);
        drawLines(*font, p.shownLines(base), textArea, p.lineHeight, p.textAlign, target);
    }

    const ResolvedSkin skin = base.skin(-1);
    // A border alpha of 0 in the skin counts as not set and is replaced by the widget's own alpha.
    const uint8_t borderAlpha = static_cast<uint8_t>(skin.border[3] != 0 ? skin.border[3] : alpha);
    GFX* gfx = kitGFX();
    if (gfx) {
        const float cx = static_cast<float>(base.absoluteX + base.width - base.marginRight - 7);
        const float cy = static_cast<float>(base.absoluteY + base.height / 2);
        // Mirrors the triangle about cy: at cy 100 the closed box has its base at 98 and tip at
        // 103, pointing down, and the open one has them at 102 and 97, pointing up.
        const float flip = p.dropDownOpen ? -1.0f : 1.0f;
        const float xs[3] = {cx - 5.0f, cx + 5.0f, cx};
        const float ys[3] = {cy - 2.0f * flip, cy - 2.0f * flip, cy + 3.0f * flip};
        gfx->polygonFilled(xs, ys, 3, skin.border[0], skin.border[1], skin.border[2], borderAlpha, target);
    }

    if (!p.dropDownOpen || p.items.empty() || p.lineHeight <= 0 || !gfx) return 0;
    const SDL_Rect list = p.dropDownRect(base);
    const float corner = static_cast<float>(skin.borderCorner);
    gfx->rectFilledRound(static_cast<float>(list.x), static_cast<float>(list.y), static_cast<float>(list.x + list.w),
                         static_cast<float>(list.y + list.h), corner, skin.background[0], skin.background[1],
                         skin.background[2], static_cast<uint8_t>(alpha), target);
    gfx->rectRound(static_cast<float>(list.x), static_cast<float>(list.y), static_cast<float>(list.x + list.w),
                   static_cast<float>(list.y + list.h), corner, skin.border[0], skin.border[1], skin.border[2],
                   borderAlpha, target);
    const SDL_Rect inside{list.x + base.marginLeft, list.y + base.marginTop,
                          list.w - base.marginLeft - base.marginRight, list.h - base.marginTop - base.marginBottom};
    if (inside.w < 1 || inside.h < 1) return 0;
    // dropDownRect may have shortened the list to fit the screen while the loop still draws its
    // rows in full, so the clip cuts what passes the end.
    ClipForDraw clip(*screen, inside);
    const ResolvedSkin action = base.skin(WS_ACTION);
    // The highlight is never more opaque than the widget: a selection alpha of 180 with a widget
    // alpha of 128 gives 128.
    const int rowAlpha = std::min<int>(action.selection[3], alpha);
    const vector<WrappedItem>& rows = p.wraps(base);
    const int last = std::min(p.count(), p.scrollItem + std::max(p.visibleItems, 1));
    int y = inside.y;
    // These must be the same rows, in the same order, that itemAt walks, or a click would pick
    // another item than the one drawn there.
    for (int index = p.scrollItem + 1; index <= last; ++index) {
        const WrappedItem& row = index <= static_cast<int>(rows.size()) ? rows[static_cast<size_t>(index - 1)]
                                                                         : p.fallbackWrap;
        const SDL_Rect rowRect{inside.x, y, inside.w, row.height};
        Font* rowFont = font;
        // -1 marks a plain row without a fill; 0 is a real alpha and still goes through the fill.
        int fillAlpha = -1;
        // Tested before the hover, so the selected row keeps its full highlight with the mouse
        // over it.
        if (index == base.value) {
            fillAlpha = rowAlpha;
            rowFont = selectedFont;
        } else if (index == p.hoveredItem) {
            fillAlpha = hoveredAlpha(rowAlpha);
            rowFont = hoveredFont;
        }
        // The fill takes two corners, not a size: a row at y 40 with height 18 ends at 57.
        if (fillAlpha >= 0)
            gfx->rectFilled(static_cast<float>(rowRect.x), static_cast<float>(rowRect.y),
                            static_cast<float>(rowRect.x + rowRect.w - 1), static_cast<float>(rowRect.y + rowRect.h - 1),
                            action.selection[0], action.selection[1], action.selection[2],
                            static_cast<uint8_t>(fillAlpha), target);
        drawLines(*rowFont, row.lines, rowRect, p.lineHeight, p.textAlign, target);
        // Steps by the row's own height, since a wrapped item takes several lines.
        y += row.height;
    }
    return 0;
}

}  // namespace Kestrova
