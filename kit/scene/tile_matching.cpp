// Tile matching: a cheap signature per tile rejects most unlike pairs, pixels are compared only
// for the rest, and every distinct tile is compared only with the undecided cells whose corners
// match its own.
#include "scene/tile_matching.h"

#include <SDL3/SDL_endian.h>

#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace Kestrova {

namespace {

constexpr int kUndecided = -1;
constexpr int kEmpty = 0;
constexpr uint32_t kAverageTolerance = 5;

struct TileSignature {
    uint32_t average = 0;
    uint32_t cornerSum = 0;
    uint8_t firstOpaque = 0;
};

const uint8_t* pixelAt(const TilePicture& p, int x, int y) {
    return p.pixels + size_t(y) * size_t(p.pitch) + size_t(x) * size_t(p.bytesPerPixel);
}

uint32_t rawAt(const TilePicture& p, int x, int y) {
    const uint8_t* at = pixelAt(p, x, y);
    uint32_t value = 0;
    if (p.bytesPerPixel == 4) {
        std::memcpy(&value, at, 4);
        return SDL_Swap32LE(value);
    }
    for (int i = 0; i < p.bytesPerPixel; ++i) value |= uint32_t(at[i]) << (8 * i);
    return value;
}

int sampleStep(int size) { return size > 3 ? size / 4 : 1; }

TileSignature signatureOf(const TilePicture& p, int x0, int y0) {
    TileSignature s;
    uint32_t sum = 0, samples = 0;
    const int sx = sampleStep(p.tileWidth), sy = sampleStep(p.tileHeight);
    for (int y = 0; y < p.tileHeight; y += sy)
        for (int x = 0; x < p.tileWidth; x += sx, ++samples) sum += rawAt(p, x0 + x, y0 + y);
    s.average = samples ? sum / samples : 0;
    if (p.bytesPerPixel == 4) {
        const int x1 = x0 + p.tileWidth - 1, y1 = y0 + p.tileHeight - 1;
        const uint32_t topLeft = rawAt(p, x0, y0);
        s.firstOpaque = p.opaque && p.opaque(topLeft, p.format) ? 1 : 0;
        s.cornerSum = topLeft + rawAt(p, x1, y0) + rawAt(p, x0, y1) + rawAt(p, x1, y1);
    }
    return s;
}

bool signaturesAgree(const TileSignature& a, const TileSignature& b) {
    const uint32_t gap = a.average > b.average ? a.average - b.average : b.average - a.average;
    return gap <= kAverageTolerance && a.cornerSum == b.cornerSum && a.firstOpaque == b.firstOpaque;
}

// Tracks whether a tile, pixel by pixel, is still fully transparent or made only of the key.
class EmptinessProbe {
public:
    explicit EmptinessProbe(const TilePicture& p)
        : picture(p), transparent(p.bytesPerPixel == 4 && p.alphaMask != 0), keyed(p.hasColourKey) {}
    void see(uint32_t raw) {
        if (transparent && (raw & picture.alphaMask) != 0) transparent = false;
        if (keyed && raw != picture.colourKey) keyed = false;
    }
    bool empty() const { return transparent || keyed; }
    // Nothing more can make the tile empty.
    bool settled() const { return !transparent && !keyed; }

private:
    const TilePicture& picture;
    bool transparent;
    bool keyed;
};

// Whether the tile at `other` looks like the tile at `cell`; probe sees the pixels of `other`
// that had to be read one by one.
bool tilesAlike(const TilePicture& picture, int maxDeviation, int cell, int other, EmptinessProbe& probe) {
    const int x0 = (cell % picture.columns) * picture.tileWidth, y0 = (cell / picture.columns) * picture.tileHeight;
    const int x1 = (other % picture.columns) * picture.tileWidth, y1 = (other / picture.columns) * picture.tileHeight;
    int differing = 0;
    const size_t rowBytes = size_t(picture.tileWidth) * size_t(picture.bytesPerPixel);
    for (int y = 0; y < picture.tileHeight; ++y) {
        if (probe.settled() && std::memcmp(pixelAt(picture, x1, y1 + y), pixelAt(picture, x0, y0 + y), rowBytes) == 0)
            continue;
        for (int x = 0; x < picture.tileWidth; ++x) {
            const uint32_t raw = rawAt(picture, x1 + x, y1 + y);
            probe.see(raw);
            if (raw != rawAt(picture, x0 + x, y0 + y) && ++differing >= maxDeviation) return false;
        }
    }
    return true;
}

bool tileEmpty(const TilePicture& picture, int cell) {
    EmptinessProbe probe(picture);
    const int x0 = (cell % picture.columns) * picture.tileWidth, y0 = (cell / picture.columns) * picture.tileHeight;
    for (int y = 0; y < picture.tileHeight && !probe.settled(); ++y)
        for (int x = 0; x < picture.tileWidth; ++x) probe.see(rawAt(picture, x0 + x, y0 + y));
    return probe.empty();
}

// Cells whose signatures can agree: the corners and the first pixel's visibility must be equal.
uint64_t bucketKey(const TileSignature& s) { return uint64_t(s.cornerSum) << 1 | s.firstOpaque; }

}  // namespace

int matchPictureTiles(const TilePicture& picture, int maxDeviation, vector<int>& cellIds) {
    const int count = picture.columns * picture.rows;
    std::unique_ptr<TileSignature[]> signatures(new (std::nothrow) TileSignature[size_t(count)]);
    if (!signatures) return -1;
    std::unordered_map<uint64_t, std::vector<int>> buckets;
    for (int i = 0; i < count; ++i) {
        signatures[size_t(i)] = signatureOf(picture, (i % picture.columns) * picture.tileWidth,
                                            (i / picture.columns) * picture.tileHeight);
        buckets[bucketKey(signatures[size_t(i)])].push_back(i);
    }
    // Cells are decided in reading order, the first undecided one of a kind standing for the
    // others, so a picture always gives the same tiles under the same numbers.
    cellIds.assign(size_t(count), kUndecided);
    int nextIndex = 1;
    for (int cell = 0; cell < count; ++cell) {
        if (cellIds[size_t(cell)] != kUndecided) continue;
        if (tileEmpty(picture, cell)) {
            cellIds[size_t(cell)] = kEmpty;
            continue;
        }
        const int index = nextIndex++;
        cellIds[size_t(cell)] = index;
        // Decided cells leave their bucket, so later tiles compare only with what is left.
        std::vector<int>& bucket = buckets[bucketKey(signatures[size_t(cell)])];
        size_t kept = 0;
        for (const int other : bucket) {
            if (cellIds[size_t(other)] != kUndecided) continue;
            EmptinessProbe probe(picture);
            if (signaturesAgree(signatures[size_t(cell)], signatures[size_t(other)]) &&
                tilesAlike(picture, maxDeviation, cell, other, probe))
                cellIds[size_t(other)] = probe.empty() ? kEmpty : index;
            else
                bucket[kept++] = other;
        }
        bucket.resize(kept);
    }
    return nextIndex - 1;
}

}  // namespace Kestrova
