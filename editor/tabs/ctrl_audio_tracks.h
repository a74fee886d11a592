#pragma once
// The Audio tab's controller (tab id 226).
#include "shell/ctrl_placeholder.h"

class CtrlAudioTracks : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 226;
    CtrlAudioTracks(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Audio", TAB_ID, "ZOV_AUDIOTRACK", resources, status) {}
};
