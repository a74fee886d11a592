#pragma once
// State of the tool box: the built-in random streams, the last file dialog's failure, the
// timed boxes the player pressed and the modal boxes waiting for an answer.
#include <Kestrova/Tool.h>

#include "core/framework/pimpl.h"
#include "core/tool/timed_box_dismissal.h"

#include <cstdint>

namespace Kestrova {

// A modal box waiting on its panel for an answer: a quit, or an action of one of its own buttons.
struct ModalBoxWait {
    int panelId;
    eMsgBoxButton answer = MB_BUTTON_NONE;
};

// Told of every widget's kit event as it happens (core/main/loop_listeners.h): a waiting box
// keeps the events of its panel's widgets out of the queue, and takes the action of one of its
// buttons as its answer.
void hearWaitingBoxes(int code, int panelId, int widgetId, bool& kept);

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
    // The modal boxes waiting, the innermost last.
    vector<ModalBoxWait*> waitingBoxes;
};

}  // namespace Kestrova
