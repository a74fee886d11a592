// The state machine every widget runs on each routed event: hover, press, action, drag,
// shortcut keys, callbacks and the kit events that tell the application.
#include <Kestrova/Cursor.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_video.h>

#include "core/main/kit_modules.h"
#include "core/main/loop_listeners.h"
#include "core/main/update_loop.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// Both the current and the previous state are tested with this, so leaving any of the three for
// WS_NORMAL counts as losing the pointer or focus.
bool isHeldOrActive(int state) { return state == WS_HOVERED || state == WS_PRESSED || state == WS_ACTION; }

bool hasTextInput(SDL_WindowID windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    return window && SDL_TextInputActive(window);
}

void run(const Widget::Callback& callback, Widget& widget) {
    if (callback) callback(widget);
}

}  // namespace

// Tells listeners first, then the SDL queue, then the widget's own callback. A listener that sets
// kept holds the event back from the queue but not from the callback.
void Widget::PIMPL::pushKitEvent(int code) {
    SDL_Event event{};
    event.type = kKitEventType;
    event.user.code = code;
    // The step through int32_t gives data1 the same signed value that the listeners receive as the
    // id.
    event.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<int32_t>(id)));
    event.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(value));
    const Panel* from = themePanel();
    bool kept = false;
    widgetEventListeners().notify(code, from ? from->getID() : 0, static_cast<int>(id), kept);
    // A widget without a panel always queues its events; otherwise the panel's eventsQueued
    // decides.
    if (!kept && (!from || partOf<Panel::PIMPL>(*from).eventsQueued)) SDL_PushEvent(&event);
    switch (code) {
        case kKitEventAction: run(onAction, *owner); break;
        case kKitEventSelectionChanged: run(onSelectionChanged, *owner); break;
        case kKitEventValueChanged: run(onValueChanged, *owner); break;
        case kKitEventToggled: run(onToggled, *owner); break;
        case kKitEventValueCommitted: run(onValueCommitted, *owner); break;
        default: break;
    }
}

// Ends WS_ACTION. After a shortcut key (keyState 3) the pointer need not be over the widget, so it
// returns to normal; after a click it returns to hovered. keyState must be read before it is
// cleared. previousState is set along with state so that the next update() sees no change and does
// not run onHoverEnter again.
void Widget::PIMPL::leaveAction() {
    state = keyState == 3 ? WS_NORMAL : WS_HOVERED;
    keyState = -1;
    previousState = state;
    invalidateSkins();
}

