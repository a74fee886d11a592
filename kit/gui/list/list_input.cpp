// A list's input: clicks that select, keys after a click on it, and the wheel over it; a
// selection the user changed is reported with kit event code 6.
#include <SDL3/SDL_events.h>

#include <algorithm>

#include "core/main/update_loop.h"
#include "gui/list/list_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/pointer_state.h"

namespace Kestrova {

int WidgetList::update(SDL_Event* event, int mouseFree) {
    int result = Widget::update(event, mouseFree);
    if (result == -1 || (result & 0x10)) return result;
    PIMPL& p = *listPart;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    const int selectedBefore = base.value;
    const int serialBefore = p.selectionSerial;
    bool selectionStep = false;

    if (event->type == kGuiNeutralEventType)
        p.focused = 0;
    else if (event->type == SDL_EVENT_MOUSE_BUTTON_DOWN && event->button.button == SDL_BUTTON_LEFT)
        p.focused = isPointerOnWidget(base.state) ? 1 : 0;

    // Only the keys that move the selection are the list's; the loop gives a release to
    // whoever had its press.
    if (p.focused && event->type == SDL_EVENT_KEY_DOWN && p.selectByKey(base, event->key.key)) {
        selectionStep = true;
        result |= 0x40;
    }

    if (event->type == SDL_EVENT_MOUSE_WHEEL && event->wheel.y != 0.0f && (result & 0x01)) {
        p.scrollItem += event->wheel.y > 0.0f ? -1 : 1;
        p.scrollClamp();
        return result;
    }

    if (base.state == WS_ACTION) {
        const bool clickEnded = event->type == SDL_EVENT_MOUSE_BUTTON_UP && event->button.button == SDL_BUTTON_LEFT;
        leaveActionForHovered(base);
        if (clickEnded && !p.items.empty() && p.itemHeight > 0) {
            const int offset = static_cast<int>(event->button.y) - base.absoluteY - base.marginTop;
            const int inner = std::max(base.height - base.marginTop - base.marginBottom, 0);
            // The empty part below the last row holds no item: a click there selects nothing.
            const int index = p.scrollItem + offset / p.itemHeight + 1;
            if (offset >= 0 && offset <= inner && index <= p.count()) {
                p.clickSelect(base, index, SDL_GetModState());
                selectionStep = true;
            }
        }
    }

    if (selectionStep && p.visibleItems > 0) {
        if (base.value > 0) p.scrollIntoView(base.value);
        if (base.value != selectedBefore || p.selectionSerial != serialBefore)
            base.pushKitEvent(kKitEventSelectionChanged);
    }
    return result;
}

}  // namespace Kestrova
