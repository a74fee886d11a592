#pragma once
// The Sprites tab's controller (tab id 223).
#include "shell/ctrl_placeholder.h"

class CtrlSprites : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 223;
    CtrlSprites(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Sprites", TAB_ID, "ZOV_SPRITE", resources, status) {}
};
