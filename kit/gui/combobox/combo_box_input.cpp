// A combo box's input: a click on the box opens or closes the list; while it is open, keys
// move the hovered row and pick it, the mouse hovers, picks or closes, and the wheel scrolls.
#include <Kestrova/Cursor.h>

#include <SDL3/SDL_events.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "core/main/update_loop.h"
#include "gui/combobox/combo_box_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/pointer_state.h"

namespace Kestrova {

namespace {

bool contains(const SDL_Rect& rect, float x, float y) {
    const SDL_FPoint point{x, y};
    const SDL_FRect area{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
                         static_cast<float>(rect.h)};
    return SDL_PointInRectFloat(&point, &area);
}

// Makes `index` the selection, closes the list and reports a change.
void pick(WidgetComboBox::PIMPL& p, Widget::PIMPL& base, int index) {
    const int before = base.value;
    base.value = index;
    p.scrollIntoView(index);
    p.closeList();
    leaveActionForHovered(base);
    if (base.value != before) base.pushKitEvent(kKitEventSelectionChanged);
}

// Keys of the open list; false for keys it does not take.
bool openListKey(WidgetComboBox::PIMPL& p, Widget::PIMPL& base, SDL_Keycode key) {
    const int count = p.count();
    const int reference = p.hoveredItem >= 1 && p.hoveredItem <= count ? p.hoveredItem
                          : base.value >= 1 && base.value <= count   ? base.value
                          : count > 0                                ? 1
                                                                     : 0;
    int aim = 0;
    switch (key) {
        case SDLK_RETURN:
        case SDLK_SPACE:
        case SDLK_KP_ENTER:
            if (count == 0) return false;
            pick(p, base, reference);
            return true;
        case SDLK_ESCAPE: p.closeList(); return true;
        case SDLK_HOME: aim = 1; break;
        case SDLK_END: aim = count; break;
        case SDLK_UP: aim = reference - 1; break;
        case SDLK_DOWN: aim = reference + 1; break;
        case SDLK_PAGEUP: aim = reference - p.visibleItems; break;
        case SDLK_PAGEDOWN: aim = reference + p.visibleItems; break;
        default: return false;
    }
    if (count == 0) {
        p.hoveredItem = 0;
        return true;
    }
    p.hoveredItem = std::clamp(aim, 1, count);
    p.scrollIntoView(p.hoveredItem);
    return true;
}

}  // namespace

int WidgetComboBox::update(SDL_Event* event, int mouseFree) {
    const int result = Widget::update(event, mouseFree);
    if (result == -1 || (result & 0x10)) return result;
    PIMPL& p = *comboPart;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    if (event->type == kGuiNeutralEventType) {
        p.closeList();
        return result;
    }
    // The box claims the keys its list takes and the pointer over its box or list, not what
    // happens elsewhere: its panel hides what it claims from the panels behind.
    const int taken = result | 0x01;
    if (p.dropDownOpen && event->type == SDL_EVENT_KEY_DOWN && openListKey(p, base, event->key.key)) return taken;
    if (base.state == WS_ACTION) {
        leaveActionForHovered(base);
        if (p.dropDownOpen)
            p.closeList();
        else if (!p.items.empty())
            open();
        return taken;
    }
    if (!p.dropDownOpen) return result;

    CursorMgr* cursors = kitCursorMgr();
    const float mouseX = cursors ? cursors->getX() : -1.0f, mouseY = cursors ? cursors->getY() : -1.0f;
    const Panel* panel = base.themePanel();
    const bool reached = mouseFree && (!panel || partOf<Panel::PIMPL>(*panel).reachesPointer(mouseX, mouseY));
    const bool inList = reached && contains(p.dropDownRect(base), mouseX, mouseY);
    const bool inBox =
        reached && contains(SDL_Rect{base.absoluteX, base.absoluteY, base.width, base.height}, mouseX, mouseY);
    if (event->type == SDL_EVENT_MOUSE_WHEEL && event->wheel.y != 0.0f && inList) {
        p.scrollItem += event->wheel.y > 0.0f ? -1 : 1;
        p.dropDownScrollClamp();
    } else if (event->type == SDL_EVENT_MOUSE_MOTION) {
        if (inList)
            p.hoveredItem = p.itemAt(base, event->motion.x, event->motion.y);
        else if (!inBox)
            p.hoveredItem = -1;
    } else if (event->type == SDL_EVENT_MOUSE_BUTTON_UP && event->button.button == SDL_BUTTON_LEFT) {
        if (inList) {
            const int index = p.itemAt(base, event->button.x, event->button.y);
            if (index > 0) pick(p, base, index);
        } else if (!inBox) {
            p.closeList();
            if (base.state != WS_PRESSED) base.state = WS_NORMAL;
        }
    }
    return inList || inBox ? taken : result;
}

}  // namespace Kestrova
