// The animated tile layer converter: frames -> merged tiles -> atlas image -> tile resource ->
// tile set, tile layer and tile animations of the scene, with the import report and the map
// bench in the default log.
#include <Kestrova/Image.h>
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetSimple.h>

#include <cstdio>

#include "importers/animated_tile_atlas.h"
#include "importers/frame_tile_merge.h"
#include "importers/parallel_blocks.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_frame_sources.h"
#include "scenes/scene_import_checks.h"
#include "scenes/scene_import_settings.h"

using namespace Kestrova;
using EditorZov::AnimatedTileLayout;
using EditorZov::benchNowMicroseconds;
using EditorZov::destroySurfaces;
using EditorZov::FrameTileMerge;
using EditorZov::TileMatchParams;

namespace {

// The scene's file name up to its first dot, "_", and the layer name.
string makeLayerResourceName(Scene* scene, const string& layerName) {
    // A file name "cave.v2.tmx" with the layer "Water" gives "cave_Water". A name that is empty or
    // begins with a dot leaves nothing before the first dot and becomes "Scene".
    string base;
    if (scene) Main::instance().tool().fileGetName(scene->getName(), base);
    base = base.substr(0, base.find('.'));
    if (base.empty()) base = "Scene";
    return base + "_" + (layerName.empty() ? string("VideoLayer") : layerName);
}

// Transparency wins over the color, and a color other than 0xFFFFFF is worded as black.
const char* paddingWord(const SceneImportSettings& settings) {
    if (settings.padTransparent) return "transparent";
    return settings.padColor == 0xFFFFFF ? "white" : "black";
}

double milliseconds(uint64_t microseconds) { return double(microseconds) / 1000.0; }

string number(int64_t value) { return string(std::to_string(value).c_str()); }

string percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// What the reports say about one conversion.
struct ConversionFacts {
    // buildAnimatedTileLayer fills these fields as its steps finish; the log and the user's report
    // then read the same values, so the two cannot disagree. The defaults keep the helpers below
    // usable on empty facts.
    const char* kind = "Video";
    int sourceWidth = 0;
    int sourceHeight = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool padded = false;
    TileMatchParams params;
    float matchPercent = 0;
    int framesPerAnimation = 0;
    int columns = 0;
    int rows = 0;
    // Tiles before any merging, frames times cells: 10 frames of a 20x15 map make 3000. It is the
    // base of the percentages in both reports.
    int rawTiles = 0;
    int uniqueCount = 0;
    bool hasTransparent = false;
    int animatedCells = 0;
    int ownerCount = 0;
    int totalTiles = 0;
    EditorZov::TileSearchCounters counters;
    // totalStart is a clock reading, while the fields after it are elapsed times, all in
    // microseconds.
    uint64_t totalStart = 0;
    uint64_t analyze = 0;
    uint64_t sampling = 0;
    uint64_t merging = 0;
    uint64_t animations = 0;
    uint64_t atlas = 0;
    uint64_t layer = 0;

