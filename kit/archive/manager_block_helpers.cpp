// How every resource manager reaches its blocks in archives. Nothing here logs: the
// managers that call these do.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/block_name_type.h"
#include "core/framework/pimpl_manager.h"

namespace Kestrova {

void setBlockNameType(Archive::Block& block, const string& name, const char* type) {
    Tool& tool = Main::instance().tool();
    tool.szCopy(block.name, name.c_str(), sizeof block.name);
    tool.szCopy(block.type, type, sizeof block.type);
}

int PIMPL_M::removeBlock(int archiveId, const string& name, const char* type, int errorIfNoArchive) const {
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (!archive) return errorIfNoArchive;
    Archive::Block block;
    setBlockNameType(block, name, type);
    return archive->blockDelete(block);
}

bool PIMPL_M::existsInArchive(int archiveId, const string& name, const string& type) const {
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (!archive) return false;
    Archive::Block block;
    setBlockNameType(block, name, type.c_str());
    return archive->blockSearch(block) >= 0;
}

bool PIMPL_M::existsInFile(const string& archivePath, const string& name, const string& type) const {
    if (archivePath.empty() || !Main::instance().tool().fileExists(archivePath)) return false;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    // Shares an archive already open read-only, and then releases only this use of it.
    const int id = archives.load(archivePath, AOM_READONLY);
    if (id < 0) return false;
    const bool found = existsInArchive(id, name, type);
    archives.close(id);
    return found;
}

}  // namespace Kestrova
