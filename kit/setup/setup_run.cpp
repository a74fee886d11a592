// Running the setup dialog: the layout built, the stored configuration shown, the user's
// choices followed until OK, Exit or a quit, and everything released again.
#include <Kestrova/Archive.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keycode.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cstring>

#include "archive/archive_blocks_io.h"
#include "core/config/kept_setup_dialog.h"
#include "core/log/default_log.h"
#include "core/main/events_owed.h"
#include "setup/open_url.h"
#include "setup/setup_layout.h"
#include "setup/setup_mgr.h"
#include "setup/setup_widgets.h"

namespace Kestrova {

namespace {

using namespace SetupWidgets;

// Takes the setup dialog from an archive to an answer. SetupMgr::run builds the widgets, reads the
// stored configuration and shows it, then hands control to SetupLoop, which turns kit events into
// changes of the shared settings until its answer is no longer kRunning. Settings and widgets are
// separate copies: applySettings() writes the first into the second once, and afterwards the
// widget events carry changes back. Whatever the outcome, release() then closes what was built, so
// anything wanted from the widgets must be read before it.
constexpr int kRunning = 1;
constexpr int kStart = 0;
constexpr int kLeave = -1;
constexpr char kNotSavedText[] =
    "Configuration settings have not been saved.\nThe application can not be executed.\nDo you want to exit now?";

// Does nothing when the panel is null or has no such box, so a layout may leave boxes out.
void check(Panel* panel, int id, bool on) {
    if (WidgetCheckBox* box = panel ? panel->getCheckBox(id) : nullptr) box->setChecked(on);
}

// Ticks the box whose value equals the setting: a channels value of 5 ticks box 16400. A value the
// table does not hold ticks nothing and unticks nothing.
template <size_t N>
void checkPaired(Panel* panel, const Choice (&choices)[N], int value) {
    for (const Choice& choice : choices)
        if (choice.value == value) check(panel, choice.id, true);
}

// Stores the value that belongs to the box and answers true, or leaves the setting alone and
// answers false, which lets the caller chain several tables with ||.
template <size_t N>
bool takePaired(const Choice (&choices)[N], int id, int& setting) {
    for (const Choice& choice : choices)
        if (choice.id == id) {
            setting = choice.value;
            return true;
        }
    return false;
}

// The dialog's own run of the update loop, with what it keeps between events.
class SetupLoop {
public:
    // The name is kept by reference, so the loop must not outlive the string given to run(), which
    // creates it as a temporary.
    SetupLoop(SetupMgr& setup, const string& configName, bool saved)
        : setup(setup), configName(configName), saved(saved) {}

    int run() {
        Main& kit = Main::instance();
        uint8_t frames = 0;
        for (;;) {
            // Gives up the processor for a moment on each pass; the loop would otherwise spin at
            // full speed.
            SDL_Delay(1);
            // Counts passes of this loop, not drawn frames, and wraps from 255 to 0.
            ++frames;
            SDL_Event event;
            int more = 1;
            // Goes on while update() reports more, but stops once an answer is set, so later
            // events cannot change that answer.
            while (more != 0 && answer == kRunning) {
                more = kit.update(&event);
                handle(event, frames);
            }
            if (answer != kRunning) return answer;
            // Tab events only change currentTab; the panels are switched here, once per pass,
            // after the events have been handled.
            setup.showCurrentTab();
        }
    }

private:
    void handle(const SDL_Event& event, uint8_t frames) {
        if (event.type == SDL_EVENT_QUIT) {
            answer = kLeave;
            // The game's too, as after a modal box: it ends what the game runs next.
            pairs.owe(event);
        } else if (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat) {
            // A repeat is no new press: a held O would ask again once its box is answered.
            if (event.key.key == SDLK_Q) answer = kLeave;
            // Saving leaves the dialog open; only OK with a saved configuration gives kStart.
            if (event.key.key == SDLK_S) save();
            if (event.key.key == SDLK_O) ok();
        } else if (event.type == KIT_EVENT) {
            const int code = event.user.code;
            if (code == KEC_FRAME_DRAWN) {
                Main::instance().gfx().rectFilled(0, 0, 640, 480, frames, 0, 255, 255, setup.screenId);
            } else if (code == KEC_WIDGET_ACTION || code == KEC_WIDGET_SELECTION || code == KEC_WIDGET_SLIDER ||
                       code == KEC_WIDGET_CHECK) {
                // The two pointers of the user event carry plain integers, the widget's id and its
                // new value. The step through intptr_t is needed because a pointer is wider than
                // an int on 64-bit platforms.
                widget(static_cast<int>(reinterpret_cast<intptr_t>(event.user.data1)),
                       static_cast<int>(reinterpret_cast<intptr_t>(event.user.data2)));
            }
        }
    }

