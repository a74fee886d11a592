#pragma once
// The private part of the video manager: the registry of videos, the per-tick update and the
// per-frame drawing of the update loop, and the closing of videos streaming from archives.
#include <Kestrova/Video.h>

#include "core/framework/pimpl_manager.h"

namespace Kestrova {

class VideoMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x24000000, ZeroId::NoObject) {}

    // Advances every playing video by one logic step of seconds.
    void update(float seconds);
    // Draws every video that is not stopped, in the registry's order; the first negative
    // result stops the pass and is returned.
    int render();
    // Closes every video streamed from that archive (0: from any archive). True when one
    // was closed.
    bool closeArchiveVideos(int archiveId);

    Video* video(int id) const { return id == 0 ? nullptr : dynamic_cast<Video*>(get(id)); }
    // A new video under name, which may begin with '@' or '#'. The id or create's code;
    // -1791 when the new video cannot be found.
    int createVideo(VideoMgr& manager, const string& name, Video*& made);
};

inline VideoMgr::PIMPL& videoMgrPart(const VideoMgr& manager) { return partOf<VideoMgr::PIMPL>(manager); }

}  // namespace Kestrova
