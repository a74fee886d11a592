// The Videos tab: its widgets, playback and drawing.
#include "tabs/ctrl_videos.h"

#include <Kestrova/Config.h>
#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/Video.h>
#include <Kestrova/WidgetTextEdit.h>


#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"
#include "tabs/media_tab_widgets.h"
#include "tabs/tab_fields.h"
#include "tabs/video_layout.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr uint32_t BOX_COLOUR = 0x202020FF;

Main& kit() { return Main::instance(); }
VideoMgr& videos() { return kit().videoMgr(); }

}  // namespace

// The widgets must exist before newItem, which writes to the info box, the Pause box and the tag
// boxes. alignItemWidgets comes last and, with no item open, disables the controls that need one.
CtrlVideos::CtrlVideos(ResourceManager* resources, GlobalStatus* status)
    : CtrlBase("Videos", TAB_ID, resources, status) {
    kit().tool().szCopy(blockType, "ZOV_VIDEO", sizeof blockType);
    panel->baseWidget().setSize(200, 616);
    addWidgets();
    newItem();
    alignItemWidgets();
}

// Gives the handle back to the video manager while this class's closeItem can still be called; a
// base destructor could not reach the override.
CtrlVideos::~CtrlVideos() { closeItem(); }

void CtrlVideos::addWidgets() {
    const int font = editorFont();
    ResourceManager& res = *resourceManager;
    addMediaTransport(*panel, res, ID_IMPORT, {"Import a video file", "Export the current video", "Play the current video"});
    if (WidgetTextEdit* info = panel->createTextEdit("VideoInfo", ID_INFO)) {
        // Without a usable editor font the box keeps the font it was created with.
        if (font > 0) info->setFont(font, -1);
        info->setSize(180, 165);
        info->setMultiline(true);
        info->setReadOnly(true);
        info->setText("");
        info->setPosition(centre(0), top(277));
    }
    addCaptionCheckBox(*panel, font, "Music", ID_MUSIC, "Music", 80, centre(0), top(460), "Mark video audio as music");
    addCaptionCheckBox(*panel, font, "SFX", ID_SFX, "SFX", 80, centre(0), top(487), "Mark video audio as sound effect");
    addCaptionCheckBox(*panel, font, "Voice", ID_VOICE, "Voice", 80, centre(0), top(514), "Mark video audio as voice");
    addCaptionCheckBox(*panel, font, "Custom", ID_CUSTOM, "Custom", 80, centre(0), top(541),
                       "Mark video audio as custom");
}

// The video is looked up by handle at each use instead of keeping a pointer, so callers must
// expect null even while itemHandle is positive.
Video* CtrlVideos::openVideo() { return itemHandle > 0 ? videos().get(itemHandle) : nullptr; }

// Only a failed play changes the result. A failed or cancelled import or export still returns 0,
// having told the user itself where there was something to tell.
int CtrlVideos::onAction(int widgetId, int value) {
    if (CtrlBase::onAction(widgetId, value) == -1) return -1;
    int result = 0;
    switch (widgetId) {
    case ID_IMPORT:
        // A cancelled or failed import must not mark the item as changed.
        if (importVideo() == 0) setModified(true);
        break;
    case ID_EXPORT: exportVideo(globalStatus->filePath); break;
    case ID_PLAY: result = play(); break;
    case ID_PAUSE: togglePause(); break;
    case ID_STOP:
        if (Video* video = openVideo()) video->stop();
        setBoxChecked(panel, ID_PAUSE, false);
        playState = STOPPED;
        break;
    case ID_MUSIC:
    case ID_SFX:
    case ID_VOICE:
    case ID_CUSTOM: {
        Video* video = openVideo();
        // The code below uses video without a null check, so it relies on videoHasAudio answering
        // false for null.
        if (!videoHasAudio(video)) {
            // The click toggled the box; a video without sound keeps its tag.
            if (video) setTagChoice(video->getTag());
            break;
        }
        // Tags follow the order of the ids: Voice, 1507, is 1507 - 1505 + 1 = 3. setTagChoice then
        // ticks that one box, which also undoes the click's own toggle when the current tag was
        // clicked.
        const int tag = checkGroupIndex(widgetId, ID_MUSIC, ID_SFX, ID_VOICE, ID_CUSTOM, ATT_MUSIC);
        video->setTag(static_cast<eAudioTrackTag>(tag));
        setTagChoice(tag);
        setModified(true);
        break;
    }
    default: break;
    }
    // Runs after every action the base let through, since the base's own actions can open or close
    // an item too.
    alignItemWidgets();
    return result;
}

