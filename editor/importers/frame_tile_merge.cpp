/*
 * Cuts animation frames into a grid of tiles, keeps one source for each distinct visible tile, and
 * records for each grid cell which tile it shows in each frame. mergeFrameTiles first samples the
 * tiles in parallel, then walks the samples in order on the calling thread, because each search
 * depends on the unique tiles found before it. A search narrows the field in stages: an index by
 * visible count and colour, then a cheap test on the sampled sums, then a pixel compare. Large
 * searches are split over the thread team but still give the lowest matching index, so the result
 * does not depend on the number of threads.
 */
#include "importers/frame_tile_merge.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "importers/parallel_blocks.h"

namespace EditorZov {

using Kestrova::vector;

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;
// Caps the count at 24 bits, so that in candidateKey it fills bits 24 to 47 and cannot spill into
// bit 63.
constexpr uint64_t kVisibleCountLimit = 0xFFFFFF;

// Sum of the absolute red, green and blue differences, from 0 to 765; alpha is left out, so
// callers compare it themselves.
int channelDistance(uint32_t a, uint32_t b) {
    return std::abs(int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF)) +
           std::abs(int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF)) + std::abs(int(a & 0xFF) - int(b & 0xFF));
}

uint64_t visibleKey(int32_t visiblePixels) { return std::min<uint64_t>(uint64_t(visiblePixels), kVisibleCountLimit); }

// One block of a search: the lowest matching candidate of positions [begin, end) and its counts.
struct SearchBlock {
    int best = -1;
    int64_t rejected = 0;
    int64_t compares = 0;
};

// Walks positions of the candidate list, or of uniqueTiles itself when candidates is null. It
// writes no shared state, so several blocks can run at once over the same tiles.
SearchBlock searchPositions(const vector<FramePixels>& frames, const vector<TileSample>& uniqueTiles,
                            const TileSample& sample, const TileMatchParams& params, const vector<int32_t>* candidates,
                            int64_t begin, int64_t end) {
    SearchBlock result;
    for (int64_t position = begin; position < end; ++position) {
        const int index = candidates ? (*candidates)[size_t(position)] : int(position);
        // Candidates ascend, so nothing after a match can be lower.
        if (result.best >= 0 && index >= result.best) break;
        const TileSample& unique = uniqueTiles[size_t(index)];
        if (!prefilterTiles(unique, sample, params.matchMode, params.averageColorError, params.pixelsPerTile)) {
            ++result.rejected;
            continue;
        }
        ++result.compares;
        if (compareTiles(frames, unique, sample.frameIndex, sample.x, sample.y, params)) result.best = index;
    }
    return result;
}

}  // namespace

// The steady clock never runs backwards, so differences between two readings are usable as
// durations; a single reading has no calendar meaning.
uint64_t benchNowMicroseconds() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

uint32_t FramePixels::at(int x, int y) const {
    // The pitch counts bytes, so the row is stepped on the byte pointer before the cast to 32-bit
    // pixels.
    return reinterpret_cast<const uint32_t*>(pixels + int64_t(y) * pitch)[x];
}

// Turns the match percentage into the limits the compares use. For 95 percent and 16x16 tiles:
// averageColorError is 5 * 3 = 15, maxDifferentPixels is 0.05 * 256 cut to 12, and bucketWidth is
// 16.
TileMatchParams TileMatchParams::make(int tileWidth, int tileHeight, float matchPercent, int matchMode) {
    TileMatchParams params;
    params.tileWidth = tileWidth;
    params.tileHeight = tileHeight;
    params.pixelsPerTile = tileWidth * tileHeight;
    params.matchMode = matchMode;
    params.averageColorError = int32_t((100.0f - matchPercent) * 3.0f);
    params.maxDifferentPixels = int32_t((1.0f - matchPercent / 100.0f) * float(params.pixelsPerTile));
    // One more than the error, so two averages within the error lie in the same or in adjacent
    // buckets, which collectCandidates relies on. The lower bound of 1 keeps the divisions by it
    // valid when the percentage is above 100.
    params.bucketWidth = std::max(params.averageColorError + 1, 1);
    return params;
}

