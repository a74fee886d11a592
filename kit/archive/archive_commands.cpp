// "archive": the archive manager's console group, with the block list and validation.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"

namespace Kestrova {

namespace {

// Walks the index slot by slot, so deleted blocks are listed too, marked as such.
int listBlocks(Archive& archive, Console* console) {
    console->print(" Fragmentation: %.2f\n", double(archive.getFragmentation()));
    const unsigned used = archive.getIndexCount();
    for (unsigned i = 0; i < used; ++i) {
        Archive::Block block;
        // A slot that cannot be read is skipped without ending the list; the printed numbers stay
        // slot numbers and may then have gaps.
        if (archive.blockAt(i, block) != 0) continue;
        console->print(" %u - %s (%s), %llu bytes%s\n", i, block.name, block.type,
                       static_cast<unsigned long long>(block.size), block.deleted ? " [deleted]" : "");
    }
    return 0;
}

int validateArchive(const vector<string>& args, const Archive& archive) {
    // The id is args[2], so "archive validate 3 deep" has four words and "archive validate 3"
    // checks the structure alone.
    const bool deep = args.size() == 4;
    if (deep && args[3] != "deep") return -511;
    return Main::instance().archiveMgr().validate(archive.getID(), deep);
}

}  // namespace

int registerArchiveCommands(Console* console) {
    return registerManagerCommands(
        console, "archive", "Open archive inspection", []() -> ManagerBase& { return Main::instance().archiveMgr(); },
        {{"blocks <id>", "List block metadata"},
         {"validate <id> [deep]", "Validate archive structure or all block data"}},
        [](vector<string>* args, Console* target, ObjectBase* object) -> int {
            // The cast holds only while the manager given above hands out Archive objects.
            Archive& archive = *static_cast<Archive*>(object);
            if ((*args)[1] == "blocks") return listBlocks(archive, target);
            // Whatever is not "blocks" ends here, so a further subcommand needs its own branch
            // before this line.
            return validateArchive(*args, archive);
        },
        [](const vector<string>& args, int argIndex, vector<Console::Completion>& out) {
            // Index 3 is the word after the id; the size test keeps args[1] from being read when
            // absent.
            if (argIndex == 3 && args.size() > 1 && args[1] == "validate")
                out.push_back(Console::Completion{"deep", "Validate block data"});
        },
        0);
}

}  // namespace Kestrova
