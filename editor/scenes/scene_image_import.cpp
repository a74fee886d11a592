// A still picture made a layer of a Scene: cut into tiles (padded to whole tiles when asked),
// or kept whole as an image layer, and the report the user reads afterwards.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_surface.h>

#include <cstdio>
#include <unordered_set>

#include "scenes/ctrl_scenes.h"
#include "scenes/scene_image_import.h"
#include "scenes/scene_import_checks.h"
#include "scenes/scene_import_settings.h"

using namespace Kestrova;

namespace {

// Error codes of importImageLayer and loadPaddedSource. They are negative so that one int can
// carry either a code or an image id, ids being above 0.
constexpr int NO_SCENE = -511;
constexpr int BAD_MATCH = -510;
constexpr int NO_SOURCE_PIXELS = -1791;
constexpr int CONVERSION_FAILED = -1535;
constexpr int PADDING_FAILED = -1534;
constexpr int PADDED_IMAGE_FAILED = -1533;

// Temporary names: each purpose counts on its own, for the whole run of the program.
int paddingCounter = 0;
int probeCounter = 0;

Main& kit() { return Main::instance(); }

// Gives the prefix with the counter's present value, then raises the counter, so that a name does
// not come back while an earlier image may still be registered under it.
string counted(const char* prefix, int& counter) {
    string number;
    kit().tool().intToStrDec(counter++, number);
    return prefix + number;
}

// Transparency is tested first because padSurfaceToTiles ignores the colour in that case too.
const char* paddingWord(const SceneImportSettings& settings) {
    if (settings.padTransparent) return "transparent";
    return settings.padColor == 0xFFFFFF ? "white" : "black";
}

// The source padded to whole tiles as an image of its own, whose id is returned (or a code).
// A source of whole tiles already is returned as loaded, without a copy.
int loadPaddedSource(const SceneImportSettings& settings) {
    // One number is taken for both temporary images of this call, so a source ending in 3 pairs
    // with a padded image ending in 3.
    const string number = counted("", paddingCounter);
    const int sourceId = kit().imageMgr().loadFromFile(settings.sourcePath, "__scene_image_pad_source_" + number);
    // A plain 0 becomes -1, so a failed load reaches the caller as a negative code.
    if (sourceId <= 0) return sourceId < 0 ? sourceId : -1;
    Image* source = kit().imageMgr().get(sourceId);
    SDL_Surface* pixels = source ? source->getSurface() : nullptr;
    if (!pixels) {
        kit().imageMgr().close(sourceId);
        return NO_SOURCE_PIXELS;
    }
    // The remainders need tile sides of at least 1, which importImageLayer tests before calling.
    // The id returned here is the loaded source itself, and the caller closes it just as it would
    // a padded copy.
    if (pixels->w % settings.tileWidth == 0 && pixels->h % settings.tileHeight == 0) return sourceId;
    // The converted copy stands on its own, so the loaded image can be closed before the copy is
    // even checked. `pixels` must not be touched after that close.
    SDL_Surface* converted = SDL_ConvertSurface(pixels, SDL_PIXELFORMAT_ARGB8888);
    kit().imageMgr().close(sourceId);
    if (!converted) return CONVERSION_FAILED;
    // This call takes over `converted`: with a valid surface and tile sides it is either freed or
    // handed back, so a null result leaves nothing to destroy here. A 100x50 picture with 32x32
    // tiles comes back as 128x64.
    SDL_Surface* padded = padSurfaceToTiles(converted, settings.tileWidth, settings.tileHeight,
                                            settings.padTransparent, settings.padColor);
    if (!padded) return PADDING_FAILED;
    const int paddedId = kit().imageMgr().create("__scene_image_padded_" + number, 10);
    Image* image = paddedId > 0 ? kit().imageMgr().get(paddedId) : nullptr;
    // The surface counts as the image's own only once assignSurface returns 0. Until then it
    // belongs to this function, which must free it and also close the image if one was created.
    if (!image || image->assignSurface(padded, 1) != 0) {
        SDL_DestroySurface(padded);
        if (paddedId > 0) kit().imageMgr().close(paddedId);
        return PADDED_IMAGE_FAILED;
    }
    return paddedId;
}

}  // namespace

