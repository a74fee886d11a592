#pragma once
// What a widget kind needs before it draws text: the screen behind a target id and the
// opacity it may draw with.
#include <Kestrova/Config.h>

#include <algorithm>

#include "core/main/kit_modules.h"

namespace Kestrova {

// The screen a target id names, null for images and unknown ids.
inline Screen* screenOfTarget(int target) {
    ConfigMgr* screens = kitConfigMgr();
    return screens ? screens->get(target) : nullptr;
}

// The widget's current alpha, lowered to the caller's limit when it sets one (0 or more).
inline int opacityWithin(int currentAlpha, int alphaLimit) {
    return alphaLimit >= 0 ? std::min(currentAlpha, std::min(alphaLimit, 255)) : currentAlpha;
}

}  // namespace Kestrova
