// The audio-track manager: creating and naming tracks, playback of every track or of one
// tag, the tag gains, and its report.
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>

#include "core/config/config_neighbours.h"
#include "core/framework/names.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "core/main/loop_listeners.h"
#include "media/audio_track_mgr_pimpl.h"
#include "media/audio_track_pimpl.h"

namespace Kestrova {

namespace {

constexpr int kErrNameInUse = -2047;
constexpr int kErrBadVersion = -2288;
constexpr int kErrOutOfMemory = -1535;
constexpr int kErrIdTaken = -2046;

// The strings are matched to the members of ManagerReportTexts by position, so an entry added,
// dropped or moved here shifts every text after it.
const ManagerReportTexts kReportTexts = {"\n[AudioTrack Manager] Info:\n",
    "Total unique elements opened: %d\n",
    "Maximum unique elements opened: %d\n",
    "Current unique elements opened: %d\n",
    nullptr,
    "\n",
    "- There is not any AudioTrack created.\n"};

// The range test relies on the tag values from ATT_MUSIC to ATT_CUSTOM being contiguous.
bool validTag(int tag) { return tag >= ATT_MUSIC && tag <= ATT_CUSTOM; }

// The format must hold exactly one %s, which receives the name. Without a default log the warning
// is dropped.
void warn(const char* format, const string& name) {
    if (Log* log = defaultLog()) log->msg(LL_WARNING, format, name.c_str());
}

// Joins the decoder names with " - ", so two decoders "WAV" and "OGG" give "Decoders: WAV - OGG".
// A count of zero or below gives "Decoders: none", and a null name adds nothing, since appending a
// null pointer to a string is undefined.
string decoderList() {
    string text = "Decoders: ";
    const int count = MIX_GetNumAudioDecoders();
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += " - ";
        const char* decoder = MIX_GetAudioDecoder(i);
        text += decoder ? decoder : "";
    }
    if (count <= 0) text += "none";
    return text;
}

}  // namespace

void AudioTrackMgr::PIMPL::reapAll() {
    forEachTrack([](AudioTrack& track) { trackPart(track).reapEnded(); });
}

void AudioTrackMgr::PIMPL::update() { reapAll(); }

// The mixer knows nothing of the kit's four tags. Each audio track puts its own mixer tag on the
// mixer tracks it starts, so a gain for ATT_MUSIC becomes one MIX_SetTagGain call per music track,
// which reaches all sounds that track has running.
int AudioTrackMgr::PIMPL::updateGain(eAudioTrackTag tag, float gain, MIX_Mixer* mixer) {
    if (!mixer) return -1;
    forEachTrack([&](AudioTrack& track) {
        const AudioTrack::PIMPL& p = trackPart(track);
        if (p.tag == tag) MIX_SetTagGain(mixer, p.mixerTag.c_str(), gain);
    });
    return 0;
}

namespace {

// Finished tracks are reaped once per logic step.
void reapFinishedTracks(float) {
    if (AudioTrackMgr* tracks = kitAudioTrackMgr()) managerPart(*tracks).update();
}

// Every track is closed before the mixer it plays on goes away.
void closeTracksBeforeMixer() {
    // Main::instance() is reached only once isInit() confirms it.
    if (Main::isInit()) Main::instance().audioTrackMgr().close(0);
}

// Tracks outlive a mixer that is replaced: only what plays on it goes.
void stopTracksOnReplacedMixer() {
    // release() empties the sets of mixer tracks but leaves source, tag, pitch and pan alone, so a
    // later start() can build a new mixer track on whatever mixer kitMixer() then returns.
    if (AudioTrackMgr* tracks = kitAudioTrackMgr())
        managerPart(*tracks).forEachTrack([](AudioTrack& track) { trackPart(track).release(); });
}

// Covers sounds that are already running. Those started later read the stored gain through
// kitTagGain() in applyStartSettings().
void applyTagGain(int tag, float gain, MIX_Mixer* mixer) {
    if (AudioTrackMgr* tracks = kitAudioTrackMgr())
        managerPart(*tracks).updateGain(static_cast<eAudioTrackTag>(tag), gain, mixer);
}

}  // namespace

