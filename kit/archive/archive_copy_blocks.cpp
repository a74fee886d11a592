// Copying the blocks of one container into a fresh one, the common step of growth and
// defragmentation. Stored bytes travel unchanged, with their checksums, nonces and times, so
// the copies stay readable with the same key.
#include <xxhash.h>

#include <cstring>

#include "archive/archive_container.h"
#include "archive/archive_errors.h"

namespace Kestrova {

namespace {

// Blocks are copied through a buffer of this size, so that blocks larger than memory can be.
constexpr uint64_t kCopyPiece = 1048576;

}  // namespace

// Appends one entry's stored bytes at the end of the target, checking them against their
// stored checksum on the way; offset receives where they now begin.
int ArchiveContainer::copyStoredBytes(const kdc::Entry& entry, ArchiveContainer& target, uint8_t* buffer,
                                      uint64_t& offset) {
    int result = checkEntry(entry, handle.size());
    if (result != 0) return result;
    int64_t end = 0;
    result = target.handle.seekToEnd(end);
    if (result != 0) return result;
    result = handle.seekTo(static_cast<int64_t>(entry.offset));
    if (result != 0) return result;

    XXH64_state_t* state = XXH64_createState();
    if (!state) return AE_NO_MEMORY_VERIFY_HASH;
    if (XXH64_reset(state, 0) != XXH_OK) result = AE_VERIFY_HASH_RESET;
    for (uint64_t left = entry.storedSize; result == 0 && left > 0;) {
        const uint64_t piece = left < kCopyPiece ? left : kCopyPiece;
        result = handle.readExact(buffer, piece);
        if (result == 0 && XXH64_update(state, buffer, piece) != XXH_OK) result = AE_VERIFY_HASH_UPDATE;
        if (result == 0) result = target.handle.writeExact(buffer, piece);
        left -= piece;
    }
    if (result == 0 && XXH64_digest(state) != entry.storedChecksum) result = AE_CHECKSUM;
    XXH64_freeState(state);
    offset = static_cast<uint64_t>(end);
    return result;
}

int ArchiveContainer::copyBlocksTo(ArchiveContainer& target, bool withDeleted) {
    if (target.readOnly) return AE_READ_ONLY;
    if ((isEncrypted() || isEncryptedBlocks()) && !keyInstalled) return AE_INVALID;
    ArchiveFile::Lock sourceGuard(handle);
    ArchiveFile::Lock targetGuard(target.handle);

    // The salt travels even when nothing is encrypted now: a deleted encrypted block may be
    // undeleted later, and a key already set must keep deriving the same block key.
    std::memcpy(target.head.salt, head.salt, sizeof head.salt);
    target.clearKey();
    if (keyInstalled) {
        std::memcpy(target.userKey, userKey, sizeof userKey);
        std::memcpy(target.blockKey, blockKey, sizeof blockKey);
        target.userKeyLength = userKeyLength;
        target.keyInstalled = true;
    }
    if (isEncrypted()) target.head.flags |= kdc::kFlagEncryptedIndex;
    target.head.created = head.created;

    uint8_t* buffer = static_cast<uint8_t*>(CMem::alloc(kCopyPiece, MM_ZOV));
    if (!buffer) return AE_NO_MEMORY_STORED_READ;
    int result = 0;
    for (uint64_t i = 0; result == 0 && i < head.used; ++i) {
        const kdc::Entry& entry = index[i];
        if (entry.state != kdc::kStateActive && !(withDeleted && entry.state == kdc::kStateDeleted)) continue;
        if (target.head.used >= target.head.capacity) {
            result = AE_INDEX_FULL;
            break;
        }
        uint64_t offset = 0;
        result = copyStoredBytes(entry, target, buffer, offset);
        if (result != 0) break;
        const uint64_t slot = target.head.used;
        kdc::Entry copy = entry;
        copy.offset = offset;
        if (copy.state == kdc::kStateActive) target.names.add(copy, slot);
        target.index[slot] = copy;
        ++target.head.used;
        target.markChanged(slot);
    }
    CMem::free(buffer);
    if (result == 0) result = target.commit();
    return result;
}

int ArchiveContainer::copyBatchTo(ArchiveContainer& target, const kdc::Entry* batchIndex, uint64_t batchUsed) {
    // Carried slots keep their numbers, which the target's committed copy must hold already.
    if (target.head.used != head.used || batchUsed < head.used || batchUsed > target.head.capacity)
        return AE_INDEX_INCONSISTENT;
    ArchiveFile::Lock sourceGuard(handle);
    ArchiveFile::Lock targetGuard(target.handle);
    uint8_t* buffer = static_cast<uint8_t*>(CMem::alloc(kCopyPiece, MM_ZOV));
    if (!buffer) return AE_NO_MEMORY_STORED_READ;
    int result = 0;
    for (uint64_t slot = 0; result == 0 && slot < batchUsed; ++slot) {
        const bool added = slot >= head.used;
        if (!added && std::memcmp(&batchIndex[slot], &index[slot], sizeof(kdc::Entry)) == 0) continue;
        uint64_t offset = 0;
        result = copyStoredBytes(batchIndex[slot], target, buffer, offset);
        if (result != 0) break;
        kdc::Entry copy = batchIndex[slot];
        copy.offset = offset;
        // A replacement keeps its slot under the same name, so only added blocks are new names.
        if (added && copy.state == kdc::kStateActive) target.names.add(copy, slot);
        target.index[slot] = copy;
        target.markChanged(slot);
    }
    CMem::free(buffer);
    if (result == 0) target.head.used = batchUsed;
    return result;
}

}  // namespace Kestrova
