#include "media/ogg_page_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace Kestrova {

namespace {

constexpr size_t kPageHeaderSize = 27;
constexpr size_t kCrcAt = 22;
constexpr size_t kLargestPage = kPageHeaderSize + 255 + 255 * 255;
constexpr size_t kReadBlock = 64 * 1024;
constexpr uint32_t kPolynomial = 0x04C11DB7u;
constexpr uint8_t kCapture[] = {'O', 'g', 'g', 'S'};

constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ kPolynomial : crc << 1;
        table[i] = crc;
    }
    return table;
}();

uint32_t crcStep(uint32_t crc, uint8_t byte) { return (crc << 8) ^ kCrcTable[(crc >> 24) ^ byte]; }

// The CRC is the data as a polynomial over GF(2), times x^32, modulo the CRC's polynomial; so
// the CRC of a range follows from the CRCs of what comes before it and of everything up to
// its end, and a field counted as zero is taken out the same way.
uint32_t multiplyModulo(uint32_t a, uint32_t b) {
    uint32_t product = 0;
    for (int bit = 31; bit >= 0; --bit) {
        product = product & 0x80000000u ? (product << 1) ^ kPolynomial : product << 1;
        if (b >> bit & 1) product ^= a;
    }
    return product;
}

// x^(8n) modulo the polynomial for n up to the largest page: what appending n zero bytes
// multiplies a CRC by.
uint32_t zeroBytesFactor(size_t n) {
    static const std::vector<uint32_t> factors = [] {
        std::vector<uint32_t> made(kLargestPage + 1);
        made[0] = 1;
        for (size_t i = 1; i < made.size(); ++i) made[i] = crcStep(made[i - 1], 0);
        return made;
    }();
    return factors[n];
}

uint32_t littleEndian32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

}  // namespace

OggPageReader::OggPageReader(SDL_IOStream* io, bool checked)
    : io(io), checked(checked), start(SDL_TellIO(io)), next(start), windowStart(start) {}

bool OggPageReader::have(int64_t at, size_t size) {
    while (windowStart + int64_t(window.size()) < at + int64_t(size)) {
        if (ended) return false;
        // What lies before `at` is never asked for again. Dropping it only once it is at least
        // what stays keeps the recount of the kept bytes' CRCs within the bytes dropped.
        const size_t passed = size_t(at - windowStart);
        if (passed > 0 && passed >= window.size() - passed) {
            window.erase(window.begin(), window.begin() + std::ptrdiff_t(passed));
            windowStart = at;
            prefixCrc.resize(1);
            for (uint8_t byte : window) prefixCrc.push_back(crcStep(prefixCrc.back(), byte));
        }
        const size_t kept = window.size();
        window.resize(kept + kReadBlock);
        const size_t got = SDL_ReadIO(io, window.data() + kept, kReadBlock);
        window.resize(kept + got);
        if (got == 0) ended = true;
        for (size_t i = kept; i < window.size(); ++i) prefixCrc.push_back(crcStep(prefixCrc.back(), window[i]));
    }
    return true;
}

int64_t OggPageReader::findCapture(int64_t from) {
    while (have(from, sizeof kCapture)) {
        const uint8_t* end = window.data() + window.size();
        const uint8_t* found = std::search(bytesAt(from), end, std::begin(kCapture), std::end(kCapture));
        if (found != end) return windowStart + (found - window.data());
        from = windowStart + int64_t(window.size()) - int64_t(sizeof kCapture - 1);
    }
    return -1;
}

uint32_t OggPageReader::pageCrc(int64_t at, size_t size) const {
    const size_t offset = size_t(at - windowStart);
    const uint32_t whole = prefixCrc[offset + size] ^ multiplyModulo(prefixCrc[offset], zeroBytesFactor(size));
    uint32_t field = 0;
    for (size_t i = 0; i < 4; ++i) field = crcStep(field, window[offset + kCrcAt + i]);
    return whole ^ multiplyModulo(field, zeroBytesFactor(size - kCrcAt - 4));
}

bool OggPageReader::read(OggPage& page) {
    while (next >= 0) {
        const int64_t at = checked ? findCapture(next) : next;
        if (at < 0 || !have(at, kPageHeaderSize)) return false;
        if (std::memcmp(bytesAt(at), kCapture, sizeof kCapture) != 0 || bytesAt(at)[4] != 0) {
            // Unchecked reading ends at anything that is no page; checked reading looks on.
            if (!checked) return false;
            next = at + 1;
            continue;
        }
        const size_t segments = bytesAt(at)[26];
        if (!have(at, kPageHeaderSize + segments)) return false;
        const uint8_t* lacing = bytesAt(at) + kPageHeaderSize;
        size_t bodySize = 0;
        for (size_t i = 0; i < segments; ++i) bodySize += lacing[i];
        const size_t pageSize = kPageHeaderSize + segments + bodySize;
        // A page the data's end cuts: libogg waits for the rest in vain, stb_vorbis reads on
        // as far as the data goes and takes zeros for the rest.
        if (!have(at, pageSize) && checked) return false;
        const size_t present = std::min(pageSize, size_t(windowStart + int64_t(window.size()) - at));
        const uint8_t* header = bytesAt(at);
        if (checked) checkedBytes += int64_t(pageSize);
        if (checked && pageCrc(at, pageSize) != littleEndian32(header + kCrcAt)) {
            next = at + 1;
            continue;
        }
        page.offset = at - start;
        page.granule = int64_t(uint64_t(littleEndian32(header + 6)) | uint64_t(littleEndian32(header + 10)) << 32);
        page.flags = header[5];
        page.serial = littleEndian32(header + 14);
        page.lacing.assign(header + kPageHeaderSize, header + kPageHeaderSize + segments);
        page.body.assign(header + kPageHeaderSize + segments, header + present);
        page.body.resize(bodySize, 0);
        next = at + int64_t(pageSize);
        return true;
    }
    return false;
}

}  // namespace Kestrova
