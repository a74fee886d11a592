// One pass of the GUI: an event or logic tick routed from what is drawn on top down (the
// consoles and the debug windows, which sit out while a modal box the kit waits on is up, the
// tooltip, that box, the timed notes, the panels front to back), with the closes asked for
// meanwhile run at its end; the frame drawn back to front with the tooltip, the debug windows,
// the consoles and such a box (then the tooltip over it) on top; and the panel in front and the
// field holding the keyboard as the application sets them.
#include <Kestrova/GUI.h>

#include <algorithm>

#include "core/main/kit_loop_input.h"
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

// One event on its way from what is drawn on top down to what lies under it. Once an object
// under the pointer took it, what lies under that object gets the mouse marked as taken, so
// that nothing there is hovered, pressed or clicked; a press or a wheel turn reaches nothing
// under it (the neutral event instead), nor do keys and typed text when the object takes
// them, while a move, a release or the logic tick still reach the objects under it, so that a
// drag one of them holds follows the pointer and ends with the release. Keys taken above reach
// what lies under it as no event at all, not as a press elsewhere: a list or a field that held
// the keys before the console took them holds them again when the console goes.
class TopFirstRoute {
public:
    TopFirstRoute(SDL_Event& event, SDL_Event& blank) : current_(&event), blank_(&blank) {
        keysTaken_.type = kKitEventType;
        keysTaken_.user.code = kKitEventNothing;
    }

    SDL_Event* current() const { return current_; }
    int mouseFree() const { return mouseFree_; }

    void takenAbove(bool takesKeys) {
        mouseFree_ = 0;
        const Uint32 type = current_->type;
        const bool press = type == SDL_EVENT_MOUSE_BUTTON_DOWN || type == SDL_EVENT_MOUSE_WHEEL;
        const bool typing = type == SDL_EVENT_KEY_DOWN || type == SDL_EVENT_KEY_UP || type == SDL_EVENT_TEXT_INPUT;
        if (press)
            current_ = blank_;
        else if (takesKeys && typing)
            current_ = &keysTaken_;
    }
    // Between panels every event a panel took is its alone, moves included, but for a pointer
    // button's release: a widget behind that took the press (a slider's thumb asking a modal
    // box from its callback) gets its release too, with the mouse taken, so it lets go.
    void blankBehind() {
        if (current_->type == SDL_EVENT_MOUSE_BUTTON_UP)
            mouseFree_ = 0;
        else
            current_ = blank_;
    }

private:
    SDL_Event* current_;
    SDL_Event* blank_;
    SDL_Event keysTaken_{};
    int mouseFree_ = 1;
};

void moveToFront(vector<int>& order, int id) {
    const auto found = std::find(order.begin(), order.end(), id);
    if (found != order.end()) std::rotate(order.begin(), found, found + 1);
}

}  // namespace

int GUIMgr::update(SDL_Event* event) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (!event) return 0;
    // A press or wheel turn on the shown tooltip is its own: it goes away, and nothing drawn
    // under it is pressed.
    const bool onTooltip = p.tooltip.holdsPointerOf(*event);
    p.tooltip.dismissOn(*event);
    if (!isRouted(*event)) {
        p.tooltip.track(*this, p.panelOrder);
        return 0;
    }

    int result = 0;
    vector<int> closes;
    p.rebuildLists();
    p.inUpdate = 1;
    TopFirstRoute route(*event, p.blankEvent);
    // What the player does while the intro runs is the intro's: a widget that held a press lets
    // go with its release, and does not act.
    if (kitLoopWithholdsInput()) route.takenAbove(true);

    // A modal box the kit waits on lies over everything, the consoles and the debug windows
    // too, and takes the input alone; they stay as they are under it.
    Panel* box = getPanel(panelOwningInput());
    if (box && box->baseWidget().status() != GS_SHOWN) box = nullptr;
    // Input goes the reverse way of drawing: what is drawn last lies on top and is asked
    // first. A console takes the keys and typed text too while the mouse is over its frame.
    for (auto it = p.consoles.rbegin(); !box && it != p.consoles.rend(); ++it) {
        const int r = (*it)->update(route.current(), route.mouseFree());
        if (r == -1) continue;
        if (r & 0x01) route.takenAbove(true);
        if (r & 0x40) {
            result = 1;
            if (event->type == SDL_EVENT_TEXT_INPUT) route.takenAbove(true);
        }
    }
    for (auto it = p.debugWindows.rbegin(); !box && it != p.debugWindows.rend(); ++it) {
        const int r = DebugWindowAccess::update(**it, route.current(), route.mouseFree());
        if (r != -1 && (r & 0x01)) route.takenAbove(false);
    }
    if (onTooltip) route.takenAbove(false);

    // A copy, so that panels created or reordered by callbacks do not disturb the walk, with the
    // box the kit waits on first. Timed notes are drawn over every other panel, so they are
    // asked next, in the order they are drawn: what falls on a note is its own, also over a
    // modal panel or one brought forward after it. A note never takes the front from the panel
    // the user works in.
    const auto isNote = [](Panel& panel) { return partOf<Panel::PIMPL>(panel).panelType == PT_EPHEMERAL; };
    vector<int> order;
    if (box) order.push_back(box->getID());
    for (const bool notes : {true, false})
        for (int id : p.panelOrder)
            if (Panel* panel = getPanel(id); panel && panel != box && isNote(*panel) == notes) order.push_back(id);
    int front = 0;
    bool first = true;
    for (int id : order) {
        Panel* panel = getPanel(id);
        if (!panel) continue;
        const bool note = panel != box && isNote(*panel);
        const int r = PanelAccess::update(*panel, route.current(), route.mouseFree());
        if (r == 2) {
            closes.push_back(id);
            continue;
        }
        if (r == -1) continue;
        if (r & 0x40) result = 1;
        if (note) {
            // A note takes the pointer over it, as a debug window does.
            if (r & 0x01) route.takenAbove(false);
            continue;
        }
        if (first) {
            first = false;
            if (panel == box || partOf<Panel::PIMPL>(*panel).panelType == PT_MODAL) {
                route.blankBehind();
                continue;
            }
        }
        if ((r & 0x80) && front == 0) front = id;
        // A panel that took an event hides it whole from the panels behind, moves and keys too.
        if (r & 0x01) route.blankBehind();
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
    // Timed notes over every other panel, as they take input: a panel brought forward after a
    // note was shown (a click in a dialog whose field the note is about) would hide it before it
    // is read.
    const vector<int> boxes = panelsOfInputOwners();
    const auto isBox = [&boxes](int id) { return std::find(boxes.begin(), boxes.end(), id) != boxes.end(); };
    for (bool notes : {false, true})
        for (auto it = p.panelOrder.rbegin(); it != p.panelOrder.rend(); ++it)
            if (Panel* panel = getPanel(*it); panel && !isBox(*it) && (panel->getPanelType() == PT_EPHEMERAL) == notes)
                PanelAccess::render(*panel);
    if (boxes.empty()) p.tooltip.render();
    for (DebugWindow* window : p.debugWindows) DebugWindowAccess::render(*window);
    for (Console* console : p.consoles) console->render();
    // The modal boxes the kit waits on, over the consoles they take the input from, and the
    // tooltip of a widget of theirs over them.
    for (int id : boxes)
        if (Panel* panel = getPanel(id)) PanelAccess::render(*panel);
    if (!boxes.empty()) p.tooltip.render();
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
