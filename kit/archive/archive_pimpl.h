#pragma once
// The private parts of archives, their manager and block streams.
#include <Kestrova/Archive.h>
#include <Kestrova/Errors.h>
#include <SDL3/SDL_mutex.h>

#include <set>

#include "archive/archive_blocks_io.h"
#include "archive/archive_container.h"
#include "core/framework/pimpl_manager.h"
#include "core/tool/nul_in_path.h"

namespace Kestrova {

class Archive::PIMPL : public PIMPL_O {
public:
    explicit PIMPL(const string& path) : PIMPL_O(0, path) {}

    ArchiveContainer container;
    // Callers holding the archive through load or create, and open block streams over it.
    // Both change only under the archive registry mutex.
    uint32_t ownerRefs = 1;
    uint32_t streamRefs = 0;
    // Opened without the key of its encrypted blocks (loadWithoutBlockKey): no load shares it.
    bool unshared = false;
};

class ArchiveMgr::PIMPL : public PIMPL_M {
public:
    PIMPL();

    // ArchiveMgr::load, which also logs why a file could not be opened when `reportFailure`.
    int load(const string& path, eArchiveOpenMode mode, const uint8_t* key, unsigned keyLength, bool reportFailure);
    // Opens the archive file at `path` read-only, without a key, for its plain blocks, though
    // some of its blocks are encrypted (ArchiveContainer::openWithoutBlockKey), as an archive of
    // its own that no load shares: what reads the stored items of an archive it has no key for.
    // Says nothing when it cannot. The id, or a negative code.
    int loadWithoutBlockKey(const string& path);
    // The registered archive of that name and mode, or null. Under the registry mutex.
    Archive* findOpen(const string& name, bool readOnly) const;
    // A registered archive that has the file at path open, whatever name it used (links, hard
    // links), and holds a key when `holdingKey`, read-only when `readOnly`; null when there is
    // none. Under the registry mutex.
    Archive* findOpenFile(const string& path, bool holdingKey = false, bool readOnly = false) const;
    // Gives a caller one more use of a registered archive, when its key argument fits; a caller
    // without a key shares an archive that holds its key.
    int share(Archive& archive, const uint8_t* key, unsigned keyLength);
    // Registers a freshly opened archive, or shares one that another thread registered for
    // the same file meanwhile (destroying the fresh one). The id, or a negative code.
    int registerOpened(Archive* archive, const uint8_t* key, unsigned keyLength, int errorIfDuplicate);
    // Drops a block stream's use of an archive, if it is still the one registered under
    // its id, and destroys the archive when nobody uses it any more.
    void releaseStream(Archive* archive, uint32_t id);
    // The archive names whose last keyed open was refused because the key did not open them,
    // with no keyed open of them since: what a later keyless open of one is told it lacks.
    // Under the registry mutex.
    std::set<string, std::less<string>, stl_allocator<string>> refusedKeys;
    // Unregisters and destroys an archive that has neither owners nor streams. Under the
    // registry mutex.
    void destroyIfUnused(Registry::iterator position);
};

class Archive::BlockStream::PIMPL : public CMemAllocator {
public:
    PIMPL() : mutex(SDL_CreateMutex()) {}
    ~PIMPL() { SDL_DestroyMutex(mutex); }
    PIMPL(const PIMPL&) = delete;
    PIMPL& operator=(const PIMPL&) = delete;

    int open(Archive* owner, Block& block);
    // Detaches the stream and releases its archive.
    void close();

    SDL_Mutex* mutex;
    Archive* archive = nullptr;
    uint32_t archiveId = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t position = 0;
    // Where the block is found again when growth has moved it: its slot, which growth keeps,
    // and its stored checksum, which tells whether the slot still holds it.
    uint64_t slot = 0;
    uint64_t checksum = 0;
    uint64_t layout = 0;
};

// The mutex of the archive registry: one for the process, guarding the manager's map and
// every archive's use counts. Taken before any archive's file mutex.
SDL_Mutex* archiveRegistryMutex();

class RegistryLock {
public:
    RegistryLock() { SDL_LockMutex(archiveRegistryMutex()); }
    ~RegistryLock() { SDL_UnlockMutex(archiveRegistryMutex()); }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
};

// What a block's entry says about it; the data pointer is left alone.
void fillBlockMetadata(Archive::Block& block, const kdc::Entry& entry);

// Codes of the manager.
inline constexpr int kErrNoMemoryLoad = -1434;
inline constexpr int kErrNoMemoryCreate = -1435;
inline constexpr int kErrDuplicateCreate = -1748;
inline constexpr int kErrDuplicateLoad = -1848;
inline constexpr int kErrUnknownArchive = EC_NOT_OPEN;
inline constexpr int kErrCreateDirectory = -668;
inline constexpr int kErrFileExists = -568;
inline constexpr int kErrArchiveName = -2204;

}  // namespace Kestrova
