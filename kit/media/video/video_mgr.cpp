// The video manager: creating and naming videos, loading them from files and archives, and
// driving them from the update loop.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "archive/archives_closing.h"
#include "archive/block_name_type.h"
#include "core/framework/names.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "core/main/loop_listeners.h"
#include "media/video/video_mgr_pimpl.h"
#include "media/video/video_pimpl.h"
#include "media/video/video_record.h"

namespace Kestrova {

namespace {

constexpr int kErrBadFile = -511;
constexpr int kErrBadTag = -510;
constexpr int kErrBadName = -509;
constexpr int kErrNotOpened = -767;
constexpr int kErrNameInUse = -2047;
constexpr int kErrIdTaken = -2046;
constexpr int kErrBadVersion = -2288;
constexpr int kErrOutOfMemory = -1535;
// create accepts no other version, and createVideo passes this one for both loaders.
constexpr unsigned kVideoVersion = 10;

const ManagerReportTexts kReportTexts = {"\n[Video Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened: %d\n",
    "Current elements opened: %d\n",
    nullptr,
    "\n",
    "- There is not any video created.\n"};

// A range test, so ATT_MUSIC and ATT_CUSTOM have to stay the lowest and highest tags.
bool validTag(int tag) { return tag >= ATT_MUSIC && tag <= ATT_CUSTOM; }

// Binds a fresh video to its ZOV_VIDEO block: both block streams, the header, the picture
// demuxer over custom I/O, then the streams.
bool bindBlock(Video::PIMPL& v, Archive& archive, const string& blockName) {
    // Every failure below simply returns false and leaves whatever was made so far in v; load then
    // resets the video and closes it. The reset here drops what an earlier load may have left, so
    // the binding starts from empty fields.
    v.reset();
    Archive::Block block;
    setBlockNameType(block, blockName, VideoRecord::BLOCK_TYPE);
    if (archive.blockOpenStream(block, v.pictureStream) != 0 || archive.blockOpenStream(block, v.soundStream) != 0)
        return false;
    // A block of exactly HEADER_SIZE bytes holds a record but no container data, so it is refused
    // as well.
    if (v.pictureStream.size() <= VideoRecord::HEADER_SIZE) return false;
    uint8_t header[VideoRecord::HEADER_SIZE];
    if (v.pictureStream.read(header, sizeof header) != int64_t(sizeof header)) return false;
    VideoRecord::Header record;
    // On a wrong version parse leaves the record unfilled, so the binding ends at once. A bad tag
    // comes back with the rest of the record filled in, which lets it wait until the container has
    // opened and the log can name the video and the tag.
    const int parsed = VideoRecord::parse(header, record);
    if (parsed == VideoRecord::kErrWrongVersion) return false;
    v.dataOffset = VideoRecord::HEADER_SIZE;
    v.dataSize = v.pictureStream.size() - VideoRecord::HEADER_SIZE;
    // openVideoIO expects the stream to stand at the container data, past the record.
    if (v.pictureStream.seek(VideoRecord::HEADER_SIZE) != 0) return false;
    if (!(v.demuxer = avformat_alloc_context()) || !(v.io = openVideoIO(v.pictureStream))) return false;
    v.demuxer->pb = v.io;
    // The flag marks pb as supplied by the caller: FFmpeg leaves that I/O context alone when it
    // closes the demuxer, and also when avformat_open_input fails and frees the demuxer. v.io
    // keeps the pointer so that the context can still be released.
    v.demuxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&v.demuxer, nullptr, nullptr, nullptr) != 0) return false;
    v.fromArchive = 1;
    v.archiveId = archive.getID();
    v.blockName = blockName;
    v.sourcePath.clear();
    // A record without a source text falls back on the block name, so openStreams still gets
    // something to call the video by.
    v.sourceText = record.sourceText.empty() ? blockName : record.sourceText;
    if (parsed == VideoRecord::kErrBadTag) {
        if (Log* log = defaultLog())
            log->msg(LL_ERROR, "[Video] Error: KDC video '%s' has an invalid audio tag %d.\n", blockName.c_str(), int(record.tag));
        return false;
    }
    v.tag = eAudioTrackTag(record.tag);
    return v.openStreams(v.sourceText);
}

}  // namespace

