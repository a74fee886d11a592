/*
 * Reads an archive file into memory, decodes its fixed-offset little-endian fields by hand and
 * checks the sums stored in it with XXH64. A caller runs read first, which fills a File with the
 * header and the entries. It then passes that File and one of its entries to storedBytes or
 * blockData, which cut the block out of the same in-memory bytes and do no range checks of their
 * own. Errors come back as short texts, an empty one meaning success.
 */
#include "independent_kdc_reader.h"

#include <xxhash.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kdcref {

namespace {

// Starts at the highest byte and shifts down, so the bytes 00 02 give 512 on a host of either byte
// order. There is no bounds check: at + width must not pass the end of b.
uint64_t le(const std::vector<uint8_t>& b, uint64_t at, int width) {
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | b[at + i];
    return value;
}

// The zero must lie inside the field, so a 64-byte field holds at most 63 characters. Bytes after
// the zero are not looked at.
std::string text(const std::vector<uint8_t>& b, uint64_t at, uint64_t width, bool& terminated) {
    std::string s;
    for (uint64_t i = 0; i < width; ++i) {
        if (b[at + i] == 0) {
            terminated = true;
            return s;
        }
        s.push_back(char(b[at + i]));
    }
    terminated = false;
    return s;
}

bool allZero(const std::vector<uint8_t>& b, uint64_t from, uint64_t to) {
    return std::all_of(b.begin() + from, b.begin() + to, [](uint8_t v) { return v == 0; });
}

}  // namespace

std::string read(const std::string& path, File& f) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open";
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto& b = f.bytes;
    // The header reads below use offsets up to 511 unchecked and rely on this test.
    if (b.size() < 512) return "shorter than a header";

    f.magic.assign(b.begin(), b.begin() + 8);
    f.major = uint16_t(le(b, 8, 2));
    f.minor = uint16_t(le(b, 10, 2));
    f.headerSize = uint32_t(le(b, 12, 4));
    f.entrySize = uint32_t(le(b, 16, 4));
    f.flags = le(b, 20, 8);
    f.indexOffset = le(b, 28, 8);
    f.capacity = le(b, 36, 8);
    f.used = le(b, 44, 8);
    f.indexSize = le(b, 52, 8);
    f.dataOffset = le(b, 60, 8);
    f.fileSize = le(b, 68, 8);
    f.created = le(b, 76, 8);
    f.modified = le(b, 84, 8);
    f.indexChecksum = le(b, 92, 8);
    std::copy(b.begin() + 100, b.begin() + 116, f.salt.begin());
    std::copy(b.begin() + 116, b.begin() + 128, f.indexNonce.begin());
    bool terminated = false;
    f.notice = text(b, 128, 64, terminated);
    if (!terminated) return "notice not terminated";
    // Recorded for the caller to judge; a nonzero byte here does not make read fail.
    f.reservedZero = allZero(b, 192, 512);

    if (f.magic != "ZOVKDCv2") return "magic";
    if (f.major != 2 || f.minor != 0) return "version";
    if (f.headerSize != 512 || f.entrySize != 256) return "sizes";
    // Bits 0 and 1 pass, so a value of 4 is refused here.
    if (f.flags & ~uint64_t(3)) return "unknown flags";
    if (f.flags & 1) return "encrypted index (not read here)";
    if (f.indexOffset < 512 || f.capacity == 0 || f.used > f.capacity) return "index placement";
    // With 512 slots at offset 512, indexSize must be 131072 and dataOffset at least 131584.
    if (f.indexSize != f.capacity * 256 || f.dataOffset < f.indexOffset + f.indexSize || f.dataOffset > b.size())
        return "index size";
    // The sum covers used slots only: 3 used slots hash 768 bytes, whatever the rest of the index
    // holds.
    if (XXH64(b.data() + f.indexOffset, f.used * 256, 0) != f.indexChecksum) return "index checksum";
    f.unusedSlotsZero = allZero(b, f.indexOffset + f.used * 256, f.indexOffset + f.indexSize);

    for (uint64_t i = 0; i < f.used; ++i) {
        const uint64_t at = f.indexOffset + i * 256;
        Entry e;
        bool nameOk = false, typeOk = false;
        e.name = text(b, at, 64, nameOk);
        e.type = text(b, at + 64, 16, typeOk);
        if (!nameOk || !typeOk || e.name.empty() || e.type.empty()) return "entry text";
        e.state = uint32_t(le(b, at + 80, 4));
        e.compressed = b[at + 84];
        e.encrypted = b[at + 85];
        e.codec = b[at + 86];
        e.reserved0 = b[at + 87];
        e.offset = le(b, at + 88, 8);
        e.dataSize = le(b, at + 96, 8);
        e.storedSize = le(b, at + 104, 8);
        e.dataChecksum = le(b, at + 112, 8);
        e.storedChecksum = le(b, at + 120, 8);
        e.created = le(b, at + 128, 8);
        e.modified = le(b, at + 136, 8);
        std::copy(b.begin() + at + 144, b.begin() + at + 156, e.nonce.begin());
        e.reservedZero = allZero(b, at + 156, at + 256);
        if (e.state != 1 && e.state != 2) return "entry state";
        if (e.dataSize == 0 || e.storedSize == 0) return "entry size";
        if (e.compressed > 1 || e.encrypted > 1) return "entry flags";
        if (!e.compressed && e.dataSize != e.storedSize) return "raw sizes differ";
        // Subtracting avoids a sum that could wrap around: in a 1000-byte file, a 200-byte block
        // may start at 800 at the latest. The first test keeps the subtraction from going below
        // zero.
        if (e.storedSize > b.size() || e.offset > b.size() - e.storedSize) return "entry extent";
        // Entries are appended, never cleared, so f should be a fresh File.
        f.entries.push_back(e);
    }
    // Only pairs in state 1 clash; an entry in state 2 may share its name and type with others.
    for (size_t i = 0; i < f.entries.size(); ++i)
        for (size_t j = i + 1; j < f.entries.size(); ++j)
            if (f.entries[i].state == 1 && f.entries[j].state == 1 && f.entries[i].name == f.entries[j].name &&
                f.entries[i].type == f.entries[j].type)
                return "duplicate active entry";
    return "";
}

std::string storedBytes(const File& f, const Entry& e, std::vector<uint8_t>& out) {
    // Relies on the extent check read made for this entry.
    out.assign(f.bytes.begin() + e.offset, f.bytes.begin() + e.offset + e.storedSize);
    return XXH64(out.data(), out.size(), 0) == e.storedChecksum ? "" : "stored checksum";
}

std::string blockData(const File& f, const Entry& e, std::vector<uint8_t>& out) {
    if (e.encrypted) return "encrypted block (not decoded here)";
    std::vector<uint8_t> stored;
    if (auto error = storedBytes(f, e, stored); !error.empty()) return error;
    if (e.compressed) {
        out.resize(e.dataSize);
        uLongf length = uLongf(e.dataSize);
        // length goes in as the room in out and comes back as the bytes produced, so a stream that
        // inflates to less than dataSize is refused too.
        if (uncompress(out.data(), &length, stored.data(), uLong(stored.size())) != Z_OK || length != e.dataSize)
            return "inflate";
    } else {
        out = stored;
    }
    // For a raw block this hashes the same bytes as storedBytes did, so its two checksums must be
    // equal.
    return XXH64(out.data(), out.size(), 0) == e.dataChecksum ? "" : "data checksum";
}

}  // namespace kdcref