// The viewport is set before playback starts, so the first frame already has its place. Without an
// open video this does nothing and returns 0.
int CtrlVideos::play() {
    Video* video = openVideo();
    if (!video) return 0;
    updateViewport();
    setBoxChecked(panel, ID_PAUSE, false);
    if (video->play(0) != 0) {
        // Stops update from watching a video that never started.
        playState = STOPPED;
        kit().tool().messageBox("Video playback", "Video could not be played.", MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    playState = PLAYING;
    return 0;
}

// While stopped, the state does not change and the box that the click ticked is cleared again.
void CtrlVideos::togglePause() {
    if (Video* video = openVideo()) {
        if (playState == PLAYING) {
            video->pause();
            playState = PAUSED;
        } else if (playState == PAUSED) {
            video->resume();
            playState = PLAYING;
        }
    }
    // The click toggled the box itself; it shows whether the tab is paused.
    setBoxChecked(panel, ID_PAUSE, playState == PAUSED);
}

void CtrlVideos::alignItemWidgets() {
    const bool open = itemHandle > 0;
    setWidgetsEnabled(panel, {ID_EXPORT, ID_INFO, ID_PLAY, ID_PAUSE, ID_STOP}, open);
    setWidgetsEnabled(panel, {ID_MUSIC, ID_SFX, ID_VOICE, ID_CUSTOM}, open && videoHasAudio(openVideo()));
    // Save is only ever disabled here; enabling it for an open item is left to the base.
    if (!open) setWidgetsEnabled(panel, {ID_SAVE}, false);
}

bool CtrlVideos::updateViewport() {
    Video* video = openVideo();
    SDL_FRect picture{};
    if (!video || !fitVideoRect(globalStatus, video, nullptr, &picture)) return false;
    return video->setViewport(&picture);
}

// Watches while playing or paused. A handle whose video is gone counts as stopped, so the tab does
// not stay in a playing state with nothing behind it.
int CtrlVideos::update() {
    if (playState == STOPPED || itemHandle <= 0) return 0;
    Video* video = openVideo();
    if (video && video->status() != PS_STOPPED && video->status() != PS_ENDED) return 0;
    playState = STOPPED;
    setBoxChecked(panel, ID_PAUSE, false);
    // A video learns where it really ends by playing there; the box shows that duration.
    if (video && video->status() == PS_ENDED) {
        VideoInfo info;
        video->getInfo(&info);
        showVideoInfo(info);
    }
    return 0;
}

int CtrlVideos::render(int) {
    screen = kit().configMgr().get(0);
    if (!screen) return 0;
    screen->clear(128, 128, 128, 255);
    GFX& gfx = kit().gfx();
    SDL_FRect box{}, picture{};
    videoPreviewRect(globalStatus, &box);
    // The box is drawn before the video is checked, so the preview area shows even with no item
    // open.
    gfx.rectFilled(box.x, box.y, box.x + box.w, box.y + box.h, BOX_COLOUR, 0);
    Video* video = openVideo();
    if (!fitVideoRect(globalStatus, video, &box, &picture)) return 0;
    // Set again on each drawn frame, so the picture follows the preview box if the layout changes.
    video->setViewport(&picture);
    const int duration = video->getDuration();
    // Without a known duration there is no bar, which also avoids a division by zero. Position
    // 2500 of 10000 gives a fraction of 0.25.
    if (duration <= 0) return 0;
    const float fraction = static_cast<float>(video->getPlaybackPosition()) / static_cast<float>(duration);
    drawMediaProgressBar(box.x, box.y + VIDEO_BOX_HEIGHT, VIDEO_BOX_WIDTH, fraction);
    return 0;
}

int CtrlVideos::reset() {
    CtrlBase::reset();
    return newItem();
}

// Stops playback but keeps the handle, so the item, unsaved changes included, is still open when
// the user returns to the tab.
int CtrlVideos::onDeactivate() {
    Video* video = openVideo();
    if (video && video->status() != PS_STOPPED) video->stop();
    playState = STOPPED;
    setBoxChecked(panel, ID_PAUSE, false);
    return 0;
}

// May be called with nothing open, as the constructor does through newItem; it then just resets
// the play state and the Pause box. currentName, the info box and the tag boxes are left for the
// caller to set.
int CtrlVideos::closeItem() {
    if (itemHandle > 0) {
        Video* video = openVideo();
        // Playback is stopped before the handle is closed, while the video can still be reached.
        if (video && video->status() != PS_STOPPED) video->stop();
        videos().close(itemHandle);
    }
    itemHandle = 0;
    playState = STOPPED;
    setBoxChecked(panel, ID_PAUSE, false);
    return 0;
}

int CtrlVideos::getTagChoice() { return getCheckGroup(panel, ID_MUSIC, ID_SFX, ID_VOICE, ID_CUSTOM, ATT_MUSIC); }

void CtrlVideos::setTagChoice(int tag) { setCheckGroup(panel, tag, ID_MUSIC, ID_SFX, ID_VOICE, ID_CUSTOM, ATT_MUSIC); }
