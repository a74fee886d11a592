// Opening an archive file for a save.
#include "archive/archive_open.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_pimpl.h"

namespace Kestrova {

int openArchiveForWriting(const string& path) {
    ArchiveMgr& archives = Main::instance().archiveMgr();
    // The test and the open must use one name: "level" becomes "level.kdc" here, and testing the
    // raw path could pick create for an existing archive.
    const string file = normalizeArchivePath(path);
    return Main::instance().tool().fileExists(file) ? archives.load(file, AOM_READWRITE) : archives.create(file, 0);
}

}  // namespace Kestrova
