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

// Packets laid out on the pages of one logical stream, a page holding at most 255 segments and
// continuing a packet where one breaks.
class PageWriter {
public:
    explicit PageWriter(uint32_t serial) : serial(serial) {}

    void add(const Bytes& packet) {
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
    }
    // Ends the page: flags 0x02 opens the stream, 0x04 ends it; granule is the position of the
    // last sample the page's packets complete.
    void flush(uint8_t flags, uint64_t granule = 0) {
        Bytes page(27, 0);
        std::memcpy(page.data(), "OggS", 4);
        page[5] = uint8_t(flags | (continues ? 0x01 : 0));
        putLittleEndian(page, 6, granule, 8);
        putLittleEndian(page, 14, serial, 4);
        putLittleEndian(page, 18, sequence++, 4);
        page[26] = uint8_t(lacing.size());
        page.insert(page.end(), lacing.begin(), lacing.end());
        page.insert(page.end(), body.begin(), body.end());
        putLittleEndian(page, 22, pageCrc(page), 4);
        out.insert(out.end(), page.begin(), page.end());
        lacing.clear();
        body.clear();
        continues = false;
    }
    bool pending() const { return !lacing.empty(); }

    Bytes out;

private:
    uint32_t serial;
    uint32_t sequence = 0;
    Bytes lacing, body;
    bool continues = false;
};

// The packets on pages of one logical stream: the first alone on the opening page, the others
// after it.
inline Bytes paged(const std::vector<Bytes>& packets, uint32_t serial = 0x4B455354) {
    PageWriter pages(serial);
    for (size_t n = 0; n < packets.size(); ++n) {
        pages.add(packets[n]);
        if (n == 0) pages.flush(0x02);
    }
    if (pages.pending()) pages.flush(0x04);
    return pages.out;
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

inline int bitsFor(uint64_t value) {
    int bits = 0;
    for (; value > 0; value >>= 1) ++bits;
    return bits;
}

// A codebook whose code words are given as ordered runs: counts[i] entries of firstLength + i
// bits. Without tableValues it has no vector table; with it, a table of the second kind holding
// that many values (entries times dims) of one bit.
inline void putOrderedCodebook(BitWriter& bits, int dims, int firstLength, const std::vector<uint64_t>& counts,
                               uint64_t tableValues = 0) {
    uint64_t entries = 0;
    for (uint64_t count : counts) entries += count;
    bits.put(0x564342, 24);
    bits.put(uint64_t(dims), 16);
    bits.put(entries, 24);
    bits.put(1, 1);  // ordered
    bits.put(uint64_t(firstLength - 1), 5);
    uint64_t entry = 0;
    for (uint64_t count : counts) {
        bits.put(count, bitsFor(entries - entry));
        entry += count;
    }
    if (!tableValues) {
        bits.put(0, 4);
        return;
    }
    bits.put(2, 4);
    bits.put(0, 64);  // the least value and the step
    bits.put(0, 4);   // values of one bit
    bits.put(0, 1);
    for (uint64_t value = 0; value < tableValues; ++value) bits.put(0, 1);
}

// The largest codebook the format allows, in 22 bytes: 2^24 - 1 entries of 65535 dimensions,
// their code words of 23 and 24 bits, without a vector table.
inline void putLargestCodebook(BitWriter& bits) { putOrderedCodebook(bits, 65535, 23, {1, (uint64_t(1) << 24) - 2}); }

// What follows the codebooks in a set-up whose packets decode to silence: no time transform,
// one floor of type 1 without partitions, `residues` residues of type 2 whose classifications
// come from book `classBook` (one class, no stage books), one mapping of floor 0 and residue 0,
// one mode of short blocks, and the framing bit.
inline void putSilentSetupTail(BitWriter& bits, int classBook, int residues = 1) {
    bits.put(0, 6);
    bits.put(0, 16);
    bits.put(0, 6);   // one floor
    bits.put(1, 16);  // of type 1
    bits.put(0, 5);   // no partitions
    bits.put(0, 2);   // multiplier 1
    bits.put(8, 4);   // range bits
    bits.put(uint64_t(residues - 1), 6);
    for (int residue = 0; residue < residues; ++residue) {
        bits.put(2, 16);
        bits.put(0, 24);   // begin
        bits.put(0, 24);   // end
        bits.put(31, 24);  // partitions of 32
        bits.put(0, 6);    // one classification
        bits.put(uint64_t(classBook), 8);
        bits.put(0, 4);  // no stages
    }
    bits.put(0, 6);   // one mapping
    bits.put(0, 16);  // of type 0
    bits.put(0, 1);   // one submap
    bits.put(0, 1);   // no coupling
    bits.put(0, 2);
    bits.put(0, 8);
    bits.put(0, 8);   // floor 0
    bits.put(0, 8);   // residue 0
    bits.put(0, 6);   // one mode
    bits.put(0, 1);   // short blocks
    bits.put(0, 16);
    bits.put(0, 16);
    bits.put(0, 8);   // mapping 0
    bits.put(1, 1);   // framing
}

// A whole stream: the identification and comment headers, `setup`, and `packets` audio
// packets of short blocks whose floors are unused, so they decode to silence (128 samples
// each after the first), on pages that give their granule positions. A `declared` count other
// than 0 is what the last page gives instead, the length the stream then declares.
inline Bytes silentStream(const Bytes& setup, int packets, uint32_t serial = 0x4B455354, uint64_t declared = 0) {
    PageWriter pages(serial);
    pages.add(identification());
    pages.flush(0x02);
    pages.add(comments());
    pages.add(setup);
    pages.flush(0);
    const Bytes silent(1, 0);
    for (int packet = 1; packet <= packets; ++packet) {
        pages.add(silent);
        const uint64_t samples = uint64_t(packet - 1) * 128;
        if (packet == packets)
            pages.flush(0x04, declared ? declared : samples);
        else if (packet % 200 == 0)
            pages.flush(0, samples);
    }
    return pages.out;
}

}  // namespace ogg_vorbis
