// The field in the user's hands committed before the editor acts on what it shows.
#include "shell/keyboard_field_commit.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_events.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "shell/refused_number_note.h"

using namespace Kestrova;

namespace {

using Commits = std::vector<std::pair<int, int>>;

// Keeps every event but the commits, which it collects in queue order.
bool keepAllButCommits(void* collected, SDL_Event* event) {
    if (event->type != KIT_EVENT || event->user.code != KEC_WIDGET_EDIT) return true;
    static_cast<Commits*>(collected)->emplace_back(static_cast<int>(reinterpret_cast<intptr_t>(event->user.data1)),
                                                   static_cast<int>(reinterpret_cast<intptr_t>(event->user.data2)));
    return false;
}

}  // namespace

KeyboardFieldCommit commitKeyboardField(const std::function<void(int widgetId, int value)>& deliver) {
    Widget* field = Main::instance().guiMgr().releaseKeyboard();
    if (!field) return KeyboardFieldCommit::NONE;
    Commits commits;
    SDL_FilterEvents(keepAllButCommits, &commits);
    for (const auto& [widgetId, value] : commits) deliver(widgetId, value);
    string typed;
    const auto* number = field->getType() == WT_NUMBEREDIT ? static_cast<WidgetNumberEdit*>(field) : nullptr;
    // A number rounded to the field's step is a value the field took, and its commit came.
    const bool refused =
        number && number->wasInputRefused(&typed) && !typed.empty() && !wasTypedNumberRounded(*number, typed);
    return refused ? KeyboardFieldCommit::REFUSED : KeyboardFieldCommit::TAKEN;
}
