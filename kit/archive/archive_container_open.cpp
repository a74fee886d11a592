// Opening, creating and checking a container file.
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_timer.h>
#include <xxhash.h>

#include <cstring>

#include "archive/archive_container.h"
#include "archive/archive_errors.h"
#include "archive/kdc_time.h"

namespace Kestrova {

namespace {

constexpr uint64_t kZeroPiece = 4096;
// On a file system that keeps no commit gate: how often a read-only open reads an archive
// again whose header a writer replaced while it was read, and how long it leaves that writer
// to end the commit before reading again.
constexpr int kRereadsUnderWriter = 500;
constexpr Uint32 kRereadPauseMs = 2;

}  // namespace

ArchiveContainer::~ArchiveContainer() {
    if (batching && !readOnly) endBatch();
    CMem::free(index);
    clearKey();
    handle.close();
    lock.release();
}

int ArchiveContainer::allocateIndex(uint64_t capacity) {
    CMem::free(index);
    index = nullptr;
    digest.forgetAll();
    if (capacity == 0 || capacity >= kdc::kCapacityLimit) return AE_NOT_KDC;
    index = static_cast<kdc::Entry*>(CMem::calloc(capacity, kdc::kEntrySize, MM_ZOV));
    return index ? 0 : AE_NO_MEMORY_INDEX;
}

int ArchiveContainer::openWithoutBlockKey(const char* path) {
    withoutBlockKey = true;
    return open(path, 0, nullptr, 0);
}

int ArchiveContainer::open(const char* path, int mode, const uint8_t* key, uint32_t keyLength) {
    if (mode != 0 && mode != 1) return AE_INVALID;
    if (mode == 1) {
        const int locked = lock.acquire(path);
        if (locked != 0) return locked;
    }
    const int opened = handle.open(path, mode == 1 ? "r+b" : "rb");
    if (opened != 0) return opened;
    filePath = path;
    readOnly = mode == 0;

    int result = readContents(key, keyLength, false);
    // A reader shares the file with a writer in another process. Before a commit overwrites
    // slots the header on disk covers it journals them, and it cuts the journal only after
    // writing its new header, so readContents reads an index torn by a commit under way from
    // that journal, however long the commit stands still. What it still finds not matching was
    // read while the header was being replaced (or the file, by growth): such an archive is
    // read once more, holding the commit gate, which waits for the commit under way to end and
    // keeps the next one out until the header and index are read. However fast commits follow
    // each other, an open reads twice at most. Under a header that stayed, the refusal is the
    // file's own (a wrong key, a damaged index) and is answered at once, whether or not a
    // writer holds the archive; a writer stopped inside a commit therefore holds up no reader.
    for (int reread = 0; result != 0 && readOnly && reread < kRereadsUnderWriter && headerChangedSinceRead(path);
         ++reread) {
        const ArchiveFile::CommitGate gate(handle, false);
        if (!gate.held()) SDL_Delay(kRereadPauseMs);
        result = readContents(key, keyLength, gate.held());
        if (gate.held()) break;
    }
    return result;
}

int ArchiveContainer::readContents(const uint8_t* key, uint32_t keyLength, bool gated) {
    int result = readAndCheckHeader();
    if (result == 0 && openBetweenHeaderAndIndex) openBetweenHeaderAndIndex(gated);
    if (result == 0) result = readIndex();
    if (result != 0) return result;

    if (isEncrypted() && !key) return AE_INVALID;
    if (key) {
        if (keyLength < 1 || keyLength > kdc::kUserKeyMax) return AE_INVALID;
        installKey(key, keyLength);
    }
    result = storedIndexMatches(reinterpret_cast<uint8_t*>(index));
    if (result != 0) result = recoverInterruptedCommit(result);
    if (result != 0) return result;
    if (isEncryptedBlocks() && !keyInstalled && !withoutBlockKey) return AE_INVALID;

    committedHeader = head;
    dirtyFrom = UINT64_MAX;
    dirtyTo = 0;
    result = validate(false);
    // A plain index opens under any key, and a wrong one would meet every encrypted block as
    // damaged; tried on a block, it is refused here as what it is.
    if (result == 0 && key && !isEncrypted()) result = keyDecryptsBlocks();
    return result;
}

// Opens the path again (a writer's growth or defragmentation puts a new file under it) and
// compares its header with the one the last read took. A file still too short for a header is
// not read at all.
bool ArchiveContainer::headerChangedSinceRead(const char* path) {
    const kdc::Header previous = head;
    if (handle.open(path, "rb") != 0 || handle.size() < kdc::kHeaderSize || handle.seekTo(0) != 0) return false;
    kdc::Header now;
    return handle.readExact(&now, sizeof now) == 0 && std::memcmp(&now, &previous, sizeof now) != 0;
}

int ArchiveContainer::readAndCheckHeader() {
    const uint64_t size = handle.size();
    if (size < kdc::kHeaderSize) return AE_NOT_KDC;
    if (handle.seekTo(0) != 0) return AE_HEADER_SEEK;
    const int read = handle.readExact(&head, sizeof head);
    if (read != 0) return read;

    if (std::memcmp(head.magic, kdc::kMagic, sizeof head.magic) != 0) return AE_NOT_KDC;
    if (head.majorVersion != kdc::kMajorVersion || head.minorVersion != kdc::kMinorVersion) return AE_VERSION;
    if (head.headerSize != kdc::kHeaderSize || head.entrySize != kdc::kEntrySize) return AE_NOT_KDC;
    if (head.indexOffset < kdc::kHeaderSize) return AE_NOT_KDC;
    if (head.capacity == 0 || head.capacity < head.used) return AE_NOT_KDC;
    uint64_t indexSize, indexEnd;
    if (__builtin_mul_overflow(head.capacity, uint64_t(kdc::kEntrySize), &indexSize) || head.indexSize != indexSize)
        return AE_NOT_KDC;
    if (__builtin_add_overflow(head.indexOffset, indexSize, &indexEnd) || head.dataOffset < indexEnd ||
        head.dataOffset > size)
        return AE_NOT_KDC;
    return 0;
}

int ArchiveContainer::readIndex() {
    const int allocated = allocateIndex(head.capacity);
    if (allocated != 0) return allocated;
    const int sought = handle.seekTo(static_cast<int64_t>(head.indexOffset));
    if (sought != 0) return sought;
    return handle.readExact(index, head.used * kdc::kEntrySize);
}

// Decrypts a stored index in place when the header says it is encrypted and compares it
// with the header's checksum.
int ArchiveContainer::storedIndexMatches(uint8_t* stored) {
    const uint64_t bytes = head.used * kdc::kEntrySize;
    if (isEncrypted() && head.used > 0) {
        const int deciphered = kdc::cipherCtr(stored, bytes, blockKey, head.indexNonce);
        if (deciphered != 0) return deciphered;
    }
    if (isEncrypted() && head.used == 0 && !kdc::emptyIndexNonceMatches(head.indexNonce, blockKey))
        return AE_WRONG_KEY;
    if (XXH64(stored, bytes, 0) == head.indexChecksum) return 0;
    return isEncrypted() ? AE_WRONG_KEY : AE_INDEX_INCONSISTENT;
}

int ArchiveContainer::create(const char* path, uint64_t entries) {
    const uint64_t capacity = entries > kdc::kMinCapacity ? entries : kdc::kMinCapacity;
    if (capacity >= kdc::kCapacityLimit) return AE_INDEX_FULL;
    const int allocated = allocateIndex(capacity);
    if (allocated != 0) return allocated;

    head = kdc::Header{};
    std::memcpy(head.magic, kdc::kMagic, sizeof head.magic);
    head.majorVersion = kdc::kMajorVersion;
    head.minorVersion = kdc::kMinorVersion;
    head.headerSize = kdc::kHeaderSize;
    head.entrySize = kdc::kEntrySize;
    head.indexOffset = kdc::kHeaderSize;
    head.capacity = capacity;
    head.indexSize = capacity * kdc::kEntrySize;
    head.dataOffset = kdc::kHeaderSize + head.indexSize;
    head.fileSize = head.dataOffset;
    head.created = head.modified = kdc::timeNow();
    kdc::randomBytes(head.salt, sizeof head.salt);
    std::memcpy(head.notice, kdc::kNotice, sizeof kdc::kNotice);

    int result = lock.acquire(path);
    if (result != 0) return result;
    result = handle.open(path, "w+bx");
    if (result != 0) return result;
    filePath = path;
    readOnly = false;
    committedHeader = head;
    dirtyFrom = UINT64_MAX;
    dirtyTo = 0;

    result = handle.writeExact(&head, sizeof head);
    static const uint8_t zeros[kZeroPiece] = {};
    for (uint64_t left = head.indexSize; result == 0 && left > 0;) {
        const uint64_t piece = left < kZeroPiece ? left : kZeroPiece;
        result = handle.writeExact(zeros, piece);
        left -= piece;
    }
    if (result == 0) result = commit();
    if (result != 0) {
        // Leave nothing half-written behind: the file is ours, made a moment ago.
        handle.close();
        SDL_RemovePath(path);
    }
    return result;
}

int ArchiveContainer::checkEntry(const kdc::Entry& entry, uint64_t fileSize) {
    if (entry.state != kdc::kStateActive && entry.state != kdc::kStateDeleted) return AE_INDEX_INCONSISTENT;
    if (!kdc::isTextField(entry.name, kdc::kNameSize) || !kdc::isTextField(entry.type, kdc::kTypeSize))
        return AE_INDEX_INCONSISTENT;
    if (entry.dataSize == 0 || entry.storedSize == 0) return AE_INDEX_INCONSISTENT;
    if (entry.compressed > 1 || entry.encrypted > 1) return AE_BEYOND_FORMAT;
    if (!entry.compressed && entry.dataSize != entry.storedSize) return AE_INDEX_INCONSISTENT;
    if ((entry.encrypted || entry.compressed) && entry.dataSize > kdc::kMaxCodedSize) return AE_BEYOND_FORMAT;
    if (entry.storedSize > fileSize || entry.offset > fileSize - entry.storedSize) return AE_INDEX_INCONSISTENT;
    return 0;
}

int ArchiveContainer::validate(bool deep) {
    if (std::memcmp(head.magic, kdc::kMagic, sizeof head.magic) != 0) return AE_NOT_KDC;
    if (head.majorVersion != kdc::kMajorVersion || head.minorVersion != kdc::kMinorVersion) return AE_VERSION;
    if (head.headerSize != kdc::kHeaderSize || head.entrySize != kdc::kEntrySize) return AE_NOT_KDC;
    if (head.capacity < head.used) return AE_INDEX_INCONSISTENT;
    uint64_t indexSize, indexEnd;
    if (__builtin_mul_overflow(head.capacity, uint64_t(kdc::kEntrySize), &indexSize) || head.indexSize != indexSize ||
        __builtin_add_overflow(head.indexOffset, indexSize, &indexEnd) || head.dataOffset < indexEnd)
        return AE_INDEX_INCONSISTENT;
    if (XXH64(index, head.used * kdc::kEntrySize, 0) != head.indexChecksum) return AE_INDEX_INCONSISTENT;

    const uint64_t fileSize = handle.size();
    for (uint64_t i = 0; i < head.used; ++i) {
        const int checked = checkEntry(index[i], fileSize);
        if (checked != 0) return checked;
    }

    // Active (name, type) pairs must be unique; the names found become the archive's own.
    const int unique = names.rebuild(index, head.used);
    if (unique != 0) return unique;

    if (deep) {
        for (uint64_t i = 0; i < head.used; ++i) {
            if (index[i].state != kdc::kStateActive) continue;
            const int checked = checkBlockData(index[i]);
            if (checked != 0) return checked;
        }
    }
    return 0;
}

}  // namespace Kestrova
