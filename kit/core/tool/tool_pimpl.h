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
    bool byQuit = false;
};

// Told of every widget's action as it happens (core/main/loop_listeners.h): the waiting boxes
// whose panel holds the widget take its id as their answer when it is a box button's.
void answerWaitingBoxes(int panelId, int widgetId);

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
