// The selected widget's outline in the GUI tab's preview.
#include "editors/gui_selection_outline.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>

#include <string>

#include "gui/panel/panel_view_area.h"
#include "shell/placement.h"

using namespace Kestrova;

namespace {

// Strips lie outside the widget's edges, so a 100 by 20 widget gets an outline of 104 by 24.
constexpr int THICKNESS = 2;

GUIMgr& gui() { return Main::instance().guiMgr(); }

}  // namespace

// Ids of 0 stand for strips that do not exist, so an outline that never had to appear closes
// nothing.
GuiSelectionOutline::~GuiSelectionOutline() {
    for (int& id : stripIds) {
        if (id > 0) gui().close(id);
        id = 0;
    }
}

// Makes only the strips whose id no longer finds a panel, so a strip closed elsewhere comes back
// on the next follow(). A strip that cannot be made gets id 0 again; those already made are kept
// for the next try.
bool GuiSelectionOutline::ensureStrips() {
    for (int i = 0; i < STRIPS; ++i) {
        if (stripIds[i] > 0 && gui().getPanel(stripIds[i])) continue;
        stripIds[i] = gui().create(("GUITabOutline" + std::to_string(i)).c_str(), GUIMgr::KIND_PANEL);
        Panel* strip = stripIds[i] > 0 ? gui().getPanel(stripIds[i]) : nullptr;
        if (!strip) {
            stripIds[i] = 0;
            return false;
        }
        Widget& base = strip->baseWidget();
        base.setFeatures(WF_EVENTS | WF_ENCLOSE | WF_FADING, false);
        base.setBackgroundColor(255, 0, 255, -1);
        base.setBorderColor(255, 0, 255, 0, -1);
        // A new strip stays hidden until follow() has placed it, and follow() takes the hidden
        // status as the sign that the outline is appearing.
        base.hide();
    }
    return true;
}

void GuiSelectionOutline::hide() {
    for (int id : stripIds) {
        Panel* strip = id > 0 ? gui().getPanel(id) : nullptr;
        if (strip && strip->baseWidget().status() != GS_HIDDEN) strip->baseWidget().hide();
    }
}

void GuiSelectionOutline::follow(int livePanelId, Widget* widget) {
    Panel* live = livePanelId > 0 ? gui().getPanel(livePanelId) : nullptr;
    if (!widget || !live || live->baseWidget().status() == GS_HIDDEN || widget->status() == GS_HIDDEN) {
        hide();
        return;
    }
    if (!ensureStrips()) return;
    // The strips go in front when the live panel has come forward, and when they appear while
    // no modal box is in front (which must stay first). Raising them only then leaves the
    // keyboard with the field the user types in.
    const int front = gui().getPanelFocus();
    const Panel* frontPanel = front > 0 ? gui().getPanel(front) : nullptr;
    const bool modalInFront = frontPanel && frontPanel->getPanelType() == PT_MODAL;
    bool appearing = false;
    for (int id : stripIds) {
        Panel* strip = gui().getPanel(id);
        appearing = appearing || (strip && strip->baseWidget().status() == GS_HIDDEN);
    }
    // Settled before the loop below, because showing a strip and raising it change the very status
    // and focus this depends on.
    const bool raise = front == livePanelId || (appearing && !modalInFront);

    // The strips are cut where the preview cuts the panel.
    SDL_Rect view{};
    const bool cut = getPanelViewArea(*live, &view);
    const Widget& base = live->baseWidget();
    const int x = base.getX() + widget->getX();
    const int y = base.getY() + widget->getY();
    const int w = widget->getWidth();
    const int h = widget->getHeight();
    // Top, bottom, left and right strip as x, y, width, height. A 100 by 20 widget at (50, 40)
    // gives {48, 38, 104, 2}, {48, 60, 104, 2}, {48, 40, 2, 20} and {150, 40, 2, 20}. The corners
    // belong to the top and bottom strips, so no two strips overlap.
    const int rects[STRIPS][4] = {{x - THICKNESS, y - THICKNESS, w + 2 * THICKNESS, THICKNESS},
                                  {x - THICKNESS, y + h, w + 2 * THICKNESS, THICKNESS},
                                  {x - THICKNESS, y, THICKNESS, h},
                                  {x + w, y, THICKNESS, h}};
    for (int i = 0; i < STRIPS; ++i) {
        Panel* strip = gui().getPanel(stripIds[i]);
        if (!strip) continue;
        setPanelViewArea(*strip, cut ? &view : nullptr);
        Widget& stripBase = strip->baseWidget();
        // Size and position come before show(), so a strip does not appear where it last stood.
        stripBase.setSize(rects[i][2], rects[i][3]);
        stripBase.setPosition(Placement::absolute(static_cast<float>(rects[i][0])),
                              Placement::absolute(static_cast<float>(rects[i][1])));
        if (stripBase.status() == GS_HIDDEN) stripBase.show();
        if (raise) gui().setPanelFocus(stripIds[i]);
    }
}