namespace {

// The listener lists take plain functions, so the manager is looked up on every call, and a tick
// without one does nothing.
void stepVideos(float seconds) {
    if (VideoMgr* videos = kitVideoMgr()) videoMgrPart(*videos).update(seconds);
}

void drawVideos() {
    if (VideoMgr* videos = kitVideoMgr()) videoMgrPart(*videos).render();
}

// Videos read their blocks in place, so they go before the archives they stream from.
void closeVideosStreamingFrom(int archiveId) {
    if (VideoMgr* videos = kitVideoMgr()) videoMgrPart(*videos).closeArchiveVideos(archiveId);
}

}  // namespace

VideoMgr::VideoMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for VideoMgr allocation.");
    // Each registration here is matched by a removal in the destructor; a new listener needs both.
    loopStepListeners().add(stepVideos);
    frameDrawListeners().add(drawVideos);
    archivesClosing().add(closeVideosStreamingFrom);
}

// Videos still open are closed without a warning: a video is an open stream, not a leak.
VideoMgr::~VideoMgr() {
    // The listeners go first, so neither a tick, a draw nor the closing of an archive owned by a
    // video can call back into the manager while close(0) empties the registry.
    loopStepListeners().remove(stepVideos);
    frameDrawListeners().remove(drawVideos);
    archivesClosing().remove(closeVideosStreamingFrom);
    videoMgrPart(*this).close(0);
}

// Makes a video without any source; the loaders come here through createVideo and fill it
// afterwards. No id is drawn until the name and the version have passed, and a negative id is
// handed on as the error code.
int VideoMgr::create(const string& name, unsigned version) {
    PIMPL& p = videoMgrPart(*this);
    if (p.checkName(name, false, kNameLimit) != 0) return kErrBadArgument;
    if (p.findIdByName(name) != 0) return kErrNameInUse;
    if (version != kVideoVersion) return kErrBadVersion;
    const int id = p.nextObjectId();
    if (id < 0) return id;
    Video* video = new (std::nothrow) Video(uint32_t(id), name);
    if (!video) return kErrOutOfMemory;
    // Once add succeeds the video belongs to the registry and goes away through close. Until then
    // nothing else holds it, so a failure deletes it here.
    const int added = p.add(id, video, kErrIdTaken);
    if (added < 0) {
        delete video;
        return added;
    }
    return id;
}

int VideoMgr::PIMPL::createVideo(VideoMgr& manager, const string& name, Video*& made) {
    // create gets a masked copy of the name, and setObjectName puts the real one back once the
    // video exists. A zero saved character means nothing was masked, so the name already stands.
    string masked = name;
    const char saved = maskNamePrefix(masked);
    const int id = manager.create(masked, kVideoVersion);
    if (id < 0) return id;
    made = video(id);
    if (!made) {
        close(id);
        return kErrUnknownId;
    }
    if (saved) setObjectName(*made, name);
    return id;
}

int VideoMgr::loadFromFile(const string& file, const string& name, eAudioTrackTag tag) {
    PIMPL& p = videoMgrPart(*this);
    if (file.empty()) return kErrBadFile;
    if (!validTag(tag)) return kErrBadTag;
    string videoName = name;
    if (videoName.empty()) Main::instance().tool().fileGetName(file, videoName);
    if (p.checkName(videoName, false, kNameLimit) != 0) return kErrBadName;
    // A name in use answers with the id of the video that has it, whichever source it came from;
    // the file is not opened and the tag is not applied to that video.
    if (const int loaded = p.findIdByName(videoName)) return loaded;

    Video* made = nullptr;
    const int id = p.createVideo(*this, videoName, made);
    if (id < 0) return id;
    Video::PIMPL& v = videoPart(*made);
    // The tag survives reset, so it may be set before it.
    v.tag = tag;
    v.reset();
    if (avformat_open_input(&v.demuxer, file.c_str(), nullptr, nullptr) != 0) {
        v.reset();
        p.close(id);
        return kErrNotOpened;
    }
    v.sourcePath = file;
    v.sourceText = file;
    if (!v.openStreams(file)) {
        v.reset();
        p.close(id);
        return kErrNotOpened;
    }
    return id;
}

