/*
 * Holds the listener lists through which screens and audio reach the modules above them; each list
 * is made on first use, so it exists however early a module registers.
 */
#include "core/config/config_neighbours.h"

#include "core/config/screen_pimpl.h"

namespace Kestrova {

Listeners<>& renderersChanging() {
    static Listeners<> listeners;
    return listeners;
}

Listeners<int>& screenRendererGoing() {
    static Listeners<int> listeners;
    return listeners;
}

Listeners<>& mixerClosing() {
    static Listeners<> listeners;
    return listeners;
}

Listeners<>& mixerReplacing() {
    static Listeners<> listeners;
    return listeners;
}

Listeners<int, float, MIX_Mixer*>& tagGainChanged() {
    static Listeners<int, float, MIX_Mixer*> listeners;
    return listeners;
}

Listeners<int>& screenResized() {
    static Listeners<int> listeners;
    return listeners;
}

void Screen::PIMPL::announceSize() const { screenResized().notify(static_cast<int>(id)); }

// Must run while the renderer still exists: first what any renderer may hold is released, then
// this screen's own textures.
void Screen::PIMPL::releaseRendererBoundResources() {
    renderersChanging().notify();
    screenRendererGoing().notify(static_cast<int>(id));
}

}  // namespace Kestrova
