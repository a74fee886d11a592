// Writing the current settings into a configuration document.
#include <Kestrova/Audio.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/config/config_file.h"
#include "core/config/config_pimpl.h"

namespace Kestrova {

namespace {

constexpr char kComment[] = " Kestrova GDK configuration - The Kestrova developers ";

// Adds one element under the current node and steps back to that node at the end, so calls can
// follow each other and give siblings.
void writeScreen(const Screen& screen, XML& document) {
    int logicalWidth = 0, logicalHeight = 0;
    SDL_RendererLogicalPresentation presentation = SDL_LOGICAL_PRESENTATION_DISABLED;
    screen.getLogicalPresentation(&logicalWidth, &logicalHeight, &presentation);
    // A fullscreen window has the display's size: the size the game asked for is the one
    // that makes the same screen again.
    const bool windowed = screen.getMode() == CSM_WINDOW;
    document.nodeCreate("screen");
    document.setAttributeString("name", screen.getName());
    document.setAttributeString("title", screen.getTitle());
    // The status decides on loading whether the screen is shown again: one saved as hidden gets
    // its settings but no call to show.
    document.setAttributeInt("status", screen.status());
    document.setAttributeInt("driver", screen.getDriver());
    document.setAttributeInt("mode", screen.getMode());
    document.setAttributeInt("vsync", screen.getVSync() ? 1 : 0);
    document.setAttributeInt("border", screen.getBorder() ? 1 : 0);
    document.setAttributeInt("position_x", screen.getX());
    document.setAttributeInt("position_y", screen.getY());
    // With 1280x720 asked for on a 1920x1080 display, a fullscreen screen stores 1280x720. A
    // windowed one stores its live size, which includes any change the user made by dragging.
    document.setAttributeInt("width", windowed ? screen.getWidth() : screenPart(screen).requestedWidth);
    document.setAttributeInt("height", windowed ? screen.getHeight() : screenPart(screen).requestedHeight);
    document.setAttributeInt("logical_presentation_mode", presentation);
    document.setAttributeInt("logical_width", logicalWidth);
    document.setAttributeInt("logical_height", logicalHeight);
    document.nodeParent();
}

void writeAudio(ConfigMgr& config, XML& document) {
    const AudioOutput& audio = configPart(config).audio;
    document.nodeCreate("audio");
    document.setAttributeInt("status", audio.isOpen() ? 1 : 0);
    document.setAttributeInt("driver", audio.getDriver());
    // The format as requested is stored, not the one in use, so a request for the default is still
    // a request for the default when loaded.
    document.setAttributeInt("frequency", audio.requestedFrequency());
    document.setAttributeInt("sampling", audio.requestedSampleFormat());
    document.setAttributeInt("mode", audio.requestedChannels());
    document.setAttributeFloat("master_volume", config.audioGetMasterGain());
    document.setAttributeFloat("music_volume", config.audioGetTagGain(ATT_MUSIC));
    document.setAttributeFloat("sfx_volume", config.audioGetTagGain(ATT_SFX));
    document.setAttributeFloat("voice_volume", config.audioGetTagGain(ATT_VOICE));
    document.setAttributeFloat("custom_volume", config.audioGetTagGain(ATT_CUSTOM));
    document.nodeParent();
}

}  // namespace

// Expects the document to stand on its root node: the version and date go there, and each section
// is created below it and left with nodeParent before the next begins.
void writeConfiguration(ConfigMgr& config, XML& document) {
    Tool& tool = Main::instance().tool();
    string stamp;
    tool.getDateStamp(stamp);
    document.setComment(kComment);
    document.setAttributeInt("version", 10);
    document.setAttributeString("last_update", stamp);

    document.nodeCreate("general");
    document.setAttributeInt("mtfriendly", config.getMTFriendly());
    document.nodeParent();

    document.nodeCreate("video");
    int screens = 0;
    for (const auto& entry : configPart(config).registry) {
        const Screen& screen = *static_cast<const Screen*>(entry.second);
        // The setup dialog's own screen is not one of the game's settings, so it is neither
        // written nor counted.
        if (screen.getName() == kSetupScreenName) continue;
        writeScreen(screen, document);
        ++screens;
    }
    // The count is known only after the loop. It lands on the video node because writeScreen has
    // returned there each time.
    document.setAttributeInt("number_of_screens", screens);
    document.nodeParent();

    writeAudio(config, document);
}

}  // namespace Kestrova
