// The frame around a tab's Save button that pulses while the open item has unsaved changes.
#include <Kestrova/GUI.h>

#include "shell/ctrl_base.h"
#include "shell/placement.h"

using namespace Kestrova;

namespace {

constexpr int PULSE_PERIOD = 80;
constexpr int PULSE_HALF = 40;

// A triangle wave over the period: 64 at its start, 255 half-way, back towards 64.
uint8_t pulseAlpha(int counter) {
    const int t = counter % PULSE_PERIOD;
    const int v = t < PULSE_HALF ? t * 191 : 15280 - t * 191;
    return static_cast<uint8_t>(64 + v / PULSE_HALF);
}

}  // namespace

void CtrlBase::setModified(bool value) {
    modified = value;
    if (value && !inFieldAction) changedBesideFields = true;
    if (!value) {
        pulseCounter = 0;
        unchangedFieldsKnown = false;
        changedBesideFields = false;
        refusedNumberHeld = false;
    }
    updateModifiedIndicator();
}

void CtrlBase::updateModifiedIndicator() {
    WidgetFrame* frame = panel ? panel->getFrame(ID_SAVE_DIRTY_FRAME) : nullptr;
    WidgetButton* save = panel ? panel->getButton(ID_SAVE) : nullptr;
    if (!frame || !save) return;
    if (!modified || save->getState() == WS_DEACTIVATED) {
        frame->hide();
        return;
    }
    const uint8_t alpha = pulseAlpha(++pulseCounter);
    frame->setSize(34, 34);
    frame->setPosition(Placement::centre(0), Placement::top(172));
    frame->setBackgroundColor(255, 170, 32, -1);
    frame->setBorderColor(255, 170, 32, alpha, -1);
    frame->setBorderWidth(2, -1);
    frame->setAlphaMod(alpha);
    frame->show();
}
