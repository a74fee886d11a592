#pragma once
// The Images tab's controller (tab id 220).
#include "shell/ctrl_placeholder.h"

class CtrlImages : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 220;
    CtrlImages(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Images", TAB_ID, "ZOV_IMAGE", resources, status) {}
};
