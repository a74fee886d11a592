// The Audio tab: its widgets, playback with the waveform's capture, and its drawing.
#include "tabs/ctrl_audio_tracks.h"

#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <optional>


#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"
#include "tabs/media_tab_widgets.h"
#include "tabs/tab_fields.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr uint32_t SCREEN_GREY = 0x808080FF;
constexpr uint32_t BOX_COLOUR = 0x404040FF;

Main& kit() { return Main::instance(); }
AudioTrackMgr& tracks() { return kit().audioTrackMgr(); }

}  // namespace

// The order counts: newItem() writes into the labels and boxes that addWidgets() makes, and
// alignItemWidgets() then disables what needs an open item.
CtrlAudioTracks::CtrlAudioTracks(ResourceManager* resources, GlobalStatus* status)
    : CtrlBase("Audio", TAB_ID, resources, status) {
    kit().tool().szCopy(blockType, "ZOV_AUDIOTRACK", sizeof blockType);
    // render() counts on this width of 200 when it centres the waveform box in the rest of the
    // screen.
    panel->baseWidget().setSize(200, 600);
    addWidgets();
    newItem();
    alignItemWidgets();
}

// Closing also takes the capture off the mixer, which must happen before the monitor member is
// destroyed, since the audio thread writes into it.
CtrlAudioTracks::~CtrlAudioTracks() { closeItem(); }

void CtrlAudioTracks::addWidgets() {
    const int font = editorFont();
    ResourceManager& res = *resourceManager;
    addMediaTransport(*panel, res, ID_IMPORT,
                      {"Import an audio file", "Export the current audio track", "Play the current audio track"});
    // The type and size labels start empty; newItem() and showItemInfo() place them again with
    // their text, at these same positions.
    addGreyLabel(*panel, font, "Type", ID_TYPE, "", centre(0), top(241));
    addGreyLabel(*panel, font, "Size", ID_SIZE, "", centre(0), top(257));
    addGreyLabel(*panel, font, "Duration", 1012, "Duration:", left(22), top(280));
    // Rows are 27 apart, and each label sits 3 lower than its box to line up with the text in it:
    // 280 beside 277, 307 beside 304.
    addNumberBox(*panel, font, "DurationBox", ID_DURATION_BOX, left(91), top(277));
    addGreyLabel(*panel, font, "DurationSeg", 1013, "sec", left(159), top(280));
    addGreyLabel(*panel, font, "Channels", 1014, "Channels:", left(22), top(307));
    addNumberBox(*panel, font, "ChannelsBox", ID_CHANNELS_BOX, left(91), top(304));
    addGreyLabel(*panel, font, "Frequency", 1015, "Frequency:", left(22), top(334));
    addNumberBox(*panel, font, "FrequencyBox", ID_FREQUENCY_BOX, left(91), top(331));
    addGreyLabel(*panel, font, "FrequencyHz", 1016, "Hz", left(159), top(334));
    addGreyLabel(*panel, font, "Bitrate", 1017, "Bitrate:", left(22), top(361));
    addNumberBox(*panel, font, "BitrateBox", ID_BITRATE_BOX, left(91), top(358));
    addGreyLabel(*panel, font, "BitrateKbps", 1018, "Kbps", left(159), top(361));
    addCaptionCheckBox(*panel, font, "Music", ID_MUSIC, "Music", 80, centre(0), top(398), "Mark as music");
    addCaptionCheckBox(*panel, font, "SFX", ID_SFX, "SFX", 80, centre(0), top(425), "Mark as sound effect");
    addCaptionCheckBox(*panel, font, "Voice", ID_VOICE, "Voice", 80, centre(0), top(452), "Mark as voice");
    addCaptionCheckBox(*panel, font, "Custom", ID_CUSTOM, "Custom", 80, centre(0), top(479), "Mark as custom audio");
    // Kept for the layout's sake; the waveform is always drawn.
    if (WidgetCheckBox* spectrum = addCaptionCheckBox(*panel, font, "SpectrumAnalyzer", ID_SPECTRUM,
                                                      "Spectrum analyzer", 160, centre(0), top(525),
                                                      "Show or hide the spectrum analyzer"))
        spectrum->disable();
}

