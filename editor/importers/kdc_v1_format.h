#pragma once
// The previous archive format, KDCv1 ("KDCv1.1"), as far as the editor reads it: an 8-byte
// magic, a 256-byte header, an index of 128-byte entries right behind it, and block data at the
// offsets the entries give. Integers are little-endian.
#include <cstdint>
#include <cstring>
#include <string>

namespace EditorZov {

namespace kdcv1 {

inline constexpr char kMagic[8] = {'K', 'D', 'C', 'v', '1', '.', '1', '\0'};
inline constexpr size_t kMagicSize = 8;
inline constexpr size_t kHeaderSize = 256;
inline constexpr size_t kEntrySize = 128;
inline constexpr uint32_t kMaxEntries = 4096;
inline constexpr char kOpenKind[] = "OpenKDC ";      // 8 bytes: the index is plain
inline constexpr char kSecureKind[] = "SecureKDC ";  // 10 bytes: the index is enciphered

// The one XXH32 seed of the format's index and block checksums.
inline constexpr uint32_t kChecksumSeed = 0x4B444331;
// The old writer's key of enciphered blocks: 31 characters and one zero byte. The editor reads
// it through legacyBlockKey(), which lets a setting replace it.
inline constexpr char kDefaultBlockKey[32] = "Q71%4R26%8T5309%617428!Kew%5382";

// Header fields.
inline constexpr size_t kHeaderChecksum = 112;
inline constexpr size_t kHeaderEntryCount = 116;
inline constexpr size_t kHeaderKeyArea = 120;
inline constexpr size_t kKeySize = 32;

// Entry fields.
inline constexpr size_t kEntryType = 0;
inline constexpr size_t kEntryTypeSize = 16;
inline constexpr size_t kEntryName = 16;
inline constexpr size_t kEntryNameSize = 64;
inline constexpr size_t kEntryStore = 80;
inline constexpr size_t kEntryDataSize = 84;
inline constexpr size_t kEntryStoredSize = 88;
inline constexpr size_t kEntryOffset = 92;
inline constexpr size_t kEntryChecksum = 96;

// Entries whose type begins so are never read.
inline constexpr char kSkippedTypePrefix[] = "?SD_";

inline uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void writeU32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

// A zero-terminated text field; a full field without its zero is read whole.
inline std::string readText(const uint8_t* p, size_t size) {
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), size));
}

}  // namespace kdcv1

enum eKDCv1Store : uint32_t {
    KDCV1_STORE_RAW = 1,
    KDCV1_STORE_ZLIB = 2,
    KDCV1_STORE_ENCIPHERED = 3,
};

enum eEncryptedBlockChoice : int {
    EBC_UNDECIDED = 0,
    EBC_KEEP_ENCRYPTED = 1,
    EBC_STORE_RAW = 2,
};

struct KDCv1Header {
    uint8_t bytes[kdcv1::kHeaderSize];

    uint32_t checksum() const { return kdcv1::readU32(bytes + kdcv1::kHeaderChecksum); }
    uint32_t entryCount() const { return kdcv1::readU32(bytes + kdcv1::kHeaderEntryCount); }
};

struct KDCv1Entry {
    uint8_t bytes[kdcv1::kEntrySize];

    std::string type() const { return kdcv1::readText(bytes + kdcv1::kEntryType, kdcv1::kEntryTypeSize); }
    std::string name() const { return kdcv1::readText(bytes + kdcv1::kEntryName, kdcv1::kEntryNameSize); }
    uint32_t store() const { return kdcv1::readU32(bytes + kdcv1::kEntryStore); }
    uint32_t dataSize() const { return kdcv1::readU32(bytes + kdcv1::kEntryDataSize); }
    uint32_t storedSize() const { return kdcv1::readU32(bytes + kdcv1::kEntryStoredSize); }
    uint32_t offset() const { return kdcv1::readU32(bytes + kdcv1::kEntryOffset); }
    uint32_t checksum() const { return kdcv1::readU32(bytes + kdcv1::kEntryChecksum); }
    // Empty entries and the skipped kind are never read or copied.
    bool inUse() const {
        return dataSize() != 0 && std::memcmp(bytes + kdcv1::kEntryType, kdcv1::kSkippedTypePrefix, 4) != 0;
    }
};

static_assert(sizeof(KDCv1Header) == kdcv1::kHeaderSize && sizeof(KDCv1Entry) == kdcv1::kEntrySize);

}  // namespace EditorZov
