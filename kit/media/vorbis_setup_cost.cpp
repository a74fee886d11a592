#include "media/vorbis_setup_cost.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace Kestrova {

namespace {

constexpr uint32_t kCodebookSync = 0x564342;
// The identification header: "\x01vorbis", a 32-bit version, the channel count, the rate and
// three bit rates, then the two block sizes as powers of two in one byte.
constexpr size_t kChannelsAt = 11;
constexpr size_t kBlockSizesAt = 28;
constexpr int kLeastBlockLog2 = 6;
constexpr int kMostBlockLog2 = 13;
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
// The work of decoding, in steps of about a multiply-add, for each value of a block's spectrum
// (half its samples, in every channel). The inverse transform takes two steps a value for each
// halving of the block; a floor of type 1 draws lines between its posts; one of type 0 sums
// its whole order of line spectral pairs at each point of its curve. A residue visits each of
// its partitions once for every stage its classes cascade through (a call into the codebook at
// each, whether or not it reads a bit: libvorbis was measured to take some 40 steps) and once
// for each of the eight passes of stb_vorbis, and adds a value for every stage a book decodes
// into. Each coupling step turns a pair of
// values of two channels. Work that must read bits of the packet (code words, posts) is
// bounded by the packet's size and not counted.
constexpr int64_t kWorkPerTransformLevel = 2;
constexpr int64_t kWorkPerFloor1Value = 4;
constexpr int64_t kWorkPerFloor0Order = 2;
constexpr int64_t kWorkPerPartitionStage = 40;
constexpr int64_t kWorkPerPartitionPass = 2;
constexpr int64_t kPassesOfEveryResidue = 8;
constexpr int64_t kWorkPerStageValue = 2;
constexpr int64_t kWorkPerCoupledPair = 4;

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

struct FloorShape {
    int64_t type = 1;
    int64_t order = 0;
};

struct ResidueShape {
    int64_t type = 0;
    int64_t begin = 0, end = 0, partitionSize = 1;
    // The stages the classes cascade through (the highest used, plus one), and the books they
    // decode into at all stages together.
    int64_t stages = 0;
    int64_t stageBooks = 0;
};

struct MappingShape {
    int64_t couplingSteps = 0;
    std::vector<int64_t> submapOfChannel;
    std::vector<std::pair<int64_t, int64_t>> floorAndResidue;  // of each submap
};

struct ModeShape {
    bool longBlocks = false;
    int64_t mapping = 0;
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

    // The most work a value of any mode's spectrum may take, for blocks of 2^shortLog2 and
    // 2^longLog2 samples. Only a set-up read to its end has modes to weigh.
    int64_t workPerValue(int shortLog2, int longLog2) const {
        int64_t most = 0;
        for (const ModeShape& mode : modes) {
            if (mode.mapping >= int64_t(mappings.size())) continue;
            const int log2 = mode.longBlocks ? longLog2 : shortLog2;
            const int64_t work = packetWork(mappings[size_t(mode.mapping)], log2);
            most = std::max(most, work / ((int64_t(1) << (log2 - 1)) * channels));
        }
        return most;
    }

private:
    // The work of one packet of a mapping, for blocks of 2^log2 samples (n values a channel).
    int64_t packetWork(const MappingShape& mapping, int log2) const {
        const int64_t n = int64_t(1) << (log2 - 1);
        int64_t work = int64_t(channels) * n * log2 * kWorkPerTransformLevel;
        work += mapping.couplingSteps * n * kWorkPerCoupledPair;
        for (size_t submap = 0; submap < mapping.floorAndResidue.size(); ++submap) {
            int64_t submapChannels = 0;
            for (int64_t of : mapping.submapOfChannel) submapChannels += of == int64_t(submap);
            const auto [floor, residue] = mapping.floorAndResidue[submap];
            if (floor < int64_t(floors.size())) {
                const FloorShape& shape = floors[size_t(floor)];
                const int64_t perValue = shape.type == 0 ? shape.order * kWorkPerFloor0Order : kWorkPerFloor1Value;
                work += submapChannels * n * perValue;
            }
            if (residue < int64_t(residues.size())) work += residueWork(residues[size_t(residue)], n, submapChannels);
        }
        return work;
    }

