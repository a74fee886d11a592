// "physics": the module's report, its open collision sets and their colliders.
#include <Kestrova/Main.h>
#include <Kestrova/Physics.h>

#include <string>

#include "core/commands/command_group.h"
#include "core/commands/kit_command_groups.h"
#include "core/framework/names.h"
#include "physics/physics_errors.h"
#include "physics/physics_pimpl.h"

namespace Kestrova {

namespace {

// Serves the console's physics group. registerPhysicsCommands hands over the handler and the
// completion; the handler chooses by the second token and returns 0 or a PhysicsError code.
// Listing and completion read the sets through module() and change none of them.
Physics::PIMPL& module() { return partOf<Physics::PIMPL>(Main::instance().physics()); }

int listSets(Console* console) {
    const Physics::PIMPL& physics = module();
    // An id is the index plus one, and a closed set leaves null in its place, so the printed ids
    // can have gaps: after set 2 of 3 closes, 1 and 3 are listed.
    for (size_t i = 0; i < physics.sets.size(); ++i)
        if (const Physics::CollisionSet* set = physics.sets[i])
            console->print(" %d - %s (%d colliders)\n", int(i + 1), set->name.c_str(), int(set->colliders.size()));
    return 0;
}

int listColliders(const string& idText, Console* console) {
    int id = 0;
    if (!parseIntInRange(idText, &id, 1, 2147483647)) return PhysicsError::BAD_ARGUMENT;
    const Physics::CollisionSet* set = module().find(id);
    // A number in range that names no open set gets its own code, apart from text that is no valid
    // id.
    if (!set) return PhysicsError::NO_SET;
    for (const Physics::Collider* collider : set->colliders)
        console->print(" Collider %d; shape %d\n", collider->id, collider->shape);
    return 0;
}

int physicsCommandHandler(vector<string>* args, Console* console) {
    const vector<string>& tokens = *args;
    if (tokens.size() < 2) return PhysicsError::BAD_ARGUMENT;
    if (tokens[1] == "info") return Main::instance().physics().info(0) ? 0 : PhysicsError::REPORT_FAILED;
    if (tokens[1] == "list") return listSets(console);
    // Of the registered words only colliders takes an id, so the third token is required just from
    // here on.
    if (tokens.size() < 3) return PhysicsError::BAD_ARGUMENT;
    return listColliders(tokens[2], console);
}

void physicsCommandCompletion(const vector<string>& tokens, int argIndex, vector<Console::Completion>& out) {
    // Index 2 is the id after "colliders". The size check has to come before tokens[1] is read.
    if (argIndex != 2 || tokens.size() < 2 || tokens[1] != "colliders") return;
    const Physics::PIMPL& physics = module();
    for (size_t i = 0; i < physics.sets.size(); ++i)
        if (const Physics::CollisionSet* set = physics.sets[i])
            out.push_back(Console::Completion{string(std::to_string(i + 1).c_str()), set->name});
}

}  // namespace

int registerPhysicsCommands(Console* console) {
    return addCommandGroup(console, "physics", "Collision diagnostics",
                           {{"info", "Physics summary"},
                            {"list", "List collision sets"},
                            {"colliders <id>", "Inspect colliders in a set"}},
                           physicsCommandHandler, physicsCommandCompletion);
}

}  // namespace Kestrova
