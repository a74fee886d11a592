// A panel's part of the GUI pass: fitting and laying out, the ephemeral time to live, the
// events of its own screen handed to its children front to back, and drawing.
#include <Kestrova/Config.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Timer.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_render.h>

#include <optional>

#include "core/config/screen_drawing_size.h"
#include "core/main/kit_modules.h"
#include "gui/combobox/combo_box_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/simple/radio_group.h"
#include "gui/widget/draw_scopes.h"
#include "gui/widget/plain_look_batch.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

bool isWindowBoundEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_EVENT_WINDOW_MOVED:
        case SDL_EVENT_WINDOW_RESIZED:
        case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_KEY_UP:
        case SDL_EVENT_TEXT_INPUT:
        case SDL_EVENT_MOUSE_MOTION:
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP:
        case SDL_EVENT_MOUSE_WHEEL: return true;
        default: return false;
    }
}

SDL_WindowID eventWindowId(const SDL_Event& event) {
    switch (event.type) {
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_KEY_UP: return event.key.windowID;
        case SDL_EVENT_TEXT_INPUT: return event.text.windowID;
        case SDL_EVENT_MOUSE_MOTION: return event.motion.windowID;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP: return event.button.windowID;
        case SDL_EVENT_MOUSE_WHEEL: return event.wheel.windowID;
        default: return event.window.windowID;
    }
}

namespace {

bool isMouseEvent(const SDL_Event& event) {
    return event.type == SDL_EVENT_MOUSE_MOTION || event.type == SDL_EVENT_MOUSE_BUTTON_DOWN ||
           event.type == SDL_EVENT_MOUSE_BUTTON_UP || event.type == SDL_EVENT_MOUSE_WHEEL;
}

}  // namespace

SDL_Event* eventForScreen(SDL_Event* event, Screen& screen, SDL_Event& blank, SDL_Event& converted) {
    if (!event) return &blank;
    if (!isWindowBoundEvent(*event)) return event;
    const SDL_WindowID own = screen.getWindow() ? SDL_GetWindowID(screen.getWindow()) : 0;
    const SDL_WindowID from = eventWindowId(*event);
    if (from != 0 && from != own) return &blank;
    // SDL gives the pointer in the window's pixels; the renderer knows the letterbox bars and
    // the scale of the logical picture the screen's objects stand on.
    if (!isMouseEvent(*event) || !drawsInLogicalSize(screen) || !screen.getRenderer()) return event;
    converted = *event;
    SDL_ConvertEventToRenderCoordinates(screen.getRenderer(), &converted);
    return &converted;
}

namespace {

Widget* openComboBoxUnderMouse(const Panel::PIMPL& p) {
    CursorMgr* cursors = kitCursorMgr();
    if (!cursors) return nullptr;
    const float x = cursors->getX(), y = cursors->getY();
    if (!p.reachesPointer(x, y)) return nullptr;
    for (const auto& [id, child] : p.widgets)
        if (ComboBoxAccess::holdsPoint(*child, x, y)) return child;
    return nullptr;
}

}  // namespace

int Panel::update(SDL_Event* event, int mouseFree) {
    PIMPL& p = partOf<PIMPL>(*this);
    const eGeneralStatus status = p.base->status();
    if (status != GS_SHOWN) return status == GS_HIDDEN && p.panelType == PT_EPHEMERAL && p.expired ? 2 : -1;

    p.fitToScreen();
    if (p.layoutDirty) p.runLayout();
    if (p.panelType == PT_EPHEMERAL && !p.expired) {
        Timer* timer = kitTimer();
        const uint64_t now = timer ? timer->getTicksNow() : 0;
        if (p.shownAt == 0) {
            p.shownAt = now;
        } else if (now >= p.shownAt + p.timeToLive) {
            p.expired = 1;
            p.shownAt = 0;
            p.base->hide();
        }
    }
    Screen* screen = p.screen();
    if (p.base->status() == GS_HIDDEN || !screen || screen->status() != GS_SHOWN) return 0;

    SDL_Event* current = eventForScreen(event, *screen, p.blankEvent, p.screenEvent);

    p.inUpdate = 1;
    int result = 0;
    // An open drop-down lies above its neighbours, so the mouse over it is its alone.
    Widget* comboBox = isMouseEvent(*current) && mouseFree ? openComboBoxUnderMouse(p) : nullptr;
    // What a child takes is the panel's: the pointer over it (an open list past the frame, a
    // detached widget) or held by it (a dragged thumb), and a press on it, are hidden from the
    // panels behind and bring this one to the front, as a press on the frame does.
    const auto updateChild = [&](Widget& child) {
        const int r = WidgetAccess::update(child, current, mouseFree);
        if (r == -1) return;
        if (r & 0x100) resolveRadioGroup(*this, static_cast<WidgetCheckBox&>(child).getGroup(), child.getID(), true);
        result |= r & 0x40;
        const bool passive = (r & 0x10) != 0;
        if ((r & 0x20) || (!passive && (r & 0x01))) {
            mouseFree = 0;
            result |= 0x01;
        }
        if (!passive) result |= r & 0x80;
    };
    // Tab reaches the field first, which does nothing with it; the keyboard moves on after the
    // pass, so that the field taking it does not see the same key again.
    WidgetTextEdit* tabbedFrom = isTabKey(*current) ? p.keyboardField() : nullptr;
    if (comboBox) {
        updateChild(*comboBox);
    } else {
        // The reverse of drawing: the child drawn last lies on top of those it overlaps and is
        // asked first, and once it took the mouse the ones under it see it taken.
        for (auto it = p.widgets.rbegin(); it != p.widgets.rend(); ++it) updateChild(*it->second);
        // A dragged frame places its children as it moves (Widget::setPosition).
        const int r = WidgetAccess::update(*p.base, current, mouseFree);
        if (r != -1) result |= r & (0x80 | 0x01);
    }
    if (tabbedFrom && p.passKeyboardOn(*tabbedFrom, (current->key.mod & SDL_KMOD_SHIFT) != 0)) result |= 0x40;
    p.inUpdate = 0;
    const vector<int> closes = std::move(p.pendingCloses);
    p.pendingCloses.clear();
    for (int id : closes) p.closeNow(id);
    return result;
}

int Panel::render() {
    PIMPL& p = partOf<PIMPL>(*this);
    Screen* screen = p.viewCut ? p.screen() : nullptr;
    std::optional<ClipForDraw> cut;
    if (screen) cut.emplace(*screen, p.viewArea);
    if (WidgetAccess::render(*p.base, p.attachedScreen, -1) == -1) return 0;
    const Widget::PIMPL& frame = WidgetAccess::part(*p.base);
    const int alphaLimit = frame.isFading() ? frame.currentAlpha : -1;
    {
        PlainLookBatch plain(p.attachedScreen, alphaLimit);
        for (const auto& [id, child] : p.widgets)
            if (!ComboBoxAccess::isOpenComboBox(*child)) plain.draw(*child);
    }
    for (const auto& [id, child] : p.widgets)
        if (ComboBoxAccess::isOpenComboBox(*child)) WidgetAccess::render(*child, p.attachedScreen, alphaLimit);
    return 0;
}

}  // namespace Kestrova
