#pragma once
#include <Kestrova/GUI.h>

#include <SDL3/SDL_events.h>

#include <cstdint>

#include "core/framework/pimpl.h"

namespace Kestrova {

class DebugWindow::PIMPL : public PIMPL_O {
public:
    struct Watch {
        string name;
        int* value = nullptr;
        float* value2 = nullptr;
        const string* text = nullptr;
        // The line as it reads at this moment.
        string format() const;
    };

    PIMPL(uint32_t id, const string& name);
    ~PIMPL() override;

    int addWatch(Watch watch);
    void refreshLines();
    // The name, the frame's name and its caption.
    void rename(const string& newName);

    Widget* base = nullptr;
    int32_t recordVersion = 0;
    int32_t attachedScreen = 0;
    SDL_Event blankEvent{};
    SDL_Event screenEvent{};
    vector<Watch> watches;
    vector<string> lines;  // one cached line per watch, same index
    uint64_t lastRefresh = 0;
    uint64_t lastUpdate = 0;
    int32_t refreshInterval = 500;
    bool refreshStarted = false;
};

// The GUI manager's door to debug windows.
struct DebugWindowAccess {
    static DebugWindow* create(int id, const string& name) { return new (std::nothrow) DebugWindow(id, name); }
    static int update(DebugWindow& window, SDL_Event* event, int mouseFree) { return window.update(event, mouseFree); }
    static int render(DebugWindow& window) { return window.render(); }
};

}  // namespace Kestrova
