#pragma once
// Who owns the keyboard and the pointer while loops the kit runs in the game's stead are
// running: the innermost one. The intro keeps them from every panel; a modal box takes them for
// its own panel alone, which is drawn over everything the GUI draws, the consoles and the debug
// windows too, even when it was asked from inside the intro or a fade.
#include <Kestrova/Memory.h>

namespace Kestrova {

// For as long as it lives, the loop it stands for owns the input: `panelId` 0 keeps it from the
// GUI (the GUI gets the releases only, with the pointer and the keys taken, so that what held a
// press lets go without acting), a panel's id hands it to that panel alone.
class KitLoopOwnsInput {
public:
    explicit KitLoopOwnsInput(int panelId);
    ~KitLoopOwnsInput();
    KitLoopOwnsInput(const KitLoopOwnsInput&) = delete;
    KitLoopOwnsInput& operator=(const KitLoopOwnsInput&) = delete;
};

// Whether the innermost loop keeps the input from the GUI.
bool kitLoopWithholdsInput();

// The panel the innermost loop hands the input to; 0 when it is none.
int panelOwningInput();

// The panels of the loops running that hand the input to one, outermost first: drawn over
// everything, in this order.
vector<int> panelsOfInputOwners();

}  // namespace Kestrova
