#pragma once
// The GUI tab's controller (tab id 230).
#include "shell/ctrl_placeholder.h"

class CtrlGUI : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 230;
    CtrlGUI(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("GUI", TAB_ID, "ZOV_GUIPANEL", resources, status) {}
};
