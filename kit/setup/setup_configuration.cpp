// The setup dialog's side of the configuration document: a stored block read into the
// dialog's settings, and the settings written back into the block.
#include <Kestrova/GUI.h>
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <algorithm>

#include "core/config/config_file.h"
#include "core/config/device_validators.h"
#include "core/log/default_log.h"
#include "setup/setup_mgr.h"

namespace Kestrova {

namespace {

// Moves settings between a stored zov_config document and the dialog, in both directions. Reading
// overlays the values the layout gave, so it needs the panels and the resolution list to be built
// already; an attribute that is absent mostly leaves the layout's value in place. Writing updates
// an existing document or creates a new one, taking check box states from the widgets and the rest
// from settings. Both depend on where the document's cursor stands, and both close the document
// after use.
constexpr char kComment[] = " Kestrova GDK configuration - The Kestrova developers ";
constexpr int kMTFriendlyBox = 8195;
constexpr const char* kGainAttributes[] = {"master_volume", "music_volume", "sfx_volume", "voice_volume",
                                           "custom_volume"};

bool isElement(XML& document, const char* name) {
    string element;
    return document.nodeGetName(element) && element == name;
}

// The first child of the cursor's element named `element` whose "name" is `name`.
bool childNamed(XML& document, const char* element, const char* name) {
    // On success the cursor stays on the child found, so the caller can read or write its
    // attributes at once. When no child matches, it goes back to the parent.
    if (!document.nodeChild()) return false;
    do {
        if (isElement(document, element) && document.getAttributeString("name", "") == name) return true;
    } while (document.nodeNext());
    document.nodeParent();
    return false;
}

WidgetCheckBox* checkBoxOf(Panel* panel, int id) { return panel ? panel->getCheckBox(id) : nullptr; }

}  // namespace

// Answers 0 only if all three sections are present. Settings are changed while reading, so after
// an error the sections read before it have already taken effect.
int SetupMgr::readConfiguration(const string& name, int archive) {
    XMLMgr& documents = Main::instance().xmlMgr();
    if (!documents.exists(archive, name)) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "[ConfigMgr] Warning: '%s|%s' does not exist, using default values.\n",
                     archiveName().c_str(), name.c_str());
        return -1;
    }
    const int id = documents.load(archive, name);
    XML* document = id > 0 ? documents.get(id) : nullptr;
    if (!document) return EC_UNKNOWN_ID;
    // Every return after the load goes through this, so that the document is closed on each path.
    const auto done = [&](int result) {
        documents.close(id);
        return result;
    };
    XML& in = *document;

    // Each section is found by its path from the root, so it does not matter where the previous
    // section left the cursor.
    if (!in.nodePointTo(2, "zov_config", "general")) return done(EC_NO_DATA);
    // A missing attribute counts as 1; stored values are brought into 0 to 255, so 300 becomes
    // 255.
    settings.mtFriendly = std::clamp(in.getAttributeInt("mtfriendly", 1), 0, 255);
    if (Panel* general = panel(generalPanel); general && in.nodeChild()) {
        do {
            // In a do-while loop, continue jumps to the condition, so nodeNext still moves on to
            // the next element.
            if (!isElement(in, "checkbox")) continue;
            const string key = in.getAttributeString("key", "");
            // Only enabled boxes take a stored value. A key that the current layout does not know
            // is skipped.
            const auto entry = std::find_if(customCheckBoxes.begin(), customCheckBoxes.end(),
                                            [&](const SetupCustomCheckBox& e) { return e.state == 1 && e.key == key; });
            if (entry == customCheckBoxes.end()) continue;
            if (WidgetCheckBox* box = checkBoxOf(general, entry->widgetId))
                box->setChecked(in.getAttributeInt("value", entry->value ? 1 : 0) != 0);
        } while (in.nodeNext());
    }

    if (!in.nodePointTo(2, "zov_config", "video")) return done(EC_NO_DATA);
    if (childNamed(in, "screen", "default")) {
        settings.windowStatus = in.getAttributeInt("status", 1);
        // The hasAttribute checks keep the value from the layout or the default when the block
        // does not store one.
        if (in.hasAttribute("title")) settings.windowTitle = in.getAttributeString("title", "");
        if (in.hasAttribute("driver"))
            settings.rendererDriver = validateRendererDriver(in.getAttributeInt("driver", 0), CRD_SOFTWARE);
        if (in.hasAttribute("mode")) settings.screenMode = storedScreenMode(in.getAttributeInt("mode", 0));
        if (in.hasAttribute("vsync")) settings.vsync = in.getAttributeInt("vsync", 0);
        if (in.hasAttribute("border")) settings.border = in.getAttributeInt("border", 1);
        if (in.hasAttribute("position_x")) settings.positionX = in.getAttributeInt("position_x", 0);
        if (in.hasAttribute("position_y")) settings.positionY = in.getAttributeInt("position_y", 0);
        if (in.hasAttribute("logical_presentation_mode"))
            settings.logicalPresentation = storedLogicalPresentation(in.getAttributeInt("logical_presentation_mode", 0));
        // A missing size matches no resolution, which the warning below reports.
        const std::pair<int, int> size{in.getAttributeInt("width", 0), in.getAttributeInt("height", 0)};
        // Finds the radio box that offers the stored size. If 12305 stands for 800x600, a stored
        // 800x600 selects 12305.
        for (const auto& [id, resolution] : settings.resolutions)
            if (resolution == size) {
                settings.selectedResolution = id;
                break;
            }
        // If no box offers the size, the selection from the layout stays, its size differs from
        // the stored one and the warning is logged.
        const auto selected = settings.resolutions.find(settings.selectedResolution);
        if (selected == settings.resolutions.end() || selected->second != size)
            if (Log* log = defaultLog())
                log->msg(LL_WARNING, "[ConfigMgr] Warning: resolution set on %s (%dx%d) is not supported.\n",
                         name.c_str(), size.first, size.second);
    }

    if (!in.nodePointTo(2, "zov_config", "audio")) return done(EC_NO_DATA);
    // The present setting is the fallback, so a block without a status keeps the answer of the
    // layout's audio box.
    settings.audioEnabled = in.getAttributeInt("status", settings.audioEnabled);
    settings.frequency = validateAudioFreq(in.getAttributeInt("frequency", 0));
    settings.sampleFormat = validateAudioSample(in.getAttributeInt("sampling", 0));
    settings.channels = validateAudioMode(in.getAttributeInt("mode", 0));
    // The attribute names are in the same order as the gains, which buildAudio fills in the order
    // of SLIDERS. The three must stay in step.
    for (int n = 0; n < 5; ++n) settings.gains[n] = in.getAttributeFloat(kGainAttributes[n], settings.gains[n]);
    settings.audioDriver = storedAudioDriver(in.getAttributeInt("driver", 0));
    return done(0);
}

