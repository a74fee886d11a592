#pragma once
// Byte layout of a KDC v2 file: a 512-byte header, an index of 256-byte entries behind it and
// an append-only data area. Little-endian and packed, exactly as stored on disk.
#include <xxhash.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kestrova::kdc {

static_assert(std::endian::native == std::endian::little, "the structures below are the stored bytes");

inline constexpr char kMagic[8] = {'Z', 'O', 'V', 'K', 'D', 'C', 'v', '2'};
inline constexpr uint16_t kMajorVersion = 2;
inline constexpr uint16_t kMinorVersion = 0;
inline constexpr uint32_t kHeaderSize = 512;
inline constexpr uint32_t kEntrySize = 256;
inline constexpr uint64_t kMinCapacity = 512;
inline constexpr uint64_t kGrowthStep = 1024;
inline constexpr uint64_t kCapacityLimit = uint64_t(1) << 32;   // capacities at or above are refused
inline constexpr uint64_t kMaxCodedSize = 0x40000000;           // largest compressed or encrypted block
inline constexpr size_t kNameSize = 64;
inline constexpr size_t kTypeSize = 16;
inline constexpr size_t kSaltSize = 16;
inline constexpr size_t kNonceSize = 12;
inline constexpr size_t kNoticeSize = 64;
inline constexpr char kNotice[] = "Kestrova KDC archive";

inline constexpr uint64_t kFlagEncryptedIndex = 1;   // the index is stored encrypted
inline constexpr uint64_t kFlagEncryptedBlocks = 2;  // some active entry is an encrypted block

inline constexpr uint32_t kStateActive = 1;
inline constexpr uint32_t kStateDeleted = 2;
inline constexpr uint8_t kCodecZlib = 2;

struct __attribute__((packed)) Header {
    char magic[8];
    uint16_t majorVersion;
    uint16_t minorVersion;
    uint32_t headerSize;
    uint32_t entrySize;
    uint64_t flags;
    uint64_t indexOffset;
    uint64_t capacity;
    uint64_t used;
    uint64_t indexSize;
    uint64_t dataOffset;
    uint64_t fileSize;
    uint64_t created;
    uint64_t modified;
    uint64_t indexChecksum;
    uint8_t salt[kSaltSize];
    uint8_t indexNonce[kNonceSize];
    char notice[kNoticeSize];
    uint8_t reserved[320];
};

struct __attribute__((packed)) Entry {
    char name[kNameSize];
    char type[kTypeSize];
    uint32_t state;
    uint8_t compressed;
    uint8_t encrypted;
    uint8_t codec;
    uint8_t reserved0;
    uint64_t offset;
    uint64_t dataSize;
    uint64_t storedSize;
    uint64_t dataChecksum;
    uint64_t storedChecksum;
    uint64_t created;
    uint64_t modified;
    uint8_t nonce[kNonceSize];
    uint8_t reserved[100];
};

static_assert(sizeof(Header) == kHeaderSize && sizeof(Entry) == kEntrySize);
static_assert(offsetof(Header, majorVersion) == 8 && offsetof(Header, headerSize) == 12 &&
              offsetof(Header, flags) == 20 && offsetof(Header, indexOffset) == 28 && offsetof(Header, capacity) == 36 &&
              offsetof(Header, used) == 44 && offsetof(Header, indexSize) == 52 && offsetof(Header, dataOffset) == 60 &&
              offsetof(Header, fileSize) == 68 && offsetof(Header, created) == 76 && offsetof(Header, modified) == 84 &&
              offsetof(Header, indexChecksum) == 92 && offsetof(Header, salt) == 100 &&
              offsetof(Header, indexNonce) == 116 && offsetof(Header, notice) == 128 && offsetof(Header, reserved) == 192);
static_assert(offsetof(Entry, type) == 64 && offsetof(Entry, state) == 80 && offsetof(Entry, compressed) == 84 &&
              offsetof(Entry, encrypted) == 85 && offsetof(Entry, codec) == 86 && offsetof(Entry, offset) == 88 &&
              offsetof(Entry, dataSize) == 96 && offsetof(Entry, storedSize) == 104 &&
              offsetof(Entry, dataChecksum) == 112 && offsetof(Entry, storedChecksum) == 120 &&
              offsetof(Entry, created) == 128 && offsetof(Entry, modified) == 136 && offsetof(Entry, nonce) == 144 &&
              offsetof(Entry, reserved) == 156);

// A text field holds 1 to size-1 characters followed by a NUL within the field.
inline bool isTextField(const char* field, size_t size) {
    if (field[0] == '\0') return false;
    for (size_t i = 1; i < size; ++i)
        if (field[i] == '\0') return true;
    return false;
}

// A hash of a (name, type) pair as the fields hold it: each up to its NUL.
inline uint64_t pairHash(const char* name, const char* type) {
    char pair[kNameSize + kTypeSize] = {};
    std::memcpy(pair, name, strnlen(name, kNameSize));
    std::memcpy(pair + kNameSize, type, strnlen(type, kTypeSize));
    return XXH64(pair, sizeof pair, 0);
}

}  // namespace Kestrova::kdc
