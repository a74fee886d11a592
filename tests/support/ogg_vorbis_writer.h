#pragma once
// Ogg Vorbis streams made in memory: header packets written bit by bit and laid out on Ogg pages
// with their CRC, for streams no encoder would make.
#include <cstdint>
#include <cstring>
#include <functional>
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

// The identification header: `channels` at 44.1 kHz, blocks of 2^shortLog2 and 2^longLog2
// samples (256 and 2048 unless given).
inline Bytes identification(int channels = 2, int shortLog2 = 8, int longLog2 = 11) {
    BitWriter bits;
    bits.putBytes("\x01vorbis", 7);
    bits.put(0, 32);
    bits.put(uint64_t(channels), 8);
    bits.put(44100, 32);
    bits.put(0, 96);
    bits.put(uint64_t(shortLog2), 4);
    bits.put(uint64_t(longLog2), 4);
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

// Floors, residues, a mapping and modes of a set-up whose packets all have long blocks and
// nonzero floors, written one after the other after its codebooks.
struct SetupParts {
    // A floor of type 0 of `floor0Order` coefficients read from book `floor0Book`, which needs
    // a vector table, over a bark map of `barkMapSize` points; amplitudes of one bit. Without
    // an order, a floor of type 1 without partitions whose two posts take six bits each.
    int floor0Order = 0;
    int barkMapSize = 256;
    int floor0Book = 0;
    // A residue of type `residueType` over values `begin` to `end`, in partitions of
    // `partitionSize` classified by book `classBook`, of one class that cascades through the
    // stages whose bits `cascade` sets, each decoding from book `stageBook`.
    int residueType = 2;
    int begin = 0, end = 0, partitionSize = 32;
    int classBook = 0;
    int cascade = 0;
    int stageBook = 0;
    // Steps coupling channel 0 with channel 1.
    int couplingSteps = 0;
    int channels = 2;
};

inline void putSetupParts(BitWriter& bits, const SetupParts& parts) {
    bits.put(0, 6);
    bits.put(0, 16);  // no time transform
    bits.put(0, 6);   // one floor
    if (parts.floor0Order) {
        bits.put(0, 16);
        bits.put(uint64_t(parts.floor0Order), 8);
        bits.put(44100, 16);  // rate
        bits.put(uint64_t(parts.barkMapSize), 16);
        bits.put(1, 6);    // amplitude bits
        bits.put(140, 8);  // amplitude offset
        bits.put(0, 4);    // one book
        bits.put(uint64_t(parts.floor0Book), 8);
    } else {
        bits.put(1, 16);
        bits.put(0, 5);  // no partitions
        bits.put(3, 2);  // multiplier 4: posts of six bits
        bits.put(8, 4);  // range bits
    }
    bits.put(0, 6);  // one residue
    bits.put(uint64_t(parts.residueType), 16);
    bits.put(uint64_t(parts.begin), 24);
    bits.put(uint64_t(parts.end), 24);
    bits.put(uint64_t(parts.partitionSize - 1), 24);
    bits.put(0, 6);  // one class
    bits.put(uint64_t(parts.classBook), 8);
    bits.put(uint64_t(parts.cascade & 7), 3);
    bits.put(parts.cascade > 7 ? 1 : 0, 1);
    if (parts.cascade > 7) bits.put(uint64_t(parts.cascade >> 3), 5);
    for (int stage = 0; stage < 8; ++stage)
        if (parts.cascade >> stage & 1) bits.put(uint64_t(parts.stageBook), 8);
    bits.put(0, 6);   // one mapping
    bits.put(0, 16);  // of type 0
    bits.put(0, 1);   // one submap
    bits.put(parts.couplingSteps ? 1 : 0, 1);
    if (parts.couplingSteps) {
        bits.put(uint64_t(parts.couplingSteps - 1), 8);
        const int channelBits = bitsFor(uint64_t(parts.channels - 1));
        for (int step = 0; step < parts.couplingSteps; ++step) {
            bits.put(0, channelBits);
            bits.put(1, channelBits);
        }
    }
    bits.put(0, 2);
    bits.put(0, 8);
    bits.put(0, 8);  // floor 0
    bits.put(0, 8);  // residue 0
    bits.put(0, 6);  // one mode
    bits.put(1, 1);  // long blocks
    bits.put(0, 16);
    bits.put(0, 16);
    bits.put(0, 8);  // mapping 0
    bits.put(1, 1);  // framing
}

// An audio packet of a set-up written by putSetupParts: long blocks, every channel's floor
// nonzero (the least amplitude and the first entry of its book, or both posts at 0), and the
// residue's first class word "0".
inline Bytes nonzeroPacket(const SetupParts& parts) {
    BitWriter bits;
    bits.put(0, 1);  // audio
    bits.put(3, 2);  // the windows on either side are long
    for (int channel = 0; channel < parts.channels; ++channel) {
        if (parts.floor0Order) {
            bits.put(1, 1);  // amplitude
            bits.put(0, 1);  // book
            bits.put(0, 1);  // entry 0
        } else {
            bits.put(1, 1);  // nonzero
            bits.put(0, 12);
        }
    }
    bits.put(0, 1);
    return bits.bytes;
}

// A whole stream: `identificationHeader`, the comment header, `setup`, and `packets` copies of
// `packet`, each completing `samplesEach` samples after the first, on pages of 200 packets
// that give their granule positions. A `declared` count other than 0 is what the last page
// gives instead, the length the stream then declares.
inline Bytes streamOf(const Bytes& identificationHeader, const Bytes& setup, const Bytes& packet, int packets,
                      uint64_t samplesEach, uint32_t serial = 0x4B455354, uint64_t declared = 0) {
    PageWriter pages(serial);
    pages.add(identificationHeader);
    pages.flush(0x02);
    pages.add(comments());
    pages.add(setup);
    pages.flush(0);
    for (int n = 1; n <= packets; ++n) {
        pages.add(packet);
        const uint64_t samples = uint64_t(n - 1) * samplesEach;
        if (n == packets)
            pages.flush(0x04, declared ? declared : samples);
        else if (n % 200 == 0)
            pages.flush(0, samples);
    }
    return pages.out;
}

// A stream of `parts.channels` channels in blocks of 256 and 2^longLog2 samples, whose set-up
// holds the codebooks `putBooks` writes and then `parts`, and whose `packets` audio packets
// are all nonzeroPacket(parts).
inline Bytes nonzeroStream(const SetupParts& parts, int longLog2, int books, const std::function<void(BitWriter&)>& putBooks,
                           int packets) {
    BitWriter bits = setupOf(books);
    putBooks(bits);
    putSetupParts(bits, parts);
    return streamOf(identification(parts.channels, 8, longLog2), bits.bytes, nonzeroPacket(parts), packets,
                    uint64_t(1) << (longLog2 - 1));
}

// A whole stream: the identification and comment headers, `setup`, and `packets` audio
// packets of short blocks whose floors are unused, so they decode to silence (128 samples
// each after the first), on pages that give their granule positions; `declared` as for
// streamOf.
inline Bytes silentStream(const Bytes& setup, int packets, uint32_t serial = 0x4B455354, uint64_t declared = 0) {
    return streamOf(identification(), setup, Bytes(1, 0), packets, 128, serial, declared);
}

}  // namespace ogg_vorbis
