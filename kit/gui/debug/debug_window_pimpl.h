#pragma once
#include <Kestrova/GUI.h>

#include "core/framework/pimpl.h"

namespace Kestrova {

class DebugWindow::PIMPL : public PIMPL_O {
public:
    PIMPL(uint32_t id, const string& name);
    ~PIMPL() override;
    Widget* base = nullptr;
    int32_t recordVersion = 0;
};

// The GUI manager's door to debug windows.
struct DebugWindowAccess {
    static DebugWindow* create(int id, const string& name) { return new (std::nothrow) DebugWindow(id, name); }
    static int update(DebugWindow& window, SDL_Event* event, int mouseFree) { return window.update(event, mouseFree); }
    static int render(DebugWindow& window) { return window.render(); }
};

}  // namespace Kestrova
