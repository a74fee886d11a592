// One pass of the GUI: an event or logic tick routed to the debug windows, the consoles and
// the panels front to back, with the closes asked for meanwhile run at its end; the frame
// drawn back to front with the tooltip, the debug windows and the consoles on top; and the
// panel in front and the field holding the keyboard as the application sets them.
#include <Kestrova/GUI.h>

#include <algorithm>

#include "core/main/update_loop.h"
#include "gui/debug/debug_window_pimpl.h"
#include "gui/manager/gui_mgr_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/textedit/text_edit_pimpl.h"

namespace Kestrova {

namespace {

bool isRouted(const SDL_Event& event) {
    switch (event.type) {
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_KEY_UP:
        case SDL_EVENT_TEXT_INPUT:
        case SDL_EVENT_MOUSE_MOTION:
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP:
        case SDL_EVENT_MOUSE_WHEEL: return true;
        default: return event.type == kKitEventType && event.user.code == kKitEventLogicTick;
    }
}

void moveToFront(vector<int>& order, int id) {
    const auto found = std::find(order.begin(), order.end(), id);
    if (found != order.end()) std::rotate(order.begin(), found, found + 1);
}

}  // namespace

int GUIMgr::update(SDL_Event* event) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (!event) return 0;
    p.tooltip.dismissOn(*event);
    if (!isRouted(*event)) {
        p.tooltip.track(*this, p.panelOrder);
        return 0;
    }

    int result = 0;
    int mouseFree = 1;
    SDL_Event* current = event;
    vector<int> closes;
    p.rebuildLists();
    p.inUpdate = 1;

    for (DebugWindow* window : p.debugWindows) {
        const int r = DebugWindowAccess::update(*window, current, mouseFree);
        if (r != -1 && (r & 0x01)) mouseFree = 0;
    }
    for (Console* console : p.consoles) {
        const int r = console->update(current, mouseFree);
        if (r == -1) continue;
        if (r & 0x01) mouseFree = 0;
        if (r & 0x40) {
            result = 1;
            if (event->type == SDL_EVENT_TEXT_INPUT) current = &p.blankEvent;
        }
    }

    // A copy, so that panels created or reordered by callbacks do not disturb the walk.
    const vector<int> order = p.panelOrder;
    int front = 0;
    bool first = true;
    for (int id : order) {
        Panel* panel = getPanel(id);
        if (!panel) continue;
        const int r = PanelAccess::update(*panel, current, mouseFree);
        if (r == 2) {
            closes.push_back(id);
            continue;
        }
        if (r == -1) continue;
        if (r & 0x40) result = 1;
        if (first) {
            first = false;
            if (partOf<Panel::PIMPL>(*panel).panelType == PT_MODAL) {
                current = &p.blankEvent;
                continue;
            }
        }
        if ((r & 0x80) && front == 0) front = id;
        if (r & 0x01) current = &p.blankEvent;
    }

    p.inUpdate = 0;
    closes.insert(closes.end(), p.pendingCloses.begin(), p.pendingCloses.end());
    p.pendingCloses.clear();
    for (int id : closes) close(id);
    if (front != 0) moveToFront(p.panelOrder, front);
    p.tooltip.track(*this, p.panelOrder);
    return result;
}

int GUIMgr::render() {
    PIMPL& p = partOf<PIMPL>(*this);
    // Timed notes over every other panel: a panel brought forward after a note was shown (a
    // click in a dialog whose field the note is about) would hide it before it is read. The
    // order of input stays the panels' own, so a modal dialog keeps every event.
    for (bool notes : {false, true})
        for (auto it = p.panelOrder.rbegin(); it != p.panelOrder.rend(); ++it)
            if (Panel* panel = getPanel(*it); panel && (panel->getPanelType() == PT_EPHEMERAL) == notes)
                PanelAccess::render(*panel);
    p.tooltip.render();
    for (DebugWindow* window : p.debugWindows) DebugWindowAccess::render(*window);
    for (Console* console : p.consoles) console->render();
    return 0;
}

int GUIMgr::getPanelFocus() const {
    const PIMPL& p = partOf<PIMPL>(*this);
    for (int id : p.panelOrder)
        if (Panel* panel = const_cast<GUIMgr*>(this)->getPanel(id); panel && panel->baseWidget().status() == GS_SHOWN)
            return id;
    return -1791;
}

int GUIMgr::setPanelFocus(int id) {
    PIMPL& p = partOf<PIMPL>(*this);
    Panel* panel = getPanel(id);
    if (!panel) return -1791;
    if (panel->baseWidget().status() != GS_SHOWN) return -2047;
    if (std::find(p.panelOrder.begin(), p.panelOrder.end(), id) == p.panelOrder.end()) return -1790;
    moveToFront(p.panelOrder, id);
    return 0;
}

WidgetTextEdit* GUIMgr::PIMPL::keyboardField() {
    for (int id : panelOrder) {
        auto* panel = static_cast<Panel*>(getOfKind(id, KIND_PANEL));
        if (!panel || panel->baseWidget().status() != GS_SHOWN) continue;
        if (WidgetTextEdit* field = partOf<Panel::PIMPL>(*panel).keyboardField()) return field;
    }
    return nullptr;
}

Widget* GUIMgr::releaseKeyboard() {
    WidgetTextEdit* field = partOf<PIMPL>(*this).keyboardField();
    if (field) TextEditAccess::loseFocus(*field);
    return field;
}

}  // namespace Kestrova
