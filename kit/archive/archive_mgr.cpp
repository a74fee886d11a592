// The manager of open archives: opening, sharing, creating and closing them.
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "archive/archive_errors.h"
#include "archive/archive_pimpl.h"
#include "archive/archives_closing.h"
#include "archive/secure_wipe.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"
#include "core/tool/folders_made.h"
#include "core/main/kit_modules.h"
#include "core/platform/file_identity.h"

namespace Kestrova {

namespace {

constexpr uint32_t kArchiveTag = 0x02000000;

const ManagerReportTexts kReportTexts = {"\n[Archive Manager] Info:\n",
                                         "Total unique elements opened: %d\n",
                                         "Maximum unique elements opened: %d\n",
                                         "Current unique elements opened: %d\n",
                                         "Shared elements: opened %d and closed %d\n",
                                         nullptr,
                                         "\n- There is not any KDC opened.\n"};

Archive::PIMPL& archivePart(ObjectBase* archive) { return partOf<Archive::PIMPL>(*archive); }

// A copy of the key an open archive holds, wiped when it goes.
struct HeldKey {
    uint8_t bytes[kdc::kUserKeyMax] = {};
    unsigned length = 0;
    HeldKey() = default;
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;
    // Copying is disabled above, so these bytes are the only ones this type has to wipe.
    ~HeldKey() { secureWipe(bytes, sizeof bytes); }
    // Length and bytes are taken under the holder's file lock so that they belong together. The
    // caller also keeps the registry lock, without which the holder could be destroyed during the
    // copy.
    void copyFrom(ArchiveContainer& holder) {
        ArchiveFile::Lock guard(holder.file());
        length = holder.copyKey(bytes);
    }
};

}  // namespace

static ArchiveMgr::PIMPL& part(const ArchiveMgr& manager) { return partOf<ArchiveMgr::PIMPL>(manager); }

ArchiveMgr::PIMPL::PIMPL() : PIMPL_M(kArchiveTag, ZeroId::FirstObject) {}

// Matches the normalized name as text together with the access mode, so one file open both
// read-only and for writing is two archives here. Unshared archives are passed over. The caller
// holds the registry lock.
Archive* ArchiveMgr::PIMPL::findOpen(const string& name, bool readOnly) const {
    for (const auto& [id, object] : registry) {
        Archive::PIMPL& a = archivePart(object);
        if (a.name == name && a.container.isReadOnly() == readOnly && !a.unshared) return static_cast<Archive*>(object);
    }
    return nullptr;
}

// Compares file identities instead of names, so a file is found under another spelling or through
// a link. Identities are looked up by path at each call, and a path that leads to no file gives
// null. Unlike findOpen, this also returns unshared archives. The caller holds the registry lock
// for as long as it uses the result.
Archive* ArchiveMgr::PIMPL::findOpenFile(const string& path, bool holdingKey, bool readOnly) const {
    platform::FileIdentity wanted;
    if (platform::fileIdentity(path.c_str(), wanted) != platform::FileIdentityResult::Found) return nullptr;
    for (const auto& [id, object] : registry) {
        if (holdingKey && !static_cast<Archive*>(object)->hasKey()) continue;
        if (readOnly && !archivePart(object).container.isReadOnly()) continue;
        platform::FileIdentity open;
        if (platform::fileIdentity(archivePart(object).name.c_str(), open) == platform::FileIdentityResult::Found &&
            open == wanted)
            return static_cast<Archive*>(object);
    }
    return nullptr;
}

// Adds an owner to an archive that is already open and returns its existing id. A null key goes
// with length 0, and a given key has 1 to kUserKeyMax bytes. The registry lock is held by the
// caller and the file lock is taken after it; code that needs both keeps that order.
int ArchiveMgr::PIMPL::share(Archive& archive, const uint8_t* key, unsigned keyLength) {
    if (key ? (keyLength < 1 || keyLength > kdc::kUserKeyMax) : keyLength != 0) return AE_INVALID;
    Archive::PIMPL& a = archivePart(&archive);
    ArchiveContainer& c = a.container;
    ArchiveFile::Lock guard(c.file());
    // The open archive answers as the file would: without its key, or with a key that is not
    // its own, the archive stays closed to this caller, and the log says why.
    int refused = 0;
    // A call without a key is refused only when the open archive holds none either; if it holds
    // its key, the caller shares it.
    if ((c.isEncrypted() || c.isEncryptedBlocks()) && !key && !c.hasKey()) refused = AE_INVALID;
    if (c.hasKey() && key && !c.holdsKey(key, keyLength)) refused = AE_WRONG_KEY;
    if (refused != 0) {
        if (Log* log = defaultLog())
            log->msg(LL_ERROR, "\n[ArchiveMgr] Error: '%s' could not be loaded: it is open already %s: %s (code %d)\n",
                     a.name.c_str(), refused == AE_WRONG_KEY ? "under another key" : "and needs its key",
                     getErrorString(refused), refused);
        return refused;
    }
    ++a.ownerRefs;
    ++sharedOpened;
    return static_cast<int>(a.id);
}

// Takes over the archive in every case. The name is searched again under the same lock that covers
// the add, so two threads that opened one file at once end up with one archive: the later one is
// deleted and its caller becomes an owner of the first, subject to the key checks in share.
int ArchiveMgr::PIMPL::registerOpened(Archive* archive, const uint8_t* key, unsigned keyLength,
                                      int errorIfDuplicate) {
    RegistryLock registryLock;
    if (Archive* other = findOpen(archivePart(archive).name, archivePart(archive).container.isReadOnly())) {
        delete archive;
        return share(*other, key, keyLength);
    }
    const int id = nextObjectId();
    if (id < 0) {
        delete archive;
        return id;
    }
    archivePart(archive).id = static_cast<uint32_t>(id);
    const int added = add(id, archive, errorIfDuplicate);
    return added < 0 ? added : id;
}

void ArchiveMgr::PIMPL::releaseStream(Archive* archive, uint32_t id) {
    RegistryLock registryLock;
    auto at = registry.find(id);
    // The pointer is compared before it is followed: the archive may be gone already, or its id
    // may belong to another one by now.
    if (at == registry.end() || at->second != archive) return;
    --archivePart(archive).streamRefs;
    destroyIfUnused(at);
}

// An archive goes when neither owners nor streams are left, whichever ends last. The iterator must
// not be used afterwards, since its entry may have been erased.
void ArchiveMgr::PIMPL::destroyIfUnused(Registry::iterator position) {
    const Archive::PIMPL& a = archivePart(position->second);
    if (a.ownerRefs == 0 && a.streamRefs == 0) erase(position);
}

ArchiveMgr::ArchiveMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for ArchiveMgr allocation.");
}