// The base class acts first, and its -1 ends the action here. Of the tab's own actions only a
// failed play changes the result; a failed import or export has already told the user.
int CtrlAudioTracks::onAction(int widgetId, int value) {
    if (CtrlBase::onAction(widgetId, value) == -1) return -1;
    int result = 0;
    switch (widgetId) {
    case ID_IMPORT:
        // A cancelled or failed import leaves the open item and its modified state as they were.
        if (importAudio() == 0) setModified(true);
        break;
    case ID_EXPORT: exportAudio(globalStatus->filePath); break;
    case ID_PLAY: result = play(); break;
    case ID_PAUSE: togglePause(); break;
    case ID_STOP:
        tracks().stopAll();
        setBoxChecked(panel, ID_PAUSE, false);
        playState = STOPPED;
        capture(false);
        break;
    case ID_MUSIC:
    case ID_SFX:
    case ID_VOICE:
    case ID_CUSTOM: {
        AudioTrack* track = itemHandle > 0 ? tracks().get(itemHandle) : nullptr;
        if (!track) break;
        // The clicked box decides the tag, not the boxes' states, because the click has already
        // toggled it. Setting the whole group afterwards leaves one choice, also when the box
        // clicked was the one already checked.
        const int tag = checkGroupIndex(widgetId, ID_MUSIC, ID_SFX, ID_VOICE, ID_CUSTOM, ATT_SFX);
        track->setTag(static_cast<eAudioTrackTag>(tag));
        setTagChoice(tag);
        setModified(true);
        break;
    }
    default: break;
    }
    // An action may have opened or closed an item, so the enabled widgets are worked out again
    // after each one.
    alignItemWidgets();
    return result;
}

