#pragma once
// The setup dialog's widgets that stand for a setting: the layout element, the widget id and
// the value the setting takes when the box is chosen. Building reads them from the layout,
// running ticks them from the settings and takes the user's choice back.
#include <Kestrova/Config.h>

namespace Kestrova::SetupWidgets {

struct Choice {
    const char* element;
    int id;
    int value;
};

inline constexpr int TAB_GENERAL = 4096;
inline constexpr int TAB_VIDEO = 4097;
inline constexpr int TAB_AUDIO = 4098;
inline constexpr int SAVE = 4099;
inline constexpr int OK = 4100;
inline constexpr int EXIT = 4101;
inline constexpr int MT_FRIENDLY = 8195;
inline constexpr int README = 8196;
inline constexpr int WEB = 8197;
inline constexpr int FIRST_RESOLUTION = 12304;
inline constexpr int RESOLUTIONS = 6;
inline constexpr int VSYNC = 12313;
inline constexpr int AUDIO = 16385;

// In the order they are built; with several chosen in the layout, the last one wins.
inline constexpr Choice RENDERERS[] = {
    {"wgRendererSoftware", 12289, CRD_SOFTWARE},    {"wgRendererOpenGL", 12290, CRD_OPENGL},
    {"wgRendererVulkan", 12296, CRD_VULKAN},        {"wgRendererGPU", 12297, CRD_GPU},
    {"wgRendererDirect3D9", 12291, CRD_DIRECT3D},   {"wgRendererDirect3D11", 12293, CRD_DIRECT3D11},
    {"wgRendererDirect3D12", 12294, CRD_DIRECT3D12},
};
inline constexpr Choice MODES[] = {
    {"wgModeWindow", 12310, CSM_WINDOW},
    {"wgModeFullscreen", 12312, CSM_FULLSCREEN},
    {"wgModeFullscreenExclusive", 12311, CSM_EXCLUSIVE},
};
inline constexpr Choice SAMPLES[] = {
    {"wgSample8bits", 16386, CAS_U8}, {"wgSample16bits", 16387, CAS_S16}, {"wgSample32bits", 16388, CAS_F32}};
inline constexpr Choice FREQUENCIES[] = {
    {"wgFrequency22Hz", 16389, CAF_22050}, {"wgFrequency44Hz", 16390, CAF_44100}, {"wgFrequency48Hz", 16391, CAF_48000}};
inline constexpr Choice CHANNELS[] = {
    {"wgModeStereo", 16392, 2}, {"wgModeSurround", 16393, 3}, {"wgModeSurroundPlus", 16400, 5}};

// The volume sliders in the order of the gains (master, music, effects, voice, custom), each
// with the label that names it.
struct Slider {
    const char* element;
    int id;
    const char* label;
    int labelId;
};

inline constexpr Slider SLIDERS[] = {
    {"wgVolumeMaster", 16401, "wgInfoMaster", 16402}, {"wgVolumeMusic", 16403, "wgInfoMusic", 16404},
    {"wgVolumeSFX", 16405, "wgInfoSFX", 16406},       {"wgVolumeVoice", 16407, "wgInfoVoice", 16408},
    {"wgVolumeCustom", 16409, "wgInfoCustom", 16410},
};

// What the audio box switches on and off with it.
inline constexpr int AUDIO_WIDGETS[] = {16386, 16387, 16388, 16389, 16390, 16391, 16392,
                                        16393, 16400, 16401, 16403, 16405, 16407, 16409};

}  // namespace Kestrova::SetupWidgets
