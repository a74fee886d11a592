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
// Notes that stand together at most: more would cover the fields of a tab's right side.
constexpr size_t MOST_TOGETHER = 2;

// A note still shown, by its panel and the panel's name (an id is taken again once its panel is
// closed, a box's name never), and how far above the screen's bottom it stands.
struct ShownNote {
    int panelId;
    string name;
    float bottom, top;
};

// The notes shown, in the order they came.
vector<ShownNote>& notesShown() {
    static vector<ShownNote> notes;
    return notes;
}

bool isStillShown(GUIMgr& gui, const ShownNote& shown) {
    Panel* note = gui.getPanel(shown.panelId);
    return note && note->getName() == shown.name && note->baseWidget().status() == GS_SHOWN;
}

// The lowest place, from the corner up, where a note `height` high stands clear of `shown`.
float lowestFreePlace(vector<ShownNote> shown, float height) {
    std::sort(shown.begin(), shown.end(), [](const ShownNote& a, const ShownNote& b) { return a.bottom < b.bottom; });
    float bottom = MARGIN;
    for (const ShownNote& other : shown)
        if (bottom + height + GAP > other.bottom && bottom < other.top + GAP) bottom = other.top + GAP;
    return bottom;
}

}  // namespace

void showNote(const string& title, const string& text, eMsgBoxType type, int lifetime) {
    Main& kit = Main::instance();
    kit.tool().messageBox(title, text, MB_BUTTON_NONE, type, lifetime);
    // A note takes the front as it is shown.
    GUIMgr& gui = kit.guiMgr();
    Panel* note = gui.getPanel(gui.getPanelFocus());
    if (!note || note->getPanelType() != PT_EPHEMERAL) return;
    // A note shown while another still is stands clear of it, so that it hides none; the oldest
    // of more goes as the next comes.
    vector<ShownNote>& shown = notesShown();
    std::erase_if(shown, [&](const ShownNote& earlier) { return !isStillShown(gui, earlier); });
    while (shown.size() >= MOST_TOGETHER) {
        gui.close(shown.front().panelId);
        shown.erase(shown.begin());
    }
    const float height = static_cast<float>(note->baseWidget().getHeight());
    float bottom = lowestFreePlace(shown, height);
    // Past the screen's top it would be read by nobody: it covers the others instead.
    const Screen* screen = kit.configMgr().get(note->getScreen());
    if (screen && bottom + height > static_cast<float>(screen->getHeight())) bottom = MARGIN;
    note->baseWidget().setPosition(Placement::right(-MARGIN), Placement::bottom(-bottom));
    shown.push_back({note->getID(), note->getName(), bottom, bottom + height});
}
