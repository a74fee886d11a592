#include "graphics/image/screen_lookup.h"

#include <Kestrova/Config.h>
#include <Kestrova/Main.h>

namespace Kestrova {
namespace {

// Screens hand out no window or renderer yet, so every screen counts as not shown.
int lookUpConfiguredScreen(int target, ScreenHandles&) {
    return Main::instance().configMgr().get(target) ? kErrScreenWithoutWindow : kErrUnknownScreen;
}

ScreenLookup currentLookup = lookUpConfiguredScreen;

}  // namespace

int lookUpScreen(int target, ScreenHandles& screen) {
    if (!isScreenTarget(target)) return kErrUnknownScreen;
    return currentLookup(target, screen);
}

ScreenLookup replaceScreenLookup(ScreenLookup lookup) {
    const ScreenLookup previous = currentLookup;
    currentLookup = lookup ? lookup : lookUpConfiguredScreen;
    return previous;
}

}  // namespace Kestrova
