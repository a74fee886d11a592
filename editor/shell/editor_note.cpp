#include "shell/editor_note.h"

#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>

#include <algorithm>

#include "shell/placement.h"

using namespace Kestrova;

namespace {

constexpr float MARGIN = 12;
constexpr float GAP = 6;

// A note still shown, by its panel, and how far above the screen's bottom its top stands.
struct ShownNote {
    int panelId;
    float top;
};

// The notes shown, in the order they came.
vector<ShownNote>& notesShown() {
    static vector<ShownNote> notes;
    return notes;
}

bool isStillShown(GUIMgr& gui, int panelId) {
    Panel* note = gui.getPanel(panelId);
    return note && note->baseWidget().status() == GS_SHOWN;
}

}  // namespace

void showNote(const string& title, const string& text, eMsgBoxType type, int lifetime) {
    Main& kit = Main::instance();
    kit.tool().messageBox(title, text, MB_BUTTON_NONE, type, lifetime);
    // A note takes the front as it is shown.
    GUIMgr& gui = kit.guiMgr();
    Panel* note = gui.getPanel(gui.getPanelFocus());
    if (!note || note->getPanelType() != PT_EPHEMERAL) return;
    // A note shown while others still are stands above them, so that it hides none of them;
    // once they are gone, the next one stands in the corner again.
    vector<ShownNote>& shown = notesShown();
    std::erase_if(shown, [&](const ShownNote& earlier) { return !isStillShown(gui, earlier.panelId); });
    float bottom = MARGIN;
    for (const ShownNote& earlier : shown) bottom = std::max(bottom, earlier.top + GAP);
    const float height = static_cast<float>(note->baseWidget().getHeight());
    // Past the screen's top it would be read by nobody: it covers the oldest instead.
    const Screen* screen = kit.configMgr().get(note->getScreen());
    if (screen && bottom + height > static_cast<float>(screen->getHeight())) bottom = MARGIN;
    note->baseWidget().setPosition(Placement::right(-MARGIN), Placement::bottom(-bottom));
    shown.push_back({note->getID(), bottom + height});
}
