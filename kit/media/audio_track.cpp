// An audio track's playback operations and settings.
#include <Kestrova/Routines.h>

#include "media/audio_track_pimpl.h"

#include <climits>

namespace Kestrova {

namespace {

// The range SDL accepts for a frequency ratio.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 100.0f;
// The shortest loop setLoopPoints takes, in the unit of its arguments.
constexpr double kMinLoopLength = 0.001;

bool validTag(int tag) { return tag >= ATT_MUSIC && tag <= ATT_CUSTOM; }

}  // namespace

AudioInfo::AudioInfo() : sizeBytes(0), format(AF_UNKNOWN), frequency(0), channels(0), durationMs(0), bitrateKbps(0) {}

AudioTrack::AudioTrack(uint32_t id, const string& name) {
    // A constructor has no error code to return, so a failed allocation ends in fatalError instead
    // of leaving a track with a null private part.
    pImpl = new (std::nothrow) PIMPL(id, name);
    if (!pImpl) fatalError("Out of memory for AudioTrack allocation.");
}

// The private part goes with the base, releasing every mixer track and the source.
AudioTrack::~AudioTrack() = default;

// Returns a copy so that the lock is not held while the caller works through the tracks. The live
// set may change as soon as the lock is released.
MixerTrackSet AudioTrack::PIMPL::liveSnapshot() {
    lock.lock();
    MixerTrackSet copy = liveTracks;
    lock.unlock();
    return copy;
}

MIX_Track* AudioTrack::PIMPL::current() {
    lock.lock();
    MIX_Track* track = currentTrack;
    lock.unlock();
    return track;
}

int AudioTrack::fadeIn(int fadeMs, int repeats) { return trackPart(*this).start(fadeMs, repeats); }

int AudioTrack::play(int repeats) { return fadeIn(0, repeats); }

bool AudioTrack::fadeOut(int fadeMs) {
    PIMPL& p = trackPart(*this);
    p.reapEnded();
    MIX_Mixer* mixer = kitMixer();
    if (!mixer) return false;
    // Stopping goes by tag, so it reaches every mixer track that carries this track's mixerTag,
    // not just the current one. A negative fade counts as 0, an immediate stop.
    const bool stopped = MIX_StopTag(mixer, p.mixerTag.c_str(), fadeMs > 0 ? fadeMs : 0);
    // Stopped at once, their ends are already reported.
    if (fadeMs <= 0) p.reapEnded();
    return stopped;
}

// Releases the playback instead of asking the mixer to stop a tag, and reports true even when
// nothing was playing.
bool AudioTrack::stop() {
    trackPart(*this).release();
    return true;
}

bool AudioTrack::pause() {
    PIMPL& p = trackPart(*this);
    p.reapEnded();
    MIX_Mixer* mixer = kitMixer();
    return mixer && MIX_PauseTag(mixer, p.mixerTag.c_str());
}

bool AudioTrack::resume() {
    PIMPL& p = trackPart(*this);
    p.reapEnded();
    MIX_Mixer* mixer = kitMixer();
    return mixer && MIX_ResumeTag(mixer, p.mixerTag.c_str());
}

// Moves the current mixer track alone; other live ones play on from where they are. A failed
// conversion to frames comes back negative and is not passed on as a position.
bool AudioTrack::seek(int ms) {
    PIMPL& p = trackPart(*this);
    p.reapEnded();
    if (ms < 0) return false;
    MIX_Track* track = p.current();
    if (!track) return false;
    const Sint64 frames = MIX_TrackMSToFrames(track, ms);
    return frames >= 0 && MIX_SetTrackPlaybackPosition(track, frames);
}

// Does not reap first: a current track that has ended passes both tests and is reported as
// stopped.
ePlaybackStatus AudioTrack::status() {
    MIX_Track* track = trackPart(*this).current();
    if (!track) return PS_STOPPED;
    if (MIX_TrackPaused(track)) return PS_PAUSED;
    if (MIX_TrackPlaying(track)) return PS_PLAYING;
    return PS_STOPPED;
}

int AudioTrack::getPlaybackPosition() {
    MIX_Track* track = trackPart(*this).current();
    if (!track) return -1;
    const Sint64 frames = MIX_GetTrackPlaybackPosition(track);
    if (frames < 0) return -1;
    const Sint64 ms = MIX_TrackFramesToMS(track, frames);
    if (ms < 0) return -1;
    // Milliseconds past INT_MAX, about 24.8 days, are held at INT_MAX.
    return ms > INT_MAX ? INT_MAX : int(ms);
}

bool AudioTrack::setPitch(float ratio) {
    PIMPL& p = trackPart(*this);
    p.reapEnded();
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(ratio >= kMinPitch && ratio <= kMaxPitch)) return false;
    p.pitch = ratio;
    // The new ratio is already stored, so getPitch returns it even if a live track refuses it and
    // the result is false.
    return p.forEachLive([ratio](MIX_Track* track) { return MIX_SetTrackFrequencyRatio(track, ratio); });
}