// Loads the whole picture under a temporary name, reads its size and closes it again, so nothing
// stays in the image manager. Each call costs a full load.
bool probeImageSize(const string& path, int& width, int& height) {
    width = height = 0;
    const int id = kit().imageMgr().loadFromFile(path, counted("__scene_import_image_probe_", probeCounter));
    if (id >= 1) {
        if (Image* image = kit().imageMgr().get(id)) {
            width = image->getWidth();
            height = image->getHeight();
        }
        kit().imageMgr().close(id);
    }
    // A size with only one usable side, such as 0x20, is a failure, and both outputs are cleared
    // so that no half result leaks out.
    if (width >= 1 && height >= 1) return true;
    width = height = 0;
    return false;
}

const char* imageFormatName(const string& path) {
    static const struct {
        const char* extension;
        const char* name;
    } formats[] = {{"bmp", "BMP"}, {"gif", "GIF"}, {"jpeg", "JPEG"}, {"jpg", "JPEG"}, {"pcx", "PCX"},
                   {"png", "PNG"}, {"tga", "TGA"}, {"webp", "WebP"}};
    // Only the extension decides and the content is not read: a WebP picture named .png is
    // reported as PNG.
    for (const auto& format : formats)
        if (kit().tool().fileCheckExtension(path, format.extension)) return format.name;
    return "Image";
}

// Stops at the first failure and leaves its message in `error`. The cheap tests come first and the
// picture is loaded last. The two scene checks accept a null scene, so settings can be validated
// before one exists, while importImageLayer refuses null.
bool CtrlScenes::validateImageImport(Scene* scene, const SceneImportSettings& settings, string& error) {
    error.clear();
    if (!checkTargetLayer(scene, settings.targetLayer, error) || !checkArchiveReady(scene, error)) return false;
    if (settings.sourcePath.empty()) {
        error = "Source image file cannot be empty.";
        return false;
    }
    if (!kit().tool().fileExists(settings.sourcePath)) {
        error = "Source image file does not exist.";
        return false;
    }
    // A picture kept whole is not cut, so tile size, match and divisibility do not matter and it
    // is not loaded here.
    if (settings.imageLayer) return true;
    // Must come before the remainders below, which would otherwise divide by zero.
    if (settings.tileWidth < 1 || settings.tileHeight < 1) {
        error = "Image tile import requires a tile width and tile height greater than zero.";
        return false;
    }
    if (!checkMatchPercent(settings.matchPercent, error)) return false;
    int width = 0, height = 0;
    if (!probeImageSize(settings.sourcePath, width, height)) {
        error = "Image file could not be opened.";
        return false;
    }
    // Padding makes any size acceptable. Without it a 100x64 picture with 32x32 tiles is refused,
    // since 100 % 32 leaves 4.
    if (settings.padToTile || (width % settings.tileWidth == 0 && height % settings.tileHeight == 0)) return true;
    char text[256];
    std::snprintf(text, sizeof text,
                  "Image resolution %dx%d is not divisible by tile size %dx%d. Enable padding to import edge tiles.",
                  width, height, settings.tileWidth, settings.tileHeight);
    error = text;
    return false;
}

// Does not run validateImageImport, only repeats the scene and match tests; the other checks are
// up to the caller. The result is a code from above, one from the image load, or whatever the
// Scene's import returns.
int CtrlScenes::importImageLayer(Scene* scene, const SceneImportSettings& settings, const string& layerName) {
    if (!scene) return NO_SCENE;
    string matchError;
    if (!checkMatchPercent(settings.matchPercent, matchError)) return BAD_MATCH;
    // Both sides are tested because loadPaddedSource divides by them. With a side below 1 the file
    // goes to the Scene unpadded, with the sizes as given.
    if (settings.padToTile && settings.tileWidth >= 1 && settings.tileHeight >= 1) {
        const int paddedId = loadPaddedSource(settings);
        if (paddedId <= 0) return paddedId;
        const int result = scene->importLayerFromImage(settings.targetLayer, paddedId, layerName, settings.tileWidth,
                                                       settings.tileHeight, settings.matchPercent, settings.colorKey);
        // The temporary image is closed whether or not the import succeeded, so `result` is kept
        // first.
        kit().imageMgr().close(paddedId);
        return result;
    }
    return scene->importLayerFromFile(settings.targetLayer, settings.sourcePath, layerName, settings.tileWidth,
                                      settings.tileHeight, settings.matchPercent, settings.colorKey);
}

