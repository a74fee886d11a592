// Drawing a list: the frame through the base, then the shown rows, the selected ones filled
// with the selection colour and written with the action state's font.
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "gui/list/list_pimpl.h"
#include "gui/textedit/text_align.h"
#include "gui/widget/draw_scopes.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/text_at.h"

namespace Kestrova {

// Draws nothing of its own when the base returns -1. The negative results after that mean that the
// frame went through but a font or the screen for the rows was missing.
int WidgetList::render(int target, int alphaLimit) {
    if (Widget::render(target, alphaLimit) == -1) return -1;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    PIMPL& p = *listPart;
    FontMgr* fonts = kitFontMgr();
    Font* font = fonts ? fonts->get(base.drawingFont()) : nullptr;
    if (!font) return -1791;
    Screen* screen = screenOfTarget(target);
    if (!screen) return -1790;
    const int actionFontId = base.skin(WS_ACTION).font;
    // fonts can't be null here, since font was found through it. An action skin without a font of
    // its own falls back to the built-in one.
    Font* selectedFont = fonts->get(actionFontId > 0 ? actionFontId : fonts->getBuiltin("Arial10Black"));
    if (!selectedFont) return -1789;

    const int alpha = opacityWithin(base.currentAlpha, alphaLimit);
    ImageMgr* images = kitImageMgr();
    // Both objects live until the function returns, so they span the drawing of all rows below,
    // whichever of the two fonts a row uses.
    AlphaForDraw fontAlpha(images ? images->get(font->getImage()) : nullptr, alpha);
    AlphaForDraw selectedAlpha(images ? images->get(selectedFont->getImage()) : nullptr, alpha);

    const SDL_Rect area = base.innerRect();
    if (area.w < 1 || area.h < 1) return 0;
    ClipForDraw clip(*screen, area);
    const ResolvedSkin action = base.skin(WS_ACTION);
    // The fill uses the lower of the skin's selection alpha and the widget's opacity: 200 and 128
    // give 128.
    const uint8_t selectionAlpha = static_cast<uint8_t>(std::min<int>(action.selection[3], alpha));
    GFX* gfx = kitGFX();

    // scrollItem counts the items above the view. With 10 items, a scroll of 6 and 4 visible rows
    // the loop draws items 7 to 10; with no visible rows its body does not run.
    const int last = std::min(p.count(), p.scrollItem + p.visibleItems);
    int y = area.y;
    for (int index = p.scrollItem + 1; index <= last; ++index, y += p.itemHeight) {
        const string& text = p.items[static_cast<size_t>(index - 1)];
        const bool selected = p.isSelected(index);
        // Without a GFX the fill is skipped, but the row's text is still drawn.
        if (selected && gfx)
            gfx->rectFilled(static_cast<float>(area.x), static_cast<float>(y), static_cast<float>(area.x + area.w - 1),
                            static_cast<float>(y + p.itemHeight - 1), action.selection[0], action.selection[1],
                            action.selection[2], selectionAlpha, target);
        Font* rowFont = selected ? selectedFont : font;
        // The width is taken from the font this row uses, as the selected font may be wider or
        // narrower; a negative width counts as 0.
        const int x = area.x + alignmentOffset(p.textAlign, area.w, std::max(rowFont->getWidth(text), 0));
        renderTextAt(*rowFont, text, x, y, false, 0, target);
    }
    return 0;
}

}  // namespace Kestrova
