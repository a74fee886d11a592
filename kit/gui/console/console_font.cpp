/*
 * Sets a built-in font on a frame. Without a font manager the id is -1, and only ids above 0 are
 * applied, so the frame then keeps the font it had.
 */
#include "gui/console/console_font.h"

#include <Kestrova/Font.h>
#include <Kestrova/Widget.h>

#include "core/main/kit_modules.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

void giveConsoleFont(Widget& frame) {
    if (frame.getSkinOverrideMask(WS_NORMAL) & SO_FONT) return;
    FontMgr* fonts = kitFontMgr();
    const int font = fonts ? fonts->getBuiltin("CourierNew10White") : -1;
    if (font > 0) frame.setFont(font, -1);
}

}  // namespace Kestrova