    const char* modeName() const {
        return params.matchMode != EditorZov::MATCH_PIXEL_DEVIATION ? "Average color error" : "Pixel deviation";
    }
    // Judged by the counters of the finished merge, not by a setting: a single parallel search is
    // enough for the first wording.
    const char* searchName() const {
        return counters.parallelSearches > 0 ? "OpenMP two-phase optimized prefilter"
                                             : "OpenMP two-phase, standard search fallback";
    }
    // Percentage of the raw tiles: 750 of 3000 is 25. Without raw tiles it is 0, which avoids a
    // division by zero.
    double share(int count) const { return rawTiles < 1 ? 0.0 : count * 100.0 / rawTiles; }
    // A large share means little was merged. Of 3000 raw tiles, 2700 or more in the atlas is low
    // reuse, 2100 to 2699 moderate, and fewer is good.
    const char* reuseMessage() const {
        const double atlasPercent = share(totalTiles);
        if (atlasPercent >= 90) return "Atlas reuse: low. The final atlas is close to the raw tile count.";
        if (atlasPercent >= 70) return "Atlas reuse: moderate. The final atlas is still large compared with the raw tile count.";
        return "Atlas reuse: good for the sampled frames.";
    }
    // Full coverage is tested on the counts, so no rounding can affect it. On a 20x15 map, 300
    // animated cells are all of them, 210 to 299 are most, and fewer are a part. A map without
    // cells falls through to the last message.
    const char* coverageMessage() const {
        const int cells = columns * rows;
        if (cells >= 1 && animatedCells >= cells)
            return "Animation coverage: every map cell became animated. This is valid, but it can be heavier than "
                   "expected for maps where only local regions should move.";
        if (cells >= 1 && animatedCells * 100.0 / cells >= 70) return "Animation coverage: most map cells became animated.";
        return "Animation coverage: only part of the map became animated.";
    }
};

// Writes to log 0 and does nothing when there is none, so the import does not depend on logging.
void logImportReport(const ConversionFacts& f, const SceneImportSettings& settings) {
    Log* log = Main::instance().logMgr().get(0);
    if (!log) return;
    log->msg(LL_INFO, "[EditorZov] Imported %s layer:\n", f.kind);
    log->msg(LL_INFO, "  Source resolution: %dx%d\n", f.sourceWidth, f.sourceHeight);
    if (f.padded) {
        log->msg(LL_INFO, "  Padded resolution: %dx%d\n", f.frameWidth, f.frameHeight);
        log->msg(LL_INFO, "  Padding: right %d px, bottom %d px, %s\n", f.frameWidth - f.sourceWidth,
                 f.frameHeight - f.sourceHeight, paddingWord(settings));
    }
    log->msg(LL_INFO, "  Tile size: %dx%d\n", f.params.tileWidth, f.params.tileHeight);
    log->msg(LL_INFO, "  Match: %.2f%%\n", double(f.matchPercent));
    log->msg(LL_INFO, "  Match mode: %s\n", f.modeName());
    log->msg(LL_INFO, "  Deduplicate mode: %s\n", f.searchName());
    if (f.params.matchMode != EditorZov::MATCH_PIXEL_DEVIATION)
        log->msg(LL_INFO, "  Average color error: %d\n", f.params.averageColorError);
    else
        log->msg(LL_INFO, "  Max different pixels: %d\n", f.params.maxDifferentPixels);
    log->msg(LL_INFO, "  Frames: %d\n", f.framesPerAnimation);
    log->msg(LL_INFO, "  Raw tiles: %d\n", f.rawTiles);
    log->msg(LL_INFO, "  Unique tiles: %d (%.2f%% of raw)\n", f.uniqueCount, f.share(f.uniqueCount));
    // The layout holds a single transparent tile index, so the count is always 1 when there is
    // one.
    if (f.hasTransparent) log->msg(LL_INFO, "  Transparent tiles: %d\n", 1);
    log->msg(LL_INFO, "  Animated cells: %d\n", f.animatedCells);
    log->msg(LL_INFO, "  Animated tile owners: %d\n", f.ownerCount);
    // The saved share is what is left to 100, but without raw tiles it is 0 rather than a
    // misleading 100.
    log->msg(LL_INFO, "  Final atlas tiles: %d (%.2f%% of raw, saved %.2f%%)\n", f.totalTiles, f.share(f.totalTiles),
             f.rawTiles < 1 ? 0.0 : 100.0 - f.share(f.totalTiles));
    log->msg(LL_INFO, "  %s\n", f.reuseMessage());
    log->msg(LL_INFO, "  %s\n", f.coverageMessage());

    log->msg(LL_INFO, "[EditorZov] %s to map bench:\n", f.kind);
    // The total is taken at this moment and includes checks, progress steps and the report lines
    // above, so the parts below add up to less.
    log->msg(LL_INFO, "  Total: %.3fms\n", milliseconds(benchNowMicroseconds() - f.totalStart));
    log->msg(LL_INFO, "  Analyze tiles: %.3fms\n", milliseconds(f.analyze));
    log->msg(LL_INFO, "    Prepare candidates: %.3fms\n", milliseconds(f.sampling));
    log->msg(LL_INFO, "    Deduplicate tiles: %.3fms\n", milliseconds(f.merging));
    log->msg(LL_INFO, "      Prefilter rejected: %lld\n", static_cast<long long>(f.counters.prefilterRejected));
    log->msg(LL_INFO, "      Full tile compares: %lld\n", static_cast<long long>(f.counters.fullCompares));
    log->msg(LL_INFO, "      OpenMP searches: %lld\n", static_cast<long long>(f.counters.parallelSearches));
    log->msg(LL_INFO, "    Build animations: %.3fms\n", milliseconds(f.animations));
    log->msg(LL_INFO, "  Build atlas: %.3fms\n", milliseconds(f.atlas));
    log->msg(LL_INFO, "  Create Scene layer: %.3fms\n", milliseconds(f.layer));
}

// Tells the user the same facts as the log but without the timings, and adds the map's size and
// its static cells.
string userReport(const ConversionFacts& f, const SceneImportSettings& settings) {
    const int cells = f.columns * f.rows;
    string text = string(f.kind) + " was converted to an animated tile layer.\n\n";
    text += "Source resolution: " + number(f.sourceWidth) + "x" + number(f.sourceHeight) + "\n";
    if (f.padded) {
        text += "Padded resolution: " + number(f.frameWidth) + "x" + number(f.frameHeight) + "\n";
        text += "Padding: right " + number(f.frameWidth - f.sourceWidth) + " px, bottom " +
                number(f.frameHeight - f.sourceHeight) + " px, " + paddingWord(settings) + "\n";
    }
    text += "Tile size: " + number(f.params.tileWidth) + "x" + number(f.params.tileHeight) +
            "\nMatch: " + percent(f.matchPercent) + "%\nMatch mode: " + f.modeName() +
            "\nDeduplicate mode: " + f.searchName() + "\n";
    if (f.params.matchMode != EditorZov::MATCH_PIXEL_DEVIATION)
        text += "Average color error: " + number(f.params.averageColorError);
    else
        text += "Max different pixels: " + number(f.params.maxDifferentPixels);
    text += "\n";
    text += "Map cells: " + number(f.columns) + "x" + number(f.rows) + " (" + number(cells) +
            ")\nFrames: " + number(f.framesPerAnimation) + "\nRaw tiles without deduplication: " + number(f.rawTiles) +
            "\nUnique tiles found: " + number(f.uniqueCount) + " (" + percent(f.share(f.uniqueCount)) + "%)\n";
    if (f.hasTransparent) text += "Transparent tiles: 1\n";
    const double atlasPercent = f.share(f.totalTiles);
    // A cell is either static or animated, so the static ones are the remainder: 300 cells with 40
    // animated leave 260.
    text += "Static cells: " + number(cells - f.animatedCells) + "\nAnimated cells: " + number(f.animatedCells) +
            "\nAnimated owner tiles: " + number(f.ownerCount) + "\nFinal atlas tiles: " + number(f.totalTiles) + " (" +
            percent(atlasPercent) + "%, saved " + percent(f.rawTiles < 1 ? 0.0 : 100.0 - atlasPercent) + "%)\n\n";
    text += string(f.reuseMessage()) + "\n" + f.coverageMessage();
    return text;
}

// Moves the bar and lets the window draw; false when a quit request arrived.
bool stepProgress(WidgetProgress* progress, int value) {
    // Without a bar there is no pumping of the window either, so such a conversion cannot be
    // stopped by a quit request here.
    if (!progress) return true;
    progress->setValue(value);
    return pumpImportStep(Main::instance());
}

// Steps 16-18: the atlas becomes an image, a tile resource, a tile set and the layer.
// Everything made here is closed again on failure; the atlas is consumed in every case.
int createSceneLayer(Scene& scene, const SceneImportSettings& settings, const string& layerName,
                     const FrameTileMerge& merge, const AnimatedTileLayout& layout, SDL_Surface* atlas,
                     int framesPerAnimation, int defaultDurationMs, const vector<int32_t>* frameDurations,
                     int& layerId, int& firstGid) {
    // Ownership moves step by step: the image takes the atlas, the tile resource takes the image,
    // and the tile set takes the tile resource. Each failure therefore closes just what has not
    // been handed on yet. Once the tile set exists, cleanup is left to the caller, who finds what
    // to close in layerId and firstGid.
    Main& kit = Main::instance();
    const string resourceName = makeLayerResourceName(&scene, layerName);
    const int imageId = kit.imageMgr().create(resourceName, 10);
    if (imageId <= 0) {
        SDL_DestroySurface(atlas);
        return imageId;
    }
    Image* image = kit.imageMgr().get(imageId);
    // Until this succeeds the atlas is still a loose surface and needs its own destroy; later
    // failures close the image instead.
    if (!image || image->assignSurface(atlas, 1) != 0) {
        SDL_DestroySurface(atlas);
        kit.imageMgr().close(imageId);
        return -1533;
    }
    const int tileId = kit.tileMgr().create(resourceName, 10);
    if (tileId <= 0) {
        kit.imageMgr().close(imageId);
        return tileId;
    }
    Tile* tile = kit.tileMgr().get(tileId);
    if (!tile) {
        kit.tileMgr().close(tileId);
        kit.imageMgr().close(imageId);
        return -1532;
    }
    // Past this call the image is treated as part of the tile resource, so the failure paths below
    // close the tile resource alone. Closing the image there as well would release it twice.
    if (tile->assignImage(imageId, 1) != 0) {
        kit.tileMgr().close(tileId);
        kit.imageMgr().close(imageId);
        return -253;
    }
    if (!tile->setOffset(1, settings.tileWidth, settings.tileHeight)) {
        kit.tileMgr().close(tileId);
        return -252;
    }
    // The result is both the tile set's handle for undo and the global id of its first tile. On
    // failure it is 0 or negative, so the caller's undo skips it and the tile resource has to be
    // closed here.
    firstGid = scene.createTileSet(tileId, -1);
    if (firstGid <= 0) {
        kit.tileMgr().close(tileId);
        return firstGid < 0 ? firstGid : -2044;
    }
    layerId = scene.createLayer(layerName, SLT_TILE, settings.targetLayer, merge.columns, merge.rows);
    // A 0 would read as success to the caller, so it is turned into -1.
    if (layerId <= 0) return layerId == 0 ? -1 : layerId;
    SceneLayerTile* layer = scene.accessLayerTile(layerId);
    uint32_t** cells = layer ? layer->getCells() : nullptr;
    // The layer exists by now, but layerId is already set, so the caller's undo removes it along
    // with the tile set.
    if (!cells) return -1790;
    layer->setCellWidth(settings.tileWidth);
    layer->setCellHeight(settings.tileHeight);
    for (int row = 0; row < merge.rows; ++row)
        for (int column = 0; column < merge.columns; ++column) {
            // cellTiles runs row by row: in a map 20 wide, row 2 and column 3 is entry 43. Tile
            // indices start at 1 and 0 is an empty cell, so with firstGid 101 index 1 becomes 101,
            // index 5 becomes 105 and 0 stays 0.
            const int32_t tileIndex = layout.cellTiles[size_t(row * merge.columns + column)];
            cells[row][column] = tileIndex == 0 ? 0 : uint32_t(tileIndex + firstGid - 1);
        }
    if (!scene.setLayerFeatures(layerId, SLF_RENDER, true)) return -2043;
    scene.setLayerName(layerId, layerName);

    // Whole milliseconds, with the remainder dropped: 1000 ms over 12 frames gives 83 each. More
    // frames than milliseconds would give 0, so 1 is the least. The caller guarantees a
    // framesPerAnimation of at least 1.
    const int defaultFrameMs = std::max(1, defaultDurationMs / framesPerAnimation);
    // The given durations are used only when there is exactly one for each frame; otherwise the
    // even share applies to the whole animation, since a partial list could not be matched to
    // frames.
    const bool ownDurations = frameDurations && int(frameDurations->size()) == framesPerAnimation;
    vector<unsigned> ids;
    vector<int> durations;
    for (const AnimatedTileLayout::Owner& owner : layout.owners) {
        ids.clear();
        durations.clear();
        for (size_t j = 0; j < owner.values.size(); ++j) {
            // Unlike a cell, an animation frame here is always given a tile id, so an empty frame
            // is shown by the layout's transparent tile. Without this, 0 would turn into firstGid
            // - 1, an id outside this tile set.
            const int32_t value = owner.values[j] == 0 ? layout.transparentTile : owner.values[j];
            ids.push_back(unsigned(value + firstGid - 1));
            durations.push_back(ownDurations ? std::max(1, int((*frameDurations)[j])) : defaultFrameMs);
        }
        // The animation hangs on the owner's tile, not on a cell. If one fails, the animations set
        // so far go with the tile set that the caller closes.
        const int result = scene.setTileAnimation(unsigned(owner.tile + firstGid - 1), ids, durations);
        if (result != 0) return result;
    }
    return 0;
}

}  // namespace

