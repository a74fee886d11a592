// Reading, decoding and checking stored blocks, and the statistics of a container.
#include <libdeflate.h>
#include <xxhash.h>

#include <memory>

#include "archive/archive_container.h"
#include "archive/archive_errors.h"

namespace Kestrova {

namespace {

constexpr uint64_t kVerifyPiece = 65536;
constexpr uint64_t kSizeCheckedFirst = 1048576;

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// Inflates a whole zlib stream, checksum included, into exactly `size` bytes.
bool inflateExactly(const uint8_t* stored, size_t storedSize, uint8_t* out, size_t size) {
    thread_local const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor &&
           libdeflate_zlib_decompress(decompressor.get(), stored, storedSize, out, size, nullptr) == LIBDEFLATE_SUCCESS;
}

}  // namespace

// The stored bytes of an entry, checked against the file and against their checksum.
int ArchiveContainer::readStoredBytes(const kdc::Entry& entry, uint8_t*& stored) {
    // Asking the file's size costs a system call per block. Every entry was checked against
    // the file when it was opened or written, so a small block is checked again only when its
    // bytes turn out not to be all there, which tells a damaged index from a short read; a
    // large one is checked before its buffer is taken.
    const bool large = entry.storedSize > kSizeCheckedFirst;
    int result = checkEntry(entry, large ? handle.size() : UINT64_MAX);
    if (result != 0) return result;
    stored = static_cast<uint8_t*>(CMem::alloc(entry.storedSize, MM_ZOV));
    if (!stored) return AE_NO_MEMORY_STORED_READ;
    result = handle.readExactAt(stored, entry.storedSize, entry.offset);
    if (result == AE_SHORT_READ && !large) {
        const int checked = checkEntry(entry, handle.size());
        if (checked != 0) result = checked;
    }
    if (result == 0 && XXH64(stored, entry.storedSize, 0) != entry.storedChecksum) result = AE_CHECKSUM;
    if (result != 0) {
        CMem::free(stored);
        stored = nullptr;
    }
    return result;
}

int ArchiveContainer::readBlockData(const kdc::Entry& entry, uint8_t*& data) {
    if (entry.dataSize > kdc::kMaxCodedSize || entry.storedSize > kdc::kMaxCodedSize) return AE_BEYOND_FORMAT;
    ArchiveFile::Lock guard(handle);
    uint8_t* stored = nullptr;
    int result = readStoredBytes(entry, stored);
    if (result != 0) return result;

    if (entry.encrypted) {
        if (entry.encrypted != 1) result = AE_BEYOND_FORMAT;
        else if (!keyInstalled) result = AE_INVALID;
        else result = kdc::cipherCtr(stored, entry.storedSize, blockKey, entry.nonce);
    }
    if (result == 0 && entry.compressed) {
        uint8_t* inflated = nullptr;
        if (entry.compressed != 1 || entry.dataSize > 0xFFFFFFFFull || entry.storedSize > 0xFFFFFFFFull) {
            result = AE_BEYOND_FORMAT;
        } else if (!(inflated = static_cast<uint8_t*>(CMem::alloc(entry.dataSize, MM_ZOV)))) {
            result = AE_NO_MEMORY_INFLATE;
        } else {
            if (!inflateExactly(stored, entry.storedSize, inflated, entry.dataSize)) result = AE_CHECKSUM;
        }
        CMem::free(stored);
        stored = inflated;
    }
    // Bytes kept as they were stored passed the stored checksum already; hashing them again
    // would only repeat it, so the two checksums are compared instead.
    const bool transformed = entry.encrypted || entry.compressed;
    if (result == 0 && (transformed ? XXH64(stored, entry.dataSize, 0) : entry.storedChecksum) != entry.dataChecksum)
        result = AE_CHECKSUM;
    // The stored bytes passed their own checksum: an encrypted block that still does not decode
    // to its data was deciphered under another key than the one it was written with.
    if (result == AE_CHECKSUM && entry.encrypted) result = AE_WRONG_KEY;
    if (result != 0) {
        CMem::free(stored);
        return result;
    }
    data = stored;
    return 0;
}

// Reads a raw block in pieces, so that blocks larger than memory can be checked.
int ArchiveContainer::hashRawBlock(const kdc::Entry& entry) {
    XXH64_state_t* state = XXH64_createState();
    if (!state) return AE_NO_MEMORY_VERIFY_HASH;
    uint8_t* buffer = static_cast<uint8_t*>(CMem::alloc(kVerifyPiece, MM_ZOV));
    int result = buffer ? 0 : AE_NO_MEMORY_VERIFY_HASH;
    if (result == 0 && XXH64_reset(state, 0) != XXH_OK) result = AE_VERIFY_HASH_RESET;
    if (result == 0) result = handle.seekTo(static_cast<int64_t>(entry.offset));
    for (uint64_t left = entry.storedSize; result == 0 && left > 0;) {
        const uint64_t piece = left < kVerifyPiece ? left : kVerifyPiece;
        result = handle.readExact(buffer, piece);
        if (result == 0 && XXH64_update(state, buffer, piece) != XXH_OK) result = AE_VERIFY_HASH_UPDATE;
        left -= piece;
    }
    if (result == 0) {
        const uint64_t digest = XXH64_digest(state);
        if (digest != entry.storedChecksum || digest != entry.dataChecksum) result = AE_CHECKSUM;
    }
    XXH64_freeState(state);
    CMem::free(buffer);
    return result;
}

int ArchiveContainer::checkBlockData(const kdc::Entry& entry) {
    ArchiveFile::Lock guard(handle);
    const int checked = checkEntry(entry, handle.size());
    if (checked != 0) return checked;
    if (!entry.compressed && !entry.encrypted) return hashRawBlock(entry);
    uint8_t* data = nullptr;
    const int result = readBlockData(entry, data);
    CMem::free(data);
    return result;
}

uint64_t ArchiveContainer::activeCount() const {
    uint64_t count = 0;
    for (uint64_t i = 0; i < head.used; ++i) count += index[i].state == kdc::kStateActive;
    return count;
}

float ArchiveContainer::fragmentation() {
    const uint64_t size = handle.size();
    const uint64_t dataStart = head.dataOffset;
    if (size <= dataStart) return 0.0f;
    uint64_t active = 0;
    for (uint64_t i = 0; i < head.used; ++i)
        if (index[i].state == kdc::kStateActive) active += index[i].storedSize;
    const uint64_t area = size - dataStart;
    if (active >= area) return 0.0f;
    return static_cast<float>(100.0 * double(area - active) / double(area));
}

}  // namespace Kestrova
