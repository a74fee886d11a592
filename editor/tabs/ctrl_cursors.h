#pragma once
// The Cursors tab's controller (tab id 221).
#include "shell/ctrl_placeholder.h"

class CtrlCursors : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 221;
    CtrlCursors(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Cursors", TAB_ID, "ZOV_CURSOR", resources, status) {}
};
