#pragma once
// The Fonts tab's controller (tab id 224).
#include "shell/ctrl_placeholder.h"

class CtrlFonts : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 224;
    CtrlFonts(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Fonts", TAB_ID, "ZOV_FONT", resources, status) {}
};