// Runs the conversion from frames to finished layer and consumes `frames` on each path, so the
// caller never destroys them. The frames must be non-null ARGB8888 surfaces of one size that is a
// multiple of the tile size; padding has to be done before. It returns 0 on success, and on
// failure nothing made here stays in the scene.
int CtrlScenes::buildAnimatedTileLayer(Scene* scene, const SceneImportSettings& settings, vector<SDL_Surface*>& frames,
                                       int sourceWidth, int sourceHeight, bool padded, const char* sourceKindName,
                                       const vector<int32_t>* frameDurations, WidgetProgress* progress,
                                       string* report) {
    if (report) report->clear();
    ConversionFacts facts;
    facts.totalStart = benchNowMicroseconds();
    // Used for returns while the frames are still alive; after they have been destroyed below, the
    // code returns plainly.
    auto fail = [&](int code) {
        destroySurfaces(frames);
        return code;
    };
    if (!scene) return fail(-511);
    if (frames.empty()) return -510;
    if (settings.tileWidth < 1 || settings.tileHeight < 1) return fail(-509);
    facts.kind = sourceKindName && *sourceKindName ? sourceKindName : "Video";
    const int defaultDurationMs = std::max(settings.videoDurationMs, 1);

    // A null first frame gives the size 0x0 here and is then refused by the loop, before its size
    // is used.
    const int width = frames[0] ? frames[0]->w : 0, height = frames[0] ? frames[0]->h : 0;
    for (SDL_Surface* frame : frames)
        if (!frame || frame->w != width || frame->h != height || frame->format != SDL_PIXELFORMAT_ARGB8888)
            return fail(-508);
    // Tile sizes below 1 were refused above, so neither remainder divides by zero.
    if (width % settings.tileWidth != 0 || height % settings.tileHeight != 0) return fail(-507);
    string ignored;
    const int frameCount = int(frames.size());
    // Padding is passed as false because the frames must already fit the grid, as just checked.
    if (!checkMatchPercent(settings.matchPercent, ignored) ||
        !checkFrameGrid(width, height, settings.tileWidth, settings.tileHeight, frameCount, frameCount, false, ignored))
        return fail(-506);

    facts.params = TileMatchParams::make(settings.tileWidth, settings.tileHeight, settings.matchPercent,
                                         settings.matchMode != 0 ? EditorZov::MATCH_AVERAGE_COLOR
                                                                 : EditorZov::MATCH_PIXEL_DEVIATION);
    const uint64_t analyzeStart = benchNowMicroseconds();
    FrameTileMerge merge;
    {
        // The inner block ends the team as soon as the merge is done, before the single steps that
        // follow.
        EditorZov::ParallelBlocks team;
        EditorZov::mergeFrameTiles(frames, facts.params, team, merge);
    }
    facts.analyze = benchNowMicroseconds() - analyzeStart;
    facts.sampling = merge.sampleMicroseconds;
    facts.merging = merge.mergeMicroseconds;
    const uint64_t animationsStart = benchNowMicroseconds();
    AnimatedTileLayout layout;
    // Turns the merged tile values of each cell into the layout: which tile a cell shows, which
    // tiles own an animation, and how many tiles the atlas needs.
    EditorZov::classifyCells(merge, layout);
    facts.animations = benchNowMicroseconds() - animationsStart;
    // Continues the bar where the frame loop of the caller stopped, which is why these steps are
    // frameCount plus 1, 2 and 3.
    if (!stepProgress(progress, frameCount + 1)) return fail(-1948);

    facts.sourceWidth = sourceWidth;
    facts.sourceHeight = sourceHeight;
    facts.frameWidth = width;
    facts.frameHeight = height;
    facts.padded = padded;
    facts.matchPercent = settings.matchPercent;
    facts.columns = merge.columns;
    facts.rows = merge.rows;
    facts.rawTiles = frameCount * merge.cells;
    facts.uniqueCount = layout.uniqueCount;
    facts.hasTransparent = layout.transparentTile != 0;
    facts.animatedCells = layout.animatedCells;
    facts.ownerCount = int(layout.owners.size());
    facts.totalTiles = layout.totalTiles;
    facts.counters = merge.counters;

    const uint64_t atlasStart = benchNowMicroseconds();
    SDL_Surface* atlas = nullptr;
    int atlasColumns = 0;
    // The atlas is built from the frames' own pixels, so they have to stay alive until this call
    // returns.
    const int built = EditorZov::buildTileAtlas(frames, merge, layout, settings.tileWidth, settings.tileHeight, &atlas,
                                                atlasColumns);
    if (built != 0) return fail(built);
    facts.atlas = benchNowMicroseconds() - atlasStart;
    if (!stepProgress(progress, frameCount + 2)) {
        SDL_DestroySurface(atlas);
        return fail(-1948);
    }
    // Taken from the merge result, as a cell's value list has one entry per frame of its
    // animation. The minimum of 1 protects the division in createSceneLayer.
    facts.framesPerAnimation = std::max(1, int(merge.cellValues.empty() ? 0 : merge.cellValues[0].size()));
    // The atlas now holds the pixels that are needed, so the frames' memory is released before the
    // scene's resources are made.
    destroySurfaces(frames);

    const uint64_t layerStart = benchNowMicroseconds();
    const string layerName = !settings.name.empty() ? settings.name : string(facts.kind) + "Layer";
    int layerId = 0, firstGid = 0;
    // The atlas is given away here even on failure, so it must not be destroyed afterwards.
    const int created = createSceneLayer(*scene, settings, layerName, merge, layout, atlas, facts.framesPerAnimation,
                                         defaultDurationMs, frameDurations, layerId, firstGid);
    // The layer goes first because its cells refer to the tile set's ids. Handles that were never
    // set, or that hold an error code, are not positive and are skipped, so this works after a
    // failure at any point of createSceneLayer.
    auto undo = [&] {
        if (layerId > 0) scene->closeLayer(layerId);
        if (firstGid > 0) scene->closeTileSet(firstGid);
    };
    if (created != 0) {
        undo();
        return created;
    }
    facts.layer = benchNowMicroseconds() - layerStart;
    // The layer is already complete, but a quit request at this last step still removes it, so a
    // cancelled import leaves the scene without it.
    if (!stepProgress(progress, frameCount + 3)) {
        undo();
        return -1948;
    }
    // Reached on success alone, so after a failure `report` stays empty, as it was cleared at the
    // start.
    logImportReport(facts, settings);
    if (report) *report = userReport(facts, settings);
    return 0;
}