ArchiveMgr::~ArchiveMgr() {
    warnLeftOpen(*this, "\n[ArchiveMgr] Warning: your application has left %d elements opened.\n",
                 part(*this).count());
}

int ArchiveMgr::load(const string& path, eArchiveOpenMode mode, const uint8_t* key, unsigned keyLength) {
    return part(*this).load(path, mode, key, keyLength, true);
}

// Shares a matching open archive if there is one, otherwise opens the file and registers it. With
// reportFailure false a failed open is not logged, though a refusal in share still is.
int ArchiveMgr::PIMPL::load(const string& path, eArchiveOpenMode mode, const uint8_t* key, unsigned keyLength,
                            bool reportFailure) {
    if (path.empty() || hasNul(path) || (mode != AOM_READONLY && mode != AOM_READWRITE)) return AE_INVALID;
    const string name = normalizeArchivePath(path);
    // A keyless open of a file this process holds open with its key reads it under that key:
    // whoever gave the key granted this process the archive's contents, which its maps name
    // by their own archive's address and a game loads by the archive's path. A writer still
    // brings the key itself.
    HeldKey held;
    {
        RegistryLock registryLock;
        // Search and sharing happen under one lock, so the archive cannot be closed between them.
        if (Archive* open = findOpen(name, mode == AOM_READONLY)) return share(*open, key, keyLength);
        // The key is copied out because the holder may be closed by another thread once the
        // registry lock is released, before the file is opened below.
        if (!key && keyLength == 0 && mode == AOM_READONLY)
            if (Archive* holder = findOpenFile(name, true)) held.copyFrom(archivePart(holder).container);
    }
    if (held.length > 0) {
        key = held.bytes;
        keyLength = held.length;
    }
    // The file is opened outside the registry mutex; registerOpened makes up for a thread
    // that opened the same file meanwhile.
    Archive* archive = new (std::nothrow) Archive(name);
    if (!archive) return kErrNoMemoryLoad;
    const int opened = archivePart(archive).container.open(name.c_str(), mode, key, keyLength);
    // Only a key the caller brought is recorded, not one borrowed from another open archive. A
    // wrong key adds the name and a successful open removes it; other errors, such as a missing
    // file, say nothing about the key and leave the set as it is.
    if (key && held.length == 0) {
        RegistryLock registryLock;
        if (opened == AE_WRONG_KEY)
            refusedKeys.insert(name);
        else if (opened == 0)
            refusedKeys.erase(name);
    }
    if (opened != 0) {
        if (Log* log = reportFailure ? defaultLog() : nullptr)
            log->msg(LL_ERROR, "\n[ArchiveMgr] Error: '%s' could not be loaded: %s (code %d)\n", name.c_str(),
                     getErrorString(opened), opened);
        delete archive;
        return opened;
    }
    return registerOpened(archive, key, keyLength, kErrDuplicateLoad);
}

