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

Listeners<int, float, MIX_Mixer*>& tagGainChanged() {
    static Listeners<int, float, MIX_Mixer*> listeners;
    return listeners;
}

Listeners<int, int>& firstScreenResized() {
    static Listeners<int, int> listeners;
    return listeners;
}

void Screen::PIMPL::announceLogicalSize() const { firstScreenResized().notify(logicalWidth, logicalHeight); }

void Screen::PIMPL::releaseRendererBoundResources() {
    renderersChanging().notify();
    screenRendererGoing().notify(static_cast<int>(id));
}

}  // namespace Kestrova
