// Adding, replacing, deleting and undeleting blocks.
#include <xxhash.h>
#include <zlib.h>

#include <cstring>

#include "archive/archive_container.h"
#include "archive/archive_errors.h"
#include "archive/kdc_time.h"

namespace Kestrova {

namespace {

// Adds blocks by appending their stored bytes at the end of the file and then pointing an index
// entry at them, so the bytes a replaced entry pointed to are not overwritten. Both write paths
// look the name up, reserve a slot, append, and let replaceSlot publish the entry, cutting the
// file back on failure. Deleting and undeleting only change an entry's state and the name lookup,
// leaving the data in place. All four public operations refuse a read-only container and hold the
// file lock while they change the index.
constexpr int kZlibLevel = 2;
constexpr uint64_t kStreamPiece = 1048576;

kdc::Entry newEntry(const char* name, const char* type, uint64_t offset, uint64_t dataSize, uint64_t storedSize,
                    uint64_t dataChecksum, uint64_t storedChecksum) {
    // Zeroing the entry keeps both text fields terminated, since strncpy copies at most one byte
    // less than each field. It also leaves the compressed and encrypted flags, codec and nonce at
    // zero, which raw blocks rely on.
    kdc::Entry entry{};
    std::strncpy(entry.name, name, kdc::kNameSize - 1);
    std::strncpy(entry.type, type, kdc::kTypeSize - 1);
    entry.state = kdc::kStateActive;
    entry.offset = offset;
    entry.dataSize = dataSize;
    entry.storedSize = storedSize;
    entry.dataChecksum = dataChecksum;
    entry.storedChecksum = storedChecksum;
    entry.created = entry.modified = kdc::timeNow();
    return entry;
}

}  // namespace

bool ArchiveContainer::validName(const char* name, const char* type) {
    return name && type && kdc::isTextField(name, kdc::kNameSize) && kdc::isTextField(type, kdc::kTypeSize);
}

int64_t ArchiveContainer::findEntry(const char* name, const char* type) {
    // Callers already hold this lock when they get here, so it has to allow the same thread to
    // take it again.
    ArchiveFile::Lock guard(handle);
    return names.find(index, name, type);
}

// The slot a block will take: the active entry it replaces, or the next free one (growing the
// index when it is full). Negative on failure.
int ArchiveContainer::reserveSlot(int64_t existing) {
    // The result is a status, not a slot number: callers use the existing slot or head.used. With
    // no existing entry and used equal to capacity, the index grows by kGrowthStep, so
    // index[head.used] is there to write.
    if (existing >= 0) return 0;
    if (head.used < head.capacity) return 0;
    return growIndex(head.capacity + kdc::kGrowthStep);
}

// Writes an entry into its slot and commits; on failure everything goes back, the file
// included, to its state before the block's bytes were appended at oldEnd.
int ArchiveContainer::replaceSlot(uint64_t slot, const kdc::Entry& entry, uint64_t oldEnd) {
    // A replaced block keeps its slot under the same name; a new one is named before anything
    // changes, so that running out of memory there changes nothing.
    const bool added = slot == head.used;
    if (added) names.add(entry, slot);
    const kdc::Header savedHeader = head;
    const kdc::Entry savedEntry = index[slot];
    index[slot] = entry;
    if (added) ++head.used;
    markChanged(slot);
    // During a batch the entry changes only in memory here, and success is reported without a
    // commit.
    const int result = batching ? 0 : commit();
    if (result != 0) {
        // Only a name added above is taken out again; a replacement never touched the lookup.
        if (added) names.remove(entry, slot);
        head = savedHeader;
        index[slot] = savedEntry;
        handle.cutBack(oldEnd);
    }
    return result;
}

int ArchiveContainer::writeBlock(const char* name, const char* type, BlockStore store, const uint8_t* data,
                                 uint64_t size, uint64_t& storedSize, uint64_t& hash) {
    if (readOnly) return AE_READ_ONLY;
    if (!data || size == 0 || !validName(name, type)) return AE_INVALID;
    if (store != BlockStore::Raw && store != BlockStore::Zlib && store != BlockStore::Encrypted) return AE_INVALID;
    if (store == BlockStore::Encrypted && !keyInstalled) return AE_INVALID;
    ArchiveFile::Lock guard(handle);

    const uint64_t dataChecksum = XXH64(data, size, 0);
    const uint8_t compressed = store == BlockStore::Zlib;
    const uint8_t encrypted = store == BlockStore::Encrypted;
    const int64_t existing = findEntry(name, type);
    // Identical content stored the same way is left alone: nothing is appended or committed, and
    // the modified time stays. Asking for another store, such as Zlib over a raw block, still
    // rewrites it.
    if (existing >= 0) {
        const kdc::Entry& old = index[existing];
        if (old.dataSize == size && old.dataChecksum == dataChecksum && old.compressed == compressed &&
            old.encrypted == encrypted) {
            storedSize = old.storedSize;
            hash = dataChecksum;
            return 0;
        }
    }
    // Coded blocks are built whole in memory, and readBlockData refuses sizes above this same
    // limit.
    if (store != BlockStore::Raw && size > kdc::kMaxCodedSize) return AE_BEYOND_FORMAT;
    int result = reserveSlot(existing);
    if (result != 0) return result;

    // The bytes as stored: raw blocks are written straight from the caller's buffer.
    uint8_t* prepared = nullptr;
    const uint8_t* stored = data;
    uint64_t storedLength = size;
    uint8_t nonce[kdc::kNonceSize] = {};
    if (store == BlockStore::Zlib) {
        // length goes in as the room available in the worst case and comes back as the bytes
        // actually produced.
        uLongf length = compressBound(static_cast<uLong>(size));
        prepared = static_cast<uint8_t*>(CMem::alloc(length, MM_ZOV));
        if (!prepared) return AE_NO_MEMORY_COMPRESS;
        if (compress2(prepared, &length, data, static_cast<uLong>(size), kZlibLevel) != Z_OK) {
            CMem::free(prepared);
            return AE_COMPRESS;
        }
        stored = prepared;
        storedLength = length;
    } else if (store == BlockStore::Encrypted) {
        prepared = static_cast<uint8_t*>(CMem::alloc(size, MM_ZOV));
        if (!prepared) return AE_NO_MEMORY_STORED_COPY;
        // The cipher works in place, so it gets a copy and the caller's data stays readable.
        std::memcpy(prepared, data, size);
        kdc::randomBytes(nonce, sizeof nonce);
        result = kdc::cipherCtr(prepared, size, blockKey, nonce);
        if (result != 0) {
            CMem::free(prepared);
            return result;
        }
        stored = prepared;
    }
    // This covers the bytes after compression or encryption, so a reader can tell damaged bytes
    // from a wrong key before decoding. For raw blocks it equals dataChecksum.
    const uint64_t storedChecksum = XXH64(stored, storedLength, 0);

    int64_t end = 0;
    result = handle.seekToEnd(end);
    if (result == 0) {
        result = handle.writeExact(stored, storedLength);
        // A write that fails partway may leave a tail behind, so the file returns to its earlier
        // length.
        if (result != 0) handle.cutBack(static_cast<uint64_t>(end));
    }
    CMem::free(prepared);
    if (result != 0) return result;

    kdc::Entry entry =
        newEntry(name, type, static_cast<uint64_t>(end), size, storedLength, dataChecksum, storedChecksum);
    entry.compressed = compressed;
    entry.encrypted = encrypted;
    entry.codec = compressed ? kdc::kCodecZlib : 0;
    std::memcpy(entry.nonce, nonce, sizeof nonce);
    // A replacement keeps the first creation time, unless that was never set; modified stays at
    // the time of this write.
    if (existing >= 0 && index[existing].created != 0) entry.created = index[existing].created;

    result = replaceSlot(existing >= 0 ? static_cast<uint64_t>(existing) : head.used, entry, static_cast<uint64_t>(end));
    if (result != 0) return result;
    storedSize = storedLength;
    hash = dataChecksum;
    return 0;
}

int ArchiveContainer::writeBlockStream(const char* name, const char* type, BlockStore store, uint64_t size,
                                       BlockReadCallback read, void* context, uint64_t& storedSize,
                                       uint64_t& hash) {
    if (readOnly) return AE_READ_ONLY;
    if (!read || size == 0 || !validName(name, type)) return AE_INVALID;
    // The known coded stores are reported as beyond the format, any other unknown value as
    // invalid: streams can only be raw.
    if (store == BlockStore::Zlib || store == BlockStore::Encrypted) return AE_BEYOND_FORMAT;
    if (store != BlockStore::Raw) return AE_INVALID;
    ArchiveFile::Lock guard(handle);

    const int64_t existing = findEntry(name, type);
    int result = reserveSlot(existing);
    if (result != 0) return result;

    XXH64_state_t* state = XXH64_createState();
    if (!state) return AE_NO_MEMORY_STREAM_HASH;
    uint8_t* buffer = nullptr;
    int64_t offset = 0;
    if (XXH64_reset(state, 0) != XXH_OK) {
        result = AE_STREAM_HASH_RESET;
    } else if (!(buffer = static_cast<uint8_t*>(CMem::alloc(kStreamPiece, MM_ZOV)))) {
        result = AE_NO_MEMORY_STREAM_BUFFER;
    } else {
        result = handle.seekToEnd(offset);
        // Subtracting first avoids overflow in offset + size. At offset 100 the largest size
        // accepted is INT64_MAX - 100.
        if (result == 0 && size > uint64_t(INT64_MAX) - uint64_t(offset)) result = AE_BEYOND_FORMAT;
    }

    bool appended = false;
    for (uint64_t done = 0; result == 0 && done < size;) {
        // The callback may return less than asked; the loop then asks for the rest. With full
        // answers, a size of 2500000 is read as 1048576, 1048576 and 402848 bytes.
        const uint64_t asked = size - done < kStreamPiece ? size - done : kStreamPiece;
        const int64_t got = read(context, buffer, asked);
        if (got < 0) {
            result = AE_CALLBACK_FAILED;
        } else if (got == 0 || uint64_t(got) > asked) {
            result = AE_CALLBACK_COUNT;
        } else if (XXH64_update(state, buffer, size_t(got)) != XXH_OK) {
            result = AE_STREAM_HASH_UPDATE;
        } else {
            // Set before the write, so that even a partly written first piece is cut back.
            appended = true;
            // Seeking for every piece keeps the write independent of where the callback left the
            // file position.
            result = handle.seekTo(offset + int64_t(done));
            if (result == 0) result = handle.writeExact(buffer, uint64_t(got));
            done += uint64_t(got);
        }
    }
    const uint64_t dataChecksum = XXH64_digest(state);
    XXH64_freeState(state);
    CMem::free(buffer);
    if (result != 0) {
        if (appended) handle.cutBack(uint64_t(offset));
        return result;
    }

    // The checksum is known only once the whole stream has been read, so an unchanged block is
    // noticed after its copy was appended, and that copy is cut off again.
    if (existing >= 0) {
        const kdc::Entry& old = index[existing];
        if (old.dataSize == size && old.dataChecksum == dataChecksum && !old.compressed && !old.encrypted) {
            handle.cutBack(uint64_t(offset));
            storedSize = old.storedSize;
            hash = dataChecksum;
            return 0;
        }
    }

    // Raw bytes are stored as they came, so one size and one checksum serve for both forms.
    kdc::Entry entry = newEntry(name, type, uint64_t(offset), size, size, dataChecksum, dataChecksum);
    if (existing >= 0 && index[existing].created != 0) entry.created = index[existing].created;
    result = replaceSlot(existing >= 0 ? uint64_t(existing) : head.used, entry, uint64_t(offset));
    if (result != 0) return result;
    storedSize = size;
    hash = dataChecksum;
    return 0;
}

// Marks the entry deleted but leaves its slot, offset and bytes, which is what undeleteBlock
// needs. Unlike replaceSlot, it commits even during a batch.
int ArchiveContainer::deleteBlock(const char* name, const char* type) {
    if (readOnly) return AE_READ_ONLY;
    if (!validName(name, type)) return AE_INVALID;
    ArchiveFile::Lock guard(handle);
    const int64_t slot = findEntry(name, type);
    if (slot < 0) return AE_BLOCK_NOT_FOUND;

    const kdc::Header savedHeader = head;
    const kdc::Entry savedEntry = index[slot];
    index[slot].state = kdc::kStateDeleted;
    index[slot].modified = kdc::timeNow();
    markChanged(uint64_t(slot));
    const int result = commit();
    if (result != 0) {
        head = savedHeader;
        index[slot] = savedEntry;
        return result;
    }
    // The name goes only after the commit succeeded, so the failure path has no lookup to repair.
    names.remove(savedEntry, uint64_t(slot));
    return 0;
}

// Takes a slot number because deleteBlock removed the name from the lookup. A null or empty
// newName keeps the old name.
int ArchiveContainer::undeleteBlock(uint64_t slot, const char* newName) {
    if (readOnly) return AE_READ_ONLY;
    if (slot >= head.used) return AE_INVALID;
    ArchiveFile::Lock guard(handle);
    kdc::Entry& entry = index[slot];
    if (entry.state != kdc::kStateDeleted) return AE_BLOCK_NOT_FOUND;

    const bool rename = newName && newName[0] != '\0';
    char name[kdc::kNameSize] = {};
    if (rename) {
        // A name filling the whole field would leave no room for its terminator.
        if (strnlen(newName, kdc::kNameSize) == kdc::kNameSize) return AE_INVALID;
        std::memcpy(name, newName, strnlen(newName, kdc::kNameSize));
    }
    // Another block may have taken this name and type since the deletion; two active entries must
    // not share them.
    if (findEntry(rename ? name : entry.name, entry.type) >= 0) return AE_DUPLICATE_ENTRY;

    kdc::Entry revived = entry;
    // Copying the whole zero-padded field clears the old name's tail: "map" over "texture" leaves
    // no "ture" behind.
    if (rename) std::memcpy(revived.name, name, sizeof name);
    revived.state = kdc::kStateActive;
    revived.modified = kdc::timeNow();
    // Named before the entry changes, so running out of memory here leaves the index as it was.
    names.add(revived, slot);
    const kdc::Header savedHeader = head;
    const kdc::Entry savedEntry = entry;
    entry = revived;
    markChanged(slot);
    const int result = commit();
    if (result != 0) {
        // entry still holds the revived name here, so it must leave the lookup before the saved
        // entry is put back.
        names.remove(entry, slot);
        head = savedHeader;
        entry = savedEntry;
    }
    return result;
}

}  // namespace Kestrova
