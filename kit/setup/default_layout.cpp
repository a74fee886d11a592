// The setup dialog's built-in layout; a custom layout changes it attribute by attribute.
#include "setup/setup_layout.h"

namespace Kestrova {

namespace {

// Keeps the whole dialog description as one XML text inside the program and hands it out through a
// single function, so a layout exists even when no file can be read. A widget's place adds to that
// of its section: the processor line at 43,35 in the panel at 28,115 lands at 71,150 on the
// window. Each group of alternatives has one entry with value 1 (Software, 800x600, Window,
// 16bits, 44100Hz, Stereo), so changing a default means clearing the old one as well. Direct3D9,
// X11 and Metal share the place 70,35 and would overlap if shown together.
constexpr char kLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<zov_setup title="Setup" cursor="default" icon_img="default" font="default">
    <!-- Root: "cursor", "icon_img" and "font" are "default" (built in) or resource names in
         the setup archive. Sections: "name" is the background sprite, "x" and "y" place the
         section's panel on the setup window. -->
    <!-- Widgets: "state" 0 disabled, 1 enabled, 5 disabled and hidden; "name" the background
         sprite ("default" or a sprite in the setup archive); "x", "y" the place inside the
         panel; "value" the default of the setting (check boxes: selected above 0; sliders:
         the gain); "text" the caption; "action" the file or address a button opens;
         "width", "height" the window size a resolution box stands for. -->
    <main name="default" x="0" y="0">
        <logo name="default" state="1" x="59" y="10"/>
        <wgTabsGeneral name="default" x="28" y="98" text="General"/>
        <wgTabsVideo name="default" state="1" x="94" y="98" text="Video"/>
        <wgTabsAudio name="default" state="1" x="160" y="98" text="Audio"/>
        <wgSave name="default" state="1" x="44" y="401" text="Save"/>
        <wgOK name="default" state="1" x="178" y="401" text="OK"/>
        <wgExit name="default" state="1" x="313" y="401" text="Exit"/>
        <wgInfoCopyright state="1" x="70" y="439" text="Kestrova GDK - (c) The Kestrova developers"/>
    </main>
    <general name="default" x="28" y="115">
        <wgInfoCPU state="1" x="43" y="35" text="Processor: "/>
        <wgInfoMemory state="1" x="43" y="55" text="Memory: "/>
        <wgInfoVideoCard state="1" x="43" y="75" text="Video card: --"/>
        <wgInfoAudioCard state="1" x="43" y="95" text="Audio card: --"/>
        <wgMTfriendly name="default" state="1" x="43" y="115" text="   Multithread-friendly scheduling" value="1"/>
        <wgReadme name="default" state="1" x="73" y="166" text="Readme" action="readme.txt"/>
        <wgWeb name="default" state="1" x="223" y="166" text="Website" action="https://kestrova.dev"/>
        <!-- A custom layout may add check boxes like this one; "key" names the setting. -->
        <checkbox key="customOption" name="default" state="5" x="43" y="230" text="   Custom option" value="0"/>
    </general>
    <video name="default" x="28" y="115">
        <wgScreenTitle text="Kestrova GDK Application"/>
        <wgRendererSoftware name="default" state="1" x="70" y="15" text="   Software" value="1"/>
        <wgRendererOpenGL name="default" state="1" x="142" y="15" text="   OpenGL" value="0"/>
        <wgRendererVulkan name="default" state="1" x="214" y="15" text="   Vulkan" value="0"/>
        <wgRendererGPU name="default" state="1" x="286" y="15" text="   GPU" value="0"/>
        <wgRendererDirect3D9 name="default" state="1" x="70" y="35" text="   Direct3D9" value="0"/>
        <wgRendererX11 name="default" state="1" x="70" y="35" text="   X11" value="0"/>
        <wgRendererMetal name="default" state="1" x="70" y="35" text="   Metal" value="0"/>
        <wgRendererDirect3D11 name="default" state="1" x="142" y="35" text="   Direct3D11" value="0"/>
        <wgRendererDirect3D12 name="default" state="1" x="214" y="35" text="   Direct3D12" value="0"/>
        <wgResolution1 name="default" state="1" x="30" y="100" text="   800x600" value="1" width="800" height="600"/>
        <wgResolution2 name="default" state="1" x="30" y="120" text="   1280x720" value="0" width="1280" height="720"/>
        <wgResolution3 name="default" state="1" x="30" y="140" text="   1920x1080" value="0" width="1920" height="1080"/>
        <wgResolution4 name="default" state="1" x="30" y="160" text="   2560x1440" value="0" width="2560" height="1440"/>
        <wgResolution5 name="default" state="1" x="30" y="180" text="   3840x2160" value="0" width="3840" height="2160"/>
        <wgResolution6 name="default" state="5" x="30" y="200" text="   CustomRes" value="0" width="c1" height="c1"/>
        <wgModeWindow name="default" state="1" x="130" y="100" text="   Window" value="1"/>
        <wgModeFullscreen name="default" state="1" x="130" y="120" text="   Fullscreen" value="0"/>
        <wgModeFullscreenExclusive name="default" state="1" x="130" y="140" text="   Fullscreen exclusive" value="0"/>
        <wgSpecialVSync name="default" state="1" x="255" y="100" text="   Vertical-Sync" value="0"/>
    </video>
    <audio name="default" x="28" y="115">
        <wgAudio name="default" state="1" x="100" y="11" text="    Enable audio" value="1"/>
        <wgSample8bits name="default" state="1" x="30" y="70" text="   8bits" value="0"/>
        <wgSample16bits name="default" state="1" x="30" y="90" text="   16bits" value="1"/>
        <wgSample32bits name="default" state="1" x="30" y="110" text="   32bits" value="0"/>
        <wgFrequency22Hz name="default" state="1" x="125" y="70" text="   22050Hz" value="0"/>
        <wgFrequency44Hz name="default" state="1" x="125" y="90" text="   44100Hz" value="1"/>
        <wgFrequency48Hz name="default" state="1" x="125" y="110" text="   48000Hz" value="0"/>
        <wgModeStereo name="default" state="1" x="242" y="70" text="   Stereo" value="1"/>
        <wgModeSurround name="default" state="1" x="242" y="90" text="   Surround 4ch" value="0"/>
        <wgModeSurroundPlus name="default" state="1" x="242" y="110" text="   Surround 6ch" value="0"/>
        <wgVolumeMaster name="default" state="1" x="100" y="140" text="Master volume:" value="1.0"/>
        <wgVolumeMusic name="default" state="1" x="100" y="170" text="Music volume:" value="1.0"/>
        <wgVolumeSFX name="default" state="1" x="100" y="200" text="SFX volume:" value="1.0"/>
        <wgVolumeVoice name="default" state="1" x="100" y="230" text="Voice volume:" value="1.0"/>
        <wgVolumeCustom name="default" state="5" x="100" y="260" text="Custom volume:" value="1.0"/>
    </audio>
</zov_setup>
)";

}  // namespace

// Returns the same pointer on each call, to constant text that lives as long as the program and
// ends with a null character; the caller must neither free nor change it. Two things can break the
// text when it is edited. The XML declaration has to stay its very first characters, so no line
// break may follow the opening parenthesis. And a closing parenthesis directly before a double
// quote ends the raw string: a caption such as "Volume (dB)" would cut it off there, unless the
// literal is given a delimiter of its own.
const char* defaultSetupLayout() { return kLayout; }

}  // namespace Kestrova
