#pragma once
// The Videos tab's controller (tab id 231): the archive's ZOV_VIDEO blocks, one video of the
// kit's video manager open at a time, import of video files, export of the container bytes
// beside the archive, the tag of the video's sound, its properties in a text box, and
// playback: the kit draws the frames into the video's picture fitted into an 800 x 450 box
// (tabs/video_layout.h); the tab draws the box and a progress bar. Application thread.
#include "shell/ctrl_base.h"

namespace Kestrova {
class Video;
struct VideoInfo;
}  // namespace Kestrova

class CtrlVideos : public CtrlBase {
public:
    static constexpr int TAB_ID = 231;
    static constexpr int ID_IMPORT = 1500;
    static constexpr int ID_EXPORT = 1501;
    static constexpr int ID_PLAY = 1502;
    static constexpr int ID_PAUSE = 1503;
    static constexpr int ID_STOP = 1504;
    // The tag boxes: ID_MUSIC + tag - 1 for tags 1 Music to 4 Custom.
    static constexpr int ID_MUSIC = 1505;
    static constexpr int ID_SFX = 1506;
    static constexpr int ID_VOICE = 1507;
    static constexpr int ID_CUSTOM = 1508;
    static constexpr int ID_INFO = 1509;

    enum PlayState : int { STOPPED = 0, PLAYING = 1, PAUSED = 2 };

    CtrlVideos(ResourceManager* resources, GlobalStatus* status);
    // closeItem first.
    ~CtrlVideos() override;

    // The base's handling, then Import, Export, Play, Pause, Stop and the tag boxes (only for
    // a video with sound), then the item widgets enabled as an item is open. -1 when the base
    // refused or playback failed.
    int onAction(int widgetId, int value) override;
    // Notices a video that stopped, ended or went away while playing.
    int update() override;
    // Grey screen, the dark box, the viewport set to the fitted picture, the progress bar.
    int render(int logicTicked) override;
    int reset() override;
    int onDeactivate() override;
    // Opens the chosen block, rewound, its properties shown; on failure the open item, the
    // selection, the name field and the unsaved mark stay and an error box says so.
    int loadItem() override;
    int newItem() override;
    int saveItem() override;
    int deleteItem() override;
    int showItemInfo() override;
    int closeItem() override;

    // A video file chosen in the file dialog becomes the (unsaved) item; an empty name field
    // gets the file's name. 0, or -1 after cancel (silently) or an error box.
    int importVideo();
    // Writes the container bytes beside the archive, named by the last path component of the
    // item name with the container's extension appended when it is not already there. 0 or -1.
    int exportVideo(const Kestrova::string& archivePath);
    // The ticked tag box as 1 to 4 (Music when none); ticking exactly one box.
    int getTagChoice();
    void setTagChoice(int tag);
    // Gives the open video its fitted picture; false without one.
    bool updateViewport();
    // Twelve lines of the video's properties into the info box.
    void showVideoInfo(const Kestrova::VideoInfo& info);

    int getPlayState() const { return playState; }
    int getItemId() const { return itemHandle; }

private:
    void addWidgets();
    int play();
    void togglePause();
    void alignItemWidgets();
    Kestrova::Video* openVideo();
    Kestrova::string selectedName() const;

    int playState = STOPPED;
};
