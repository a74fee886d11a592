// A panel cut to an area of its screen: what it draws and where the pointer reaches it.
#include "gui/panel/panel_view_area.h"

#include <Kestrova/GUI.h>

#include "gui/panel/panel_pimpl.h"

namespace Kestrova {

void setPanelViewArea(Panel& panel, const SDL_Rect* area) {
    Panel::PIMPL& p = partOf<Panel::PIMPL>(panel);
    p.viewCut = area != nullptr;
    p.viewArea = area ? *area : SDL_Rect{};
}

bool getPanelViewArea(const Panel& panel, SDL_Rect* area) {
    const Panel::PIMPL& p = partOf<Panel::PIMPL>(panel);
    if (!p.viewCut) return false;
    if (area) *area = p.viewArea;
    return true;
}

bool Panel::PIMPL::reachesPointer(float x, float y) const {
    if (!viewCut) return true;
    return x >= static_cast<float>(viewArea.x) && x < static_cast<float>(viewArea.x + viewArea.w) &&
           y >= static_cast<float>(viewArea.y) && y < static_cast<float>(viewArea.y + viewArea.h);
}

}  // namespace Kestrova