AudioTrackMgr::AudioTrackMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for AudioTrackMgr allocation.");
    // The listeners are plain functions that get no manager, so they look it up on each call.
    // Every one added here has to be removed in the destructor, or it would stay registered after
    // this manager is gone.
    loopStepListeners().add(reapFinishedTracks);
    mixerClosing().add(closeTracksBeforeMixer);
    mixerReplacing().add(stopTracksOnReplacedMixer);
    tagGainChanged().add(applyTagGain);
}

AudioTrackMgr::~AudioTrackMgr() {
    loopStepListeners().remove(reapFinishedTracks);
    mixerClosing().remove(closeTracksBeforeMixer);
    mixerReplacing().remove(stopTracksOnReplacedMixer);
    tagGainChanged().remove(applyTagGain);
    // Runs after the listeners are removed, so none of them can enter the manager while it is
    // being taken down.
    stopAll();
    warnLeftOpen(*this, "\n[AudioTrackMgr] Warning: your application has left %d elements opened.\n",
                 managerPart(*this).count());
}

// All refusals come before the allocation, so a rejected call leaves the registry as it was.
// Results below 0 are error codes; otherwise the result is the new track's id.
int AudioTrackMgr::create(const string& name, unsigned version) {
    PIMPL& p = managerPart(*this);
    ConfigMgr* config = kitConfigMgr();
    if (!config || !config->audioIsReady(nullptr, nullptr, nullptr)) {
        if (Log* log = defaultLog()) log->msg(LL_WARNING, "\n[AudioTrackMgr] Warning: Audio system is not initialized.\n");
        return EC_AUDIO_NOT_READY;
    }
    if (p.checkName(name, false, kNameLimit) != 0) return kErrBadArgument;
    if (p.findIdByName(name) != 0) {
        warn("\n[AudioTrackMgr] Warning: couldn't create new track '%s' as its name is already in use.\n", name);
        return kErrNameInUse;
    }
    // Only version 10, the value of kAudioTrackVersion, is accepted.
    if (version != unsigned(kAudioTrackVersion)) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[AudioTrackMgr] Warning: requested audio version '%d' is not supported.\n", int(version));
        return kErrBadVersion;
    }
    const int id = p.nextObjectId();
    // A negative result is already an error code and goes to the caller unchanged.
    if (id < 0) return id;
    AudioTrack* track = new (std::nothrow) AudioTrack(uint32_t(id), name);
    if (!track) return kErrOutOfMemory;
    const int added = p.add(id, track, kErrIdTaken);
    if (added < 0) {
        // Until add() succeeds the registry does not hold the track, so it is deleted here.
        delete track;
        return added;
    }
    return id;
}

// create() refuses a leading '@' or '#', so it is given a copy of the name with that prefix
// masked. The real name is put on the object afterwards, and only if something was masked. `made`
// is assigned only after create() has succeeded.
int AudioTrackMgr::PIMPL::createTrack(AudioTrackMgr& manager, const string& name, AudioTrack*& made) {
    string masked = name;
    const char saved = maskNamePrefix(masked);
    const int id = manager.create(masked, kAudioTrackVersion);
    if (id < 0) return id;
    made = track(id);
    if (!made) {
        // The id is closed so that a track the caller never receives does not stay registered.
        close(id);
        return kErrUnknownId;
    }
    if (saved) setObjectName(*made, name);
    return id;
}

AudioTrack* AudioTrackMgr::get(int id) { return managerPart(*this).track(id); }

int AudioTrackMgr::close(int id) { return managerPart(*this).close(id); }

int AudioTrackMgr::setName(int id, const string& name) {
    return renameWithWarning(managerPart(*this), id, name, -2046,
                             "\n[AudioTrackMgr] Warning: couldn't modify name to '%s' as it is already in use.\n");
}

int AudioTrackMgr::getCount() const { return managerPart(*this).count(); }

