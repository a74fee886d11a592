#pragma once
// State of the tool box: the built-in random streams, the last file dialog's failure and the
// timed boxes the player pressed.
#include <Kestrova/Tool.h>

#include "core/framework/pimpl.h"
#include "core/tool/timed_box_dismissal.h"

#include <cstdint>

namespace Kestrova {

class Tool::PIMPL : public PIMPL_B {
public:
    uint32_t cmwcTable[4096] = {};
    uint32_t cmwcCarry = 362436;
    uint32_t cmwcIndex = 4095;
    uint32_t wellState[16] = {};
    uint32_t wellIndex = 0;
    uint64_t pcgState = 0x853c49e6748fea9bULL;
    uint64_t pcgIncrement = 0xda3e39cb94b95bdbULL;
    // Why the last file dialog could not be shown; empty when it was answered or cancelled.
    string fileDialogFailure;
    TimedBoxDismissal timedBoxes;
};

}  // namespace Kestrova