// Each call opens an archive of its own with its own id, even if the file is open already. The
// unshared flag is set before registration, so findOpen cannot hand this archive to an ordinary
// load.
int ArchiveMgr::PIMPL::loadWithoutBlockKey(const string& path) {
    if (path.empty() || hasNul(path)) return AE_INVALID;
    const string name = normalizeArchivePath(path);
    Archive* archive = new (std::nothrow) Archive(name);
    if (!archive) return kErrNoMemoryLoad;
    Archive::PIMPL& a = archivePart(archive);
    a.unshared = true;
    const int opened = a.container.openWithoutBlockKey(name.c_str());
    if (opened != 0) {
        delete archive;
        return opened;
    }
    RegistryLock registryLock;
    const int id = nextObjectId();
    if (id < 0) {
        delete archive;
        return id;
    }
    a.id = static_cast<uint32_t>(id);
    const int added = add(id, archive, kErrDuplicateLoad);
    return added < 0 ? added : id;
}

int ArchiveMgr::create(const string& path, unsigned entries) {
    if (path.empty() || hasNul(path)) return AE_INVALID;
    const string name = normalizeArchivePath(path);
    if (name.find("://") != string::npos) return AE_BEYOND_FORMAT;
    Tool& tool = Main::instance().tool();
    // A failed create leaves nothing behind: the file goes with the archive, the folders here.
    FoldersMade made;
    if (!made.makeFor(name)) {
        made.removeEmpty();
        return kErrCreateDirectory;
    }
    if (tool.fileExists(name)) return kErrFileExists;
    Archive* archive = new (std::nothrow) Archive(name);
    if (!archive) {
        made.removeEmpty();
        return kErrNoMemoryCreate;
    }
    const int created = archivePart(archive).container.create(name.c_str(), entries);
    if (created != 0) {
        // The archive goes first, because its file would otherwise still be in the folder that
        // removeEmpty tries to remove.
        delete archive;
        made.removeEmpty();
        return created;
    }
    return part(*this).registerOpened(archive, nullptr, 0, kErrDuplicateCreate);
}

// Id 0 closes every archive, a positive id gives back one owner, and a negative one is an error.
// An archive with open streams stays registered with no owners until releaseStream drops the last
// stream.
int ArchiveMgr::close(int id) {
    if (id < 0) return kErrBadArgument;
    PIMPL& p = part(*this);
    // Readers in place (videos) go before the archives they stream from; outside the registry
    // lock, because their block streams take it as they close.
    if (id == 0) archivesClosing().notify(0);
    RegistryLock registryLock;
    if (id == 0) {
        for (auto at = p.registry.begin(); at != p.registry.end();) {
            Archive::PIMPL& a = archivePart(at->second);
            // The first owner is not a shared one, so an archive with 3 owners adds 2. Archives
            // already closed but kept by their streams have 0 owners and are skipped, which keeps
            // the subtraction from going below zero.
            if (a.ownerRefs > 0) p.sharedClosed += a.ownerRefs - 1;
            a.ownerRefs = 0;
            at = a.streamRefs == 0 ? p.erase(at) : std::next(at);
        }
        return 0;
    }
    auto at = p.registry.find(static_cast<uint32_t>(id));
    if (at == p.registry.end()) return kErrUnknownId;
    Archive::PIMPL& a = archivePart(at->second);
    if (a.ownerRefs > 1) {
        --a.ownerRefs;
        ++p.sharedClosed;
        return 0;
    }
    a.ownerRefs = 0;
    p.destroyIfUnused(at);
    return 0;
}

// Looks the path up in the same normalized form that load stored. It goes by name and not by file
// identity, so a link to the same file is not recognized.
bool archiveKeyWasRefused(const string& path) {
    ArchiveMgr* archives = kitArchiveMgr();
    if (!archives) return false;
    RegistryLock registryLock;
    return part(*archives).refusedKeys.count(normalizeArchivePath(path)) != 0;
}

Listeners<int>& archivesClosing() {
    // Created on first use, so listeners can register regardless of the order in which other
    // static objects are set up.
    static Listeners<int> listeners;
    return listeners;
}

// Other threads read the registry too (through get) while this one loads and closes archives.
Archive* ArchiveMgr::get(int id) {
    // The lock ends with this call, so the returned pointer is good only while an owner or a
    // stream keeps the archive registered.
    RegistryLock registryLock;
    return part(*this).getAs<Archive>(id);
}

int ArchiveMgr::validate(int id, bool deep) {
    Archive* archive = get(id);
    if (!archive) return kErrUnknownArchive;
    ArchiveContainer& c = archivePart(archive).container;
    // Held for the whole check, so other threads cannot move the file position or write through
    // this handle meanwhile.
    ArchiveFile::Lock guard(c.file());
    return c.validate(deep);
}

// The name is the path by which findOpen and findOpenFile recognize an archive, so it stays fixed
// and every call returns an error.
int ArchiveMgr::setName(int, const string&) { return kErrArchiveName; }

int ArchiveMgr::getCount() const {
    RegistryLock registryLock;
    return part(*this).count();
}

bool ArchiveMgr::info(int key) {
    RegistryLock registryLock;
    return reportManager(part(*this), kReportTexts, key);
}

}  // namespace Kestrova
