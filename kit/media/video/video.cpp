// A video object: its making and unmaking, and its drawing settings.
#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>

#include "core/main/kit_modules.h"
#include "media/video/video_pimpl.h"

#include <cmath>
#include <cstring>

namespace Kestrova {

// Makes and unmakes a video's private state and keeps the settings that draw() reads when it next
// runs. The setters mostly just store: target, viewports, rotation and colour reach SDL only in
// draw(). Those that check their input do so before writing, so a refused call leaves the earlier
// setting in force. reset() returns the object to its unloaded state, and the destructor of the
// private part relies on it to free what was loaded.
VideoInfo::VideoInfo() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

Video::Video(uint32_t id, const string& name) {
    pImpl = new (std::nothrow) PIMPL(id, name);
    if (!pImpl) fatalError("Out of memory for Video allocation.");
}

// The private part goes with the base and frees everything the load made.
Video::~Video() = default;

Video::PIMPL::~PIMPL() { reset(); }

void Video::PIMPL::reset() {
    teardownSound();
    if (texture) SDL_DestroyTexture(texture);
    // SDL_DestroyTexture takes the pointer by value, so it is cleared by hand; the FFmpeg calls
    // below clear their own.
    texture = nullptr;
    av_frame_free(&displayFrame);
    av_frame_free(&decodeFrame);
    avcodec_free_context(&decoder);
    // The demuxer reads through io, and io holds a bare pointer to a block stream, so they close
    // in that order: demuxer, io, streams.
    avformat_close_input(&demuxer);
    closeVideoIO(io);
    pictureStream.close();
    soundStream.close();
    videoStream = audioStream = -1;
    videoEnded = demuxEnded = decoderFlushed = framePending = 0;
    av_packet_free(&pendingPacket);
    packetPending = 0;
    currentPts = AV_NOPTS_VALUE;
    pixelFormat = -1;
    textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    // Worked out before the fields are cleared, because the archive is closed last, after the
    // streams.
    const bool closeArchive = ownsArchive && archiveId > 0;
    const int owned = archiveId;
    fromArchive = ownsArchive = 0;
    archiveId = 0;
    blockName.clear();
    dataOffset = dataSize = 0;
    sourcePath.clear();
    sourceText.clear();
    positionMs = 0;
    clockMs = 0.0;
    audioError = 0;
    info = VideoInfo();
    if (ArchiveMgr* archives = kitArchiveMgr(); archives && closeArchive) archives->close(owned);
}

bool Video::setTarget(int screenId) {
    Screen* screen = Main::instance().configMgr().get(screenId);
    if (!screen || !screen->getRenderer()) return false;
    // Kept as an id that draw() looks up each time, so no Screen pointer is held here.
    videoPart(*this).target = screenId;
    return true;
}

bool Video::setViewport(const SDL_FRect* rect) {
    PIMPL& p = videoPart(*this);
    if (!rect) {
        p.hasViewport = 0;
        return true;
    }
    // Written as a negated "greater than" so that NaN is refused along with zero and negative
    // sizes.
    if (!(rect->w > 0.0f) || !(rect->h > 0.0f)) return false;
    p.viewport = *rect;
    p.hasViewport = 1;
    return true;
}

bool Video::setSourceViewport(const SDL_FRect* rect) {
    PIMPL& p = videoPart(*this);
    if (!rect) {
        p.hasSourceRect = 0;
        return true;
    }
    if (p.info.width <= 0 || p.info.height <= 0) return false;
    // The rectangle must lie inside the picture: at width 640, x 600 with w 40 passes and w 41
    // does not. NaN fails these tests too.
    if (!(rect->x >= 0.0f && rect->y >= 0.0f && rect->w > 0.0f && rect->h > 0.0f &&
          rect->x + rect->w <= float(p.info.width) && rect->y + rect->h <= float(p.info.height)))
        return false;
    p.sourceRect = *rect;
    p.hasSourceRect = 1;
    return true;
}

bool Video::setRenderEx(double angle, const SDL_FPoint* center, SDL_FlipMode flip) {
    PIMPL& p = videoPart(*this);
    p.angle = angle;
    // Without a centre, draw() passes null and SDL turns the picture about the middle of the
    // destination.
    p.hasCenter = center != nullptr;
    if (center) p.center = *center;
    p.flip = flip;
    return true;
}

bool Video::setAlphaMod(int alpha) {
    // Clamped before narrowing: 300 becomes 255 and -5 becomes 0, where a bare cast would give 44
    // and 251.
    videoPart(*this).alphaMod = uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
    return true;
}

int Video::getAlphaMod() const { return videoPart(*this).alphaMod; }

bool Video::setColorMod(uint8_t r, uint8_t g, uint8_t b) {
    PIMPL& p = videoPart(*this);
    p.colorMod[0] = r;
    p.colorMod[1] = g;
    p.colorMod[2] = b;
    return true;
}

int Video::getColorMod(uint8_t& r, uint8_t& g, uint8_t& b) const {
    const PIMPL& p = videoPart(*this);
    r = p.colorMod[0];
    g = p.colorMod[1];
    b = p.colorMod[2];
    return 0;
}

bool Video::setBlendMode(unsigned mode) {
    videoPart(*this).blendMode = mode;
    return true;
}

unsigned Video::getBlendMode() const { return videoPart(*this).blendMode; }

}  // namespace Kestrova
