// The report of one audio track in the default log.
#include "core/log/default_log.h"
#include "media/audio_track_mgr_pimpl.h"
#include "media/audio_track_pimpl.h"

#include <Kestrova/Main.h>

#include <cctype>
#include <cstdio>

namespace Kestrova {

namespace {

// The PCM flag is tested first because such a track is fed by the application, whatever its load
// mode says. Any mode other than ALM_MEMORY is shown as "Stream".
const char* modeWord(const AudioTrack::PIMPL& p) {
    if (p.isPcmStream) return "PCM stream";
    return p.loadMode == ALM_MEMORY ? "Loaded" : "Stream";
}

// Sizes are rounded down: 200000 bytes show as "195 KB" and anything under 1024 as "0 KB". The
// reference count appears only when the source is shared, as in "195 KB (Refs: 3)".
string rawDataText(const AudioTrack::PIMPL& p) {
    if (!p.hasKeptBytes()) return "None";
    char text[64];
    std::snprintf(text, sizeof text, "%d KB", p.sharedAudio->size / 1024);
    string out = text;
    if (p.sharedAudio->count() > 1) {
        std::snprintf(text, sizeof text, " (Refs: %d)", p.sharedAudio->count());
        out += text;
    }
    return out;
}

void writeStreamLine(Log& log, AudioTrack::PIMPL& p) {
    const int queued = p.pcmStream ? SDL_GetAudioStreamQueued(p.pcmStream) : 0;
    const int frameBytes = SDL_AUDIO_BYTESIZE(p.pcmSpec.format) * p.pcmSpec.channels;
    const int64_t perSecond = int64_t(p.pcmSpec.freq) * frameBytes;
    // For 16-bit stereo at 48000 Hz a frame is 4 bytes and a second 192000, so 96000 queued bytes
    // are 500 ms. The product is formed in 64 bits, since a queue above about 2 MB times 1000
    // overflows an int. An unset spec gives a rate of 0 and skips the division.
    const int queuedMs = perSecond > 0 && queued > 0 ? int(int64_t(queued) * 1000 / perSecond) : 0;
    // Stays at -1.00 in the report when there is no current sound or its position is unknown.
    double clock = -1.0;
    // current() takes the lock only to read the pointer, so the mixer is called without it.
    if (MIX_Track* track = p.current()) {
        const Sint64 frames = MIX_GetTrackPlaybackPosition(track);
        if (frames >= 0) clock = double(MIX_TrackFramesToMS(track, frames)) / 1000.0;
    }
    int latency = 0;
    if (Main::isInit()) latency = managerPart(Main::instance().audioTrackMgr()).getDeviceLatency();
    log.msg(LL_INFO, "PCM stream: %s - %dHz - %dch - Queue: %d bytes / %dms - Clock: %.2fs - Latency: %dms\n",
            SDL_GetAudioFormatName(p.pcmSpec.format), p.pcmSpec.freq, p.pcmSpec.channels, queued, queuedMs, clock,
            latency);
}

}  // namespace

// Any value other than the first three, even one outside the tag range, reads as "Custom".
const char* audioTagWord(int tag) {
    switch (tag) {
        case ATT_MUSIC: return "Music";
        case ATT_SFX: return "SFX";
        case ATT_VOICE: return "Voice";
        default: return "Custom";
    }
}


bool AudioTrack::info(int level) {
    PIMPL& p = trackPart(*this);
    // Finished mixer tracks are destroyed even when there is no log to write to.
    p.reapEnded();
    Log* log = defaultLog();
    if (!log) return true;
    string type;
    getInfo(&type, nullptr);
    string format = p.isPcmStream ? string("PCM") : p.sourceExtension();
    // The cast keeps toupper() defined for characters that are negative in a signed char.
    for (char& c : format) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The mixer's thread may change the set at any moment, so only this test is done under the
    // lock, not the logging. Paused sounds are still in the set and count as playing.
    p.lock.lock();
    const bool sounding = !p.liveTracks.empty();
    p.lock.unlock();

    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, "- Track id %#6x '%s' [%s] (%s):\n", p.id, p.name.c_str(), audioTagWord(p.tag), modeWord(p));
    // Must be matched by the popIndent() below, so no return may be added between them.
    log->pushIndent(2);
    log->msg(LL_INFO, "Duration: %.1fs - Channels: %d - Freq: %dHz - Bitrate: %d Kbps\n", p.info.durationMs / 1000.0,
             p.info.channels, p.info.frequency, p.info.bitrateKbps);
    log->msg(LL_INFO, "Pitch: %.2f - Type: '%s' - Status: %s\n", double(p.pitch), type.c_str(),
             sounding ? "Playing" : "Stopped");
    // The PCM case comes before the path test. An empty path then means the source did not come
    // from a named file.
    const char* source = p.isPcmStream ? "Video PCM stream" : p.sourcePath.empty() ? "Memory/Archive" : p.sourcePath.c_str();
    log->msg(LL_INFO, "Source: '%s' - Format: '%s' - Raw data: %s\n", source, format.c_str(), rawDataText(p).c_str());
    if (level > 0 && p.isPcmStream) writeStreamLine(*log, p);
    log->popIndent();
    return true;
}

}  // namespace Kestrova
