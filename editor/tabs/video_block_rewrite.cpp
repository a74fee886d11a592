// A video's record written over the block the video streams from, through a scratch archive.
#include "tabs/video_block_rewrite.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Video.h>

#include <filesystem>
#include <system_error>

#include "scenes/scratch_folder.h"

using namespace Kestrova;

namespace {

Main& kit() { return Main::instance(); }

// A scratch archive in a folder of its own, closed and removed with everything in it when it
// goes out of scope.
class ScratchArchive {
public:
    ScratchArchive() : folder(makeScratchFolder("kestrova-video-")) {
        id = folder.empty() ? EC_FILE_OPEN : kit().archiveMgr().create((folder / "video.kdc").string().c_str());
    }
    ~ScratchArchive() {
        if (id > 0) kit().archiveMgr().close(id);
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    ScratchArchive(const ScratchArchive&) = delete;
    ScratchArchive& operator=(const ScratchArchive&) = delete;

    std::filesystem::path folder;
    int id = 0;
};

}  // namespace

int rewriteOwnVideoBlock(int& videoId, int archiveId, const Kestrova::string& name) {
    VideoMgr& videos = kit().videoMgr();
    Video* video = videos.get(videoId);
    if (!video) return EC_UNKNOWN_ID;
    ScratchArchive scratch;
    if (scratch.id <= 0) return scratch.id < 0 ? scratch.id : EC_FILE_OPEN;
    if (const int intoScratch = video->save(scratch.id, name); intoScratch != 0) return intoScratch;
    // The record in the scratch archive holds the video's tag and source as the block will.
    videos.close(videoId);
    videoId = 0;
    const int copy = videos.load(scratch.id, name);
    Video* copied = copy > 0 ? videos.get(copy) : nullptr;
    const int written = copied ? copied->save(archiveId, name) : copy < 0 ? copy : EC_UNKNOWN_ID;
    if (copy > 0) videos.close(copy);
    const int reread = videos.load(archiveId, name);
    videoId = reread > 0 ? reread : 0;
    return written;
}
