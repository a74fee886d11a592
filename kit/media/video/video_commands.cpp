// "video": the video manager's console group: playback of one video and its status.
#include <Kestrova/Main.h>
#include <Kestrova/Video.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"
#include "core/framework/names.h"

#include <climits>

namespace Kestrova {

namespace {

// Turns the words of a "video" console command into a call on one Video. registerVideoCommands
// hands over the usages and runCommand, which picks the action by args[1]; a value after the id is
// args[3], so a command with a value has four words. Handlers answer 0 for success,
// kErrBadArgument for input they cannot use and kErrRefused when the video turns the request down.
constexpr int kErrBadArgument = -511;
constexpr int kErrRefused = -2047;

int answer(bool ok) { return ok ? 0 : kErrRefused; }

int playCommand(Video& video, const vector<string>& args) {
    int repeats = 0;
    // The count is optional and stays 0 when left out; -1 is the lowest value taken, for endless
    // repeats.
    if (args.size() == 4 && !parseIntInRange(args[3], &repeats, -1, INT_MAX)) return kErrBadArgument;
    // play() has a result code of its own, which goes out as it is instead of through answer().
    return video.play(repeats);
}

int seekCommand(Video& video, const vector<string>& args) {
    int ms = 0;
    // Unlike the count of play, the time is required, and a negative one is out of range.
    if (args.size() != 4 || !parseIntInRange(args[3], &ms, 0, INT_MAX)) return kErrBadArgument;
    return answer(video.seek(ms));
}

int statusCommand(Video& video, Console* console) {
    console->print(" Status %d; position %d / %d ms; audio error %s\n", int(video.status()), video.getPlaybackPosition(),
                   video.getDuration(), video.hasAudioError() ? "yes" : "no");
    return 0;
}

int runCommand(vector<string>* args, Console* console, ObjectBase* object) {
    auto* video = dynamic_cast<Video*>(object);
    // The cast gives null for a null object as well as for one of another type.
    if (!video) return kErrBadArgument;
    const vector<string>& a = *args;
    const string& command = a[1];
    if (command == "play") return playCommand(*video, a);
    if (command == "pause") return answer(video->pause());
    if (command == "resume") return answer(video->resume());
    if (command == "stop") return answer(video->stop());
    if (command == "seek") return seekCommand(*video, a);
    if (command == "status") return statusCommand(*video, console);
    return kErrBadArgument;
}

}  // namespace

int registerVideoCommands(Console* console) {
    CommandUsages usages = {
        {"play <id> [repeats]", "Play; -1 repeats forever"},
        {"pause <id>", "Pause"},
        {"resume <id>", "Resume"},
        {"stop <id>", "Stop"},
        {"seek <id> <ms>", "Seek playback"},
        {"status <id>", "Inspect playback and audio errors"},
    };
    return registerManagerCommands(
        console, "video", "Video playback controls", []() -> ManagerBase& { return Main::instance().videoMgr(); }, usages,
        runCommand, {}, 0);
}

}  // namespace Kestrova
