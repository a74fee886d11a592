/*
 * Turns a screen id into the handles needed for drawing; the caller's struct is written only once
 * the screen, its window and its renderer are all found.
 */
#include "graphics/image/screen_lookup.h"

#include <Kestrova/Config.h>
#include <Kestrova/Main.h>

namespace Kestrova {

int lookUpScreen(int target, ScreenHandles& screen) {
    if (!isScreenTarget(target)) return kErrUnknownScreen;
    Screen* found = Main::instance().configMgr().get(target);
    if (!found) return kErrUnknownScreen;
    if (!found->getWindow() || !found->getRenderer()) return kErrScreenWithoutWindow;
    screen = ScreenHandles{uint32_t(found->getID()), found->getRenderer(), found->getWindow()};
    return 0;
}

}  // namespace Kestrova