// Gathers the sums the prefilter and the index work from. The tile must lie wholly inside the
// frame, as nothing here checks the bounds.
void sampleTile(const vector<FramePixels>& frames, int frameIndex, int column, int row, int columns, int tileWidth,
                int tileHeight, TileSample& sample) {
    sample = TileSample{};
    sample.frameIndex = frameIndex;
    sample.x = column * tileWidth;
    sample.y = row * tileHeight;
    sample.cellIndex = row * columns + column;
    const FramePixels& frame = frames[size_t(frameIndex)];
    int64_t red = 0, green = 0, blue = 0;
    for (int py = 0; py < tileHeight; ++py) {
        const uint32_t* line = reinterpret_cast<const uint32_t*>(frame.pixels + int64_t(sample.y + py) * frame.pitch);
        // The tile is divided into 4x4 regions numbered row by row. In a 16x16 tile, the pixel at
        // px 9, py 5 gives row 1 and column 2, so region 6.
        const int regionRow = (4 * py / tileHeight) * 4;
        for (int px = 0; px < tileWidth; ++px) {
            const uint32_t pixel = line[sample.x + px];
            // Only alpha 0 counts as invisible; the colour stored under such a pixel enters no
            // sum.
            if ((pixel & kAlphaMask) == 0) continue;
            const int region = regionRow + 4 * px / tileWidth;
            const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
            sample.transparent = false;
            ++sample.visiblePixels;
            ++sample.regionVisible[region];
            sample.regionRed[region] += r;
            sample.regionGreen[region] += g;
            sample.regionBlue[region] += b;
            red += r;
            green += g;
            blue += b;
        }
    }
    // A tile without visible pixels has no average, and the check avoids dividing by zero. The
    // averages are cut to whole numbers.
    if (sample.visiblePixels > 0) {
        sample.averageRed = int32_t(red / sample.visiblePixels);
        sample.averageGreen = int32_t(green / sample.visiblePixels);
        sample.averageBlue = int32_t(blue / sample.visiblePixels);
    }
}

// Fully visible tiles get bit 63, the count and three colour buckets; averages 100, 50, 200 with
// width 16 give buckets 6, 3 and 12. Partly visible tiles are keyed by the count alone, since
// prefilterTiles compares averages only for full tiles.
uint64_t candidateKey(const TileSample& sample, int pixelsPerTile, int bucketWidth) {
    const uint64_t visible = visibleKey(sample.visiblePixels);
    if (sample.visiblePixels != pixelsPerTile) return visible;
    return (uint64_t(1) << 63) | (visible << 24) | (uint64_t(sample.averageRed / bucketWidth) << 16) |
           (uint64_t(sample.averageGreen / bucketWidth) << 8) | uint64_t(sample.averageBlue / bucketWidth);
}

// Collects the tiles that could pass the prefilter in the colour mode. Must build its keys exactly
// as candidateKey does, or stored tiles are no longer found.
void collectCandidates(const Kestrova::map<uint64_t, vector<int32_t>>& index, const TileSample& sample,
                       int pixelsPerTile, int bucketWidth, vector<int32_t>& out) {
    out.clear();
    auto append = [&](uint64_t key) {
        const auto found = index.find(key);
        if (found != index.end()) out.insert(out.end(), found->second.begin(), found->second.end());
    };
    if (sample.visiblePixels != pixelsPerTile) {
        append(candidateKey(sample, pixelsPerTile, bucketWidth));
    } else {
        const int r = sample.averageRed / bucketWidth, g = sample.averageGreen / bucketWidth;
        const int b = sample.averageBlue / bucketWidth, top = 255 / bucketWidth;
        const uint64_t base = (uint64_t(1) << 63) | (visibleKey(sample.visiblePixels) << 24);
        // Looks at the sample's own bucket and its neighbours in each channel, at most 27 keys,
        // because a tile within the error may lie just across a bucket border. The clamps keep the
        // key fields from going negative or past the last bucket.
        for (int kr = std::max(r - 1, 0); kr <= std::min(r + 1, top); ++kr)
            for (int kg = std::max(g - 1, 0); kg <= std::min(g + 1, top); ++kg)
                for (int kb = std::max(b - 1, 0); kb <= std::min(b + 1, top); ++kb)
                    append(base | (uint64_t(kr) << 16) | (uint64_t(kg) << 8) | uint64_t(kb));
    }
    // Each key's list ascends, but several joined together need not; searchPositions stops at its
    // first match and needs ascending order to return the lowest index.
    if (out.size() >= 2) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}

