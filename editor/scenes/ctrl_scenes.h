#pragma once
// The Scenes tab's controller (tab id 232).
#include "shell/ctrl_placeholder.h"

class CtrlScenes : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 232;
    CtrlScenes(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Scenes", TAB_ID, "", resources, status) {}
};
