// Saving a resource into an archive file that may not exist yet.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_errors.h"
#include "archive/archive_pimpl.h"
#include "core/log/default_log.h"

namespace Kestrova {

namespace {

// An archive this process holds open read-only keeps the index it read: a save into the file
// would answer success while every later load through that open archive read the old block.
bool heldReadOnly(const string& file) {
    RegistryLock registryLock;
    return partOf<ArchiveMgr::PIMPL>(Main::instance().archiveMgr()).findOpenFile(file, false, true) != nullptr;
}

}  // namespace

int saveIntoArchiveFile(const string& archivePath, const std::function<int(int archiveId)>& save) {
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const string file = normalizeArchivePath(archivePath);
    const bool exists = Main::instance().tool().fileExists(file);
    if (exists && heldReadOnly(file)) {
        if (Log* log = defaultLog())
            log->msg(LL_ERROR,
                     "\n[ArchiveMgr] Error: nothing was saved into '%s': this program holds it open read-only, and "
                     "what it reads from there would stay as it was. Close it (ArchiveMgr::close, once for each "
                     "load) before the save and load it again after (code %d)\n",
                     file.c_str(), AE_READ_ONLY);
        return AE_READ_ONLY;
    }
    const int archiveId = exists ? archives.load(file, AOM_READWRITE) : archives.create(file, 0);
    if (archiveId < 0) return archiveId;
    const int saved = save(archiveId);
    archives.close(archiveId);
    return saved;
}

}  // namespace Kestrova