float AudioTrack::getPitch() const { return trackPart(*this).pitch; }

bool AudioTrack::setPanning(uint8_t left, uint8_t right) {
    PIMPL& p = trackPart(*this);
    p.reapEnded();
    p.panLeft = left;
    p.panRight = right;
    // Panning takes the place of a spatial position, so the distance goes back to 0. The angle
    // stays, and a later setSpatialDistance uses it again.
    p.spatialDistance = 0;
    // Maps 0 to 255 onto gains of 0 to 1; 51, for example, becomes 0.2.
    const MIX_StereoGains gains{left / 255.0f, right / 255.0f};
    return p.forEachLive([&gains](MIX_Track* track) { return MIX_SetTrackStereo(track, &gains); });
}

bool AudioTrack::getPanning(uint8_t* left, uint8_t* right) const {
    if (!left || !right) return false;
    *left = trackPart(*this).panLeft;
    *right = trackPart(*this).panRight;
    return true;
}

bool AudioTrack::setSpatialPosition(int16_t angle, uint8_t distance) {
    PIMPL& p = trackPart(*this);
    p.reapEnded();
    // The remainder keeps the sign of the angle, so negatives are lifted by a full turn: -90
    // becomes 270, while 450 becomes 90. The kept angle is always from 0 to 359.
    int kept = angle % 360;
    if (kept < 0) kept += 360;
    p.spatialAngle = int16_t(kept);
    p.spatialDistance = distance;
    const MIX_Point3D point = spatialPoint(p.spatialAngle, distance);
    return p.forEachLive([&point](MIX_Track* track) { return MIX_SetTrack3DPosition(track, &point); });
}

bool AudioTrack::getSpatialPosition(int16_t* angle, uint8_t* distance) const {
    if (!angle || !distance) return false;
    *angle = trackPart(*this).spatialAngle;
    *distance = trackPart(*this).spatialDistance;
    return true;
}

bool AudioTrack::setSpatialDistance(uint8_t distance) { return setSpatialPosition(trackPart(*this).spatialAngle, distance); }

uint8_t AudioTrack::getSpatialDistance() const { return trackPart(*this).spatialDistance; }

bool AudioTrack::setLoopPoints(double start, double end) {
    PIMPL& p = trackPart(*this);
    p.reapEnded();
    const bool startOff = start < 0, endOff = end < 0;
    // Two negative values switch the loop off; a single negative one is refused. A loop from 2.0
    // to 2.0005 is refused as too short. Accepted points are only stored here, with no live track
    // touched.
    if (startOff != endOff) return false;
    if (!startOff && (start >= end || end - start < kMinLoopLength)) return false;
    p.loopStart = start;
    p.loopEnd = end;
    return true;
}

bool AudioTrack::getLoopPoints(double* start, double* end) const {
    if (!start || !end) return false;
    *start = trackPart(*this).loopStart;
    *end = trackPart(*this).loopEnd;
    return true;
}

bool AudioTrack::setTag(eAudioTrackTag tag) {
    PIMPL& p = trackPart(*this);
    p.reapEnded();
    if (!validTag(tag)) return false;
    p.tag = tag;
    const float gain = kitTagGain(tag);
    // Live tracks get the gain of the new tag at once. The gain is set only on a track that took
    // the mixer tag.
    return p.forEachLive([&p, gain](MIX_Track* track) {
        return MIX_TagTrack(track, p.mixerTag.c_str()) && MIX_SetTrackGain(track, gain);
    });
}

eAudioTrackTag AudioTrack::getTag() const { return trackPart(*this).tag; }

bool AudioTrack::getInfo(string* type, AudioInfo* info) const {
    const PIMPL& p = trackPart(*this);
    if (type) {
        // Tested before the path, because a PCM stream track has an empty sourcePath and would
        // otherwise be called unknown. Either output pointer may be null.
        if (p.isPcmStream)
            *type = "pcm";
        else if (p.sourcePath.empty())
            *type = "unknown";
        else
            *type = p.sourceExtension();
    }
    if (info) *info = p.info;
    return true;
}

}  // namespace Kestrova
