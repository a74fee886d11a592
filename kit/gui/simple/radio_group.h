#pragma once
// Check boxes of one panel that share a positive group: at most one of them is checked.
namespace Kestrova {

class Panel;

// Every check box of the panel in `group` becomes checked exactly when its id is checkedId,
// walking the children in ascending id order; with pushEvents each box whose state changed
// pushes kit event code 8 and runs onToggled.
void resolveRadioGroup(Panel& panel, int group, int checkedId, bool pushEvents);

// The id of the first checked box of the group, or 0.
int checkedOfRadioGroup(Panel& panel, int group);

}  // namespace Kestrova