// Acts on the mixer as a whole rather than track by track through the registry. The result is
// false without a mixer.
bool AudioTrackMgr::pauseAll() {
    MIX_Mixer* mixer = kitMixer();
    return mixer && MIX_PauseAllTracks(mixer);
}

bool AudioTrackMgr::resumeAll() {
    MIX_Mixer* mixer = kitMixer();
    return mixer && MIX_ResumeAllTracks(mixer);
}

bool AudioTrackMgr::stopAll() {
    MIX_Mixer* mixer = kitMixer();
    if (!mixer) return false;
    // A fade of 0 stops the sounds at once. Tracks whose end has been reported by then are
    // destroyed by the reapAll() below, and later ones by the next update().
    const bool stopped = MIX_StopAllTracks(mixer, 0);
    managerPart(*this).reapAll();
    return stopped;
}

bool AudioTrackMgr::fadeOutAll(int fadeMs) {
    MIX_Mixer* mixer = kitMixer();
    if (!mixer) return false;
    // Negative fades count as 0. With 500 the sounds play on for half a second, so nothing is
    // reaped here and update() collects them once the mixer reports their end.
    const bool stopped = MIX_StopAllTracks(mixer, fadeMs > 0 ? fadeMs : 0);
    if (fadeMs <= 0) managerPart(*this).reapAll();
    return stopped;
}

namespace {

// True only when at least one track has the tag and no call failed.
template <class Fn>
bool onTracksOfTag(AudioTrackMgr::PIMPL& p, int tag, Fn fn) {
    if (!validTag(tag)) return false;
    bool any = false, ok = true;
    p.forEachTrack([&](AudioTrack& track) {
        if (track.getTag() != tag) return;
        any = true;
        // fn(track) stands on the left so that it runs even after an earlier failure. With three
        // tracks of which the second fails, the third is still called and the result is false; `ok
        // && fn(track)` would skip it.
        ok = fn(track) && ok;
    });
    return any && ok;
}

}  // namespace

bool AudioTrackMgr::pauseTag(eAudioTrackTag tag) {
    return onTracksOfTag(managerPart(*this), tag, [](AudioTrack& track) { return track.pause(); });
}

bool AudioTrackMgr::resumeTag(eAudioTrackTag tag) {
    return onTracksOfTag(managerPart(*this), tag, [](AudioTrack& track) { return track.resume(); });
}

bool AudioTrackMgr::stopTag(eAudioTrackTag tag) {
    return onTracksOfTag(managerPart(*this), tag, [](AudioTrack& track) { return track.stop(); });
}

bool AudioTrackMgr::fadeOutTag(eAudioTrackTag tag, int fadeMs) {
    return onTracksOfTag(managerPart(*this), tag, [fadeMs](AudioTrack& track) { return track.fadeOut(fadeMs); });
}

bool AudioTrackMgr::setKeepSourceData(bool keep) {
    // Only the flag changes here; this call does not touch tracks that already exist.
    managerPart(*this).keepSourceData = keep;
    return true;
}

bool AudioTrackMgr::getKeepSourceData() const { return managerPart(*this).keepSourceData; }

bool AudioTrackMgr::info(int key) {
    const PIMPL& p = managerPart(*this);
    ReportScope report(kReportTexts.title);
    // Having nowhere to write the report does not count as a failure.
    if (!report) return true;
    writeCounters(*report, p, kReportTexts);
    report->msg(LL_INFO, "Keep Source Data: %s\n", p.keepSourceData ? "Yes" : "No");
    // The gains are read from the configuration manager at this moment, not from the tracks.
    // Without that manager each shows as 1.00.
    report->msg(LL_INFO, "Tag Gains: Music %.2f - SFX %.2f - Voice %.2f - Custom %.2f\n", double(kitTagGain(ATT_MUSIC)),
                double(kitTagGain(ATT_SFX)), double(kitTagGain(ATT_VOICE)), double(kitTagGain(ATT_CUSTOM)));
    report->msg(LL_INFO, "%s\n", decoderList().c_str());
    writeObjectReports(*report, p, kReportTexts, key);
    return true;
}

}  // namespace Kestrova
