#pragma once
// The Audio tab's controller (tab id 226): the archive's ZOV_AUDIOTRACK blocks, one track of
// the kit's audio-track manager open at a time, import of sound and tracker-module files,
// export beside the archive, the track's gain group (tag), and playback with a live waveform
// of the mixer's output and a progress bar. Application thread, except the waveform's capture,
// which SDL's audio thread runs exactly while the tab plays its track (tabs/wave_monitor.h).
#include "shell/ctrl_base.h"
#include "tabs/wave_monitor.h"

class CtrlAudioTracks : public CtrlBase {
public:
    static constexpr int TAB_ID = 226;
    static constexpr int ID_IMPORT = 1000;
    static constexpr int ID_EXPORT = 1001;
    static constexpr int ID_PLAY = 1002;
    static constexpr int ID_PAUSE = 1003;
    static constexpr int ID_STOP = 1004;
    // The tag boxes: ID_MUSIC + tag - 1 for tags 1 Music to 4 Custom.
    static constexpr int ID_MUSIC = 1005;
    static constexpr int ID_SFX = 1006;
    static constexpr int ID_VOICE = 1007;
    static constexpr int ID_CUSTOM = 1008;
    static constexpr int ID_SPECTRUM = 1009;
    static constexpr int ID_TYPE = 1010;
    static constexpr int ID_SIZE = 1011;
    static constexpr int ID_DURATION_BOX = 1019;
    static constexpr int ID_CHANNELS_BOX = 1020;
    static constexpr int ID_FREQUENCY_BOX = 1021;
    static constexpr int ID_BITRATE_BOX = 1022;
    static constexpr float BOX_WIDTH = 800;
    static constexpr float BOX_HEIGHT = 400;

    // Playback as the tab sees it.
    enum PlayState : int { STOPPED = 0, PLAYING = 1, PAUSED = 2 };

    CtrlAudioTracks(ResourceManager* resources, GlobalStatus* status);
    // closeItem first, so that the mixer no longer calls into the tab.
    ~CtrlAudioTracks() override;

    // The base's handling, then Import, Export, Play, Pause, Stop and the tag boxes, then the
    // item widgets enabled as an item is open. -1 when the base refused or playback failed.
    int onAction(int widgetId, int value) override;
    // Notices a track that stopped by itself (or was closed) while playing.
    int update() override;
    // Grey screen, the dark 800 x 400 box centred in the preview area, the waveform while a
    // track is open, and the progress bar under the box.
    int render(int logicTicked) override;
    int reset() override;
    // Leaving the tab stops the tab's track.
    int onDeactivate() override;
    // Opens the chosen block; on failure the open item, the selection, the name field and the
    // unsaved mark stay as they were and an error box says so.
    int loadItem() override;
    int newItem() override;
    int saveItem() override;
    int deleteItem() override;
    int showItemInfo() override;
    // Takes the capture off the mixer, closes the track, clears the waveform.
    int closeItem() override;

    // A sound or module file chosen in the file dialog becomes the (unsaved) item: 0, or -1
    // after cancel (silently) or an error box.
    int importAudio();
    // Writes the track's source bytes beside the archive as the item name's last path
    // component up to its first dot, with the source's extension: 0, or -1 / the kit's code.
    int exportAudio(const Kestrova::string& archivePath);
    // The ticked tag box as 1 to 4 (SFX when none); ticking exactly one box.
    int getTagChoice();
    void setTagChoice(int tag);
    void drawWaveform(float x, float y, float width, float height) { monitor.draw(x, y, width, height); }

    int getPlayState() const { return playState; }
    int getItemId() const { return itemHandle; }
    const WaveMonitor& waveMonitor() const { return monitor; }

private:
    void addWidgets();
    int play();
    void togglePause();
    // Sets (true) or takes away (false) the waveform's capture on the kit's mixer.
    void capture(bool on);
    void alignItemWidgets();
    Kestrova::string selectedName() const;

    int playState = STOPPED;
    WaveMonitor monitor;
};
