// The Videos tab's item: opening a block, importing a file, its properties, saving, deleting
// and exporting.
#include <Kestrova/Errors.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/Video.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cinttypes>
#include <cstdio>

#include "shell/editor_note.h"
#include "shell/file_choice.h"
#include "shell/global_status.h"
#include "tabs/ctrl_videos.h"
#include "tabs/export_file_name.h"
#include "tabs/media_tab_widgets.h"
#include "tabs/replace_stored_item_question.h"
#include "tabs/text_wrap.h"
#include "tabs/video_block_rewrite.h"
#include "tabs/video_layout.h"

using namespace Kestrova;

namespace {

// Description and pattern pairs, each ended by a zero, and one more zero after the last pair
// (the literal's own).
const char VIDEO_FILTERS[] =
    "Supported video files\0*.mp4;*.m4v;*.mov;*.avi;*.h264;*.264\0"
    "MPEG-4 / QuickTime (*.mp4;*.m4v;*.mov)\0*.mp4;*.m4v;*.mov\0"
    "Audio Video Interleave (*.avi)\0*.avi\0"
    "Raw H.264 (*.h264;*.264)\0*.h264;*.264\0";

const char* const NOUN = "Video";

Main& kit() { return Main::instance(); }
VideoMgr& videos() { return kit().videoMgr(); }

const char* textOr(const char* text, const char* missing) { return text[0] != '\0' ? text : missing; }

}  // namespace

// Comes back empty when the panel has no list widget. deleteItem takes an empty name as nothing
// chosen, and exportVideo goes on to fail for want of a name.
Kestrova::string CtrlVideos::selectedName() const {
    Kestrova::string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    return selected;
}