int VideoMgr::load(int archiveId, const string& name) {
    PIMPL& p = videoMgrPart(*this);
    if (checkBlockNameLimit(name, kNameLimit, true) != 0) return kErrBadArgument;
    // The name is looked up before the archive, so a loaded video is returned even when archiveId
    // names no open archive.
    if (const int loaded = p.findIdByName(name)) return loaded;
    Archive* archive = openArchiveForBlock(archiveId, name);
    if (!archive) return EC_NOT_OPEN;
    Video* made = nullptr;
    const int id = p.createVideo(*this, name, made);
    if (id < 0) return id;
    if (!bindBlock(videoPart(*made), *archive, name)) {
        videoPart(*made).reset();
        p.close(id);
        return kErrNotOpened;
    }
    return id;
}

int VideoMgr::load(const string& archivePath, const string& name) {
    if (archivePath.empty()) return kErrBadArgument;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    // A video of that name streams from wherever it was loaded; it is answered without
    // opening anything, so no video ever owns an archive it does not stream from.
    if (checkNameLimit(name, kNameLimit, true) == 0)
        if (const int loaded = videoMgrPart(*this).findIdByName(name)) return loaded;
    const int archiveId = archives.load(archivePath, AOM_READONLY);
    if (archiveId < 0) return archiveId;
    // The other overload does the loading, with the archive just opened. Whatever goes wrong
    // there, the archive was opened for this video and is closed again below.
    const int id = load(archiveId, name);
    Video* video = id > 0 ? get(id) : nullptr;
    if (!video) {
        archives.close(archiveId);
        return id > 0 ? kErrUnknownId : id;
    }
    // Set only after success: from here on the video's reset closes the archive, while a failed
    // load closes it above.
    videoPart(*video).ownsArchive = 1;
    return id;
}

bool VideoMgr::exists(int archiveId, const string& name) {
    return videoMgrPart(*this).existsInArchive(archiveId, name, VideoRecord::BLOCK_TYPE);
}

int VideoMgr::remove(int archiveId, const string& name) {
    PIMPL& p = videoMgrPart(*this);
    if (checkBlockNameLimit(name, kNameLimit, false) != 0) return kErrBadArgument;
    // Looks only at the name: an open video so called blocks the removal even when it was loaded
    // from a file or another archive.
    if (p.findIdByName(name) != 0) return kErrNameInUse;
    return p.removeBlock(archiveId, name, VideoRecord::BLOCK_TYPE, EC_NOT_OPEN);
}

void VideoMgr::PIMPL::update(float seconds) {
    for (auto& entry : registry)
        if (auto* v = dynamic_cast<Video*>(entry.second); v && videoPart(*v).status == PS_PLAYING)
            videoPart(*v).advance(seconds);
}

int VideoMgr::PIMPL::render() {
    for (auto& entry : registry) {
        auto* v = dynamic_cast<Video*>(entry.second);
        // Paused and ended videos are still drawn, so their last picture stays on the screen.
        if (!v || videoPart(*v).status == PS_STOPPED) continue;
        const int drawn = videoPart(*v).draw();
        if (drawn < 0) return drawn;
    }
    return 0;
}

bool VideoMgr::PIMPL::closeArchiveVideos(int archiveId) {
    bool closed = false;
    for (auto at = registry.begin(); at != registry.end();) {
        auto* v = dynamic_cast<Video*>(at->second);
        // Videos loaded from files have fromArchive at 0, so they stay open even when archiveId is
        // 0.
        const bool streams = v && videoPart(*v).fromArchive && (archiveId == 0 || videoPart(*v).archiveId == archiveId);
        if (streams) {
            // erase hands back the next entry, so only the other branch steps the iterator;
            // stepping here as well would skip a video.
            at = erase(at);
            closed = true;
        } else {
            ++at;
        }
    }
    return closed;
}

Video* VideoMgr::get(int id) { return videoMgrPart(*this).video(id); }

int VideoMgr::close(int id) { return videoMgrPart(*this).close(id); }

int VideoMgr::setName(int id, const string& name) {
    PIMPL& p = videoMgrPart(*this);
    if (checkNameLimit(name, kNameLimit, false) != 0) return kErrBadArgument;
    if (!p.video(id)) return kErrUnknownId;
    return renameWithWarning(p, id, name, kErrNameInUse, nullptr);
}

int VideoMgr::getCount() const { return videoMgrPart(*this).count(); }

bool VideoMgr::info(int key) { return reportManager(videoMgrPart(*this), kReportTexts, key); }

}  // namespace Kestrova
