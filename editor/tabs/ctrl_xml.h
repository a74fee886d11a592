#pragma once
// The XML tab's controller (tab id 227).
#include "shell/ctrl_placeholder.h"

class CtrlXML : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 227;
    CtrlXML(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("XML", TAB_ID, "ZOV_XML", resources, status) {}
};
