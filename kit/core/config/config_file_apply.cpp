// Applying a configuration document: the update loop's delay, the screens and the audio device.
#include <Kestrova/Audio.h>
#include <Kestrova/Main.h>

#include <algorithm>

#include "core/config/config_file.h"
#include "core/config/config_pimpl.h"
#include "core/config/device_validators.h"

namespace Kestrova {

namespace {

// Reads from the node the document currently points at, so what it answers depends on the last
// move made by the caller.
int attribute(const XML& document, const char* name, int def) { return document.getAttributeInt(name, def); }

// The screen of that name, made when there is none; null when none can be had.
Screen* screenNamed(ConfigMgr& config, const string& name) {
    // An id of 0 means that no screen has the name yet, while create answers a negative code when
    // it fails; the test for a positive id below covers both.
    int id = configPart(config).findIdByName(name);
    if (id == 0) id = config.create(name);
    return id > 0 ? config.get(id) : nullptr;
}

// Expects the document to stand on a screen element. An attribute that is missing leaves that
// setting of the screen as it was.
void applyScreen(ConfigMgr& config, XML& document) {
    Screen* screen = screenNamed(config, document.getAttributeString("name", ""));
    if (!screen) return;
    bool show = true;
    if (document.hasAttribute("status")) {
        int status = attribute(document, "status", GS_ENABLED);
        // Without a stored status the screen is shown; a stored hidden or never-made status keeps
        // it out of sight.
        show = status == GS_ENABLED || status == GS_SHOWN;
        if (!show && screen->status() != GS_NONE) screen->hide();
    }
    if (document.hasAttribute("title")) screen->setTitle(document.getAttributeString("title", ""));
    // An unknown driver number becomes the default one instead of keeping the screen's present
    // driver.
    if (document.hasAttribute("driver"))
        screen->setDriver(validateRendererDriver(attribute(document, "driver", 0), CRD_DEFAULT));
    if (document.hasAttribute("vsync")) screen->setVSync(attribute(document, "vsync", 0) != 0);
    if (document.hasAttribute("border")) screen->setBorder(attribute(document, "border", 0) != 0);
    if (document.hasAttribute("position_x") && document.hasAttribute("position_y"))
        screen->setPosition(attribute(document, "position_x", 0), attribute(document, "position_y", 0));
    const eConfigScreenMode mode =
        document.hasAttribute("mode") ? storedScreenMode(attribute(document, "mode", 0)) : screen->getMode();
    // Size and mode go in together so that a window that must be made again is made once, not once
    // for each. Half a size is ignored, and then only the mode is applied.
    if (document.hasAttribute("width") && document.hasAttribute("height"))
        screenPart(*screen).takeSizeAndMode(attribute(document, "width", 0), attribute(document, "height", 0), mode);
    else
        screen->setMode(mode);
    // The logical size comes after the window's, which resets it.
    if (document.hasAttribute("logical_presentation_mode"))
        screen->setLogicalPresentation(std::max(attribute(document, "logical_width", 0), 0),
                                       std::max(attribute(document, "logical_height", 0), 0),
                                       storedLogicalPresentation(attribute(document, "logical_presentation_mode", 0)));
    // Showing comes last: a screen without a window has only stored its settings so far, and its
    // window is now made once with all of them.
    if (show) screen->show();
}

int applyAudio(ConfigMgr& config, XML& document) {
    if (!document.nodePointTo(2, "zov_config", "audio")) return EC_NO_DATA;
    // Audio saved as closed, or without a status, is no error: the present device and its gains
    // are left alone.
    if (attribute(document, "status", 0) == 0) return 0;
    eConfigAudioDriver driver = storedAudioDriver(attribute(document, "driver", 0));
    eConfigAudioFreq frequency = validateAudioFreq(attribute(document, "frequency", 0));
    eConfigAudioSample sampling = validateAudioSample(attribute(document, "sampling", 0));
    eConfigAudioMode mode = validateAudioMode(attribute(document, "mode", 0));
    const float master = document.getAttributeFloat("master_volume", 1.0f);
    // The order must follow the track tags from ATT_MUSIC to ATT_CUSTOM, since the loop below
    // finds each gain at tag minus ATT_MUSIC.
    const float tagGains[] = {document.getAttributeFloat("music_volume", 1.0f),
                              document.getAttributeFloat("sfx_volume", 1.0f),
                              document.getAttributeFloat("voice_volume", 1.0f),
                              document.getAttributeFloat("custom_volume", 1.0f)};
    // A device already open as asked stays open, so nothing playing on it stops; another
    // format or driver opens it again, keeping the tracks the game loaded.
    ConfigMgr::PIMPL& p = configPart(config);
    if (!p.audio.isOpenWith(driver, frequency, sampling, mode)) p.openAudio(driver, frequency, sampling, mode);
    config.audioSetMasterGain(master);
    for (int tag = ATT_MUSIC; tag <= ATT_CUSTOM; ++tag)
        config.audioSetTagGain(static_cast<eAudioTrackTag>(tag), tagGains[tag - ATT_MUSIC]);
    return 0;
}

// Works from general to video to audio and stops at the first missing section; what was applied
// before it stays applied.
int applyDocument(ConfigMgr& config, XML& document) {
    if (!document.nodePointTo(2, "zov_config", "general")) return EC_NO_DATA;
    // Clamped before the narrowing cast, which would wrap: a stored 300 becomes 255 rather than
    // 44, and -5 becomes 0. A missing value means 1.
    config.setMTFriendly(static_cast<uint8_t>(std::clamp(attribute(document, "mtfriendly", 1), 0, 255)));
    if (!document.nodePointTo(2, "zov_config", "video")) return EC_NO_DATA;
    // A video section without children is valid, and the audio is still applied.
    if (document.nodeChild()) {
        do {
            string element;
            if (document.nodeGetName(element) && element == "screen") applyScreen(config, document);
        } while (document.nodeNext());
    }
    return applyAudio(config, document);
}

}  // namespace

int applyConfiguration(ConfigMgr& config, int documentId) {
    XMLMgr& documents = Main::instance().xmlMgr();
    XML* document = documents.get(documentId);
    int result = document ? applyDocument(config, *document) : EC_UNKNOWN_ID;
    // The document is closed whether applying it succeeded or not, so the caller must not use its
    // id afterwards.
    documents.close(documentId);
    return result;
}

}  // namespace Kestrova
