// Growth of a full index: the archive rewrites itself into a scratch file with a larger
// index and puts that file in its own place.
//
// The old file stays complete under the archive's name until the finished new one replaces
// it in a single rename, so a process that dies at any moment leaves a complete archive
// under that name, and at worst an unused scratch file beside it. The archive keeps its
// writer lock throughout, and the new file is never closed between its creation and its
// adoption, so its exclusive write lock is never let go either.
#include <utility>

#include "archive/archive_container.h"
#include "archive/archive_errors.h"
#include "archive/scratch_files.h"
#include "core/platform/file_identity.h"

namespace Kestrova {

int ArchiveContainer::growIndex(uint64_t capacity) {
    if (capacity <= head.capacity) return 0;
    if (readOnly) return AE_READ_ONLY;
    if (capacity >= kdc::kCapacityLimit) return AE_INDEX_FULL;
    ArchiveFile::Lock guard(handle);

    // The rename publishes the grown file, and a batch is published only whole, at its end:
    // the grown file's index is the one last committed, and the batch's entries so far follow
    // it uncommitted. Memory takes the committed index meanwhile and gets the batch's back
    // when the growth fails.
    const kdc::Header batchHead = head;
    kdc::Entry* batchIndex = nullptr;
    int result = 0;
    if (batching) {
        batchIndex = index;
        index = nullptr;
        head = committedHeader;
        result = readIndex();
        if (result == 0) result = storedIndexMatches(reinterpret_cast<uint8_t*>(index));
    }

    // The grown file replaces the file itself: through a symbolic link, the link stays.
    const string target = platform::realFilePath(filePath);
    ArchiveContainer grown;
    uint64_t committedEnd = 0;
    bool scratchMade = false;
    if (result == 0) {
        result = grown.create(freeScratchName(target, kGrowthScratchSuffix).c_str(), capacity);
        scratchMade = result == 0;
    }
    if (result == 0 && !takeArchiveOwnerAndMode(grown, target)) result = AE_GROW_REPLACE;
    // Deleted entries are copied too, so that every entry keeps its index number.
    if (result == 0) result = copyBlocksTo(grown, true);
    if (result == 0) result = grown.validate(false);
    if (result == 0 && batching) {
        committedEnd = grown.handle.size();
        result = copyBatchTo(grown, batchIndex, batchHead.used);
    }
    if (result == 0 && !replaceWithScratch(grown, target)) result = AE_GROW_REPLACE;
    if (result != 0) {
        if (scratchMade) discardScratch(grown);
        if (batching) {
            CMem::free(index);
            index = batchIndex;
            head = batchHead;
            digest.forgetAll();
        }
        return result;
    }
    takeOver(grown);
    CMem::free(batchIndex);
    // A failed batch cuts the grown file back to its committed blocks.
    if (batching) batchStart = committedEnd;
    return 0;
}

// Makes the grown container's file, header and index this archive's own; the grown one is
// left with the old ones, which go when it is destroyed. This archive keeps its path, its
// writer lock and its key, whose block key still holds, since the salt travelled along.
void ArchiveContainer::takeOver(ArchiveContainer& grown) {
    std::swap(head, grown.head);
    std::swap(index, grown.index);
    std::swap(committedHeader, grown.committedHeader);
    std::swap(dirtyFrom, grown.dirtyFrom);
    std::swap(dirtyTo, grown.dirtyTo);
    names.swap(grown.names);
    digest.swap(grown.digest);
    handle.swapFiles(grown.handle);
    ++layoutGeneration;
}

}  // namespace Kestrova
