#pragma once
#include <Kestrova/Config.h>

#include "core/framework/pimpl_manager.h"

namespace Kestrova {

class ConfigMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x04000000, ZeroId::FirstObject) {}

    // The screens' share of each step of the update loop.
    int setTextInput(bool on);
    int callRenderCallbacks(int ticksRan);
    int render();

    uint8_t mtFriendly = 0;
};

}  // namespace Kestrova
