#pragma once
#include <Kestrova/Audio.h>

#include "core/framework/pimpl_manager.h"

namespace Kestrova {

class AudioTrackMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x20000000, ZeroId::NoObject) {}

    // Once per logic tick, from the update loop: mixer tracks queued for destruction go
    // on the application's thread.
    void update();
};

}  // namespace Kestrova