// Everything is stopped first, so pressing Play during playback or a pause starts over and clears
// the pause mark.
int CtrlAudioTracks::play() {
    tracks().stopAll();
    AudioTrack* track = tracks().get(itemHandle);
    if (!track) return 0;
    setBoxChecked(panel, ID_PAUSE, false);
    if (track->play(0) != 0) {
        playState = STOPPED;
        // The capture may still be on from the playback just stopped.
        capture(false);
        kit().tool().messageBox("Audio playback", "Audio track could not be played.", MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    playState = PLAYING;
    capture(true);
    return 0;
}

void CtrlAudioTracks::togglePause() {
    if (playState == PLAYING) {
        tracks().pauseAll();
        playState = PAUSED;
        capture(false);
    } else if (playState == PAUSED) {
        tracks().resumeAll();
        playState = PLAYING;
        capture(true);
    }
    // The click toggled the box itself; it shows whether the tab is paused, also when the
    // click came while stopped.
    setBoxChecked(panel, ID_PAUSE, playState == PAUSED);
}

// Turning it off is also asked for when it was not on, as closeItem() does for a tab that never
// played, so removal has to tolerate a mixer without the capture.
void CtrlAudioTracks::capture(bool on) {
    MIX_Mixer* mixer = kit().configMgr().audioGetMixer();
    if (on) {
        monitor.install(mixer);
    } else {
        WaveMonitor::remove(mixer);
    }
}

void CtrlAudioTracks::alignItemWidgets() {
    const bool open = itemHandle > 0;
    setWidgetsEnabled(panel,
                      {ID_EXPORT, ID_DURATION_BOX, ID_CHANNELS_BOX, ID_FREQUENCY_BOX, ID_BITRATE_BOX, ID_PLAY,
                       ID_PAUSE, ID_STOP, ID_MUSIC, ID_SFX, ID_VOICE, ID_CUSTOM},
                      open);
    // Save is only ever disabled here; with an item open its state is left to the code that tracks
    // modifications.
    if (!open) setWidgetsEnabled(panel, {ID_SAVE}, false);
}

// Notices a sound that ended by itself. A paused track does not report PS_STOPPED, so a pause
// survives; a track that is gone counts as stopped, as does a silent one that importAudio() put in
// the place of a playing one.
int CtrlAudioTracks::update() {
    if (playState == STOPPED || itemHandle <= 0) return 0;
    AudioTrack* track = tracks().get(itemHandle);
    if (track && track->status() != PS_STOPPED) return 0;
    playState = STOPPED;
    setBoxChecked(panel, ID_PAUSE, false);
    capture(false);
    return 0;
}

int CtrlAudioTracks::render(int) {
    screen = kit().configMgr().get(0);
    if (screen) screen->clear(128, 128, 128, 255);
    GFX& gfx = kit().gfx();
    // Centres the box in the area right of the 200 wide panel and below the top 40. With a screen
    // 1280 wide and a box of 600, x0 is (1280 - 200 - 600) * 0.5 + 200 = 440, which leaves 240 on
    // either side. On a screen too narrow for both, the box slides under the panel.
    const float x0 = (static_cast<float>(globalStatus->screenWidth) - 200 - BOX_WIDTH) * 0.5f + 200;
    const float y0 = (static_cast<float>(globalStatus->screenHeight) - 40 - BOX_HEIGHT) * 0.5f + 40;
    if (screen) gfx.rectFilled(x0, y0, x0 + BOX_WIDTH, y0 + BOX_HEIGHT, BOX_COLOUR, 0);
    AudioTrack* track = itemHandle > 0 ? tracks().get(itemHandle) : nullptr;
    if (track) drawWaveform(x0, y0, BOX_WIDTH, BOX_HEIGHT);
    // Stays empty without a track or with a duration of zero, which also keeps the division below
    // from dividing by zero. Position 1500 in a sound of 6000 ms gives 0.25.
    std::optional<float> fraction;
    AudioInfo info;
    if (track) track->getInfo(nullptr, &info);
    if (track && info.durationMs > 0)
        fraction = static_cast<float>(track->getPlaybackPosition()) / static_cast<float>(info.durationMs);
    drawMediaProgressBar(x0, y0 + BOX_HEIGHT, BOX_WIDTH, fraction);
    return 0;
}

int CtrlAudioTracks::reset() {
    CtrlBase::reset();
    return newItem();
}

// The item stays open, so the tab still has it when the user returns; only playback and capture
// end. The rings are not cleared here, unlike in closeItem().
int CtrlAudioTracks::onDeactivate() {
    capture(false);
    AudioTrack* track = itemHandle > 0 ? tracks().get(itemHandle) : nullptr;
    if (track && track->status() != PS_STOPPED) track->stop();
    playState = STOPPED;
    setBoxChecked(panel, ID_PAUSE, false);
    return 0;
}

// May be called with nothing open, as the constructor does through newItem(). It zeroes
// itemHandle, so a caller that has loaded a new track must store the new handle after this call,
// not before.
int CtrlAudioTracks::closeItem() {
    // The capture goes first: once it is off the mixer, the audio thread no longer touches
    // the rings, and clearing them races with nothing.
    capture(false);
    if (itemHandle > 0) tracks().close(itemHandle);
    itemHandle = 0;
    playState = STOPPED;
    setBoxChecked(panel, ID_PAUSE, false);
    // Keeps the closed sound's waveform from being drawn for the next item.
    monitor.clear();
    return 0;
}

// importAudio() gives a new track the tag chosen here, so the boxes count even before a sound is
// open.
int CtrlAudioTracks::getTagChoice() { return getCheckGroup(panel, ID_MUSIC, ID_SFX, ID_VOICE, ID_CUSTOM, ATT_SFX); }

// Changes the boxes only; the track's own tag is set in onAction().
void CtrlAudioTracks::setTagChoice(int tag) { setCheckGroup(panel, tag, ID_MUSIC, ID_SFX, ID_VOICE, ID_CUSTOM, ATT_SFX); }
