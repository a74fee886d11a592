// A label: a text that sizes its widget to itself.
#include <Kestrova/Font.h>
#include <Kestrova/WidgetSimple.h>

#include <cstdio>

#include "core/main/kit_modules.h"
#include "gui/widget/kind_report.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// Gives null when there is no font manager, and callers then leave the widget's size alone.
const Font* drawingFontOf(Widget::PIMPL& p) {
    FontMgr* fonts = kitFontMgr();
    return fonts ? fonts->get(p.drawingFont()) : nullptr;
}

}  // namespace

WidgetLabel::WidgetLabel(int id, const string& name, Panel* panel) : Widget(id, name, panel) {
    PIMPL& p = WidgetAccess::part(*this);
    p.type = WT_LABEL;
    p.features |= WF_BGDISABLE;
    char caption[32];
    // The default caption carries the id in hexadecimal: id 26 becomes "Label_0x1a". The longest
    // one takes 16 characters and the terminator, well within the buffer.
    std::snprintf(caption, sizeof caption, "Label_0x%x", static_cast<unsigned>(id));
    p.text = caption;
    if (const Font* font = drawingFontOf(p)) {
        p.width = font->getWidth(p.text);
        p.height = font->getHeight();
    }
    p.measureText();
    p.resolveTextPosition();
}

bool WidgetLabel::getText(string& out) const {
    out = WidgetAccess::part(*this).text;
    return true;
}

int WidgetLabel::setText(const string& text, const Position& x, const Position& y) {
    PIMPL& p = WidgetAccess::part(*this);
    // The widget is resized only for a different text, so a call that merely moves the same text
    // keeps a size set by hand.
    if (text != p.text)
        if (const Font* font = drawingFontOf(p)) {
            const int sized = setSize(font->getWidth(text), font->getHeight());
            // A refused size returns before placeText, so the old text and its position stay in
            // force.
            if (sized < 0) return sized;
        }
    p.placeText(text, x, y);
    return 0;
}

bool WidgetLabel::info(int) { return reportKind(*this, "- Label id %#4x '%s':\n", [](Log&) {}); }

}  // namespace Kestrova
