#pragma once
// What Save would store of a panel, for an editor that asks whether an edit changed it.
#include <Kestrova/GUI.h>

namespace Kestrova {

// The panel's record followed by the records of its frame and of its children in ascending id
// order, as Save writes them: equal for two states that Save stores alike (pictures and fonts
// are told by name), and for a widget the pointer or keyboard merely left hovered, pressed or
// in action. Under PSM_MANUAL the panel takes its frame's size as its manual size, as
// Save does.
string panelStoredForm(Panel& panel);

}  // namespace Kestrova
