// Playback of a video: play, pause, stop and seek, the per-tick clock with its repeats, and
// taking stills.
#include <Kestrova/Main.h>

#include "core/log/default_log.h"
#include "media/audio_track_mgr_pimpl.h"
#include "media/video/video_pimpl.h"

#include <climits>
#include <cmath>

namespace Kestrova {

namespace {

// The codes are read per method: -2047 means no streams when play returns it, but a playing video
// when decodeFrameAt does.
constexpr int kErrNoStreams = -2047;
constexpr int kErrRewindFailed = -2046;
constexpr int kErrNullOut = -511;
constexpr int kErrNotLoaded = -1791;
constexpr int kErrPlaying = -2047;
constexpr int kErrSeekFailed = -1278;
constexpr int kErrNoPicture = -1277;
constexpr int kErrNoSurface = -2044;
constexpr int kSoundAheadMs = 500;
// Limits one tick on the logic clock: after a stall of 2 s the clock moves on by 250 ms, not 2000.
constexpr double kMaxStepSeconds = 0.25;

const char* const kSetupFailed = "[Video] Warning: audio setup failed for '%s'. Continuing video playback without audio.\n";
const char* const kDecodeFailed =
    "[Video] Warning: audio decoding failed for '%s'. Continuing video playback without audio.\n";

AudioTrack* soundTrack(int id) { return id > 0 ? Main::instance().audioTrackMgr().get(id) : nullptr; }

// A duration of 0 or less means it is unknown and sets no upper limit: 12000 ms becomes 10000 in a
// video of 10000 ms, but stays 12000 when the duration is 0.
int clampToDuration(int ms, int durationMs) {
    if (ms < 0) return 0;
    return durationMs > 0 && ms > durationMs ? durationMs : ms;
}

}  // namespace

int Video::play(int repeatCount) {
    PIMPL& p = videoPart(*this);
    if (!p.demuxer || p.videoStream < 0) return kErrNoStreams;
    // A playing video only takes the new repeat count; the position and the repeats already done
    // stay as they are.
    if (p.status == PS_PLAYING) {
        p.repeats = repeatCount;
        return 0;
    }
    // A paused video goes on from where it stands; only a stopped or ended one rewinds. The seek
    // runs before the status becomes PS_PLAYING, so it does not restart the sound itself;
    // restartSound below does that once.
    if ((p.status == PS_STOPPED || p.status == PS_ENDED) && !seek(0)) return kErrRewindFailed;
    p.repeats = repeatCount;
    p.repeatsDone = 0;
    p.status = PS_PLAYING;
    if (!p.restartSound()) p.giveUpSound(kSetupFailed);
    return 0;
}

bool Video::pause() {
    PIMPL& p = videoPart(*this);
    if (p.status == PS_PAUSED) return true;
    if (p.status != PS_PLAYING) return false;
    // The track goes first: if it refuses, the status stays PS_PLAYING and picture and sound
    // remain in step. resume keeps the same order.
    if (AudioTrack* track = soundTrack(p.audioTrackId); track && !track->pause()) return false;
    p.status = PS_PAUSED;
    return true;
}

bool Video::resume() {
    PIMPL& p = videoPart(*this);
    if (p.status == PS_PLAYING) return true;
    if (p.status != PS_PAUSED) return false;
    if (AudioTrack* track = soundTrack(p.audioTrackId); track && !track->resume()) return false;
    p.status = PS_PLAYING;
    return true;
}

bool Video::stop() {
    PIMPL& p = videoPart(*this);
    p.status = PS_STOPPED;
    if (AudioTrack* track = soundTrack(p.audioTrackId)) {
        track->stop();
        managerPart(Main::instance().audioTrackMgr()).clearStream(p.audioTrackId);
    }
    // With the queued sound cleared, the sound counters return to zero together with the position,
    // so the clock counts from the start again. If the picture cannot seek, the old position is
    // kept, yet the video still counts as stopped.
    if (p.seekPicture(0)) {
        p.positionMs = 0;
        p.clockMs = 0.0;
        p.audioStartMs = 0;
        p.bytesQueued = 0;
        p.clockValid = 1;
        p.decodeTo(0, true);
    }
    return true;
}

bool Video::seek(int ms) {
    PIMPL& p = videoPart(*this);
    if (!p.demuxer || p.videoStream < 0) return false;
    ms = clampToDuration(ms, p.info.durationMs);
    if (!p.seekPicture(ms)) return false;
    // The position moves before decoding, so a false from decodeTo leaves it at the target
    // already.
    p.positionMs = ms;
    p.clockMs = ms;
    if (!p.decodeTo(ms, false)) return false;
    if (p.audioStream < 0) return true;
    // A playing video needs its sound restarted at the new place. Otherwise an existing track is
    // only moved and filled ahead, and without a track there is nothing to move.
    if (p.status == PS_PLAYING) return p.restartSound();
    if (p.audioTrackId > 0) return p.seekSound(ms) && p.topUpSound(kSoundAheadMs);
    return true;
}

void Video::PIMPL::advance(float seconds) {
    // Negative and NaN steps fail the comparison and count as 0, so the clock cannot run
    // backwards.
    double step = seconds > 0.0f ? double(seconds) : 0.0;
    if (step > kMaxStepSeconds) step = kMaxStepSeconds;
    double provisional = clockMs + step * 1000.0;
    // Keeps the later conversion to int32_t within range.
    if (provisional > double(INT_MAX)) provisional = double(INT_MAX);

    if (hasSound()) {
        if (!topUpSound(kSoundAheadMs)) giveUpSound(kDecodeFailed);
        AudioTrackMgr::PIMPL& t = managerPart(Main::instance().audioTrackMgr());
        // Sound left to play with nothing playing it: the mixer ran dry while the application
        // was away, and a clock read from the silent track would stand still.
        if (audioTrackId > 0 && !soundPlayedOut() && (info.durationMs <= 0 || positionMs < info.durationMs) &&
            !t.isStreamActive(audioTrackId)) {
            if (Log* log = defaultLog())
                log->msg(LL_WARNING, "[Video] Warning: audio stream underrun for '%s'. Restarting video audio at %d ms.\n",
                         name.c_str(), int(positionMs));
            AudioTrack* track = soundTrack(audioTrackId);
            if (track) track->stop();
            if (!track || !seekSound(positionMs) || !topUpSound(kSoundAheadMs) || track->play(0) < 0)
                giveUpSound(kDecodeFailed);
        }
    }
    // Once the sound has played out, a longer picture goes on on logic time.
    const int sound = soundPlayedOut() ? -1 : soundClock();
    // The sound clock leads whenever it gives a value, and the picture follows it. From 1000 ms a
    // step of 0.016 s gives a provisional 1016; if the sound stands at 1010, both clocks become
    // 1010 and 1016 is dropped.
    if (sound >= 0) {
        clockMs = sound;
        positionMs = sound;
    } else {
        clockMs = provisional;
        positionMs = int32_t(provisional);
    }

    const bool durationReached = info.durationMs > 0 && positionMs >= info.durationMs;
    if (!durationReached) {
        // videoEnded tells the two reasons for no picture apart: set, the stream has run out;
        // clear, decoding failed.
        if (!videoEnded && decodeTo(positionMs, false)) return;
        // A failure ends the video at once.
        if (!videoEnded) {
            status = PS_ENDED;
            return;
        }
        // The picture ran out before the duration the container declares (which may be far
        // off): its last picture stays while the sound plays on, and where both have ended is
        // where this video ends.
        if (hasSound() && !soundPlayedOut()) return;
        // The real end replaces the declared one: a container stating 10000 ms whose picture and
        // sound end at 9480 gets a duration of 9480, which later seeks and getDuration then use.
        if (positionMs > 0) info.durationMs = positionMs;
    }
    // -1 repeats without end. Otherwise the count is of extra rounds: with 2, repeatsDone is 0, 1
    // and 2 at the three ends, and the third one stops the video.
    if (repeats != -1 && repeatsDone >= repeats) {
        if (AudioTrack* track = soundTrack(audioTrackId)) track->stop();
        // The last tick may overshoot, say 10012 of 10000 ms, so the position is set back to the
        // exact end.
        if (info.durationMs > 0) {
            positionMs = info.durationMs;
            clockMs = info.durationMs;
        }
        status = PS_ENDED;
        return;
    }
    // A new round needs every step to succeed, the sound's included; the first failure skips the
    // rest and ends the video. The old sound is stopped before seekSound and topUpSound queue the
    // new round, and play comes last.
    bool restarted = seekPicture(0);
    positionMs = 0;
    clockMs = 0.0;
    restarted = restarted && decodeTo(0, true);
    if (restarted && hasSound()) {
        AudioTrack* track = setupSound() ? soundTrack(audioTrackId) : nullptr;
        restarted = track && track->setTag(tag);
        if (restarted) track->stop();
        restarted = restarted && seekSound(0) && topUpSound(kSoundAheadMs) && track->play(0) >= 0;
    }
    if (restarted)
        ++repeatsDone;
    else
        status = PS_ENDED;
}

ePlaybackStatus Video::status() const { return videoPart(*this).status; }

int Video::getPlaybackPosition() {
    PIMPL& p = videoPart(*this);
    // Between ticks the sound clock may be ahead of positionMs, which only advance refreshes, so
    // it is asked first.
    if (p.status == PS_PLAYING && !p.soundPlayedOut()) {
        const int sound = p.soundClock();
        if (sound >= 0) return sound;
    }
    return p.positionMs;
}

int Video::getDuration() const { return videoPart(*this).info.durationMs; }
int Video::getWidth() const { return videoPart(*this).info.width; }
int Video::getHeight() const { return videoPart(*this).info.height; }
uint64_t Video::getFrameCount() const { return videoPart(*this).info.frameCount; }

uint64_t Video::getFrameCurrent() const {
    const PIMPL& p = videoPart(*this);
    if (p.info.fps <= 0.0f) return 0;
    // Counts from 0: 2000 ms at 25 fps is frame 50, which becomes 49 when the video has 50 frames.
    // A frameCount of 0 sets no limit.
    uint64_t frame = uint64_t(double(p.positionMs) / 1000.0 * double(p.info.fps));
    if (p.info.frameCount > 0 && frame > p.info.frameCount - 1) frame = p.info.frameCount - 1;
    return frame;
}

bool Video::getInfo(VideoInfo* out) const {
    if (!out) return false;
    *out = videoPart(*this).info;
    return true;
}

// Tells whether the source has a sound stream, regardless of audioError; hasSound on the private
// part also requires that there is no error.
bool Video::hasAudio() const { return videoPart(*this).audioStream >= 0; }
bool Video::hasAudioError() const { return videoPart(*this).audioError != 0; }

bool Video::setTag(eAudioTrackTag newTag) {
    PIMPL& p = videoPart(*this);
    if (newTag < ATT_MUSIC || newTag > ATT_CUSTOM) return false;
    if (AudioTrack* track = soundTrack(p.audioTrackId); track && !track->setTag(newTag)) return false;
    p.tag = newTag;
    return true;
}

eAudioTrackTag Video::getTag() const { return videoPart(*this).tag; }

int Video::decodeFrameAt(int ms, SDL_Surface** out) {
    if (!out) return kErrNullOut;
    *out = nullptr;
    PIMPL& p = videoPart(*this);
    if (!p.demuxer || !p.decoder || p.videoStream < 0) return kErrNotLoaded;
    // Refused while playing, because a still moves the same demuxer and decoder that advance reads
    // from.
    if (p.status == PS_PLAYING) return kErrPlaying;
    ms = clampToDuration(ms, p.info.durationMs);
    bool sought = false;
    // This is -1 when there is no current picture, so it can neither force a seek nor pass for the
    // wanted one.
    const int64_t pictureMs = streamTimeMs(p.demuxer->streams[p.videoStream], p.currentPts);
    // The picture shown may lie past positionMs after an earlier still: going back seeks too.
    if (ms < p.positionMs || ms < pictureMs || p.videoEnded) {
        if (!p.seekPicture(ms)) return kErrSeekFailed;
        p.positionMs = ms;
        p.clockMs = ms;
        sought = true;
    }
    // With the position at 0 and the picture at 400 ms, asking for 400 reuses it, 300 seeks back,
    // and 520 decodes forward without a seek and leaves positionMs alone.
    const bool current = !sought && pictureMs == ms;
    if (!current && !p.decodeTo(ms, false)) return kErrNoPicture;
    *out = p.pictureToSurface();
    return *out ? 0 : kErrNoSurface;
}

}  // namespace Kestrova