// Elements of an existing document that this method does not touch are kept, since it is loaded
// and changed in place. The result is 0 or the code of the step that failed.
int SetupMgr::writeConfiguration(const string& name, int archive) {
    Main& kit = Main::instance();
    XMLMgr& documents = kit.xmlMgr();
    const bool fresh = !documents.exists(archive, name);
    const int id = fresh ? documents.create("zov_config") : documents.load(archive, name);
    XML* document = id > 0 ? documents.get(id) : nullptr;
    if (!document) return EC_UNKNOWN_ID;
    XML& out = *document;
    Panel* general = panel(generalPanel);

    out.nodeFirst();
    if (fresh) out.setComment(kComment);
    out.setAttributeInt("version", 10);
    if (fresh) {
        string stamp;
        kit.tool().getDateStamp(stamp);
        out.setAttributeString("last_update", stamp);
    }
    // A new document has just its root, so this branch creates the section there as well as in a
    // stored document that lacks it.
    if (!out.nodePointTo(2, "zov_config", "general")) {
        out.nodeFirst();
        out.nodeCreate("general");
    }
    const WidgetCheckBox* friendly = checkBoxOf(general, kMTFriendlyBox);
    // Without the general panel or its box the value is written as 0, the same as for a box that
    // is not ticked.
    out.setAttributeInt("mtfriendly", friendly && friendly->isChecked() ? settings.mtFriendly : 0);
    while (out.nodePointTo(3, "zov_config", "general", "checkbox")) out.nodeRemove();
    // The loop above removes the old check box entries, which would otherwise pile up with each
    // save. It ends on a failed search, so the cursor is put back on the section before new
    // entries are added.
    out.nodePointTo(2, "zov_config", "general");
    for (const SetupCustomCheckBox& entry : customCheckBoxes) {
        // Matches the reading side: disabled and hidden boxes are not stored.
        const WidgetCheckBox* box = entry.state == 1 ? checkBoxOf(general, entry.widgetId) : nullptr;
        if (!box) continue;
        out.nodeCreate("checkbox");
        out.setAttributeString("key", entry.key);
        out.setAttributeInt("value", box->isChecked() ? 1 : 0);
        // nodeCreate moves into the new element. Without this step back, the next check box would
        // be nested inside this one.
        out.nodeParent();
    }

    // Tells whether the cursor is on the default screen. In an existing document without that
    // element, the screen attributes are not written.
    bool onScreen = false;
    if (fresh) {
        out.nodeFirst();
        out.nodeCreate("video");
        out.nodeCreate("screen");
        out.setAttributeString("name", "default");
        onScreen = true;
    } else {
        onScreen = out.nodePointTo(2, "zov_config", "video") && childNamed(out, "screen", "default");
    }
    if (onScreen) {
        const auto selected = settings.resolutions.find(settings.selectedResolution);
        // Without a video panel or a known selection there is no size to store, and 320x200 is
        // written instead.
        const bool sized = panel(videoPanel) && selected != settings.resolutions.end();
        out.setAttributeString("title", settings.windowTitle);
        out.setAttributeInt("status", settings.windowStatus);
        out.setAttributeInt("driver", settings.rendererDriver);
        out.setAttributeInt("mode", settings.screenMode);
        out.setAttributeInt("vsync", settings.vsync);
        out.setAttributeInt("border", settings.border);
        out.setAttributeInt("position_x", settings.positionX);
        out.setAttributeInt("position_y", settings.positionY);
        out.setAttributeInt("width", sized ? selected->second.first : 320);
        out.setAttributeInt("height", sized ? selected->second.second : 200);
        out.setAttributeInt("logical_presentation_mode", settings.logicalPresentation);
    }
    if (fresh) {
        // The cursor is still on the new screen element: one step up reaches video for the count,
        // the next one the root, where audio is added.
        out.nodeParent();
        out.setAttributeInt("number_of_screens", 1);
        out.nodeParent();
        out.nodeCreate("audio");
    } else if (!out.nodePointTo(2, "zov_config", "audio")) {
        out.nodeFirst();
        out.nodeCreate("audio");
    }
    out.setAttributeInt("status", settings.audioEnabled);
    out.setAttributeInt("driver", settings.audioDriver);
    out.setAttributeInt("frequency", settings.frequency);
    out.setAttributeInt("sampling", settings.sampleFormat);
    out.setAttributeInt("mode", settings.channels);
    for (int n = 0; n < 5; ++n) out.setAttributeFloat(kGainAttributes[n], settings.gains[n]);

    // The document is saved only if naming it worked, and it is closed in either case.
    int result = documents.setName(id, name);
    if (result == 0) result = out.save(archive, string());
    documents.close(id);
    if (result == 0)
        if (Log* log = defaultLog())
            log->msg(LL_INFO, "[ConfigMgr] Info: configuration saved to '%s|%s'.\n", archiveName().c_str(),
                     name.c_str());
    return result;
}

}  // namespace Kestrova
