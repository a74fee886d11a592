#include "graphics/image/screen_lookup.h"

#include <Kestrova/Config.h>
#include <Kestrova/Main.h>

namespace Kestrova {
namespace {

int lookUpConfiguredScreen(int target, ScreenHandles& handles) {
    Screen* screen = Main::instance().configMgr().get(target);
    if (!screen) return kErrUnknownScreen;
    if (!screen->getRenderer()) return kErrScreenWithoutWindow;
    handles.id = static_cast<uint32_t>(screen->getID());
    handles.renderer = screen->getRenderer();
    handles.window = screen->getWindow();
    return 0;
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
