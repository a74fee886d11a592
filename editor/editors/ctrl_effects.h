#pragma once
// The Effects tab's controller (tab id 225).
#include "shell/ctrl_placeholder.h"

class CtrlEffects : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 225;
    CtrlEffects(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Effects", TAB_ID, "ZOV_PARTICLE", resources, status) {}
};