// The new video is loaded while the old one is still open, and closeItem runs once the new handle
// has proved usable. A block that fails to load therefore leaves the handle and video of a
// differently named open item as they were.
int CtrlVideos::loadItem() {
    // Read before the base's loadItem runs, because the failure path below puts this value back.
    const bool wasModified = isModified();
    if (CtrlBase::loadItem() != 0) return -1;
    const Kestrova::string chosen = selectedName();
    // The chosen block is the one already open. importVideo clears currentName, so an unsaved
    // import does not match a named block here, even when both have the same name.
    if (chosen == currentName) return 0;
    int id = videos().load(globalStatus->archiveId, chosen);
    if (id > 0 && id == itemHandle) {
        // The open item (an unsaved import) already carries the block's name, so the loader
        // answered with it instead of reading the block: put it away and read the block.
        closeItem();
        id = videos().load(globalStatus->archiveId, chosen);
    }
    // A positive handle is not enough: the manager must also return a video for it. closeItem sets
    // itemHandle to 0, so the new handle has to be stored after that call.
    if (id > 0 && videos().get(id)) {
        closeItem();
        itemHandle = id;
        currentName = chosen;
        showItemInfo();
        updateViewport();
        return 0;
    }
    // The handle was issued but has no video behind it, so it is given back before the failure is
    // reported.
    if (id > 0) videos().close(id);
    // The list and the name field go back to the open item's name, so that a later save or delete
    // does not act on the block that failed to load.
    selectListItem(currentName);
    setFieldText(panel, ID_NAME_FIELD, currentName);
    setModified(wasModified);
    kit().tool().messageBox("Loading resource", "Video resource could not be loaded.", MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

// The open video is closed before the base is asked, so it is gone even when this returns -1.
// Music is the tag a new item starts with, and importVideo passes the ticked tag to the loader.
int CtrlVideos::newItem() {
    closeItem();
    if (CtrlBase::newItem() != 0) return -1;
    setFieldText(panel, ID_INFO, "No video loaded");
    setBoxChecked(panel, ID_PAUSE, false);
    setTagChoice(ATT_MUSIC);
    return 0;
}

// Rewinds the video, then fills the info box and the tag boxes from it. With no video open it
// returns 0 and leaves the widgets as they are; newItem writes the "No video loaded" text itself.
int CtrlVideos::showItemInfo() {
    Video* video = openVideo();
    if (!video) return 0;
    video->seek(0);
    VideoInfo info;
    video->getInfo(&info);
    showVideoInfo(info);
    setTagChoice(video->getTag());
    updateViewport();
    return 0;
}

void CtrlVideos::showVideoInfo(const VideoInfo& info) {
    WidgetTextEdit* box = panel->getTextEdit(ID_INFO);
    if (!box) return;
    // A line wider than the box (a container's list of names) ends in "..." at its edge.
    int top = 0, right = 0, bottom = 0, left = 0;
    box->getMargin(&top, &right, &bottom, &left);
    Font* font = kit().fontMgr().get(box->getFont(WS_NORMAL));
    // The room for text is the box less its side margins: a box 180 wide with margins of 4 on each
    // side leaves 172.
    const int width = box->getWidth() - left - right;
    char line[128];
    // Reads the shared line buffer, so each snprintf must come directly before its add call. The
    // first call replaces the old text and the later ones append, which lets the box be refilled
    // without being cleared. Text beyond 127 characters is already cut by snprintf.
    const auto add = [&](bool first) {
        const Kestrova::string shown = cutToWidth(font, line, width);
        if (first) {
            box->setText(shown);
        } else {
            box->appendLine(shown);
        }
    };
    std::snprintf(line, sizeof line, "Container: %s", textOr(info.container, "Unknown"));
    add(true);
    std::snprintf(line, sizeof line, "Video: %s", textOr(info.videoCodec, "None"));
    add(false);
    std::snprintf(line, sizeof line, "Resolution: %dx%d", info.width, info.height);
    add(false);
    std::snprintf(line, sizeof line, "FPS: %.2f", static_cast<double>(info.fps));
    add(false);
    std::snprintf(line, sizeof line, "Frames: %" PRIu64, info.frameCount);
    add(false);
    // The division is done in float to keep the fraction: 1500 ms shows as "1.50s", where whole
    // numbers would give 1.
    std::snprintf(line, sizeof line, "Duration: %.2fs", static_cast<double>(static_cast<float>(info.durationMs) / 1000.0f));
    add(false);
    std::snprintf(line, sizeof line, "Pixel: %s", textOr(info.pixelFormat, "Unknown"));
    add(false);
    std::snprintf(line, sizeof line, "Video bitrate: %d Kbps", info.videoBitrateKbps);
    add(false);
    std::snprintf(line, sizeof line, "Audio: %s", textOr(info.audioCodec, "None"));
    add(false);
    std::snprintf(line, sizeof line, "Audio channels: %d", info.audioChannels);
    add(false);
    std::snprintf(line, sizeof line, "Audio frequency: %d Hz", info.audioFrequency);
    add(false);
    std::snprintf(line, sizeof line, "Audio bitrate: %d Kbps", info.audioBitrateKbps);
    add(false);
}

// The checks run from the harmless to the lasting: name, open video, consent to replace, rename,
// and then the write. Each failure returns before the next step begins.
int CtrlVideos::saveItem() {
    Kestrova::string itemName;
    if (!requireName(itemName, NOUN, "Video name cannot be empty.")) return -1;
    Video* video = openVideo();
    if (!video) {
        showSaveError(NOUN, "Could not get the video.", 2000);
        return -1;
    }
    // Saving under the item's own name asks nothing. An import has an empty currentName, so it
    // asks whenever a stored video already has the typed name.
    if (itemName != currentName && videos().exists(globalStatus->archiveId, itemName) &&
        confirmReplaceStoredItem("video", itemName) != 0)
        return -1;
    if (const int renamed = videos().setName(itemHandle, itemName); renamed < 0)
        return refuseRename(NOUN, NameKeeper::VIDEOS, renamed, itemName);
    // Held in a local because it may be needed twice: for this video, and for the one read again
    // after a rewrite.
    const auto tag = static_cast<eAudioTrackTag>(getTagChoice());
    video->setTag(tag);
    int saved = video->save(globalStatus->archiveId, "");
    if (saved == EC_REFUSED_2) {
        // The video plays from the very block it is to be stored over, which it cannot be
        // written from: the record goes through a copy, and the video is read again from its
        // block.
        saved = rewriteOwnVideoBlock(itemHandle, globalStatus->archiveId, itemName);
        // The video is looked up again by its handle, as the pointer from before the rewrite may
        // no longer hold. The tag, play state, Pause box and viewport are then set for the video
        // just read. This happens whether or not the rewrite succeeded; its result is checked
        // below.
        if (Video* reread = openVideo()) {
            reread->setTag(tag);
            playState = STOPPED;
            setBoxChecked(panel, ID_PAUSE, false);
            updateViewport();
        }
    }
    if (saved != 0) return refuseSave(NOUN, "Could not save the video.", saved);
    return finishSave(NOUN, itemName);
}

// Acts on the list's selection, not on the name field or the open item. Returns -1 without
// touching anything when nothing is selected or the answer is not Yes.
int CtrlVideos::deleteItem() {
    const Kestrova::string chosen = selectedName();
    if (chosen.empty()) return -1;
    Tool& tool = kit().tool();
    const eMsgBoxButton answer =
        tool.messageBox("Delete Video", "Are you sure you want to delete \"" + chosen + "\" Video?",
                        MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_INFO);
    if (answer != MB_BUTTON_YES) return -1;
    // The open video may be playing from the very block to be removed, so it is closed first. It
    // stays closed if the removal is then refused.
    closeItem();
    if (const int removed = videos().remove(globalStatus->archiveId, chosen); removed != 0)
        return finishDeleteRefused("Delete Video", "Video could not be deleted.", chosen, removed);
    return finishDelete();
}

int CtrlVideos::importVideo() {
    Tool& tool = kit().tool();
    Kestrova::string path;
    if (!chooseFileToOpen("Video import", VIDEO_FILTERS, path)) return -1;
    // Captures by reference and reads the tag boxes at each call. closeItem leaves those boxes
    // alone, so a second call loads with the same tag as the first.
    const auto load = [&] { return videos().loadFromFile(path, "", static_cast<eAudioTrackTag>(getTagChoice())); };
    int id = load();
    if (id > 0 && id == itemHandle) {
        // The open item already carries the file's name (the same file imported again): the
        // loader answered with it. Close it and read the file afresh.
        closeItem();
        id = load();
    }
    if (id <= 0 || !videos().get(id)) {
        tool.messageBox("Video import", "Video could not be imported.", MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    // After a repeated import itemHandle is already 0, so nothing is closed twice.
    if (itemHandle > 0) videos().close(itemHandle);
    itemHandle = id;
    Kestrova::string fileName;
    tool.fileGetName(path, fileName);
    suggestName(fileName);
    // An import is not yet a stored block. The empty name makes saveItem ask before replacing a
    // block of the same name, and lets loadItem open that block when it is chosen.
    currentName.clear();
    showItemInfo();
    updateViewport();
    return 0;
}

// The typed name comes first and the list's selection stands in for an empty field. For an archive
// in /a, the item "clips/intro" with the extension mp4 is written to /a/intro.mp4.
int CtrlVideos::exportVideo(const Kestrova::string& archivePath) {
    Tool& tool = kit().tool();
    Kestrova::string itemName = typedName();
    if (itemName.empty()) itemName = selectedName();
    Kestrova::string fileName;
    if (!exportFileName(itemName, fileName)) {
        showNote("Video export", "Could not export the video.\nA video name is required.", MB_TYPE_WARNING, 2000);
        return -1;
    }
    Video* video = openVideo();
    if (!video) {
        showNote("Video export", "Video could not be exported:\nvideo resource is not opened.", MB_TYPE_WARNING, 2000);
        return -1;
    }
    VideoInfo info;
    video->getInfo(&info);
    Kestrova::string dir;
    tool.fileGetDir(archivePath, dir);
    Kestrova::string path = dir + (dir.empty() ? "" : "/") + fileName;
    const Kestrova::string extension = videoFileExtension(info);
    // A name that already ends in the container's extension is kept, so "intro.mp4" does not
    // become "intro.mp4.mp4".
    if (!tool.fileCheckExtension(path, extension)) path += "." + extension;
    if (confirmOverwrite(path) != 0) return -1;
    if (video->saveToFile(path) != 0) {
        showNote("Video export", "Video could not be exported:\nfile write error.", MB_TYPE_WARNING, 2000);
        return -1;
    }
    notifyExported(NOUN, path);
    return 0;
}
