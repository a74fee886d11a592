#pragma once
// A reader of KDC v2 files written from the published layout alone, sharing no code with the
// kit, so that the kit's files are checked against the format and not against themselves.
// It reads plaintext indexes only and decodes raw and zlib blocks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kdcref {

struct Entry {
    std::string name, type;
    uint32_t state = 0;
    uint8_t compressed = 0, encrypted = 0, codec = 0, reserved0 = 0;
    uint64_t offset = 0, dataSize = 0, storedSize = 0, dataChecksum = 0, storedChecksum = 0;
    uint64_t created = 0, modified = 0;
    std::array<uint8_t, 12> nonce{};
    bool reservedZero = false;
};

struct File {
    std::vector<uint8_t> bytes;
    std::string magic;
    uint16_t major = 0, minor = 0;
    uint32_t headerSize = 0, entrySize = 0;
    uint64_t flags = 0, indexOffset = 0, capacity = 0, used = 0, indexSize = 0, dataOffset = 0, fileSize = 0;
    uint64_t created = 0, modified = 0, indexChecksum = 0;
    std::array<uint8_t, 16> salt{};
    std::array<uint8_t, 12> indexNonce{};
    std::string notice;
    bool reservedZero = false;     // header bytes 192 to 511
    bool unusedSlotsZero = false;  // index slots from used to capacity
    std::vector<Entry> entries;
};

// Reads and checks a whole file; an empty result means it is a valid KDC v2 file.
std::string read(const std::string& path, File& out);
// The stored bytes of an entry, checked against the stored checksum.
std::string storedBytes(const File& file, const Entry& entry, std::vector<uint8_t>& out);
// The data of a raw or zlib block, checked against both checksums.
std::string blockData(const File& file, const Entry& entry, std::vector<uint8_t>& out);

}  // namespace kdcref
