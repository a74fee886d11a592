/*
 * Registers a manager's command group by merging shared listing and inspection commands with the
 * caller's own usages. The usage strings also act as data: an "<id>" in second place decides which
 * commands get an object looked up and which get ids as completions. Two closures are built, one
 * to dispatch and one to complete, and both ask for the manager at each use before reading its
 * objects through partOf. The dispatcher answers the shared commands itself and leaves the rest to
 * the handler.
 */
#include "core/commands/manager_commands.h"

#include <algorithm>

#include "core/commands/command_line.h"
#include "core/framework/pimpl_manager.h"

namespace Kestrova {

namespace {

// First words of the usages whose second word is "<id>": their third argument names an object.
vector<string> objectCommands(const CommandUsages& usages) {
    // "level <id> off|critical" has "<id>" as its second word, so "level" is collected; "list" has
    // a single word and is skipped.
    vector<string> names;
    vector<CommandLineToken> words;
    for (const CommandUsage& usage : usages) {
        tokenizeCommandLine(usage.usage, words, true);
        if (words.size() >= 2 && words[1].text == "<id>") names.push_back(words[0].text);
    }
    return names;
}

bool takesObject(const vector<string>& objectNames, const string& command) {
    return std::find(objectNames.begin(), objectNames.end(), command) != objectNames.end();
}

// Two arguments, as in "log info", inspect the manager; three, as in "log info 5", inspect one
// object found by name or id.
int infoCommand(ManagerBase& manager, const PIMPL_M& part, const vector<string>& args, uint32_t classTag) {
    if (args.size() == 2) return manager.info(0) ? 0 : EC_REFUSED;
    if (args.size() != 3) return EC_BAD_ARGUMENT;
    ObjectBase* object = part.findByNameOrId(args[2], static_cast<int>(classTag));
    if (!object) return EC_UNKNOWN_ID;
    return object->info(0) ? 0 : EC_REFUSED;
}

void listCommand(const PIMPL_M& part, Console* console, uint32_t classTag) {
    PIMPL_M::IdNameList list;
    part.getIdNameList(list, static_cast<int>(classTag));
    // Ordered as text, so 10 comes before 9.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [localId, name] : list) console->print(" %s - %s\n", localId.c_str(), name.c_str());
}

}  // namespace

int registerManagerCommands(Console* console, const string& group, const string& description, ManagerReach manager,
                            const CommandUsages& ownUsages, ManagerCommandHandler handler,
                            Console::CompletionFunction completion, uint32_t classTag) {
    CommandUsages usages{{"list", "List IDs and names"},
                         {"info", "Inspect the manager and all its objects"},
                         {"info <id>", "Inspect an object"}};
    usages.insert(usages.end(), ownUsages.begin(), ownUsages.end());
    // Holds the caller's commands only, since the dispatcher resolves objects just for those;
    // "info" does its own lookup because its id is optional.
    const vector<string> ownObjectCommands = objectCommands(ownUsages);
    const vector<string> allObjectCommands = objectCommands(usages);

    auto dispatch = [manager, classTag, ownObjectCommands, handler = std::move(handler)](
                        vector<string>* args, Console* target) -> int {
        ManagerBase& module = manager();
        const PIMPL_M& part = partOf<PIMPL_M>(module);
        const string& command = (*args)[1];
        if (command == "info") return infoCommand(module, part, *args, classTag);
        if (command == "list" && args->size() == 2) {
            listCommand(part, target, classTag);
            return 0;
        }
        // Stays null for commands without "<id>", so a handler must go by the command before using
        // it.
        ObjectBase* object = nullptr;
        if (takesObject(ownObjectCommands, command)) {
            if (args->size() < 3) return EC_BAD_ARGUMENT;
            object = part.findByNameOrId((*args)[2], static_cast<int>(classTag));
            if (!object) return EC_UNKNOWN_ID;
        }
        // A group registered with an empty handler offers the shared commands alone.
        if (!handler) return EC_BAD_ARGUMENT;
        return handler(args, target, object);
    };

    auto complete = [manager, classTag, allObjectCommands, completion = std::move(completion)](
                        const vector<string>& args, int argIndex, vector<Console::Completion>& out) {
        // Index 2 is the third word, the 5 in "log info 5". Ids are added first, then the caller's
        // completion may extend the same list at this or another position.
        if (argIndex == 2 && args.size() > 1 && takesObject(allObjectCommands, args[1])) {
            PIMPL_M::IdNameList list;
            partOf<PIMPL_M>(manager()).getIdNameList(list, static_cast<int>(classTag));
            for (auto& [localId, name] : list) out.push_back(Console::Completion{std::move(localId), std::move(name)});
        }
        if (completion) completion(args, argIndex, out);
    };

    return addCommandGroup(console, group, description, usages, std::move(dispatch), std::move(complete));
}

}  // namespace Kestrova
