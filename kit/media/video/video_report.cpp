// The report of one video in the default log.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/log/default_log.h"
#include "media/audio_track_mgr_pimpl.h"
#include "media/video/video_pimpl.h"

namespace Kestrova {

namespace {

// A status other than the three named here, whatever its value, prints as "Stopped".
const char* statusWord(ePlaybackStatus status) {
    switch (status) {
        case PS_PLAYING: return "Playing";
        case PS_PAUSED: return "Paused";
        case PS_ENDED: return "Ended";
        default: return "Stopped";
    }
}

// Looks at the first character, so name must not be null; an empty string prints as "None".
const char* orNone(const char* name) { return name[0] ? name : "None"; }

// Tries three sources in order: the open demuxer's format name, the extension of the source path,
// and the container name kept in the information. The long format name is added in brackets only
// when a demuxer is open and level is above 0.
string containerText(const Video::PIMPL& p, int level) {
    if (p.demuxer && p.demuxer->iformat) {
        string text = p.demuxer->iformat->name;
        if (level > 0 && p.demuxer->iformat->long_name) text += string(" (") + p.demuxer->iformat->long_name + ")";
        return text;
    }
    if (!p.sourceText.empty()) {
        string extension;
        Main::instance().tool().fileGetExtension(p.sourceText, extension);
        return extension;
    }
    return p.info.container[0] ? string(p.info.container) : string("Unknown");
}

void writeSoundLines(Log& log, Video::PIMPL& p) {
    AudioTrackMgr::PIMPL& tracks = managerPart(Main::instance().audioTrackMgr());
    const char* state = p.audioStream < 0 ? "None" : "Detected";
    // An existing track overrides the word chosen from audioStream, so "Detected" means the
    // container has sound but no track carries it at the moment.
    if (p.audioTrackId > 0) state = p.audioEnded ? "Stream EOF" : "Streaming";
    const char* format = p.audioTrackId > 0 ? SDL_GetAudioFormatName(p.outputSpec.format) : "None";
    const int queued = p.audioTrackId > 0 ? tracks.getStreamQueued(p.audioTrackId) : 0;
    // Bytes one second of output takes. With 4-byte frames at 48000 Hz that is 192000, so 96000
    // queued bytes show as 500 ms. After teardownSound both factors are 0, and the test on the
    // next line keeps the division from running.
    const int64_t perSecond = int64_t(p.bytesPerFrame) * p.outputSpec.freq;
    const int queuedMs = perSecond > 0 ? int(int64_t(queued) * 1000 / perSecond) : 0;
    log.msg(LL_INFO, "Audio stream: %s - %s - %dHz - %dch - %d Kbps - Queue: %d bytes / %dms\n", state, format,
            p.info.audioFrequency, p.info.audioChannels, p.info.audioBitrateKbps, queued, queuedMs);
    // A negative clock means there is no sound position to show, and the line then gives only
    // latency and buffer size.
    const int clock = p.soundClock();
    const int latency = tracks.getDeviceLatency();
    if (clock >= 0)
        log.msg(LL_INFO, "Audio clock: %.2fs - Latency: %dms - AVIO buffer: %d KiB\n", clock / 1000.0, latency,
                kVideoIOBufferSize / 1024);
    else
        log.msg(LL_INFO, "Audio clock: unavailable - Latency: %dms - AVIO buffer: %d KiB\n", latency,
                kVideoIOBufferSize / 1024);
}

}  // namespace

bool Video::info(int level) {
    PIMPL& p = videoPart(*this);
    Log* log = defaultLog();
    // Having no default log counts as success: there is nowhere to write.
    if (!log) return true;
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, "- Video id %#6x '%s' [%s]:\n", p.id, p.name.c_str(), audioTagWord(p.tag));
    // Paired with popIndent at the end; a return added between the two would leave later log lines
    // indented.
    log->pushIndent(2);
    log->msg(LL_INFO, "Container: '%s' - Status: %s\n", containerText(p, level).c_str(), statusWord(p.status));
    log->msg(LL_INFO, "Duration: %.1fs - Resolution: %dx%d - FPS: %.2f%s - Frames: %llu\n", p.info.durationMs / 1000.0,
             p.info.width, p.info.height, double(p.info.fps), p.info.fpsEstimated ? " (estimated)" : "",
             (unsigned long long)p.info.frameCount);
    log->msg(LL_INFO, "Video codec: '%s' - Pixel format: '%s' - Video bitrate: %d Kbps - Audio codec: '%s'\n",
             orNone(p.info.videoCodec), orNone(p.info.pixelFormat), p.info.videoBitrateKbps, orNone(p.info.audioCodec));
    log->msg(LL_INFO, "Source: '%s' - Mode: %s - Position: %.2fs\n",
             p.sourceText.empty() ? "Memory/Archive" : p.sourceText.c_str(), p.fromArchive ? "KDC stream" : "File",
             getPlaybackPosition() / 1000.0);
    if (level > 0) writeSoundLines(*log, p);
    log->popIndent();
    return true;
}

}  // namespace Kestrova
