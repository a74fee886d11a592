#pragma once
// Ogg Vorbis streams made in memory: header packets written bit by bit and laid out on Ogg pages
// with their CRC, for streams no encoder would make.
#include <cstdint>
#include <cstring>
#include <vector>

namespace ogg_vorbis {

using Bytes = std::vector<uint8_t>;

// Bits packed least significant first, as Vorbis packs them.
class BitWriter {
public:
    void put(uint64_t value, int count) {
        for (int i = 0; i < count; ++i, ++bits) {
            if (bits % 8 == 0) bytes.push_back(0);
            if (i < 64 && (value >> i & 1)) bytes.back() |= uint8_t(1u << (bits % 8));
        }
    }
    void putBytes(const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) put(static_cast<const uint8_t*>(data)[i], 8);
    }
    Bytes bytes;

private:
    int64_t bits = 0;
};

inline void putLittleEndian(Bytes& out, size_t at, uint64_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

inline uint32_t pageCrc(const Bytes& page) {
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The packets on pages of one logical stream: the first alone on the opening page, the others
// after it, a page holding at most 255 segments and continuing a packet where one breaks.
inline Bytes paged(const std::vector<Bytes>& packets, uint32_t serial = 0x4B455354) {
    Bytes out;
    uint32_t sequence = 0;
    Bytes lacing, body;
    bool continues = false;
    const auto flush = [&](uint8_t flags) {
        Bytes page(27, 0);
        std::memcpy(page.data(), "OggS", 4);
        page[5] = uint8_t(flags | (continues ? 0x01 : 0));
        putLittleEndian(page, 14, serial, 4);
        putLittleEndian(page, 18, sequence++, 4);
        page[26] = uint8_t(lacing.size());
        page.insert(page.end(), lacing.begin(), lacing.end());
        page.insert(page.end(), body.begin(), body.end());
        putLittleEndian(page, 22, pageCrc(page), 4);
        out.insert(out.end(), page.begin(), page.end());
        lacing.clear();
        body.clear();
    };
    for (size_t n = 0; n < packets.size(); ++n) {
        const Bytes& packet = packets[n];
        for (size_t at = 0;; at += 255) {
            const size_t size = packet.size() - at < 255 ? packet.size() - at : 255;
            lacing.push_back(uint8_t(size));
            body.insert(body.end(), packet.begin() + std::ptrdiff_t(at), packet.begin() + std::ptrdiff_t(at + size));
            const bool ended = size < 255;
            if (lacing.size() == 255) {
                flush(0);
                continues = !ended;
            }
            if (ended) break;
        }
        if (n == 0) {
            flush(0x02);
            continues = false;
        }
    }
    if (!lacing.empty()) flush(0x04);
    return out;
}

// The identification header: stereo at 44.1 kHz, blocks of 256 and 2048 samples.
inline Bytes identification() {
    BitWriter bits;
    bits.putBytes("\x01vorbis", 7);
    bits.put(0, 32);
    bits.put(2, 8);
    bits.put(44100, 32);
    bits.put(0, 96);
    bits.put(8, 4);
    bits.put(11, 4);
    bits.put(1, 8);
    return bits.bytes;
}

// A comment header with an empty vendor string and no comments.
inline Bytes comments() {
    BitWriter bits;
    bits.putBytes("\x03vorbis", 7);
    bits.put(0, 64);
    bits.put(1, 8);
    return bits.bytes;
}

// The start of a set-up header that holds `books` codebooks.
inline BitWriter setupOf(int books) {
    BitWriter bits;
    bits.putBytes("\x05vorbis", 7);
    bits.put(uint64_t(books - 1), 8);
    return bits;
}

// The largest codebook the format allows, in 22 bytes: 2^24 - 1 entries of 65535 dimensions,
// their code words of 23 and 24 bits given as two ordered runs, without a vector table.
inline void putLargestCodebook(BitWriter& bits) {
    const uint64_t entries = (uint64_t(1) << 24) - 1;
    bits.put(0x564342, 24);
    bits.put(65535, 16);
    bits.put(entries, 24);
    bits.put(1, 1);             // ordered
    bits.put(23 - 1, 5);        // the first length
    bits.put(1, 24);            // one entry of 23 bits
    bits.put(entries - 1, 24);  // the rest of 24 bits
    bits.put(0, 4);             // no vector table
}

}  // namespace ogg_vorbis
