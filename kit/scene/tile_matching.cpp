// Tile matching: a cheap signature per tile rejects most unlike pairs, pixels are compared only
// for the rest, and every distinct tile is compared only with the cells still undecided.
#include "scene/tile_matching.h"

#include <SDL3/SDL_endian.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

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

class TileMatcher {
public:
    TileMatcher(const TilePicture& p, int deviation, std::atomic<int>* cellIds, const TileSignature* signatures)
        : picture(p), maxDeviation(deviation), ids(cellIds), sigs(signatures) {}

    void matchRow(int row) {
        for (int column = 0; column < picture.columns; ++column) {
            const int cell = row * picture.columns + column;
            if (ids[cell].load(std::memory_order_acquire) != kUndecided) continue;
            EmptinessProbe probe(picture);
            const int x0 = column * picture.tileWidth, y0 = row * picture.tileHeight;
            for (int y = 0; y < picture.tileHeight; ++y)
                for (int x = 0; x < picture.tileWidth; ++x) probe.see(rawAt(picture, x0 + x, y0 + y));
            int index = 0;
            {
                std::lock_guard<std::mutex> hold(lock);
                int expected = kUndecided;
                if (probe.empty()) {
                    ids[cell].compare_exchange_strong(expected, kEmpty);
                    continue;
                }
                if (!ids[cell].compare_exchange_strong(expected, nextIndex)) continue;
                index = nextIndex++;
            }
            mergeAlike(cell, index);
        }
    }

    int distinctCount() const { return nextIndex - 1; }

private:
    // Gives every undecided cell that looks like the tile of `cell` the same index.
    void mergeAlike(int cell, int index) {
        const int count = picture.columns * picture.rows;
        const int x0 = (cell % picture.columns) * picture.tileWidth, y0 = (cell / picture.columns) * picture.tileHeight;
        for (int other = 0; other < count; ++other) {
            // The signatures never change: testing them first spares the shared ids.
            if (other == cell || !signaturesAgree(sigs[cell], sigs[other])) continue;
            if (ids[other].load(std::memory_order_relaxed) != kUndecided) continue;
            const int x1 = (other % picture.columns) * picture.tileWidth;
            const int y1 = (other / picture.columns) * picture.tileHeight;
            EmptinessProbe probe(picture);
            int differing = 0;
            bool alike = true;
            const size_t rowBytes = size_t(picture.tileWidth) * size_t(picture.bytesPerPixel);
            for (int y = 0; alike && y < picture.tileHeight; ++y) {
                if (probe.settled() && std::memcmp(pixelAt(picture, x1, y1 + y), pixelAt(picture, x0, y0 + y), rowBytes) == 0)
                    continue;
                for (int x = 0; x < picture.tileWidth; ++x) {
                    const uint32_t raw = rawAt(picture, x1 + x, y1 + y);
                    probe.see(raw);
                    if (raw != rawAt(picture, x0 + x, y0 + y) && ++differing >= maxDeviation) {
                        alike = false;
                        break;
                    }
                }
            }
            if (!alike) continue;
            int expected = kUndecided;
            ids[other].compare_exchange_strong(expected, probe.empty() ? kEmpty : index);
        }
    }

    const TilePicture& picture;
    const int maxDeviation;
    std::atomic<int>* ids;
    const TileSignature* sigs;
    std::mutex lock;
    int nextIndex = 1;
};

}  // namespace

int matchPictureTiles(const TilePicture& picture, int maxDeviation, vector<int>& cellIds) {
    const size_t count = size_t(picture.columns) * size_t(picture.rows);
    std::unique_ptr<std::atomic<int>[]> ids(new (std::nothrow) std::atomic<int>[count]);
    std::unique_ptr<TileSignature[]> signatures(new (std::nothrow) TileSignature[count]);
    if (!ids || !signatures) return -1;
    for (size_t i = 0; i < count; ++i) {
        ids[i].store(kUndecided, std::memory_order_relaxed);
        signatures[i] = signatureOf(picture, int(i % size_t(picture.columns)) * picture.tileWidth,
                                    int(i / size_t(picture.columns)) * picture.tileHeight);
    }
    TileMatcher matcher(picture, maxDeviation, ids.get(), signatures.get());
    std::atomic<int> nextRow{0};
    auto work = [&]() {
        for (int row = nextRow.fetch_add(1); row < picture.rows; row = nextRow.fetch_add(1)) matcher.matchRow(row);
    };
    const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(picture.rows)));
    vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
    cellIds.assign(count, 0);
    for (size_t i = 0; i < count; ++i) cellIds[i] = ids[i].load(std::memory_order_relaxed);
    return matcher.distinctCount();
}

}  // namespace Kestrova
