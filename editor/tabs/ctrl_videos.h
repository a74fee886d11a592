#pragma once
// The Videos tab's controller (tab id 231).
#include "shell/ctrl_placeholder.h"

class CtrlVideos : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 231;
    CtrlVideos(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Videos", TAB_ID, "ZOV_VIDEO", resources, status) {}
};
