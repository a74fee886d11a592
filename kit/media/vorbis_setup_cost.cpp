#include "media/vorbis_setup_cost.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace Kestrova {

namespace {

constexpr uint32_t kCodebookSync = 0x564342;
constexpr int kMaxCodewordLength = 32;
// What either decoder keeps, at most, for each thing a set-up declares. A codebook: its own
// record (stb_vorbis's holds a quick table of 1024 entries), then per entry the length, code
// word, sorted code word and index, per number of its vector table 4 bytes, and per value read
// for that table 8 bytes.
constexpr int64_t kBytesPerCodebook = 4096;
constexpr int64_t kBytesPerEntry = 32;
constexpr int64_t kBytesPerVectorNumber = 4;
constexpr int64_t kBytesPerLookupValue = 8;
// A residue keeps its books and cascades, then a row for each entry of its classification book
// (a pointer and an allocation of its own) holding a number for each of that book's dimensions.
constexpr int64_t kBytesPerResidue = 8 << 10;
constexpr int64_t kBytesPerClassRow = 40;
constexpr int64_t kBytesPerClassNumber = 4;
// A floor of type 0 maps every line of both block sizes; a mapping lists every channel.
constexpr int64_t kBytesPerFloor = 40 << 10;
constexpr int64_t kBytesPerMapping = 4 << 10;
constexpr int64_t kBytesPerMode = 32;

// Bits of a packet, least significant first, as Vorbis packs them. Past the end a read gives 0
// and the reader is ended.
class BitReader {
public:
    explicit BitReader(const std::vector<uint8_t>& packet) : data(packet), bitsLeft(int64_t(packet.size()) * 8) {}

    int64_t read(int count) {
        if (!has(count)) return 0;
        int64_t value = 0;
        for (int bit = 0; bit < count; ++bit, ++position) {
            if (data[size_t(position >> 3)] >> (position & 7) & 1) value |= int64_t(1) << bit;
        }
        bitsLeft -= count;
        return value;
    }
    void skip(int64_t count) {
        if (!has(count)) return;
        position += count;
        bitsLeft -= count;
    }
    bool ended() const { return isEnded; }

private:
    bool has(int64_t count) {
        if (count <= bitsLeft) return true;
        bitsLeft = 0;
        isEnded = true;
        return false;
    }

    const std::vector<uint8_t>& data;
    int64_t position = 0;
    int64_t bitsLeft;
    bool isEnded = false;
};

int bitsFor(int64_t value) {
    int bits = 0;
    for (; value > 0; value >>= 1) ++bits;
    return bits;
}

// r^dims, or more than limit once it passes limit.
int64_t powerUpTo(int64_t r, int64_t dims, int64_t limit) {
    int64_t result = 1;
    for (int64_t i = 0; i < dims && result <= limit; ++i) result *= r;
    return result;
}

// The largest r whose dims-th power is at most entries: the values a vector table of the
// first kind holds.
int64_t lookup1Values(int64_t entries, int64_t dims) {
    int64_t r = int64_t(std::floor(std::pow(double(entries), 1.0 / double(dims))));
    while (r > 0 && powerUpTo(r, dims, entries) > entries) --r;
    while (powerUpTo(r + 1, dims, entries) <= entries) ++r;
    return r;
}

// How reading one thing the set-up declares ends: on to the next, both decoders refusing the
// header there (nothing more is built), or the kit refusing what was declared.
enum class Verdict { GoesOn, DecodersRefuse, KitRefuses };

struct BookShape {
    int64_t entries = 0;
    int64_t dims = 0;
};

class SetupReader {
public:
    SetupReader(const std::vector<uint8_t>& setup, int channels) : bits(setup), channels(channels) {}

    Verdict read() {
        bits.skip(7 * 8);
        // Each kind of thing comes as a count (less one) of that many bits, then as many of them.
        const std::pair<int, Verdict (SetupReader::*)()> parts[] = {
            {8, &SetupReader::readCodebook}, {6, &SetupReader::readTransform}, {6, &SetupReader::readFloor},
            {6, &SetupReader::readResidue},  {6, &SetupReader::readMapping},   {6, &SetupReader::readMode}};
        for (const auto& [countBits, readOne] : parts) {
            const int64_t count = bits.read(countBits) + 1;
            for (int64_t i = 0; i < count; ++i) {
                const Verdict verdict = (this->*readOne)();
                if (verdict != Verdict::GoesOn) return verdict;
            }
        }
        return Verdict::GoesOn;
    }

    int64_t bytes() const { return total; }

private:
    Verdict charge(int64_t bytes) {
        total += bytes;
        if (total > kMaxVorbisSetupBytes) return Verdict::KitRefuses;
        return bits.ended() ? Verdict::DecodersRefuse : Verdict::GoesOn;
    }