bool prefilterTiles(const TileSample& unique, const TileSample& sample, int matchMode, int averageColorError,
                    int pixelsPerTile) {
    if (unique.transparent || sample.transparent) return unique.transparent == sample.transparent;
    // This mode tolerates a number of differing pixels of any kind, so counts and sums cannot rule
    // a pair out.
    if (matchMode == MATCH_PIXEL_DEVIATION) return true;
    if (unique.visiblePixels != sample.visiblePixels) return false;
    if (unique.visiblePixels == pixelsPerTile &&
        std::abs(unique.averageRed - sample.averageRed) + std::abs(unique.averageGreen - sample.averageGreen) +
                std::abs(unique.averageBlue - sample.averageBlue) >
            averageColorError)
        return false;
    // The error is an allowance per pixel, so the whole tile may differ by 15 * 256 = 3840 with
    // the 95 percent example. Differences of region sums cannot exceed the summed pixel
    // differences, so this test rejects no pair that compareTilesAverageColor would accept.
    const int64_t limit = int64_t(averageColorError) * pixelsPerTile;
    int64_t sum = 0;
    for (int region = 0; region < 16; ++region) {
        if (unique.regionVisible[region] != sample.regionVisible[region]) return false;
        sum += std::llabs(unique.regionRed[region] - sample.regionRed[region]) +
               std::llabs(unique.regionGreen[region] - sample.regionGreen[region]) +
               std::llabs(unique.regionBlue[region] - sample.regionBlue[region]);
        if (sum > limit) return false;
    }
    return true;
}

// Compares pixel by pixel against the same total that the prefilter uses for its regions. The sum
// only grows, so passing the limit settles the answer early.
bool compareTilesAverageColor(const FramePixels& uniqueFrame, int ux, int uy, const FramePixels& sampleFrame, int sx,
                              int sy, int tileWidth, int tileHeight, int averageColorError) {
    const int64_t limit = int64_t(averageColorError) * tileWidth * tileHeight;
    int64_t sum = 0;
    for (int py = 0; py < tileHeight; ++py) {
        const uint32_t* a = reinterpret_cast<const uint32_t*>(uniqueFrame.pixels + int64_t(uy + py) * uniqueFrame.pitch) + ux;
        const uint32_t* b = reinterpret_cast<const uint32_t*>(sampleFrame.pixels + int64_t(sy + py) * sampleFrame.pitch) + sx;
        for (int px = 0; px < tileWidth; ++px) {
            // Alpha must be equal at each pixel, whatever the tolerance; where both are 0 the
            // colours do not matter.
            if ((a[px] & kAlphaMask) != (b[px] & kAlphaMask)) return false;
            if ((a[px] & kAlphaMask) == 0) continue;
            sum += channelDistance(a[px], b[px]);
            if (sum > limit) return false;
        }
    }
    return true;
}

// The colour mode hands over to compareTilesAverageColor. The pixel deviation mode counts pixels
// whose 32 bits differ at all, including alpha and colours hidden under alpha 0.
bool compareTiles(const vector<FramePixels>& frames, const TileSample& unique, int sampleFrame, int sampleX,
                  int sampleY, const TileMatchParams& params) {
    const FramePixels& uniqueFrame = frames[size_t(unique.frameIndex)];
    const FramePixels& frame = frames[size_t(sampleFrame)];
    if (params.matchMode != MATCH_PIXEL_DEVIATION)
        return compareTilesAverageColor(uniqueFrame, unique.x, unique.y, frame, sampleX, sampleY, params.tileWidth,
                                        params.tileHeight, params.averageColorError);
    int differing = 0;
    for (int py = 0; py < params.tileHeight; ++py) {
        const uint32_t* a =
            reinterpret_cast<const uint32_t*>(uniqueFrame.pixels + int64_t(unique.y + py) * uniqueFrame.pitch) + unique.x;
        const uint32_t* b = reinterpret_cast<const uint32_t*>(frame.pixels + int64_t(sampleY + py) * frame.pitch) + sampleX;
        // Reaching the limit already fails: with maxDifferentPixels 12, 11 differing pixels pass
        // and the 12th rejects. With 0, the first difference rejects, so only identical tiles
        // match.
        for (int px = 0; px < params.tileWidth; ++px)
            if (a[px] != b[px] && ++differing >= params.maxDifferentPixels) return false;
    }
    return true;
}

int findMatchingTileSerial(const vector<FramePixels>& frames, const vector<TileSample>& uniqueTiles,
                           const TileSample& sample, const TileMatchParams& params, TileSearchCounters& counters,
                           const vector<int32_t>* candidates) {
    const int64_t n = candidates ? int64_t(candidates->size()) : int64_t(uniqueTiles.size());
    const SearchBlock result = searchPositions(frames, uniqueTiles, sample, params, candidates, 0, n);
    counters.prefilterRejected += result.rejected;
    counters.fullCompares += result.compares;
    return result.best;
}

