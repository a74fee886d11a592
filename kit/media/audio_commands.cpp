// "audio": the audio-track manager's console group: playback of one track, the master and
// tag gains, and playback of every track.
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"
#include "core/framework/names.h"

#include <climits>
#include <cmath>

namespace Kestrova {

namespace {

constexpr int kErrBadArgument = -511;
// Returned when the arguments parse but the track or the manager answers false. A gain the config
// turns down comes back as kErrBadArgument instead.
constexpr int kErrRefused = -2047;

int answer(bool ok) { return ok ? 0 : kErrRefused; }

// Infinities and NaN count as failures even when the text converts, so the range checks in the
// callers only ever see finite numbers.
bool parseFloat(const string& text, float& out) {
    return Main::instance().tool().strToFloat(text, out) && std::isfinite(out);
}

// ATT_CUSTOM is the fallback, so "custom" needs no test of its own and an unknown word is not an
// error.
eAudioTrackTag tagOfWord(const string& word) {
    if (word == "music") return ATT_MUSIC;
    if (word == "sfx") return ATT_SFX;
    if (word == "voice") return ATT_VOICE;
    return ATT_CUSTOM;
}

// The id sits in args[2], so the optional count is args[3]: "audio play 7 -1" gives repeats -1,
// and "audio play 7" leaves it at 0. The result of fadeIn goes back as it is, not through
// answer().
int playCommand(AudioTrack& track, const vector<string>& args) {
    int repeats = 0;
    if (args.size() == 4 && !parseIntInRange(args[3], &repeats, -1, INT_MAX)) return kErrBadArgument;
    return track.fadeIn(0, repeats);
}

int seekCommand(AudioTrack& track, const vector<string>& args) {
    int ms = 0;
    // The position is required, and a negative one is refused before it reaches the track.
    if (args.size() != 4 || !parseIntInRange(args[3], &ms, 0, INT_MAX)) return kErrBadArgument;
    return answer(track.seek(ms));
}

int pitchCommand(AudioTrack& track, const vector<string>& args) {
    float ratio = 0.0f;
    // Zero is refused along with negative ratios, unlike the gains below, where 0 is accepted.
    if (args.size() != 4 || !parseFloat(args[3], ratio) || !(ratio > 0.0f)) return kErrBadArgument;
    return answer(track.setPitch(ratio));
}

int masterCommand(const vector<string>& args, Console* console) {
    ConfigMgr& config = Main::instance().configMgr();
    if (args.size() == 3) {
        float gain = 0.0f;
        // The tests run left to right, so the config is only asked to store a finite gain of at
        // least 0. A failure returns before anything is printed.
        if (!parseFloat(args[2], gain) || !(gain >= 0.0f) || !config.audioSetMasterGain(gain)) return kErrBadArgument;
    }
    // The value is read back from the config, so getting and setting share this line and the
    // console shows what is in force.
    console->print(" Master gain: %.3f\n", double(config.audioGetMasterGain()));
    return 0;
}

int tagCommand(const vector<string>& args, Console* console) {
    // The tag word is needed even to read a gain, which moves the gain itself to args[3].
    if (args.size() < 3) return kErrBadArgument;
    ConfigMgr& config = Main::instance().configMgr();
    const eAudioTrackTag tag = tagOfWord(args[2]);
    if (args.size() == 4) {
        float gain = 0.0f;
        if (!parseFloat(args[3], gain) || !(gain >= 0.0f) || !config.audioSetTagGain(tag, gain)) return kErrBadArgument;
    }
    console->print(" %s gain: %.3f\n", args[2].c_str(), double(config.audioGetTagGain(tag)));
    return 0;
}

int trackCommand(AudioTrack& track, const vector<string>& args) {
    const string& command = args[1];
    if (command == "play") return playCommand(track, args);
    if (command == "pause") return answer(track.pause());
    if (command == "resume") return answer(track.resume());
    if (command == "stop") return answer(track.stop());
    if (command == "seek") return seekCommand(track, args);
    if (command == "pitch") return pitchCommand(track, args);
    return kErrBadArgument;
}

// A non-null object selects the track commands and null the manager-wide ones, so "master" with a
// track, or "play" without one, ends in kErrBadArgument. args must hold at least the group and
// command words.
int runCommand(vector<string>* args, Console* console, ObjectBase* object) {
    const vector<string>& a = *args;
    if (object) {
        auto* track = dynamic_cast<AudioTrack*>(object);
        return track ? trackCommand(*track, a) : kErrBadArgument;
    }
    AudioTrackMgr& tracks = Main::instance().audioTrackMgr();
    const string& command = a[1];
    if (command == "master") return masterCommand(a, console);
    if (command == "tag") return tagCommand(a, console);
    if (command == "pauseall") return answer(tracks.pauseAll());
    if (command == "resumeall") return answer(tracks.resumeAll());
    if (command == "stopall") return answer(tracks.stopAll());
    return kErrBadArgument;
}

}  // namespace

// Listing a command here is not enough: trackCommand or runCommand must also match its word.
int registerAudioCommands(Console* console) {
    CommandUsages usages = {
        {"play <id> [repeats]", "Play; -1 repeats forever"},
        {"pause <id>", "Pause"},
        {"resume <id>", "Resume"},
        {"stop <id>", "Stop"},
        {"seek <id> <ms>", "Seek playback"},
        {"pitch <id> <ratio>", "Set pitch"},
        {"master [gain]", "Get or set master gain"},
        // Any other tag word names the custom tag.
        {"tag music|sfx|voice|custom [gain]", "Get or set tag gain", true},
        {"pauseall", "Pause all tracks"},
        {"resumeall", "Resume all tracks"},
        {"stopall", "Stop all tracks"},
    };
    // The lambda looks the manager up when it is called, so no reference is held from registration
    // on.
    return registerManagerCommands(
        console, "audio", "Audio playback and mixer controls", []() -> ManagerBase& { return Main::instance().audioTrackMgr(); },
        usages, runCommand, {}, 0);
}

}  // namespace Kestrova
