// A check box: a click or its key toggles it, or, in a radio group, makes it the group's
// checked box; the mark is drawn with the action state's skin.
#include <Kestrova/GFX.h>
#include <Kestrova/WidgetSimple.h>

#include "core/main/kit_modules.h"
#include "core/main/update_loop.h"
#include "gui/simple/radio_group.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/kind_report.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

// Holds what a check box adds to the base widget; the checked state itself lives in the base
// part's value, as 0 or 1.
class WidgetCheckBox::KindPart : public CMemAllocator {
public:
    // 0 means the box stands alone and toggles freely; setGroup turns negative numbers into 0, so
    // no negative group is ever stored.
    int32_t group = 0;
};

WidgetCheckBox::WidgetCheckBox(int id, const string& name, Panel* panel)
    : Widget(id, name, panel), kindPart(new (std::nothrow) KindPart()) {
    // The nothrow new yields null instead of throwing, so the failure has to be caught here,
    // before any method reads kindPart.
    if (!kindPart) fatalError("Out of memory for WidgetCheckBox allocation.");
    PIMPL& p = WidgetAccess::part(*this);
    p.type = WT_CHECKBOX;
    p.maximum = 1;
    p.width = 15;
    p.height = 15;
}

WidgetCheckBox::~WidgetCheckBox() { delete kindPart; }

bool WidgetCheckBox::getText(string& out) const {
    out = WidgetAccess::part(*this).text;
    return true;
}

bool WidgetCheckBox::setText(const string& text, const Position& x, const Position& y) {
    WidgetAccess::part(*this).placeText(text, x, y);
    return true;
}

uint32_t WidgetCheckBox::getKey() const { return WidgetAccess::part(*this).key; }

bool WidgetCheckBox::setKey(uint32_t keycode) {
    WidgetAccess::part(*this).key = keycode;
    return true;
}

bool WidgetCheckBox::isChecked() const { return WidgetAccess::part(*this).value != 0; }

int WidgetCheckBox::setChecked(bool checked) {
    PIMPL& p = WidgetAccess::part(*this);
    if ((p.value != 0) == checked) return 0;
    // A box outside a group is written directly and needs no panel; the panel is required only
    // below, where the other boxes have to be found.
    if (kindPart->group == 0) {
        p.value = checked ? 1 : 0;
        return 0;
    }
    if (!p.panel) return -2047;
    // In a group only checking has an effect: unchecking leaves the box checked and still returns
    // 0, since a group changes by checking another of its boxes. No events are pushed for changes
    // made from code.
    if (checked) resolveRadioGroup(*p.panel, kindPart->group, getID(), false);
    return 0;
}

int WidgetCheckBox::getGroup() const { return kindPart->group; }

bool WidgetCheckBox::setGroup(int group) {
    kindPart->group = group < 0 ? 0 : group;
    Panel* panel = WidgetAccess::part(*this).panel;
    // A box that is already checked when it joins takes over as the group's checked box and the
    // others are unchecked; an unchecked one joins without touching them.
    if (kindPart->group > 0 && isChecked() && panel) resolveRadioGroup(*panel, kindPart->group, getID(), false);
    return true;
}

int WidgetCheckBox::getValueGroup(int group) const {
    Panel* panel = WidgetAccess::part(*this).panel;
    if (!panel) return -2047;
    // Group 0 is answered here and not searched for, because it would match every check box that
    // belongs to no group.
    return group > 0 ? checkedOfRadioGroup(*panel, group) : 0;
}

int WidgetCheckBox::update(SDL_Event* event, int mouseFree) {
    int result = Widget::update(event, mouseFree);
    if (result == -1 || (result & 0x10)) return result;
    PIMPL& p = WidgetAccess::part(*this);
    if (p.state != WS_ACTION) return result;
    const int32_t before = p.value;
    // An unchecked box becomes checked in either mode, but only an ungrouped one can be unchecked
    // by a click. A click on the checked box of a group therefore leaves the value at 1 and pushes
    // no event.
    if (p.value == 0) {
        p.value = 1;
        // The panel unchecks the rest of the group once this update is over.
        if (kindPart->group > 0) result |= 0x100;
    } else if (kindPart->group == 0) {
        p.value = 0;
    }
    if (p.value != before) p.pushKitEvent(kKitEventToggled);
    // Runs even when the value stayed the same, so a click on a group's checked box also ends its
    // action state.
    p.leaveAction();
    return result;
}

int WidgetCheckBox::render(int target, int alphaLimit) {
    const int drawn = Widget::render(target, alphaLimit);
    if (drawn == -1) return drawn;
    PIMPL& p = WidgetAccess::part(*this);
    if (p.value == 0 || p.state == WS_DEACTIVATED) return drawn;
    const int opacity = opacityWithin(p.currentAlpha, alphaLimit);
    const float x = static_cast<float>(p.absoluteX), y = static_cast<float>(p.absoluteY);
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
    // The action skin's own background serves as the mark when it can be drawn; otherwise a plain
    // rectangle is filled, inset by the border plus two pixels. With a border of 2, a box of 15
    // pixels gets a mark of 15 - 2 * 4 = 7.
    if (!p.drawBackground(WS_ACTION, SDL_FRect{x, y, w, h}, opacity, target)) {
        const ResolvedSkin& mark = p.skin(WS_ACTION);
        const float inset = static_cast<float>(mark.borderWidth + 2);
        if (GFX* gfx = kitGFX())
            gfx->rectFilled(x + inset, y + inset, x + w - inset, y + h - inset, mark.background[0], mark.background[1],
                            mark.background[2], static_cast<uint8_t>(opacity), target);
    }
    // Drawn after the mark, so that the mark cannot cover the text.
    p.drawText(opacity, target);
    return drawn;
}

bool WidgetCheckBox::info(int) {
    const int value = WidgetAccess::part(*this).value, group = kindPart->group;
    return reportKind(*this, "- CheckBox id %#4x '%s':\n",
                      [value, group](Log& log) { log.msg(LL_INFO, "Value %d - Group %d\n", value, group); });
}

}  // namespace Kestrova
