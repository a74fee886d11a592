/*
 * Holds each listener list as a function-local static, built at the first call, so a module can
 * register without depending on the order in which source files initialise their globals.
 */
#include "core/main/loop_listeners.h"

namespace Kestrova {

Listeners<float>& loopStepListeners() {
    static Listeners<float> listeners;
    return listeners;
}

Listeners<const SDL_Event&>& passedEventListeners() {
    static Listeners<const SDL_Event&> listeners;
    return listeners;
}

Listeners<>& frameDrawListeners() {
    static Listeners<> listeners;
    return listeners;
}

Listeners<bool&>& keyboardHolderListeners() {
    static Listeners<bool&> listeners;
    return listeners;
}

Listeners<int, int, int, bool&>& widgetEventListeners() {
    static Listeners<int, int, int, bool&> listeners;
    return listeners;
}

}  // namespace Kestrova
