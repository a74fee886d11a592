#pragma once
// The Tiles tab's controller (tab id 222).
#include "shell/ctrl_placeholder.h"

class CtrlTiles : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 222;
    CtrlTiles(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Tiles", TAB_ID, "ZOV_TILE", resources, status) {}
};