int findMatchingTile(const vector<FramePixels>& frames, const vector<TileSample>& uniqueTiles, const TileSample& sample,
                     const TileMatchParams& params, TileSearchCounters& counters, const vector<int32_t>* candidates,
                     ParallelBlocks& team) {
    const int64_t n = candidates ? int64_t(candidates->size()) : int64_t(uniqueTiles.size());
    // Short searches stay on the calling thread, and parallelSearches does not count them.
    if (n < kParallelSearchThreshold) return findMatchingTileSerial(frames, uniqueTiles, sample, params, counters, candidates);
    ++counters.parallelSearches;
    // Each block keeps its own lowest match; the lowest of the blocks is the serial answer.
    vector<SearchBlock> results(size_t(team.threads()));
    // Each block writes only its own slot, so no lock is needed; the counters are added up after
    // the run. A block does not stop for a match in another, so the counts can be higher than in a
    // serial search.
    team.run(n, [&](int block, int64_t begin, int64_t end) {
        results[size_t(block)] = searchPositions(frames, uniqueTiles, sample, params, candidates, begin, end);
    });
    int best = -1;
    for (const SearchBlock& result : results) {
        counters.prefilterRejected += result.rejected;
        counters.fullCompares += result.compares;
        if (result.best >= 0 && (best < 0 || result.best < best)) best = result.best;
    }
    return best;
}

// Expects 32-bit surfaces at least as large as the first one, whose size sets the grid for all
// frames. The output is reset first, so unusable input leaves it empty.
void mergeFrameTiles(const vector<SDL_Surface*>& frames, const TileMatchParams& params, ParallelBlocks& team,
                     FrameTileMerge& out) {
    out = FrameTileMerge{};
    if (frames.empty() || params.tileWidth < 1 || params.tileHeight < 1) return;
    vector<FramePixels> pixels;
    pixels.reserve(frames.size());
    for (SDL_Surface* frame : frames) pixels.push_back({static_cast<const uint8_t*>(frame->pixels), frame->pitch});
    out.frameCount = int32_t(frames.size());
    // Whole tiles only: a frame 100 pixels wide with 16-pixel tiles has 6 columns, and the last 4
    // pixels are left out.
    out.columns = frames[0]->w / params.tileWidth;
    out.rows = frames[0]->h / params.tileHeight;
    out.cells = out.columns * out.rows;
    const int cells = out.cells, columns = out.columns;
    out.cellValues.resize(size_t(cells));
    for (auto& values : out.cellValues) values.reserve(frames.size());

    const uint64_t sampleStart = benchNowMicroseconds();
    vector<TileSample> samples(size_t(out.frameCount) * size_t(cells));
    // Samples are laid out frame by frame: with 24 cells, sample 50 is cell 2 of frame 2. Each one
    // is written by a single block.
    team.run(int64_t(samples.size()), [&](int, int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i) {
            const int frameIndex = int(i / cells), cell = int(i % cells);
            sampleTile(pixels, frameIndex, cell % columns, cell / columns, columns, params.tileWidth,
                       params.tileHeight, samples[size_t(i)]);
        }
    });
    const uint64_t mergeStart = benchNowMicroseconds();
    out.sampleMicroseconds = mergeStart - sampleStart;

    // Without the colour mode no index is built and the search covers all unique tiles, since
    // tiles with different visible counts may still match.
    const bool byColour = params.matchMode != MATCH_PIXEL_DEVIATION;
    Kestrova::map<uint64_t, vector<int32_t>> candidateIndex;
    vector<int32_t> candidates;
    vector<TileSample> uniqueTiles;
    // The order matters: the first tile of its kind becomes the unique one, and each cell's values
    // are appended in frame order.
    for (const TileSample& sample : samples) {
        int32_t value = 0;
        if (sample.transparent) {
            out.hasTransparent = true;
        } else {
            if (byColour) collectCandidates(candidateIndex, sample, params.pixelsPerTile, params.bucketWidth, candidates);
            const int match = findMatchingTile(pixels, uniqueTiles, sample, params, out.counters,
                                               byColour ? &candidates : nullptr, team);
            if (match >= 0) {
                // Values are the unique tile's index plus 1, as 0 stands for a fully transparent
                // tile.
                value = match + 1;
            } else {
                // uniqueSources and uniqueTiles grow together, so one index serves both.
                out.uniqueSources.push_back({sample.frameIndex, sample.x, sample.y});
                uniqueTiles.push_back(sample);
                value = int32_t(uniqueTiles.size());
                if (byColour)
                    candidateIndex[candidateKey(sample, params.pixelsPerTile, params.bucketWidth)].push_back(value - 1);
            }
        }
        out.cellValues[size_t(sample.cellIndex)].push_back(value);
    }
    out.mergeMicroseconds = benchNowMicroseconds() - mergeStart;
}

}  // namespace EditorZov