    void save() {
        // A failed save does not take back an earlier success, nor the true it started with when
        // the stored block was read completely.
        if (setup.writeConfiguration(configName, setup.archiveId) == 0) saved = true;
    }

    // Without a stored configuration the application is not started: the user may leave with Yes,
    // and another answer keeps kRunning, so the dialog stays open for saving.
    void ok() {
        if (saved) {
            answer = kStart;
            return;
        }
        const eMsgBoxButton chosen = Main::instance().tool().messageBox(
            setup.settings.windowTitle, kNotSavedText, MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_WARNING, 0, -1,
            setup.screenId);
        if (chosen == MB_BUTTON_YES) answer = kLeave;
    }

    void widget(int id, int value) {
        SetupSettings& settings = setup.settings;
        if (id == TAB_GENERAL || id == TAB_VIDEO || id == TAB_AUDIO) {
            // A value of 0 comes from a tab losing its selection and must not overwrite the tab
            // that gained it.
            if (value != 0) settings.currentTab = id;
        } else if (id == SAVE) {
            save();
        } else if (id == OK) {
            ok();
        } else if (id == EXIT) {
            answer = kLeave;
        } else if (id == MT_FRIENDLY) {
            // Ticking keeps a larger stored number: 2 stays 2, while 0 becomes 1. Unticking gives
            // 0, so a larger number is lost after that.
            settings.mtFriendly = value != 0 ? std::max(settings.mtFriendly, 1) : 0;
        } else if (id == README || id == WEB) {
            openUrl(id == README ? setup.readmeAction : setup.webAction);
        } else if (id >= FIRST_RESOLUTION && id < FIRST_RESOLUTION + RESOLUTIONS) {
            // The setting holds the id of the box, 12304 to 12309; the width and height belonging
            // to it are in the resolutions map.
            if (value != 0) settings.selectedResolution = id;
        } else if (id == VSYNC) {
            settings.vsync = value;
        } else if (id == AUDIO) {
            // Also stores audioEnabled, so nothing is written to the settings here.
            setup.switchAudio(value != 0);
        } else if (const Slider* slider = sliderOf(id)) {
            // A slider position of 64 is gain 1.0, and the gain is rounded to one decimal.
            // Position 100 gives 1.5625, times 10 plus 0.5 is 16.125, cut to 16, so 1.6 is stored.
            // The slider's place in the table is the index of its gain.
            settings.gains[slider - SLIDERS] = static_cast<float>(static_cast<int>(value * 0.015625 * 10 + 0.5)) / 10.0f;
        } else if (value != 0) {
            // The chain stops at the first table that knows the id. A custom check box is in none
            // of them and changes nothing here; run() reads its state at the end.
            takePaired(RENDERERS, id, settings.rendererDriver) || takePaired(MODES, id, settings.screenMode) ||
                takePaired(FREQUENCIES, id, settings.frequency) || takePaired(SAMPLES, id, settings.sampleFormat) ||
                takePaired(CHANNELS, id, settings.channels);
        }
    }

    // Returns a pointer into the table itself, not a copy, because the caller subtracts the
    // table's start from it to get the gain index.
    static const Slider* sliderOf(int id) {
        const auto found = std::find_if(std::begin(SLIDERS), std::end(SLIDERS), [id](const Slider& s) { return s.id == id; });
        return found == std::end(SLIDERS) ? nullptr : found;
    }

