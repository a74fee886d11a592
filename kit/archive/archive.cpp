// An open archive: keys, statistics and its report.
#include <Kestrova/Routines.h>

#include "archive/archive_pimpl.h"
#include "archive/kdc_time.h"
#include "core/log/default_log.h"

namespace Kestrova {

namespace {

ArchiveContainer& containerOf(const Archive& archive) { return partOf<Archive::PIMPL>(archive).container; }

// Keeps the low 32 bits, because the public getters return unsigned: a count of 2^32 + 5 would
// come out as 5.
unsigned cut32(uint64_t value) { return static_cast<unsigned>(value); }

// Runs read on the container with the file's lock held. The guard is released only after the
// result has been made, and the auto return type drops references, so a header field leaves as a
// copy taken under the lock.
template <typename Read>
auto withLock(const Archive& archive, Read read) {
    ArchiveContainer& c = containerOf(archive);
    ArchiveFile::Lock guard(c.file());
    return read(c);
}

}  // namespace

Archive::Archive(const string& name) {
    // The nothrow form returns null on failure instead of throwing, which lets the next line
    // report it through fatalError.
    pImpl = new (std::nothrow) PIMPL(name);
    if (!pImpl) fatalError("Out of memory for Archive allocation.");
}

Archive::~Archive() = default;

// Every operation holds the archive's mutex while it reads the header or the index, which
// another thread's write, or growth, may change or replace.
int Archive::setKey(const uint8_t* key, unsigned length) {
    return withLock(*this, [&](ArchiveContainer& c) { return c.setKey(key, length); });
}

int Archive::clearKey() {
    return withLock(*this, [](ArchiveContainer& c) {
        c.clearKey();
        // Clearing has no failure to report, so callers always get 0.
        return 0;
    });
}

bool Archive::hasKey() const { return withLock(*this, [](ArchiveContainer& c) { return c.hasKey(); }); }
bool Archive::isEncrypted() const { return withLock(*this, [](ArchiveContainer& c) { return c.isEncrypted(); }); }
bool Archive::isEncryptedBlocks() const {
    return withLock(*this, [](ArchiveContainer& c) { return c.isEncryptedBlocks(); });
}
int Archive::encrypt() {
    return withLock(*this, [](ArchiveContainer& c) { return c.encryptIndex(); });
}
int Archive::decrypt() {
    return withLock(*this, [](ArchiveContainer& c) { return c.decryptIndex(); });
}

unsigned Archive::getBlockCount() const {
    return withLock(*this, [](ArchiveContainer& c) { return cut32(c.activeCount()); });
}
unsigned Archive::getBlockLimit() const {
    return withLock(*this, [](ArchiveContainer& c) { return cut32(c.header().capacity); });
}
unsigned Archive::getIndexCount() const {
    // Counts the used slots, those of deleted entries included, so it can exceed getBlockCount; it
    // is also the bound that blockAt checks its index against.
    return withLock(*this, [](ArchiveContainer& c) { return cut32(c.header().used); });
}
float Archive::getFragmentation() {
    return withLock(*this, [](ArchiveContainer& c) { return c.fragmentation(); });
}
uint64_t Archive::getCreationTime() const {
    return withLock(*this, [](ArchiveContainer& c) { return c.header().created; });
}
uint64_t Archive::getModificationTime() const {
    return withLock(*this, [](ArchiveContainer& c) { return c.header().modified; });
}
// The getter takes and releases the lock itself; the text is made from the copied time.
string Archive::getCreationDate() const { return kdc::timeText(getCreationTime()); }
string Archive::getModificationDate() const { return kdc::timeText(getModificationTime()); }

bool Archive::info(int) {
    Log* log = defaultLog();
    // A missing log is not a failure: nothing is written and the result is the same as after a
    // full report.
    if (!log) return true;
    const PIMPL& p = partOf<PIMPL>(*this);
    ArchiveContainer& c = containerOf(*this);
    const kdc::Header& h = c.header();
    uint32_t owners, streams;
    {
        // The reference counts are read under the registry's lock, not the file's. They are copied
        // and that lock is released before the file's is taken, so this function never holds both.
        RegistryLock registry;
        owners = p.ownerRefs;
        streams = p.streamRefs;
    }
    ArchiveFile::Lock guard(c.file());
    // Taken once so that the two figures below agree: with 10 slots used and 7 active, the line
    // shows 7/3.
    const uint64_t active = c.activeCount();
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, "- KDC id %#6x '%s':\n", p.id, p.name.c_str());
    log->pushIndent(2);
    log->msg(LL_INFO,
             "OwnerRefs: %d - StreamRefs: %d - Read-only mode: '%s' - Encrypted index: '%s' - Encrypted blocks: '%s'\n",
             int(owners), int(streams), c.isReadOnly() ? "yes" : "no", c.isEncrypted() ? "yes" : "no",
             c.isEncryptedBlocks() ? "yes" : "no");
    log->msg(LL_INFO, "Version: KDCv%d.%d - File: '%s'\n", h.majorVersion, h.minorVersion, c.path().c_str());
    // Both date getters lock the same file again while guard is held, so this code depends on a
    // lock that one thread may take twice.
    log->msg(LL_INFO, "Created: %s - Modified: %s\n", getCreationDate().c_str(), getModificationDate().c_str());
    log->msg(LL_INFO,
             "Index: %llu/%llu - Active/Deleted: %u/%u - File size: %llu - Data offset: %llu - Fragmentation: "
             "%4.2f%%\n",
             static_cast<unsigned long long>(h.used), static_cast<unsigned long long>(h.capacity), cut32(active),
             cut32(h.used - active), static_cast<unsigned long long>(c.file().size()),
             static_cast<unsigned long long>(h.dataOffset), double(c.fragmentation()));
    // Undoes the pushIndent above; a return added between the two would leave later messages
    // indented.
    log->popIndent();
    return true;
}

}  // namespace Kestrova