    // Type 2 interleaves the channels into one vector; the others decode each channel alone.
    static int64_t residueWork(const ResidueShape& residue, int64_t n, int64_t submapChannels) {
        const int64_t vectors = residue.type == 2 ? 1 : submapChannels;
        const int64_t length = residue.type == 2 ? n * submapChannels : n;
        const int64_t values = std::max<int64_t>(0, std::min(residue.end, length) - residue.begin);
        const int64_t partitions = (values + residue.partitionSize - 1) / residue.partitionSize;
        const int64_t perPartition =
            residue.stages * kWorkPerPartitionStage + kPassesOfEveryResidue * kWorkPerPartitionPass;
        return vectors * (partitions * perPartition + values * residue.stageBooks * kWorkPerStageValue);
    }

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
        FloorShape& floor = floors.emplace_back();
        floor.type = bits.read(16);
        if (floor.type > 1) return Verdict::DecodersRefuse;
        if (floor.type == 0) {
            floor.order = bits.read(8);
            bits.skip(16 + 16 + 6 + 8);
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
        ResidueShape& residue = residues.emplace_back();
        residue.type = bits.read(16);
        if (residue.type > 2) return Verdict::DecodersRefuse;
        residue.begin = bits.read(24);
        residue.end = bits.read(24);
        residue.partitionSize = bits.read(24) + 1;
        const int64_t classifications = bits.read(6) + 1;
        const int64_t classBook = bits.read(8);
        for (int64_t i = 0; i < classifications; ++i) {
            int64_t cascade = bits.read(3);
            if (bits.read(1)) cascade |= bits.read(5) << 3;
            residue.stageBooks += std::popcount(uint64_t(cascade));
            residue.stages = std::max<int64_t>(residue.stages, bitsFor(cascade));
        }
        bits.skip(8 * residue.stageBooks);
        if (classBook >= int64_t(books.size())) return Verdict::DecodersRefuse;
        const BookShape& book = books[size_t(classBook)];
        return charge(kBytesPerResidue + book.entries * (kBytesPerClassRow + book.dims * kBytesPerClassNumber));
    }

    Verdict readMapping() {
        if (bits.read(16) != 0) return Verdict::DecodersRefuse;
        MappingShape& mapping = mappings.emplace_back();
        const int64_t submaps = bits.read(1) ? bits.read(4) + 1 : 1;
        if (bits.read(1)) {
            mapping.couplingSteps = bits.read(8) + 1;
            bits.skip(mapping.couplingSteps * 2 * bitsFor(channels - 1));
        }
        bits.skip(2);
        mapping.submapOfChannel.assign(size_t(channels), 0);
        if (submaps > 1)
            for (int64_t& submap : mapping.submapOfChannel) submap = bits.read(4);
        for (int64_t submap = 0; submap < submaps; ++submap) {
            bits.skip(8);
            const int64_t floor = bits.read(8);
            mapping.floorAndResidue.emplace_back(floor, bits.read(8));
        }
        return charge(kBytesPerMapping);
    }

    Verdict readMode() {
        ModeShape& mode = modes.emplace_back();
        mode.longBlocks = bits.read(1) == 1;
        bits.skip(16 + 16);
        mode.mapping = bits.read(8);
        return charge(kBytesPerMode);
    }

    BitReader bits;
    int channels;
    std::vector<BookShape> books;
    std::vector<FloorShape> floors;
    std::vector<ResidueShape> residues;
    std::vector<MappingShape> mappings;
    std::vector<ModeShape> modes;
    int64_t total = 0;
};

}  // namespace

VorbisSetupCost vorbisSetupCost(const std::vector<uint8_t>& identification, const std::vector<uint8_t>& setup) {
    VorbisSetupCost cost;
    const int channels = identification.size() > kChannelsAt ? identification[kChannelsAt] : 0;
    if (setup.size() < 7 || std::memcmp(setup.data(), "\x05vorbis", 7) != 0 || channels < 1) return cost;
    SetupReader reader(setup, channels);
    const Verdict verdict = reader.read();
    cost.tableBytes = verdict == Verdict::KitRefuses ? -1 : reader.bytes();
    if (verdict != Verdict::GoesOn || identification.size() <= kBlockSizesAt) return cost;
    // Both decoders refuse block sizes outside 2^6 to 2^13, or a long one shorter than the short.
    const int shortLog2 = identification[kBlockSizesAt] & 0x0F;
    const int longLog2 = identification[kBlockSizesAt] >> 4;
    if (shortLog2 >= kLeastBlockLog2 && longLog2 <= kMostBlockLog2 && shortLog2 <= longLog2)
        cost.workPerValue = reader.workPerValue(shortLog2, longLog2);
    return cost;
}

}  // namespace Kestrova
