// The push button: the base machine, plus the action state turned into kit event code 3
// and left again within the same update.
#include <Kestrova/Font.h>
#include <Kestrova/Log.h>
#include <Kestrova/Routines.h>

#include <cstdio>

#include "core/main/kit_modules.h"
#include "core/main/update_loop.h"
#include "gui/widget/kind_report.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

WidgetButton::WidgetButton(int id, const string& name, Panel* panel) : Widget(id, name, panel) {
    PIMPL& p = WidgetAccess::part(*this);
    p.type = WT_BUTTON;
    char caption[32];
    // The longest caption, 9 fixed characters and 8 hex digits, fits the buffer; id 31 gives
    // Button_0x1f.
    std::snprintf(caption, sizeof caption, "Button_0x%x", static_cast<unsigned>(id));
    p.text = caption;
    FontMgr* fonts = kitFontMgr();
    const Font* font = fonts ? fonts->get(fonts->getBuiltin("Arial10Black")) : nullptr;
    // Sized to the caption plus margins: a text 40 wide gives 46 with the default margins of 3.
    // Without the font the button keeps the default 15 by 15.
    if (font) {
        p.width = font->getWidth(p.text) + p.marginLeft + p.marginRight;
        p.height = font->getHeight() + p.marginTop + p.marginBottom;
    }
    // The text is measured first, since its place inside the button depends on its size.
    p.measureText();
    p.resolveTextPosition();
}

Widget* WidgetAccess::createButton(int id, const string& name, Panel* panel) {
    Widget* widget = new (std::nothrow) WidgetButton(id, name, panel);
    if (!widget) fatalError("Out of memory for Widget allocation.");
    return widget;
}

bool WidgetButton::setText(const string& text, const Position& x, const Position& y) {
    WidgetAccess::part(*this).placeText(text, x, y);
    return true;
}

bool WidgetButton::getText(string& out) const {
    out = WidgetAccess::part(*this).text;
    return true;
}

uint32_t WidgetButton::getKey() const { return WidgetAccess::part(*this).key; }

bool WidgetButton::setKey(uint32_t keycode) {
    WidgetAccess::part(*this).key = keycode;
    return true;
}

int WidgetButton::update(SDL_Event* event, int mouseFree) {
    const int result = Widget::update(event, mouseFree);
    // Both results return before the action state is looked at, so this call reports no action for
    // them.
    if (result == -1 || (result & 0x10)) return result;
    PIMPL& p = WidgetAccess::part(*this);
    if (p.state == WS_ACTION) {
        // The callback runs while the state is still WS_ACTION, and p is used after it, so the
        // widget must outlive the callback. Leaving the state here keeps the next update from
        // reporting the same action again.
        p.pushKitEvent(kKitEventAction);
        p.leaveAction();
    }
    return result;
}

// The nesting argument is ignored, and the empty lambda adds no lines of its own.
bool WidgetButton::info(int) {
    return reportKind(*this, "- Button id %#4x '%s':\n", [](Log&) {});
}

}  // namespace Kestrova
