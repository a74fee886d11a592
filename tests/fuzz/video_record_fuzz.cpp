// Arbitrary bytes opened as a ZOV_VIDEO block: the record header and the container behind it
// go through the same loader a game uses, streamed in place from a scratch archive, and a
// video that loads is decoded to its end. Nothing may read outside the block; FFmpeg's probe
// is bounded by the block's size, so every input ends.
// Seeds: tests/data/video/fuzz_corpus.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Video.h>

#include "media/video/video_mgr_pimpl.h"
#include "media/video/video_pimpl.h"
#include "media/video/video_record.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Kestrova;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

Main& kit() {
    static Main& main = [] () -> Main& {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIO_DRIVER", "dummy", 1);
        av_log_set_level(AV_LOG_QUIET);
        return Main::instance();
    }();
    return main;
}

// The header written back from what was read reads back the same.
void checkHeaderRoundTrip(const uint8_t* data) {
    VideoRecord::Header header;
    if (VideoRecord::parse(data, header) != 0) return;
    uint8_t rebuilt[VideoRecord::HEADER_SIZE];
    VideoRecord::build(header, rebuilt);
    VideoRecord::Header again;
    check(VideoRecord::parse(rebuilt, again) == 0);
    check(again.sourceText == header.sourceText && again.name == header.name && again.tag == header.tag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Main& main = kit();
    if (size >= VideoRecord::HEADER_SIZE) checkHeaderRoundTrip(data);

    static const std::string path = "/tmp/kestrova-video-fuzz-" + std::to_string(getpid()) + ".kdc";
    std::remove(path.c_str());
    ArchiveMgr& archives = main.archiveMgr();
    const int archiveId = archives.create(path.c_str());
    if (archiveId < 0) return 0;
    Archive::Block block;
    std::snprintf(block.name, sizeof block.name, "fuzz");
    std::snprintf(block.type, sizeof block.type, "%s", VideoRecord::BLOCK_TYPE);
    block.store = ABS_RAW;
    block.data = const_cast<uint8_t*>(data);
    block.size = size;
    if (size > 0 && archives.get(archiveId)->blockAdd(block) == 0) {
        VideoMgr& videos = main.videoMgr();
        const int id = videos.load(archiveId, "fuzz");
        if (id > 0) {
            Video& video = *videos.get(id);
            check(video.getWidth() > 0 && video.getHeight() > 0);
            SDL_Surface* still = nullptr;
            if (video.decodeFrameAt(video.getDuration(), &still) == 0) SDL_DestroySurface(still);
            video.seek(0);
            videos.close(id);
        } else {
            check(id == -767);
        }
        check(videos.getCount() == 0);
    }
    archives.close(0);
    return 0;
}
