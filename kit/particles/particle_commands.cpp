// "particle": the managers' group with play, pause, stop, rate, scale, position, preset,
// presets and status for every emitter, free or bound to a scene object.
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Tool.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"

#include <cmath>

namespace Kestrova {

namespace {

// A finite number from the text; false when it does not convert.
bool finiteNumber(const string& text, float& out) {
    // The finite test runs only after a successful conversion, and it turns away infinities and
    // NaN that the text may spell.
    return Main::instance().tool().strToFloat(text, out) && std::isfinite(out);
}

int refusedUnless(bool accepted) { return accepted ? 0 : EC_REFUSED; }

// Words are read by position: in "particle rate 5 20", a[1] is the action, a[2] the id and a[3]
// the value. An action whose value fails its test matches no later branch and ends at
// EC_BAD_ARGUMENT.
int runParticleCommand(vector<string>* args, Console* console, ObjectBase* object) {
    const vector<string>& a = *args;
    ParticleMgr& manager = Main::instance().particleMgr();
    // Handled before the cast because this action takes no id and so needs no emitter.
    if (a[1] == "presets") {
        for (int i = 0; i < manager.getPresetCount(); ++i) {
            const ParticlePresetDesc* desc = manager.getPresetDesc(i);
            console->print(" %s - %s\n", desc->name, desc->description);
        }
        return 0;
    }
    ParticleEmitter& e = *static_cast<ParticleEmitter*>(object);
    float x = 0.0f, y = 0.0f;
    if (a[1] == "play") return refusedUnless(e.play());
    if (a[1] == "pause") return refusedUnless(e.pause());
    if (a[1] == "stop") return refusedUnless(e.stop());
    // Two failures stay apart: a rate of -1 is a bad argument, while 2000000 passes here but
    // exceeds the setter's limit of 1000000 and gives EC_REFUSED.
    if (a[1] == "rate" && finiteNumber(a[3], x) && x >= 0.0f) return refusedUnless(e.setEmissionRate(x));
    if (a[1] == "scale" && finiteNumber(a[3], x) && x >= 0.0f) return refusedUnless(e.setSimulationScale(x));
    if (a[1] == "position" && finiteNumber(a[3], x) && finiteNumber(a[4], y)) return refusedUnless(e.setPosition(x, y));
    if (a[1] == "status") {
        console->print(" Status %d; live %d / %d; emission %.2f/s\n", int(e.status()), e.getLiveCount(),
                       e.getMaxParticles(), double(e.getEmissionRate()));
        return 0;
    }
    if (a[1] == "preset") {
        // The name must match exactly, including case; an unknown one falls through to
        // EC_BAD_ARGUMENT.
        for (int i = 0; i < manager.getPresetCount(); ++i)
            if (a[3] == manager.getPresetDesc(i)->name)
                return refusedUnless(e.applyPreset(static_cast<eParticleEffectPreset>(manager.getPresetDesc(i)->id)));
    }
    return EC_BAD_ARGUMENT;
}

void completePresetNames(const vector<string>& tokens, int argIndex, vector<Console::Completion>& out) {
    // Position 3 is the word after the id, and only "preset" takes a name there. The whole list is
    // offered, whatever has been typed so far.
    if (argIndex != 3 || tokens.size() < 2 || tokens[1] != "preset") return;
    ParticleMgr& manager = Main::instance().particleMgr();
    for (int i = 0; i < manager.getPresetCount(); ++i)
        out.push_back({manager.getPresetDesc(i)->name, manager.getPresetDesc(i)->description});
}

}  // namespace

int registerParticleCommands(Console* console) {
    const CommandUsages usages = {
        {"play <id>", "Start or resume"},
        {"pause <id>", "Pause"},
        {"stop <id>", "Stop"},
        {"rate <id> <particles_per_second>", "Set emission rate"},
        {"scale <id> <scale>", "Set simulation scale"},
        {"position <id> <x> <y>", "Set emitter position"},
        {"preset <id> <name>", "Apply a built-in preset"},
        {"presets", "List built-in presets"},
        {"status <id>", "Show status and live particle count"},
    };
    // The lambda looks the manager up when it is called instead of holding a reference from
    // registration.
    return registerManagerCommands(console, "particle", "Particle emitter controls",
                                   []() -> ManagerBase& { return Main::instance().particleMgr(); }, usages,
                                   runParticleCommand, completePresetNames, 0);
}

}  // namespace Kestrova
