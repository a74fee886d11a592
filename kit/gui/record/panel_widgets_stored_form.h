#pragma once
// What Save would store of a panel's widgets, for an editor that asks whether an edit changed them.
#include <Kestrova/GUI.h>

namespace Kestrova {

// The records of the panel's frame and of its children in ascending id order, as Save writes
// them: equal for two states that Save stores alike (pictures and fonts are told by name).
string panelWidgetsStoredForm(Panel& panel);

}  // namespace Kestrova
