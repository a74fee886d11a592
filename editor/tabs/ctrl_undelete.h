#pragma once
// The Undelete tab's controller (tab id 229).
#include "shell/ctrl_placeholder.h"

class CtrlUndelete : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 229;
    CtrlUndelete(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Undelete", TAB_ID, "", resources, status) {}
};
