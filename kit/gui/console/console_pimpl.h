#pragma once
#include <Kestrova/Console.h>

#include <SDL3/SDL_events.h>

#include "core/framework/pimpl.h"
#include "gui/console/command_registry.h"
#include "gui/console/console_output.h"

namespace Kestrova {

class Console::PIMPL : public PIMPL_O {
public:
    PIMPL(uint32_t id, const string& name);
    ~PIMPL() override;

    ConsoleOutput output;
    CommandRegistry commands;
    bool readOnly = false;
    Widget* baseWidget = nullptr;
    int32_t recordVersion = 0;
    // The screen the console is drawn on and takes events from; 0 is the default screen.
    int32_t attachedScreen = 0;
    SDL_Event blankEvent{};
};

}  // namespace Kestrova
