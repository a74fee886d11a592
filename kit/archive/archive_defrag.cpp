// Defragmentation: the archive's writer lock is held from the first read to the replace, and
// the old file stays complete under its name until the packed one replaces it in a single
// rename, so a process that dies at any moment leaves a complete archive under that name.
#include "archive/archive_defrag.h"

#include <Kestrova/Archive.h>

#include "archive/archive_errors.h"
#include "archive/archive_pimpl.h"
#include "archive/scratch_files.h"
#include "core/log/default_log.h"
#include "core/platform/file_identity.h"

namespace Kestrova {

int defragArchiveFile(const string& path, uint64_t entries, const uint8_t* key, uint32_t keyLength) {
    // The packed file replaces the file itself: through a symbolic link, the link stays.
    const string target = platform::realFilePath(path);
    // Declared first, released last: after the scratch archives are gone.
    WriterLock lock;
    int result = lock.acquire(target.c_str());
    if (result != 0) return result;
    ArchiveContainer source;
    result = source.open(target.c_str(), 0, key, keyLength);
    if (result != 0) return result;
    // The lock file goes by one name of the file; a writer that reached it by another name
    // (a hard link) holds the file's own lock, and none may take it while this one reads.
    if (!source.file().holdExclusive()) return AE_LOCK_HELD;

    uint64_t capacity = entries != 0 ? entries : source.header().capacity;
    if (capacity < source.activeCount()) capacity = source.activeCount();
    if (capacity < kdc::kMinCapacity) capacity = kdc::kMinCapacity;

    ArchiveContainer packed;
    result = packed.create(freeScratchName(target, kDefragScratchSuffix).c_str(), capacity);
    if (result != 0) return result;
    if (!takeArchiveOwnerAndMode(packed, target)) result = AE_DEFRAG_REPLACE;
    if (result == 0) result = source.copyBlocksTo(packed, false);
    if (result == 0) result = packed.validate(false);
    if (result == 0 && !replaceWithScratch(packed, target)) result = AE_DEFRAG_REPLACE;
    if (result != 0) discardScratch(packed);
    return result;
}

int ArchiveMgr::defrag(const string& path, unsigned entries, const uint8_t* key, unsigned keyLength) {
    if (path.empty() || hasNul(path)) return AE_INVALID;
    const string name = normalizeArchivePath(path);
    bool open;
    {
        RegistryLock registry;
        const PIMPL& p = partOf<PIMPL>(*this);
        open = p.findOpen(name, true) || p.findOpen(name, false) || p.findOpenFile(name);
    }
    if (open) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[ArchiveMgr] Warning: '%s' KDC is opened. Close it and try this operation again.\n",
                     name.c_str());
        return AE_DEFRAG_OPEN;
    }
    return defragArchiveFile(name, entries, key, keyLength);
}

}  // namespace Kestrova
