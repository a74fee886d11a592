// Tile matching on all cores, with the same numbering on any number of threads. A first pass
// looks at every cell once, rows shared out among the threads: whether it is empty, and a key
// that alike tiles share. When only identical tiles merge, the key is a hash of the tile's bytes
// and each cell is also merged with the first identical cell its thread read, while the bytes
// are still in the cache; the remaining cells are then shared out by key, so every group of
// cells that could merge is matched on one thread, its cells taken in reading order against the
// distinct tiles found before them. When tiles may differ a little, one key may hold most cells
// (pictures without alpha have no corner key at all), so the cells are matched in blocks of
// reading order instead: every cell of a block is compared on any thread with the distinct tiles
// found before the block, and only the cells that match none of them are then compared, on one
// thread and in reading order, with the distinct tiles the block itself brought. Only that and
// the numbering run on one thread.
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
// Below this many cells per thread, starting a thread costs more than it saves. Tiles that may
// differ a little are each compared with every distinct tile found before, so far fewer of them
// pay for a thread.
constexpr int kCellsPerThread = 1024;
constexpr int kAlikeCellsPerThread = 64;
// More groups than threads, so one thread's large group does not leave the others idle.
constexpr int kShardsPerThread = 8;
constexpr int kNoCell = -1;
// Blocks per thread when tiles may differ: more blocks leave less of the work to the one thread
// that settles each block, fewer start the threads less often.
constexpr int kBlocksPerThread = 8;
constexpr int kSmallestBlock = 64;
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

int threadCount(int cells, bool exact) {
    const int chosen = chosenThreads.load(std::memory_order_relaxed);
    if (chosen > 0) return chosen;
    return std::clamp(cells / (exact ? kCellsPerThread : kAlikeCellsPerThread), 1,
                      std::max(SDL_GetNumLogicalCPUCores(), 1));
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

// The cells still to match: the first of each kind per worker.
bool toMatch(const MatchTables& t, int cell) { return !t.facts[cell].empty && t.firstOfKind[cell] == cell; }

int shardOf(uint64_t key, int shards) { return int(((key * 0x9E3779B97F4A7C15ull) >> 32) % uint64_t(shards)); }

// Groups the cells to match by shard of their key, keeping reading order within each shard.
void groupByShard(int count, int shards, MatchTables& t) {
    t.shardStart.assign(size_t(shards) + 1, 0);
    for (int cell = 0; cell < count; ++cell)
        if (toMatch(t, cell)) ++t.shardStart[size_t(shardOf(t.facts[cell].key, shards)) + 1];
    for (int s = 0; s < shards; ++s) t.shardStart[size_t(s) + 1] += t.shardStart[size_t(s)];
    std::vector<int> filled(t.shardStart.begin(), t.shardStart.end() - 1);
    for (int cell = 0; cell < count; ++cell)
        if (toMatch(t, cell)) t.shardCells[filled[size_t(shardOf(t.facts[cell].key, shards))]++] = cell;
}

// Within one shard, each cell in reading order takes the first earlier distinct tile of its key
// that is identical, or becomes a distinct tile itself.
void matchShard(const TilePicture& p, int shard, MatchTables& t) {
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
            if (tilesAlike(p, 0, known, cell)) {
                t.representative[cell] = known;
                break;
            }
        if (t.representative[cell] != cell) continue;
        t.nextOfKey[chain->second.last] = cell;
        chain->second.last = cell;
    }
}

// The non-empty cells in reading order, matched a block at a time (see the file's comment). The
// distinct tiles of each key are listed in reading order, as the matching on one thread finds
// them, so every cell takes the same representative on any number of threads.
void matchInBlocks(const TilePicture& p, int maxDeviation, int count, int threads, MatchTables& t) {
    std::vector<int> cells;
    cells.reserve(size_t(count));
    for (int cell = 0; cell < count; ++cell)
        if (!t.facts[cell].empty) cells.push_back(cell);
    std::unordered_map<uint64_t, std::vector<int>> distinctOfKey;
    // The first distinct tile of the list, from `from` on, that the cell looks like.
    const auto firstAlike = [&](int cell, const std::vector<int>& known, size_t from) {
        const CellFacts& f = t.facts[cell];
        for (size_t i = from; i < known.size(); ++i)
            if (signaturesAgree(t.facts[known[i]].signature, f.signature) && tilesAlike(p, maxDeviation, known[i], cell))
                return known[i];
        return kNoCell;
    };
    const size_t total = cells.size();
    const size_t block = std::max<size_t>(kSmallestBlock, (total + size_t(threads) * kBlocksPerThread - 1) /
                                                               (size_t(threads) * kBlocksPerThread));
    for (size_t begin = 0; begin < total; begin += block) {
        const size_t end = std::min(total, begin + block);
        // Read only while the threads run: the lists grow after they are done.
        runClaimedWork(threads, int(end - begin), [&](int item, int) {
            const int cell = cells[begin + size_t(item)];
            const auto known = distinctOfKey.find(t.facts[cell].key);
            t.representative[cell] = known == distinctOfKey.end() ? kNoCell : firstAlike(cell, known->second, 0);
        });
        for (size_t i = begin; i < end; ++i) {
            const int cell = cells[i];
            if (t.representative[cell] != kNoCell) continue;
            std::vector<int>& known = distinctOfKey[t.facts[cell].key];
            // Only the distinct tiles of this block are left to look at: the earlier ones were.
            size_t fromBlock = known.size();
            while (fromBlock > 0 && known[fromBlock - 1] >= cells[begin]) --fromBlock;
            const int found = firstAlike(cell, known, fromBlock);
            t.representative[cell] = found == kNoCell ? cell : found;
            if (found == kNoCell) known.push_back(cell);
        }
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
    const int threads = threadCount(count, exact);
    learnCells(picture, exact, threads, t);
    if (exact) {
        const int shards = threads * kShardsPerThread;
        groupByShard(count, shards, t);
        runClaimedWork(threads, shards, [&](int shard, int) { matchShard(picture, shard, t); });
    } else {
        matchInBlocks(picture, maxDeviation, count, threads, t);
    }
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
