#include "shell/editor_note.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>

#include "shell/placement.h"

using namespace Kestrova;

namespace {

constexpr float MARGIN = 12;

}  // namespace

void showNote(const string& title, const string& text, eMsgBoxType type, int lifetime) {
    Main& kit = Main::instance();
    kit.tool().messageBox(title, text, MB_BUTTON_NONE, type, lifetime);
    // A note takes the front as it is shown.
    GUIMgr& gui = kit.guiMgr();
    Panel* note = gui.getPanel(gui.getPanelFocus());
    if (note && note->getPanelType() == PT_EPHEMERAL)
        note->baseWidget().setPosition(Placement::right(-MARGIN), Placement::bottom(-MARGIN));
}
