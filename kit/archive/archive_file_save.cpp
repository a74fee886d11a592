// Saving a resource into an archive file that may not exist yet.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_pimpl.h"

namespace Kestrova {

int saveIntoArchiveFile(const string& archivePath, const std::function<int(int archiveId)>& save) {
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const string file = normalizeArchivePath(archivePath);
    const int archiveId =
        Main::instance().tool().fileExists(file) ? archives.load(file, AOM_READWRITE) : archives.create(file, 0);
    if (archiveId < 0) return archiveId;
    const int saved = save(archiveId);
    archives.close(archiveId);
    return saved;
}

}  // namespace Kestrova
