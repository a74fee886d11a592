// The commit of the index and the journal that makes it safe to interrupt.
//
// A commit writes the changed index slots, then the header. A process that dies between the
// two leaves the previous header in front of an index it no longer describes whenever the
// commit overwrote slots that header covers (a replaced, deleted or undeleted block, or any
// commit of an encrypted index, whose every byte changes with its nonce). Before such a
// commit the slots' stored bytes and the header are copied to a journal record appended
// behind the data; a successful commit cuts it away again. An open that finds the index not
// matching its header looks for that record at the end of the file and, when the record was
// made for exactly this header, puts the previous slots back. The journal never changes the
// format: it lives in the data area, where unreferenced bytes are allowed.
#include <xxhash.h>

#include <cstring>

#include "archive/archive_container.h"
#include "archive/archive_errors.h"
#include "archive/kdc_time.h"

namespace Kestrova {

namespace {

constexpr char kJournalMagic[8] = {'Z', 'O', 'V', 'K', 'D', 'C', 'j', '1'};

struct __attribute__((packed)) JournalTrailer {
    uint64_t firstSlot;
    uint64_t slotCount;
    uint64_t checksum;  // of the record before the trailer, seeded with the slot range
    char magic[8];
};

uint64_t journalChecksum(const uint8_t* record, uint64_t bytes, uint64_t first, uint64_t count) {
    return XXH64(record, bytes, first * 0x9E3779B97F4A7C15ull + count);
}

}  // namespace

void ArchiveContainer::markChanged(uint64_t slot) {
    digest.changedFrom(slot);
    if (slot < dirtyFrom) dirtyFrom = slot;
    if (slot + 1 > dirtyTo) dirtyTo = slot + 1;
}

void ArchiveContainer::markAllChanged() {
    dirtyFrom = 0;
    dirtyTo = UINT64_MAX;
}

// Writes the bytes of slots [first, end), which begin at bytes, into the file's index.
int ArchiveContainer::writeSlots(const uint8_t* bytes, uint64_t first, uint64_t end) {
    if (first >= end) return 0;
    const int sought = handle.seekTo(static_cast<int64_t>(head.indexOffset + first * kdc::kEntrySize));
    if (sought != 0) return sought;
    return handle.writeExact(bytes, (end - first) * kdc::kEntrySize);
}

// Appends the committed header and the stored bytes of slots [first, end) behind the data.
int ArchiveContainer::writeJournal(uint64_t first, uint64_t end, uint8_t*& record, uint64_t& recordSize,
                                   int64_t& start) {
    const uint64_t slotBytes = (end - first) * kdc::kEntrySize;
    recordSize = kdc::kHeaderSize + slotBytes + sizeof(JournalTrailer);
    record = static_cast<uint8_t*>(CMem::alloc(recordSize, MM_ZOV));
    if (!record) return AE_NO_MEMORY_INDEX_COPY;
    std::memcpy(record, &committedHeader, kdc::kHeaderSize);
    int result = handle.seekTo(static_cast<int64_t>(head.indexOffset + first * kdc::kEntrySize));
    if (result == 0) result = handle.readExact(record + kdc::kHeaderSize, slotBytes);
    if (result != 0) return result;

    JournalTrailer trailer{first, end - first, 0, {}};
    trailer.checksum = journalChecksum(record, kdc::kHeaderSize + slotBytes, first, end - first);
    std::memcpy(trailer.magic, kJournalMagic, sizeof kJournalMagic);
    std::memcpy(record + kdc::kHeaderSize + slotBytes, &trailer, sizeof trailer);

    result = handle.seekToEnd(start);
    if (result != 0) return result;
    result = handle.writeExact(record, recordSize);
    if (result == 0) result = handle.flush();
    return result;
}

// Puts the file back as the last commit left it, as far as the file still lets itself be written.
void ArchiveContainer::undoFailedCommit(const uint8_t* journalRecord, uint64_t first, uint64_t end,
                                        int64_t journalStart) {
    int result = 0;
    if (journalRecord) result = writeSlots(journalRecord + kdc::kHeaderSize, first, end);
    // Slots the failed commit added beyond the committed ones go back to zeros.
    static const uint8_t zeros[kdc::kEntrySize] = {};
    for (uint64_t slot = committedHeader.used; result == 0 && slot < head.used; ++slot) {
        result = handle.seekTo(static_cast<int64_t>(head.indexOffset + slot * kdc::kEntrySize));
        if (result == 0) result = handle.writeExact(zeros, sizeof zeros);
    }
    if (result == 0) result = handle.seekTo(0);
    if (result == 0) result = handle.writeExact(&committedHeader, sizeof committedHeader);
    if (result == 0) result = handle.flush();
    if (result == 0 && journalStart >= 0) handle.cutBack(static_cast<uint64_t>(journalStart));
    markAllChanged();
}

int ArchiveContainer::commit() {
    const uint64_t firstChanged = dirtyFrom;
    const int result = commitIndex();
    // The caller of a failed commit puts its slots back: what was hashed of them is stale.
    if (result != 0) digest.changedFrom(firstChanged);
    return result;
}

int ArchiveContainer::commitIndex() {
    if (readOnly) return AE_READ_ONLY;
    ArchiveFile::Lock guard(handle);

    head.modified = kdc::timeNow();
    head.fileSize = handle.size();
    const IndexDigest::Summary summary = digest.of(index, head.used);
    if (summary.anyEncryptedBlock)
        head.flags |= kdc::kFlagEncryptedBlocks;
    else
        head.flags &= ~kdc::kFlagEncryptedBlocks;
    const uint64_t usedBytes = head.used * kdc::kEntrySize;
    head.indexChecksum = summary.checksum;

    const uint8_t* stored = reinterpret_cast<const uint8_t*>(index);
    uint8_t* encryptedCopy = nullptr;
    const bool encryptIndex = isEncrypted() && head.used > 0;
    if (encryptIndex) {
        if (!keyInstalled) return AE_INVALID;
        encryptedCopy = static_cast<uint8_t*>(CMem::alloc(usedBytes, MM_ZOV));
        if (!encryptedCopy) return AE_NO_MEMORY_INDEX_COPY;
        std::memcpy(encryptedCopy, index, usedBytes);
        std::memset(head.indexNonce, 0, sizeof head.indexNonce);
        kdc::randomBytes(head.indexNonce, sizeof head.indexNonce);
        const int enciphered = kdc::cipherCtr(encryptedCopy, usedBytes, blockKey, head.indexNonce);
        if (enciphered != 0) {
            CMem::free(encryptedCopy);
            return enciphered;
        }
        stored = encryptedCopy;
    } else if (isEncrypted()) {
        // Without entries, the nonce is all that can tell the right key from a wrong one.
        if (!keyInstalled) return AE_INVALID;
        const int sealed = kdc::sealEmptyIndexNonce(head.indexNonce, blockKey);
        if (sealed != 0) return sealed;
    }

    // Readers that open the file meanwhile wait for the header to match the index again.
    const ArchiveFile::CommitGate gate(handle, true);
    // Slots the file's header already covers and that this commit overwrites, then the new ones.
    const uint64_t covered = committedHeader.used;
    const bool rewriteAll = encryptIndex || (committedHeader.flags & kdc::kFlagEncryptedIndex);
    const uint64_t overwriteFrom = rewriteAll ? 0 : dirtyFrom;
    const uint64_t overwriteTo = rewriteAll ? covered : (dirtyTo < covered ? dirtyTo : covered);

    uint8_t* journal = nullptr;
    uint64_t journalSize = 0;
    int64_t journalStart = -1;
    int result = 0;
    if (overwriteFrom < overwriteTo) {
        result = writeJournal(overwriteFrom, overwriteTo, journal, journalSize, journalStart);
        if (result != 0) {
            // The index is untouched: only the journal's own bytes need to go.
            if (journalStart >= 0) handle.cutBack(static_cast<uint64_t>(journalStart));
            CMem::free(journal);
            CMem::free(encryptedCopy);
            return result;
        }
        result = writeSlots(stored + overwriteFrom * kdc::kEntrySize, overwriteFrom, overwriteTo);
    }
    if (result == 0) result = writeSlots(stored + covered * kdc::kEntrySize, covered, head.used);
    if (result == 0) result = handle.flush();
    if (result == 0) result = handle.seekTo(0);
    if (result == 0) result = handle.writeExact(&head, sizeof head);
    if (result == 0) result = handle.flush();

    if (result == 0) {
        if (journalStart >= 0) handle.cutBack(static_cast<uint64_t>(journalStart));
        committedHeader = head;
        dirtyFrom = UINT64_MAX;
        dirtyTo = 0;
    } else {
        undoFailedCommit(journal, overwriteFrom, overwriteTo, journalStart);
    }
    CMem::free(journal);
    CMem::free(encryptedCopy);
    return result;
}

int ArchiveContainer::beginBatch() {
    if (readOnly) return AE_READ_ONLY;
    if (batching) return AE_INVALID;
    ArchiveFile::Lock guard(handle);
    batchStart = handle.size();
    batching = true;
    return 0;
}

int ArchiveContainer::endBatch() {
    if (!batching) return AE_INVALID;
    ArchiveFile::Lock guard(handle);
    batching = false;
    const int result = commit();
    if (result == 0) return 0;
    // The file still holds the header and index from before the batch; memory follows it.
    head = committedHeader;
    const bool reread = readIndex() == 0;
    if (reread) storedIndexMatches(reinterpret_cast<uint8_t*>(index));
    names.rebuild(index, reread ? head.used : 0);
    handle.cutBack(batchStart);
    return result;
}

int ArchiveContainer::recoverInterruptedCommit(int failure) {
    const uint64_t fileSize = handle.size();
    const uint64_t dataBytes = fileSize - head.dataOffset;  // the header check put the data offset inside the file
    if (dataBytes < kdc::kHeaderSize + sizeof(JournalTrailer)) return failure;

    JournalTrailer trailer;
    if (handle.seekTo(static_cast<int64_t>(fileSize - sizeof trailer)) != 0 ||
        handle.readExact(&trailer, sizeof trailer) != 0 ||
        std::memcmp(trailer.magic, kJournalMagic, sizeof kJournalMagic) != 0)
        return failure;
    const uint64_t roomForSlots = (dataBytes - kdc::kHeaderSize - sizeof trailer) / kdc::kEntrySize;
    if (trailer.slotCount == 0 || trailer.slotCount > roomForSlots || trailer.firstSlot > head.used ||
        trailer.slotCount > head.used - trailer.firstSlot)
        return failure;

    const uint64_t slotBytes = trailer.slotCount * kdc::kEntrySize;
    const uint64_t bodySize = kdc::kHeaderSize + slotBytes;
    const uint64_t start = fileSize - sizeof trailer - bodySize;
    uint8_t* body = static_cast<uint8_t*>(CMem::alloc(bodySize, MM_ZOV));
    if (!body) return failure;
    int result = failure;
    if (handle.seekTo(static_cast<int64_t>(start)) == 0 && handle.readExact(body, bodySize) == 0 &&
        journalChecksum(body, bodySize, trailer.firstSlot, trailer.slotCount) == trailer.checksum &&
        std::memcmp(body, &head, kdc::kHeaderSize) == 0 && readIndex() == 0) {
        uint8_t* slots = reinterpret_cast<uint8_t*>(index) + trailer.firstSlot * kdc::kEntrySize;
        std::memcpy(slots, body + kdc::kHeaderSize, slotBytes);
        if (storedIndexMatches(reinterpret_cast<uint8_t*>(index)) == 0) {
            result = 0;
            if (!readOnly) {
                // Bring the file back to the state its header describes.
                const ArchiveFile::CommitGate gate(handle, true);
                result = handle.seekTo(static_cast<int64_t>(head.indexOffset + trailer.firstSlot * kdc::kEntrySize));
                if (result == 0) result = handle.writeExact(body + kdc::kHeaderSize, slotBytes);
                if (result == 0) result = handle.flush();
                if (result == 0) handle.cutBack(start);
            }
        }
    }
    CMem::free(body);
    return result;
}

}  // namespace Kestrova
