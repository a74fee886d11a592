/*
 * Turns an old-format file into checked plain entries and, entry by entry, into checked plain
 * block data. Both readers bound the stated sizes before allocating by them, hold buffers in
 * owning pointers so that an early return frees them, and release a buffer to the caller only once
 * its XXH32 matches. The index comes first, since its entries tell the block reader where to seek.
 * The index key comes from the caller, the block key from legacyBlockKey().
 */
#include "importers/kdc_v1_reader.h"

#include <xxhash.h>
#include <zlib.h>

#include <memory>

#include "archive/kdc_format.h"
#include "archive/secure_wipe.h"
#include "importers/editor_memory.h"
#include "importers/legacy_aes.h"
#include "importers/legacy_block_key.h"

namespace EditorZov {

namespace {

bool readExactly(SDL_IOStream* stream, void* out, size_t size) { return SDL_ReadIO(stream, out, size) == size; }

// Compressed and enciphered data above the current format's own limit could never be stored
// again, so such entries are refused before any buffer is sized by them.
constexpr uint64_t kLargestBlock = Kestrova::kdc::kMaxCodedSize;
// Deflate cannot expand its input by more than this, so a larger stated size is a damaged
// entry; refusing it keeps a short file from asking for huge buffers.
constexpr uint64_t kLargestInflation = 1032;

// ECB works on whole 16-byte units, so size must be a multiple of 16. Index entries of 128 bytes
// meet that by themselves; for blocks the caller checks it.
int decipherInPlace(uint8_t* bytes, uint64_t size, const uint8_t key[32]) {
    LegacyAesSchedule schedule{};
    if (aesSetDecryptKey(key, schedule) != 0) return 1;
    return aesDecryptEcb(bytes, bytes, static_cast<int>(size), schedule);
}

// Hashes magic, header and index as one run. The header must arrive with its checksum field zeroed
// and the entries already plain, or the value cannot match.
int indexChecksum(const KDCv1Header& header, const KDCv1Entry* index, uint32_t count, uint32_t& value) {
    XXH32_state_t* state = XXH32_createState();
    if (!state) return -1535;
    XXH32_reset(state, kdcv1::kChecksumSeed);
    XXH32_update(state, kdcv1::kMagic, kdcv1::kMagicSize);
    XXH32_update(state, header.bytes, kdcv1::kHeaderSize);
    XXH32_update(state, index, uint64_t(count) * kdcv1::kEntrySize);
    value = XXH32_digest(state);
    XXH32_freeState(state);
    return 0;
}

}  // namespace

int readKDCv1Index(SDL_IOStream* stream, KDCv1Header* header, KDCv1Entry** index, const void* key,
                   unsigned keyLength, bool* secure) {
    if (index) *index = nullptr;
    if (!stream || !header || !index || SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET) != 0) return -758;
    char magic[kdcv1::kMagicSize];
    if (!readExactly(stream, magic, sizeof magic)) return -1270;
    if (std::memcmp(magic, kdcv1::kMagic, sizeof magic) != 0) return -1247;
    if (!readExactly(stream, header->bytes, kdcv1::kHeaderSize)) return -1269;
    const uint32_t count = header->entryCount();
    if (count < 1 || count > kdcv1::kMaxEntries) return -1238;
    const bool isSecure = std::memcmp(header->bytes, kdcv1::kSecureKind, 10) == 0;
    if (!isSecure && std::memcmp(header->bytes, kdcv1::kOpenKind, 8) != 0) return -1247;
    if (secure) *secure = isSecure;

    const uint64_t indexBytes = uint64_t(count) * kdcv1::kEntrySize;
    EditorBytes entries(editorAlloc(indexBytes));
    if (!entries) return -1036;
    if (!readExactly(stream, entries.get(), indexBytes)) return -1268;

    // The checksum is computed with zero in its own field, so the stored value is saved before the
    // field is cleared.
    const uint32_t stored = header->checksum();
    kdcv1::writeU32(header->bytes + kdcv1::kHeaderChecksum, 0);
    if (isSecure) {
        if (!key || keyLength < 1 || keyLength > kdcv1::kKeySize) return -477;
        uint8_t padded[kdcv1::kKeySize] = {};
        std::memcpy(padded, key, keyLength);
        // The hash covers the padded key too, so the key must be in the header before
        // indexChecksum runs.
        std::memcpy(header->bytes + kdcv1::kHeaderKeyArea, padded, kdcv1::kKeySize);
        const int deciphered = decipherInPlace(entries.get(), indexBytes, padded);
        Kestrova::secureWipe(padded, sizeof padded);
        if (deciphered != 0) return -11;
    }
    uint32_t computed = 0;
    if (const int failed = indexChecksum(*header, reinterpret_cast<KDCv1Entry*>(entries.get()), count, computed))
        return failed;
    if (computed != stored) return -1242;
    *index = reinterpret_cast<KDCv1Entry*>(entries.release());
    return 0;
}

int readKDCv1Block(SDL_IOStream* stream, const KDCv1Entry& entry, void** data) {
    if (!data) return -1238;
    *data = nullptr;
    const uint64_t dataSize = entry.dataSize(), storedSize = entry.storedSize();
    if (!stream || dataSize == 0 || storedSize == 0) return -1238;
    if (dataSize > kLargestBlock || storedSize > kLargestBlock) return -1238;
    const Sint64 fileSize = SDL_GetIOSize(stream);
    if (fileSize < 0) return -247;
    // The sum is formed in 64 bits, so an offset near 4 GiB cannot wrap round to a small one.
    if (uint64_t(entry.offset()) + storedSize > uint64_t(fileSize)) return -1238;
    if (SDL_SeekIO(stream, entry.offset(), SDL_IO_SEEK_SET) < 0) return -248;

    EditorBytes stored(editorAlloc(storedSize));
    if (!stored) return -1528;
    if (!readExactly(stream, stored.get(), storedSize)) return -1272;

    EditorBytes plain;
    switch (entry.store()) {
    case KDCV1_STORE_RAW:
        // More stored bytes than data are accepted; the surplus is not hashed.
        if (storedSize < dataSize) return -1238;
        plain = std::move(stored);
        break;
    case KDCV1_STORE_ZLIB: {
        // 100 stored bytes may state at most 103200 bytes of data.
        if (dataSize > storedSize * kLargestInflation) return -1242;
        plain.reset(editorAlloc(dataSize));
        if (!plain) return -1527;
        uLongf produced = dataSize;
        // A stream that ends early can still give Z_OK, so the produced length is compared as
        // well.
        if (uncompress(plain.get(), &produced, stored.get(), storedSize) != Z_OK || produced != dataSize) return -1242;
        break;
    }
    case KDCV1_STORE_ENCIPHERED: {
        // Data of 20 bytes may be stored as 32: the 12 bytes of padding are deciphered, then
        // dropped by the copy into a buffer of the exact size.
        if (storedSize % 16 != 0 || storedSize < dataSize) return -1238;
        const auto key = legacyBlockKey();
        if (decipherInPlace(stored.get(), storedSize, key.data()) != 0) return -246;
        if (dataSize == storedSize) {
            plain = std::move(stored);
        } else {
            plain.reset(editorAlloc(dataSize));
            if (!plain) return -1526;
            std::memcpy(plain.get(), stored.get(), dataSize);
        }
        break;
    }
    default:
        return -2264;
    }
    // The checksum is of the plain data, so a wrong block key shows up here.
    if (XXH32(plain.get(), dataSize, kdcv1::kChecksumSeed) != entry.checksum()) return -1242;
    *data = plain.release();
    return 0;
}

}  // namespace EditorZov