// Returns -1 for a hidden widget, else a set of bits: 0x01 pointer over it, 0x10 deactivated or
// without WF_EVENTS, 0x20 drag begun or moved, 0x80 pressed by mouse.
int Widget::update(SDL_Event* event, int mouseFree) {
    PIMPL& p = *pImpl;
    if (p.visibility == WV_HIDDEN) return -1;
    if (p.isFading()) p.advanceFade();
    // The frame may have moved since the last call, so the screen position is renewed before the
    // pointer is tested against it.
    p.recomputeAbsolute();

    // Without a cursor manager these stay negative and the widget cannot count as under the
    // pointer.
    float mouseX = -1.0f, mouseY = -1.0f;
    if (CursorMgr* cursors = kitCursorMgr()) {
        mouseX = cursors->getX();
        mouseY = cursors->getY();
    }
    const Panel* panel = p.themePanel();
    // Under what lies on top and took the mouse, a widget is not under the pointer: it is not
    // hovered, pressed or clicked through the console, a debug window or a widget over it.
    const bool over = mouseFree && mouseX >= 0.0f && mouseY >= 0.0f && mouseX >= static_cast<float>(p.absoluteX) &&
                      mouseX < static_cast<float>(p.absoluteX + p.width) && mouseY >= static_cast<float>(p.absoluteY) &&
                      mouseY < static_cast<float>(p.absoluteY + p.height) &&
                      (!panel || partOf<Panel::PIMPL>(*panel).reachesPointer(mouseX, mouseY));

    // Handled before any transition, so a deactivated widget still reports the pointer but runs no
    // callbacks, and a drag or key press in progress ends.
    if (p.state == WS_DEACTIVATED) {
        p.keyState = -1;
        p.previousState = WS_DEACTIVATED;
        p.stopDrag();
        return (over ? 0x01 : 0) | 0x10;
    }

    int result = 0;
    if (event->type == kGuiNeutralEventType) {
        p.state = WS_NORMAL;
        p.keyState = -1;
        p.stopDrag();
    } else if (over) {
        // A press survives while the pointer stays over the widget; any other state becomes
        // hovered.
        if (p.state != WS_PRESSED) p.state = WS_HOVERED;
        result |= 0x01;
    } else if (p.keyState != 2) {
        // A mouse press is given up once the pointer leaves, so a release outside causes no
        // action. A press by key (keyState 2) does not depend on the pointer and stays.
        p.state = WS_NORMAL;
    }

    if (event->type == SDL_EVENT_MOUSE_MOTION && (p.features & WF_DRAGDROP) && p.dragging) {
        // From the grab and the pointer alone: in a scaled presentation a motion moves a
        // fraction of a pixel, which a whole-pixel position taking each step would drop.
        setPosition(Position{event->motion.x - p.dragGrabX, Position::ABSOLUTE},
                    Position{event->motion.y - p.dragGrabY, Position::ABSOLUTE});
        result |= 0x20;
    } else if (event->type == SDL_EVENT_MOUSE_BUTTON_DOWN && event->button.button == SDL_BUTTON_LEFT) {
        if (p.state == WS_HOVERED) {
            p.state = WS_PRESSED;
            result |= 0x80;
        }
        if ((p.features & WF_DRAGDROP) && over && !p.dragging) {
            p.dragging = true;
            // The grab is the pointer's distance from the widget's position: with x at 100 and a
            // press at 130 it is 30, and a motion to 150.5 then places the widget at 120.5.
            p.dragGrabX = event->button.x - static_cast<float>(p.x);
            p.dragGrabY = event->button.y - static_cast<float>(p.y);
            result |= 0x20;
        }
    } else if (event->type == SDL_EVENT_MOUSE_BUTTON_UP && event->button.button == SDL_BUTTON_LEFT) {
        // The hover step above has already run, so a mouse press that is still standing means the
        // release is over the widget. A key press waits for its own key-up.
        if (p.state == WS_PRESSED && p.keyState != 2) p.state = WS_ACTION;
        p.stopDrag();
    }

    if (!(p.features & WF_EVENTS)) {
        // Forcing the normal state undoes the transitions above, while the drag and pointer bits
        // already in result are kept.
        p.state = WS_NORMAL;
        result |= 0x10;
    } else {
        const bool takesKey = p.type == WT_BUTTON || p.type == WT_CHECKBOX;
        if (takesKey && p.key != 0 && event->type == SDL_EVENT_KEY_DOWN && event->key.key == p.key) {
            // While the window takes text, the key belongs to the typing: it starts no press, and
            // one already begun by key is dropped.
            if (hasTextInput(event->key.windowID)) {
                if (p.keyState == 2) {
                    p.state = WS_NORMAL;
                    p.keyState = -1;
                }
            } else if (!event->key.repeat) {
                // A repeat is no new press: a key held since before the button was shown (into
                // a modal box) does not press it.
                p.keyState = 2;
                p.state = WS_PRESSED;
            }
        } else if (takesKey && p.key != 0 && event->type == SDL_EVENT_KEY_UP && event->key.key == p.key &&
                   p.keyState == 2) {
            if (hasTextInput(event->key.windowID)) {
                p.state = WS_NORMAL;
                p.keyState = -1;
            } else {
                // The 3 records that the action came from the key, which leaveAction() needs to
                // choose the state that follows.
                p.keyState = 3;
                p.state = WS_ACTION;
            }
        }

        // Comparing with previousState makes these run once per change and not on each event while
        // the state lasts.
        if (p.state == WS_PRESSED && p.previousState != WS_PRESSED) run(p.onPressed, *this);
        if (p.state == WS_HOVERED && p.previousState != WS_HOVERED) run(p.onHoverEnter, *this);
        if (isHeldOrActive(p.previousState) && p.state == WS_NORMAL) {
            run(p.onHoverExit, *this);
            if (p.type != WT_TEXTEDIT && p.type != WT_NUMBEREDIT) run(p.onFocusLost, *this);
        }
    }

    // This is sent on every update while the widget is hovered, pressed or in action, unlike the
    // lost-focus event below, which marks a single change.
    if ((p.features & WF_MOUSEOVER_EVENT) && isHeldOrActive(p.state)) p.pushKitEvent(kKitEventMouseOver);
    if ((p.features & WF_LOSTFOCUS_EVENT) && p.type != WT_TEXTEDIT && p.type != WT_NUMBEREDIT &&
        isHeldOrActive(p.previousState) && p.state == WS_NORMAL)
        p.pushKitEvent(kKitEventLostFocus);

    if (p.state != p.previousState) p.invalidateSkins();
    // Stored last, because the callbacks and events above compare against the state of the
    // previous call.
    p.previousState = p.state;
    return result;
}

}  // namespace Kestrova