    SetupMgr& setup;
    const string& configName;
    bool saved;
    int answer = kRunning;
    PairsAcrossKitLoop pairs;
};

}  // namespace

SetupMgr::~SetupMgr() {
    // A run releases what it built; only an interrupted one leaves something behind.
    if (holdsAnything() && Main::isInit()) release();
}

bool SetupMgr::holdsAnything() const {
    return screenId > 0 || mainPanel > 0 || layout > 0 || fontId > 0 || cursorId > 0 || iconId > 0 || !sprites.empty();
}

int SetupMgr::loadDefaultLayout() {
    const char* text = defaultSetupLayout();
    layout = Main::instance().xmlMgr().loadFromBuffer(text, static_cast<int>(std::strlen(text)), kDefaultSetupLayoutName);
    if (layout > 0) return 0;
    // Drops a negative error code, so that layout is either a document id or 0.
    layout = 0;
    return -1;
}

// A custom layout that cannot be used is reported in the log but does not stop the dialog, which
// then appears with the built-in layout. It needs loadDefaultLayout() to have succeeded, since the
// changes are merged into that document.
void SetupMgr::applyCustomLayout(const string& customSetup) {
    XMLMgr& documents = Main::instance().xmlMgr();
    const int customId = documents.load(archiveId, customSetup);
    XML* custom = customId > 0 ? documents.get(customId) : nullptr;
    XML* builtIn = layout > 0 ? documents.get(layout) : nullptr;
    Log* log = defaultLog();
    if (!custom || !builtIn) {
        if (log)
            log->msg(LL_WARNING, "\n[ConfigMgr] Warning: custom setup '%s' from '%s' was not found or wrong format.\n",
                     customSetup.c_str(), archiveName().c_str());
        if (customId > 0) documents.close(customId);
        return;
    }
    const int added = readCustomCheckBoxes(*custom, archiveName(), customCheckBoxes);
    const int changes = mergeSetupLayout(*builtIn, *custom);
    if (log) {
        if (changes > 0 || added > 0)
            log->msg(LL_INFO, "\n[ConfigMgr] Info: custom setup applied %d modifications and added %d custom checkboxes.\n",
                     changes, added);
        else
            log->msg(LL_WARNING, "\n[ConfigMgr] Warning: custom setup does not have any modifications (wrong format?).\n");
    }
    documents.close(customId);
}

// Widgets missing from the layout are skipped, and audioEnabled is set even when the audio panel
// does not exist.
void SetupMgr::switchAudio(bool on) {
    for (int id : AUDIO_WIDGETS) {
        Widget* widget = panel(audioPanel) ? panel(audioPanel)->getWidgetByID(id) : nullptr;
        if (!widget) continue;
        if (on)
            widget->enable();
        else
            widget->disable();
    }
    settings.audioEnabled = on ? 1 : 0;
}

void SetupMgr::applySettings() {
    check(panel(mainPanel), settings.currentTab, true);
    check(panel(generalPanel), MT_FRIENDLY, settings.mtFriendly != 0);
    if (Panel* video = panel(videoPanel)) {
        checkPaired(video, RENDERERS, settings.rendererDriver);
        // 0 means that no resolution has been chosen, so no box is ticked for it.
        if (settings.selectedResolution != 0) check(video, settings.selectedResolution, true);
        checkPaired(video, MODES, settings.screenMode);
        check(video, VSYNC, settings.vsync != 0);
    }
    if (Panel* audio = panel(audioPanel)) {
        checkPaired(audio, FREQUENCIES, settings.frequency);
        checkPaired(audio, SAMPLES, settings.sampleFormat);
        checkPaired(audio, CHANNELS, settings.channels);
        for (int n = 0; n < 5; ++n)
            if (WidgetSlider* slider = audio->getSlider(SLIDERS[n].id))
                slider->setValue(std::clamp(static_cast<int>(settings.gains[n] * 64), 0, 127));
        check(audio, AUDIO, settings.audioEnabled != 0);
        // Called directly, so the audio widgets match the setting without waiting for an event
        // from the box.
        switchAudio(settings.audioEnabled != 0);
    }
}

// A tab number other than video or audio, such as an unknown one from a stored configuration,
// shows the general panel.
void SetupMgr::showCurrentTab() {
    const int current = settings.currentTab == TAB_VIDEO   ? videoPanel
                        : settings.currentTab == TAB_AUDIO ? audioPanel
                                                           : generalPanel;
    for (int id : {generalPanel, videoPanel, audioPanel}) {
        Panel* section = panel(id);
        if (!section) continue;
        if (id == current)
            section->baseWidget().show();
        else
            section->baseWidget().hide();
    }
    if (current > 0) Main::instance().guiMgr().setPanelFocus(current);
}

// The building steps form a chain in which each needs the one before: built keeps the first
// failure and the later steps are passed over. The ids they record are members, so a half-built
// dialog can be released like a complete one.
int SetupMgr::run(const string& configName, int archive, const string& customSetup, vector<string>* customKeys) {
    // Emptied before the first return, so a caller that does not get kStart finds no keys from an
    // earlier run.
    if (customKeys) customKeys->clear();
    if (archive <= 0) return kLeave;
    archiveId = archive;
    customCheckBoxes.clear();
    int built = loadDefaultLayout();
    if (built == 0 && !customSetup.empty()) applyCustomLayout(customSetup);
    if (built == 0) built = loadResources();
    if (built == 0) built = buildDialog();
    // The document is needed only while building. The id is set to 0 afterwards because release()
    // would otherwise close it a second time.
    if (layout > 0) Main::instance().xmlMgr().close(layout);
    layout = 0;
    if (built != 0) {
        release();
        return kLeave;
    }

    // A missing block and an incomplete one both count as not saved, and the dialog is shown in
    // either case.
    const bool saved = readConfiguration(configName, archive) == 0;
    applySettings();
    showCurrentTab();
    const int answer = SetupLoop(*this, configName, saved).run();
    // Must come before release(), which closes the general panel and empties customCheckBoxes.
    // Entries with state 5 give no key, ticked or not.
    if (answer == kStart && customKeys) {
        Panel* general = panel(generalPanel);
        for (const SetupCustomCheckBox& entry : customCheckBoxes) {
            const WidgetCheckBox* box = entry.state != 5 && general ? general->getCheckBox(entry.widgetId) : nullptr;
            if (box && box->isChecked()) customKeys->push_back(entry.key);
        }
    }
    release();
    return answer;
}

// Closes the panels before the sprites and the font, because the widgets use them. Each id returns
// to 0 and each list is emptied, so a second call finds nothing to close and the object can run
// again. The settings are not touched and carry over.
void SetupMgr::release() {
    Main& kit = Main::instance();
    GUIMgr& gui = kit.guiMgr();
    for (int* id : {&audioPanel, &videoPanel, &generalPanel, &mainPanel}) {
        if (*id > 0) gui.close(*id);
        *id = 0;
    }
    SpriteMgr& spriteMgr = kit.spriteMgr();
    for (const SetupCustomCheckBox& entry : customCheckBoxes)
        if (entry.spriteId > 0) spriteMgr.close(entry.spriteId);
    customCheckBoxes.clear();
    // Widgets close the sprites they were given, so some of these are gone already.
    for (int id : sprites) spriteMgr.close(id);
    sprites.clear();
    std::fill(std::begin(builtinSprites), std::end(builtinSprites), 0);
    if (fontId > 0) kit.fontMgr().close(fontId);
    if (iconId > 0) kit.imageMgr().close(iconId);
    if (cursorId > 0) kit.cursorMgr().close(cursorId);
    fontId = iconId = cursorId = 0;
    if (layout > 0) kit.xmlMgr().close(layout);
    layout = 0;
    if (screenId > 0) kit.configMgr().close(screenId);
    screenId = 0;
    screen = nullptr;
    archiveId = 0;
}

int ConfigMgr::setup(const string& configName, int archiveId, const string& customSetup, vector<string>* customKeys) {
    KeptSetupDialog& kept = keptSetupDialog(*this);
    // The first call creates the dialog object and later calls reuse it, which is how the settings
    // outlive a run. The allocation does not throw, so the test after it catches a null result.
    if (!kept) kept = KeptSetupDialog(new (std::nothrow) SetupMgr(), [](SetupMgr* dialog) { delete dialog; });
    if (!kept) fatalError("Out of memory for SetupMgr allocation.");
    return kept->run(configName, archiveId, customSetup, customKeys);
}

int ConfigMgr::setup(const string& configName, const string& archivePath, const string& customSetup,
                     vector<string>* customKeys) {
    Main& kit = Main::instance();
    const string path = normalizeArchivePath(archivePath.empty() ? string("setup.kdc") : archivePath);
    ArchiveMgr& archives = kit.archiveMgr();
    // An existing file is opened for writing too, because Save writes the configuration into this
    // archive.
    const int archiveId = kit.tool().fileExists(path) ? archives.load(path, AOM_READWRITE) : archives.create(path, 0);
    // Passes on the archive manager's own error code, which need not be the -1 that the dialog
    // answers.
    if (archiveId < 0) return archiveId;
    const int answer = setup(configName, archiveId, customSetup, customKeys);
    archives.close(archiveId);
    return answer;
}

}  // namespace Kestrova