    Verdict readCodebook() {
        if (bits.read(24) != kCodebookSync) return Verdict::DecodersRefuse;
        BookShape& book = books.emplace_back();
        book.dims = bits.read(16);
        book.entries = bits.read(24);
        Verdict verdict = charge(kBytesPerCodebook + book.entries * kBytesPerEntry);
        if (verdict != Verdict::GoesOn) return verdict;
        const int64_t coded = readLengths(book.entries);
        if (coded < 0) return Verdict::DecodersRefuse;
        if (coded > kMaxVorbisCodedEntries) return Verdict::KitRefuses;
        const int64_t lookup = bits.read(4);
        if (bits.ended() || lookup > 2) return Verdict::DecodersRefuse;
        if (lookup == 0) return Verdict::GoesOn;
        // libvorbis divides a partition by the dimensions of its book.
        if (book.dims == 0) return Verdict::KitRefuses;
        bits.skip(64);
        const int valueBits = int(bits.read(4)) + 1;
        bits.read(1);
        const int64_t values = lookup == 1 ? lookup1Values(book.entries, book.dims) : book.entries * book.dims;
        verdict = charge(values * kBytesPerLookupValue + book.entries * book.dims * kBytesPerVectorNumber);
        if (verdict != Verdict::GoesOn) return verdict;
        bits.skip(values * valueBits);
        return bits.ended() ? Verdict::DecodersRefuse : Verdict::GoesOn;
    }

    // The codeword lengths: five bits each, a flag first when the book is sparse, or runs of
    // rising lengths when ordered. The entries given a code word, or -1 where both decoders
    // refuse the book (the packet ends, or a run overflows).
    int64_t readLengths(int64_t entries) {
        if (bits.read(1) == 1) {
            int64_t length = bits.read(5) + 1;
            for (int64_t entry = 0; entry < entries; ++length) {
                entry += bits.read(bitsFor(entries - entry));
                if (bits.ended() || length > kMaxCodewordLength || entry > entries) return -1;
            }
            return entries;
        }
        const bool sparse = bits.read(1) == 1;
        int64_t coded = 0;
        for (int64_t entry = 0; entry < entries && !bits.ended(); ++entry) {
            if (sparse && bits.read(1) == 0) continue;
            bits.read(5);
            ++coded;
        }
        return bits.ended() ? -1 : coded;
    }

    // Time domain transforms are placeholders that must be 0.
    Verdict readTransform() { return bits.read(16) == 0 && !bits.ended() ? Verdict::GoesOn : Verdict::DecodersRefuse; }

    Verdict readFloor() {
        const int64_t type = bits.read(16);
        if (type > 1) return Verdict::DecodersRefuse;
        if (type == 0) {
            bits.skip(8 + 16 + 16 + 6 + 8);
            bits.skip(8 * (bits.read(4) + 1));
            return charge(kBytesPerFloor);
        }
        int64_t classOf[31] = {};
        const int64_t partitions = bits.read(5);
        int64_t classes = 0;
        for (int64_t i = 0; i < partitions; ++i) {
            classOf[i] = bits.read(4);
            if (classOf[i] + 1 > classes) classes = classOf[i] + 1;
        }
        int64_t dimsOf[16] = {};
        for (int64_t i = 0; i < classes; ++i) {
            dimsOf[i] = bits.read(3) + 1;
            const int64_t subclasses = bits.read(2);
            if (subclasses) bits.skip(8);
            bits.skip(8 * (int64_t(1) << subclasses));
        }
        bits.skip(2);
        const int rangeBits = int(bits.read(4));
        for (int64_t i = 0; i < partitions; ++i) bits.skip(dimsOf[classOf[i]] * rangeBits);
        return charge(kBytesPerFloor);
    }

    Verdict readResidue() {
        if (bits.read(16) > 2) return Verdict::DecodersRefuse;
        bits.skip(24 + 24 + 24);
        const int64_t classifications = bits.read(6) + 1;
        const int64_t classBook = bits.read(8);
        int64_t stageBooks = 0;
        for (int64_t i = 0; i < classifications; ++i) {
            int64_t cascade = bits.read(3);
            if (bits.read(1)) cascade |= bits.read(5) << 3;
            stageBooks += std::popcount(uint64_t(cascade));
        }
        bits.skip(8 * stageBooks);
        if (classBook >= int64_t(books.size())) return Verdict::DecodersRefuse;
        const BookShape& book = books[size_t(classBook)];
        return charge(kBytesPerResidue + book.entries * (kBytesPerClassRow + book.dims * kBytesPerClassNumber));
    }

    Verdict readMapping() {
        if (bits.read(16) != 0) return Verdict::DecodersRefuse;
        const int64_t submaps = bits.read(1) ? bits.read(4) + 1 : 1;
        if (bits.read(1)) {
            const int64_t steps = bits.read(8) + 1;
            bits.skip(steps * 2 * bitsFor(channels - 1));
        }
        bits.skip(2);
        if (submaps > 1) bits.skip(int64_t(channels) * 4);
        bits.skip(submaps * 3 * 8);
        return charge(kBytesPerMapping);
    }

    Verdict readMode() {
        bits.skip(1 + 16 + 16 + 8);
        return charge(kBytesPerMode);
    }

    BitReader bits;
    int channels;
    std::vector<BookShape> books;
    int64_t total = 0;
};

}  // namespace

int64_t vorbisSetupBytes(const std::vector<uint8_t>& setup, int channels) {
    if (setup.size() < 7 || std::memcmp(setup.data(), "\x05vorbis", 7) != 0 || channels < 1) return 0;
    SetupReader reader(setup, channels);
    return reader.read() == Verdict::KitRefuses ? -1 : reader.bytes();
}

}  // namespace Kestrova
