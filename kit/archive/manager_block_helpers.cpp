// How every resource manager reaches its blocks in archives. Only an archive id that names no
// open archive is logged here, in the same words for every manager; the managers log the rest.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "archive/block_name_type.h"
#include "core/framework/names.h"
#include "core/framework/pimpl_manager.h"
#include "core/log/default_log.h"
#include "core/main/kit_modules.h"

namespace Kestrova {

// The name serves only the warning text. Without an archive manager the result is null too, but
// nothing is logged.
Archive* openArchiveForBlock(int archiveId, const string& name) {
    ArchiveMgr* archives = kitArchiveMgr();
    if (!archives) return nullptr;
    Archive* archive = archives->get(archiveId);
    if (!archive)
        if (Log* log = defaultLog())
            log->msg(LL_WARNING,
                     "\n[ArchiveMgr] Warning: couldn't reach '%s': no archive is open with the id %d (ArchiveMgr::load "
                     "opens one).\n",
                     name.c_str(), archiveId);
    return archive;
}

// Hands back checkNameLimit's result unchanged; the message is a side effect of -1 alone. The
// limit counts the terminating NUL, so a limit of 64 is reported as at most 63 characters.
int checkBlockNameLimit(const string& name, unsigned limit, bool allowPrefix) {
    const int checked = checkNameLimit(name, limit, allowPrefix);
    // The message speaks of length, so an empty name is left for the caller to report.
    if (checked == -1 && !name.empty())
        if (Log* log = defaultLog())
            log->msg(LL_ERROR,
                     "\n[ArchiveMgr] Error: the block name '%s' has %u characters; a block name has at most %u.\n",
                     name.c_str(), unsigned(name.size()), limit - 1);
    return checked;
}

// Fills only the name and type, the key that removeBlock and existsInArchive search by; the
// block's other fields stay as they were.
void setBlockNameType(Archive::Block& block, const string& name, const char* type) {
    Tool& tool = Main::instance().tool();
    tool.szCopy(block.name, name.c_str(), sizeof block.name);
    tool.szCopy(block.type, type, sizeof block.type);
}

// The caller picks the code for an archive that is not open, so each manager can return its own;
// otherwise the result is blockDelete's.
int PIMPL_M::removeBlock(int archiveId, const string& name, const char* type, int errorIfNoArchive) const {
    Archive* archive = openArchiveForBlock(archiveId, name);
    if (!archive) return errorIfNoArchive;
    Archive::Block block;
    setBlockNameType(block, name, type);
    return archive->blockDelete(block);
}

bool PIMPL_M::existsInArchive(int archiveId, const string& name, const string& type) const {
    // Asks the manager directly instead of through openArchiveForBlock, so an id that is not open
    // answers false without a warning.
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (!archive) return false;
    Archive::Block block;
    setBlockNameType(block, name, type.c_str());
    // Zero counts as found; only a negative result means that there is no such block.
    return archive->blockSearch(block) >= 0;
}

bool PIMPL_M::existsInFile(const string& archivePath, const string& name, const string& type) const {
    // A missing file is answered here, before any load is tried.
    if (archivePath.empty() || !Main::instance().tool().fileExists(archivePath)) return false;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    // Shares an archive already open read-only, and then releases only this use of it.
    const int id = archives.load(archivePath, AOM_READONLY);
    if (id < 0) return false;
    const bool found = existsInArchive(id, name, type);
    // Pairs with the load above; the search must come first because it needs the id to be open.
    archives.close(id);
    return found;
}

}  // namespace Kestrova
