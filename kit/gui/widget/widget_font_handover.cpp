// A font a widget loaded may be drawn by others that were handed its id: another state of
// the widget, its tooltip, or a widget of any panel that took the id from the font manager
// (as an editor picking the font by name does). When the owner lets go, the first of these
// becomes the owner, so the font stays open until its last user goes.
#include <Kestrova/GUI.h>

#include "core/main/kit_modules.h"
#include "gui/manager/gui_mgr_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

bool takeOwnership(Widget::PIMPL& user, int font) {
    for (WidgetStateSkin& skin : user.skins)
        if (skin.font == font && skin.fontOwned <= 0) {
            skin.fontOwned = 1;
            return true;
        }
    if (user.tooltipFont == font && user.tooltipFontOwned <= 0) {
        user.tooltipFontOwned = 1;
        return true;
    }
    return false;
}

}  // namespace

bool Widget::PIMPL::handFontOver(int font) {
    if (takeOwnership(*this, font)) return true;
    GUIMgr* gui = kitGUIMgr();
    if (!gui) return false;
    for (const auto& [id, object] : partOf<GUIMgr::PIMPL>(*gui).registry) {
        if ((id & kClassTagMask) != GUIMgr::KIND_PANEL) continue;
        const Panel::PIMPL& panel = partOf<Panel::PIMPL>(*object);
        // The widgets of a panel that is closing them all go too.
        if (panel.closingWidgets) continue;
        if (panel.base && panel.base != owner && takeOwnership(WidgetAccess::part(*panel.base), font)) return true;
        for (const auto& [childId, child] : panel.widgets)
            if (child != owner && takeOwnership(WidgetAccess::part(*child), font)) return true;
    }
    return false;
}

}  // namespace Kestrova
