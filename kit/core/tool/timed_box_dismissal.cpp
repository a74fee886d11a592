// The timed boxes the player pressed, ended once the press is over.
#include "core/tool/timed_box_dismissal.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>

namespace Kestrova {

void TimedBoxDismissal::dismissAfterPress(int panelId, bool close) {
    for (const Dismissed& box : dismissed)
        if (box.panelId == panelId) return;
    dismissed.push_back({panelId, close});
}

void TimedBoxDismissal::noticeEvent(const SDL_Event& event) {
    // The release that ends a press is the box's too: the box goes with the event after it.
    if (buttonsHeld == 0) endDismissed();
    const uint32_t button = event.button.button < 32 ? 1u << event.button.button : 0;
    if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN) buttonsHeld |= button;
    if (event.type == SDL_EVENT_MOUSE_BUTTON_UP) buttonsHeld &= ~button;
}

void TimedBoxDismissal::noticeStep() {
    if (buttonsHeld == 0) endDismissed();
}

void TimedBoxDismissal::endDismissed() {
    if (dismissed.empty()) return;
    const vector<Dismissed> ending = std::move(dismissed);
    dismissed.clear();
    GUIMgr& gui = Main::instance().guiMgr();
    for (const Dismissed& box : ending) {
        if (box.close) {
            gui.close(box.panelId);
        } else if (Panel* panel = gui.getPanel(box.panelId)) {
            panel->baseWidget().hide();
        }
    }
}

}  // namespace Kestrova
