// What a user does to the GUI tab's live panel in the preview: a value the panel stores is taken
// into the rows as a change; a drag is refused.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>

#include <algorithm>

#include "editors/ctrl_gui.h"
#include "gui/record/panel_stored_form.h"

using namespace Kestrova;

CtrlGUI::EditorPass::EditorPass(CtrlGUI& owner, bool takesFirst) : tab(owner) {
    if (tab.passDepth++ == 0 || takesFirst) tab.takePreviewChanges();
}

CtrlGUI::EditorPass::~EditorPass() {
    --tab.passDepth;
    tab.previewTakes.note(tab.livePanel());
}

// A drag gives a place in the preview's pixels without the anchors the rows give (a centred
// button would be stored at a corner's distance and lose its centring), and a flow layout or
// the preview itself places what it moves: the rows stay the one way to place a widget.
void CtrlGUI::takePreviewChanges() {
    Panel* live = livePanel();
    if (!live) {
        previewTakes.note(nullptr);
        return;
    }
    const GuiPreviewTakes::Changes changes = previewTakes.since(*live);
    bool relayout = false;
    for (const GuiPreviewTakes::Moved& moved : changes.moved) {
        if (live->getLayout() != PL_NONE) {
            relayout = true;
        } else if (Widget* widget = live->getWidgetByID(moved.id)) {
            widget->setPosition(moved.x, moved.y);
        }
    }
    if (relayout) live->setLayout(live->getLayout());
    if (changes.frameMoved) placeInPreview();
    if (!changes.valued.empty()) {
        const auto& valued = changes.valued;
        if (std::find(valued.begin(), valued.end(), selectedWidgetId) != valued.end())
            showTakenKindValues(selectedWidgetId);
        // Judged against the panel as stored, not against the last pass: a check clicked twice,
        // or a value put back, leaves nothing to save.
        noteFieldTyped();
    }
    previewTakes.note(live);
}

Kestrova::string CtrlGUI::storedForm() const {
    Panel* live = livePanelId > 0 ? Main::instance().guiMgr().getPanel(livePanelId) : nullptr;
    return live ? panelStoredForm(*live) : Kestrova::string();
}
