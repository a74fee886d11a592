#pragma once
#include <Kestrova/GUI.h>

#include <SDL3/SDL_events.h>

#include "core/framework/pimpl_manager.h"
#include "gui/manager/gui_tooltip.h"

namespace Kestrova {

// Panels, consoles and debug windows draw their ids from one counter, each with its own
// kind's tag, so the registry has no tag of its own.
class GUIMgr::PIMPL : public PIMPL_M {
public:
    PIMPL();
    ~PIMPL() override;

    ObjectBase* getOfKind(int id, uint32_t kind) const {
        if ((static_cast<uint32_t>(id) & kClassTagMask) != kind) return nullptr;
        return get(id);
    }
    // Refills the console and debug-window lists from the registry, unless a pass runs.
    void rebuildLists();
    int closeNow(int id);
    // Closes what waited for the end of an update pass, a command or a widget call.
    void runPendingCloses();
    GUITheme* findTheme(int id) const;
    GUITheme* findThemeByName(const string& name) const;
    // Enters a theme; the existing entry wins and the new theme is destroyed.
    int addTheme(GUITheme* theme);
    int loadIcon(int slot);
    // The text or number field of the frontmost shown panel that holds the keyboard; null
    // when none does. A hidden panel's field is out of the user's sight and does not count.
    WidgetTextEdit* keyboardField();

    int32_t icons[4] = {-1, -1, -1, -1};  // info, warning, question, error
    int32_t globalTheme = -1;
    int32_t themeDefault = -1, themeDark = -1, themeFlat = -1;
    int32_t nextThemeId = 1;
    SDL_Event blankEvent{};
    vector<int> panelOrder;  // index 0 is the front panel: updated first, drawn last
    vector<Console*> consoles;
    vector<DebugWindow*> debugWindows;
    uint8_t listsDirty = 1;
    uint8_t inUpdate = 0;
    uint32_t widgetCalls = 0;  // application calls into widgets under way (widget_call_scope.h)
    vector<int> pendingCloses;  // the single entry 0 means close all
    unordered_map<int, GUITheme*> themes;
    GuiTooltip tooltip;
    Widget::Callback onInputRefused;  // see GUIMgr::setOnInputRefused
};

}  // namespace Kestrova
