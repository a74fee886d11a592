#pragma once
// The Files tab's controller (tab id 228).
#include "shell/ctrl_placeholder.h"

class CtrlFiles : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 228;
    CtrlFiles(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Files", TAB_ID, "ZOV_FILE", resources, status) {}
};
