// Tile matching on all cores, with the same numbering on any number of threads. A first pass
// looks at every cell once, rows shared out among the threads: whether it is empty, and a key
// that alike tiles share. When only identical tiles merge, the key is a hash of the tile's bytes
// and each cell is also merged with the first identical cell its thread read, while the bytes
// are still in the cache. The remaining cells (every non-empty cell when tiles may differ a
// little) are then shared out by key, so every group of cells that could merge is matched on one
// thread, its cells taken in reading order against the distinct tiles found before them. Only
// the numbering runs on one thread, in reading order.
#include "scene/tile_matching.h"

#include "scene/claimed_work.h"

#include <SDL3/SDL_cpuinfo.h>
#include <SDL3/SDL_endian.h>
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace Kestrova {

namespace {

constexpr uint32_t kAverageTolerance = 5;
// Below this many cells per thread, starting a thread costs more than it saves.
constexpr int kCellsPerThread = 1024;
// More groups than threads, so one thread's large group does not leave the others idle.
constexpr int kShardsPerThread = 8;
constexpr int kNoCell = -1;
constexpr size_t kGatheredTileBytes = 64 * 1024;

std::atomic<int> chosenThreads{0};

struct TileSignature {
    uint32_t average = 0;
    uint32_t cornerSum = 0;
    uint8_t firstOpaque = 0;
};

// What the first pass learns about a cell.
struct CellFacts {
    uint64_t key = 0;
    TileSignature signature;
    bool empty = false;
};

// The tables of one matching, per cell unless named otherwise.
struct MatchTables {
    std::unique_ptr<CellFacts[]> facts;
    // For a matched cell, the cell that first showed its tile; the cell itself for a distinct
    // tile.
    std::unique_ptr<int[]> representative;
    // With exact matching, the first cell of identical bytes read by the same worker.
    std::unique_ptr<int[]> firstOfKind;
    // The next cell of the same key and another kind, in reading order: within a worker while
    // cells are read, then within a shard while they are matched.
    std::unique_ptr<int[]> nextOfKey;
    // The non-empty cells grouped by shard, in reading order within each; shardStart[s] is where
    // shard s begins, with one entry past the last shard.
    std::unique_ptr<int[]> shardCells;
    std::vector<int> shardStart;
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

int cellX(const TilePicture& p, int cell) { return (cell % p.columns) * p.tileWidth; }
int cellY(const TilePicture& p, int cell) { return (cell / p.columns) * p.tileHeight; }
size_t tileRowBytes(const TilePicture& p) { return size_t(p.tileWidth) * size_t(p.bytesPerPixel); }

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

// Cells whose signatures can agree: the corners and the first pixel's visibility must be equal.
uint64_t signatureKey(const TileSignature& s) { return uint64_t(s.cornerSum) << 1 | s.firstOpaque; }

// Empty: fully transparent (32-bit pixels with alpha) or made only of the colour key.
bool tileEmpty(const TilePicture& p, int x0, int y0) {
    bool transparent = p.bytesPerPixel == 4 && p.alphaMask != 0;
    bool keyed = p.hasColourKey;
    for (int y = 0; y < p.tileHeight; ++y)
        for (int x = 0; x < p.tileWidth; ++x) {
            const uint32_t raw = rawAt(p, x0 + x, y0 + y);
            if ((raw & p.alphaMask) != 0) transparent = false;
            if (raw != p.colourKey) keyed = false;
            if (!transparent && !keyed) return false;
        }
    return transparent || keyed;
}

// A hash of the tile's bytes. Small tiles are gathered into `scratch` and hashed in one go,
// which is faster than hashing their short rows one by one; `scratch` is empty for large tiles.
uint64_t tileHash(const TilePicture& p, int x0, int y0, std::vector<uint8_t>& scratch) {
    const size_t rowBytes = tileRowBytes(p);
    if (!scratch.empty()) {
        for (int y = 0; y < p.tileHeight; ++y) std::memcpy(&scratch[size_t(y) * rowBytes], pixelAt(p, x0, y0 + y), rowBytes);
        return XXH3_64bits(scratch.data(), scratch.size());
    }
    uint64_t hash = 0;
    for (int y = 0; y < p.tileHeight; ++y) {
        hash = (hash << 27 | hash >> 37) ^ XXH3_64bits(pixelAt(p, x0, y0 + y), rowBytes);
        hash *= 0x9E3779B97F4A7C15ull;
    }
    return hash;
}

// Whether the tile of `other` looks like the tile of `cell`: fewer than maxDeviation pixels
// differ, and none at all when maxDeviation is 0 or 1.
bool tilesAlike(const TilePicture& p, int maxDeviation, int cell, int other) {
    const int x0 = cellX(p, cell), y0 = cellY(p, cell), x1 = cellX(p, other), y1 = cellY(p, other);
    int differing = 0;
    for (int y = 0; y < p.tileHeight; ++y) {
        if (std::memcmp(pixelAt(p, x1, y1 + y), pixelAt(p, x0, y0 + y), tileRowBytes(p)) == 0) continue;
        if (maxDeviation <= 1) return false;
        for (int x = 0; x < p.tileWidth; ++x)
            if (rawAt(p, x1 + x, y1 + y) != rawAt(p, x0 + x, y0 + y) && ++differing >= maxDeviation) return false;
    }
    return true;
}

int threadCount(int cells) {
    const int chosen = chosenThreads.load(std::memory_order_relaxed);
    if (chosen > 0) return chosen;
    return std::clamp(cells / kCellsPerThread, 1, std::max(SDL_GetNumLogicalCPUCores(), 1));
}

// Merges each cell a worker reads with the first cell of identical bytes that worker read, or
// makes it the first of its kind there. Cells are added in reading order.
class LocalMerge {
public:
    LocalMerge(const TilePicture& p, MatchTables& t) : picture(p), tables(t) {}
    void add(int cell) {
        const auto [chain, added] = firstOfKey.try_emplace(tables.facts[cell].key, cell);
        tables.nextOfKey[cell] = kNoCell;
        tables.firstOfKind[cell] = cell;
        if (added) return;
        int known = chain->second;
        for (;; known = tables.nextOfKey[known]) {
            if (tilesAlike(picture, 0, known, cell)) {
                tables.firstOfKind[cell] = known;
                return;
            }
            if (tables.nextOfKey[known] == kNoCell) break;
        }
        tables.nextOfKey[known] = cell;
    }

private:
    const TilePicture& picture;
    MatchTables& tables;
    std::unordered_map<uint64_t, int> firstOfKey;
};

// Every cell's emptiness and key, rows claimed one at a time; with `exact`, each worker also
// merges the identical cells it read. Which worker reads which row changes from run to run, but
// the first cell of a kind in the whole picture is always the first of its kind for the worker
// that read it, so the final numbering does not change.
void learnCells(const TilePicture& p, bool exact, int threads, MatchTables& t) {
    struct Worker {
        Worker(const TilePicture& p, MatchTables& t, size_t scratchBytes) : merge(p, t), scratch(scratchBytes) {}
        LocalMerge merge;
        std::vector<uint8_t> scratch;
    };
    const size_t tileBytes = tileRowBytes(p) * size_t(p.tileHeight);
    std::vector<Worker> workers;
    workers.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i) workers.emplace_back(p, t, exact && tileBytes <= kGatheredTileBytes ? tileBytes : 0);
    runClaimedWork(threads, p.rows, [&](int row, int worker) {
        Worker& w = workers[size_t(worker)];
        for (int cell = row * p.columns; cell < (row + 1) * p.columns; ++cell) {
            CellFacts& f = t.facts[cell];
            const int x0 = cellX(p, cell), y0 = cellY(p, cell);
            f.empty = tileEmpty(p, x0, y0);
            if (f.empty) continue;
            if (exact) {
                f.key = tileHash(p, x0, y0, w.scratch);
                w.merge.add(cell);
            } else {
                f.signature = signatureOf(p, x0, y0);
                f.key = signatureKey(f.signature);
            }
        }
    });
}

// The cells still to match: with `exact`, only the first of each kind per worker.
bool toMatch(const MatchTables& t, bool exact, int cell) {
    return !t.facts[cell].empty && (!exact || t.firstOfKind[cell] == cell);
}

int shardOf(uint64_t key, int shards) { return int(((key * 0x9E3779B97F4A7C15ull) >> 32) % uint64_t(shards)); }

// Groups the cells to match by shard of their key, keeping reading order within each shard.
void groupByShard(int count, bool exact, int shards, MatchTables& t) {
    t.shardStart.assign(size_t(shards) + 1, 0);
    for (int cell = 0; cell < count; ++cell)
        if (toMatch(t, exact, cell)) ++t.shardStart[size_t(shardOf(t.facts[cell].key, shards)) + 1];
    for (int s = 0; s < shards; ++s) t.shardStart[size_t(s) + 1] += t.shardStart[size_t(s)];
    std::vector<int> filled(t.shardStart.begin(), t.shardStart.end() - 1);
    for (int cell = 0; cell < count; ++cell)
        if (toMatch(t, exact, cell)) t.shardCells[filled[size_t(shardOf(t.facts[cell].key, shards))]++] = cell;
}

// Within one shard, each cell in reading order takes the first earlier distinct tile of its key
// that it looks like, or becomes a distinct tile itself.
void matchShard(const TilePicture& p, int maxDeviation, bool exact, int shard, MatchTables& t) {
    struct Chain {
        int first, last;
    };
    const int begin = t.shardStart[size_t(shard)], end = t.shardStart[size_t(shard) + 1];
    std::unordered_map<uint64_t, Chain> chains;
    chains.reserve(size_t(end - begin));
    for (int i = begin; i < end; ++i) {
        const int cell = t.shardCells[i];
        const CellFacts& f = t.facts[cell];
        t.representative[cell] = cell;
        t.nextOfKey[cell] = kNoCell;
        const auto [chain, added] = chains.try_emplace(f.key, Chain{cell, cell});
        if (added) continue;
        for (int known = chain->second.first; known != kNoCell; known = t.nextOfKey[known])
            if ((exact || signaturesAgree(t.facts[known].signature, f.signature)) &&
                tilesAlike(p, maxDeviation, known, cell)) {
                t.representative[cell] = known;
                break;
            }
        if (t.representative[cell] != cell) continue;
        t.nextOfKey[chain->second.last] = cell;
        chain->second.last = cell;
    }
}

}  // namespace

void setTileMatchingThreads(int count) { chosenThreads.store(std::max(count, 0), std::memory_order_relaxed); }

int matchPictureTiles(const TilePicture& picture, int maxDeviation, vector<int>& cellIds) {
    const int count = picture.columns * picture.rows;
    cellIds.clear();
    if (count <= 0) return 0;
    MatchTables t;
    t.facts.reset(new (std::nothrow) CellFacts[size_t(count)]);
    t.representative.reset(new (std::nothrow) int[size_t(count)]);
    t.nextOfKey.reset(new (std::nothrow) int[size_t(count)]);
    t.firstOfKind.reset(new (std::nothrow) int[size_t(count)]);
    t.shardCells.reset(new (std::nothrow) int[size_t(count)]);
    if (!t.facts || !t.representative || !t.nextOfKey || !t.firstOfKind || !t.shardCells) return -1;
    // Tiles that must be identical to merge are found by a hash of their bytes; the bytes are
    // still compared, so tiles that only share a hash stay apart.
    const bool exact = maxDeviation <= 1;
    const int threads = threadCount(count);
    learnCells(picture, exact, threads, t);
    const int shards = threads * kShardsPerThread;
    groupByShard(count, exact, shards, t);
    runClaimedWork(threads, shards, [&](int shard, int) { matchShard(picture, maxDeviation, exact, shard, t); });
    cellIds.assign(size_t(count), 0);
    int distinct = 0;
    for (int cell = 0; cell < count; ++cell) {
        if (t.facts[cell].empty) continue;
        const int first = t.representative[exact ? t.firstOfKind[cell] : cell];
        cellIds[size_t(cell)] = first == cell ? ++distinct : cellIds[size_t(first)];
    }
    return distinct;
}

}  // namespace Kestrova