string& buildImageImportReport(string& out, Scene* scene, const SceneImportSettings& settings,
                               const string& fallbackLayerName) {
    const char* format = imageFormatName(settings.sourcePath);
    char text[1024];
    if (!scene) {
        std::snprintf(text, sizeof text, "%s image was imported.", format);
        return out = text;
    }
    // The layer is read back from the scene, so the report has to be built after the import has
    // filled this slot.
    const int slot = settings.targetLayer;
    string layerName;
    if (!scene->getLayerName(slot, layerName) || layerName.empty()) layerName = fallbackLayerName;
    if (layerName.empty()) layerName = "Imported layer";

    // The slot is asked for an image layer only when it holds no tile layer, so at most one of the
    // two pointers is set.
    SceneLayerTile* tiles = scene->accessLayerTile(slot);
    SceneLayerImage* picture = tiles ? nullptr : scene->accessLayerImage(slot);
    SceneLayer* layer = tiles ? static_cast<SceneLayer*>(tiles) : picture;
    const int layerWidth = layer ? int(layer->getTotalWidth()) : 0;
    const int layerHeight = layer ? int(layer->getTotalHeight()) : 0;

    // The layer's size stands for the source's unless something better is known, which is right
    // when nothing was padded.
    int sourceWidth = layerWidth, sourceHeight = layerHeight;
    // A declared canvas larger than the layer is not what was imported: the frame decoded was
    // smaller, and the layer is that frame, padded at most.
    const bool probedFits = settings.animationWidth <= layerWidth && settings.animationHeight <= layerHeight;
    // The path is compared because the settings may still hold the probe of another file.
    if (settings.animationProbed && settings.animationProbePath == settings.sourcePath && probedFits) {
        sourceWidth = settings.animationWidth;
        sourceHeight = settings.animationHeight;
    } else if (settings.padToTile && !picture) {
        // A padded tile layer only knows its padded size, so the source is loaded again for its
        // own. If that fails the sizes stay equal and no padding is reported.
        int width = 0, height = 0;
        if (probeImageSize(settings.sourcePath, width, height)) {
            sourceWidth = width;
            sourceHeight = height;
        }
    }

    if (!tiles) {
        std::snprintf(text, sizeof text, "%s image was imported.\n\nSource resolution: %dx%d\nLayer: %s (#%d)\nLayer type: image",
                      format, sourceWidth, sourceHeight, layerName.c_str(), slot);
        return out = text;
    }
    // Stays empty when nothing was added, so the final format can always include it. Source 100x50
    // in a 128x64 layer gives right 28 px, bottom 14 px.
    char padding[192] = "";
    if (layerWidth != sourceWidth || layerHeight != sourceHeight)
        std::snprintf(padding, sizeof padding, "Padded resolution: %dx%d\nPadding: right %d px, bottom %d px, %s\n",
                      layerWidth, layerHeight, layerWidth - sourceWidth, layerHeight - sourceHeight,
                      paddingWord(settings));
    const int across = tiles->getWidth();
    const int down = tiles->getHeight();
    const int cells = across * down;
    // Counts the different cell values in use; 0 is left out as an empty cell.
    std::unordered_set<uint32_t> distinct;
    if (uint32_t** rows = tiles->getCells())
        for (int row = 0; row < down; ++row)
            for (int column = 0; column < across; ++column)
                if (rows[row][column] != 0) distinct.insert(rows[row][column]);
    const int unique = int(distinct.size());
    // The share of cells that needed no tile of their own: 50 unique tiles in 200 cells save
    // 75.00%. A map without cells gives 0 instead of a division by zero.
    const double saved = cells == 0 ? 0.0 : 100.0 - double(unique) * 100.0 / double(cells);
    // A very long layer name cuts the report short at the buffer's size instead of overrunning it.
    std::snprintf(text, sizeof text,
                  "%s image was imported.\n\nSource resolution: %dx%d\nLayer: %s (#%d)\nLayer type: tile\n%sTile size: "
                  "%dx%d\nMap cells: %dx%d (%d)\nMatch: %.2f%%\nUnique tiles used: %d (saved %.2f%%)",
                  format, sourceWidth, sourceHeight, layerName.c_str(), slot, padding, tiles->getCellWidth(),
                  tiles->getCellHeight(), across, down, cells, double(settings.matchPercent), unique, saved);
    return out = text;
}
