/*
 * Keeps the check boxes of a panel that share a group number down to one checked box, by walking
 * the panel's widgets and writing each matching box's value straight into its base part, without
 * going through setChecked, which itself calls in here.
 */
#include "gui/simple/radio_group.h"

#include <Kestrova/WidgetSimple.h>

#include "core/main/update_loop.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

WidgetCheckBox* boxOfGroup(Widget* child, int group) {
    if (child->getType() != WT_CHECKBOX) return nullptr;
    auto* box = static_cast<WidgetCheckBox*>(child);
    return box->getGroup() == group ? box : nullptr;
}

}  // namespace

void resolveRadioGroup(Panel& panel, int group, int checkedId, bool pushEvents) {
    for (const auto& [id, child] : partOf<Panel::PIMPL>(panel).widgets) {
        WidgetCheckBox* box = boxOfGroup(child, group);
        if (!box) continue;
        Widget::PIMPL& p = WidgetAccess::part(*box);
        const int32_t checked = box->getID() == checkedId ? 1 : 0;
        // Boxes already in the wanted state are skipped, so a repeated call with the same id
        // pushes no events.
        if (p.value == checked) continue;
        p.value = checked;
        if (pushEvents) p.pushKitEvent(kKitEventToggled);
    }
}

int checkedOfRadioGroup(Panel& panel, int group) {
    for (const auto& [id, child] : partOf<Panel::PIMPL>(panel).widgets)
        if (WidgetCheckBox* box = boxOfGroup(child, group); box && box->isChecked()) return box->getID();
    return 0;
}

}  // namespace Kestrova
