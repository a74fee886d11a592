// Importing a picture as a layer: cut into tiles, alike tiles merged into one packed tile set,
// and a tile layer that draws the picture back; or, without a tile size, an image layer.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Timer.h>

#include "scene/scene_access.h"
#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"
#include "scene/tile_matching.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

constexpr int kErrOccupied = -2047;
constexpr int kErrNoSlot = -1791;
constexpr int kErrNoPicture = -1790;
constexpr int kErrNotDivisible = -511;
// Covers both a tile layer that could not be made and a sheet surface that could not be created.
constexpr int kErrLayerOrSheet = -1535;
// Returned when the sheet's image could not be made or would not take the surface.
constexpr int kErrCellTable = -1534;
// Returned when matching the tiles fails, and also when the Tile for the sheet cannot be made or
// given its image.
constexpr int kErrSignatures = -1533;
constexpr int kErrNoTiles = -2045;
// Shared by the two kinds of import: an image layer refusing its picture, and a tile set that
// could not be created.
constexpr int kErrTileSetOrImage = -2043;
constexpr int kErrCopy = -1789;
constexpr int kErrSheetImage = -1788;
constexpr int kErrImageLayer = -1532;
// A sheet beyond this side is still made; passing it only logs a warning.
constexpr int kSheetWarningSide = 4096;

// What both kinds of import carry along. The index counts slots from 0, while the scene's public
// methods take index + 1.
struct ImportRequest {
    int index = -1;
    string layerName;
    string resourceName;
    uint64_t start = 0;
};

// Tells the tile matching whether a raw pixel shows at all. The format comes as an untyped pointer
// because it travels through TilePicture along with this function.
bool visiblePixel(uint32_t raw, const void* format) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(raw, static_cast<const SDL_PixelFormatDetails*>(format), nullptr, &r, &g, &b, &a);
    return a != 0;
}

// The key is packed as 0xRRGGBB, so 0xFF00FF gives 255, 0, 255. Only a negative value means no
// key; 0 is black.
void setKey(Image& image, int colorKey) {
    if (colorKey >= 0) image.setColorKey(short(colorKey >> 16 & 0xFF), short(colorKey >> 8 & 0xFF), short(colorKey & 0xFF));
}

// Goes through the scene's setters by id, so the layer must already stand in its slot.
int finishImport(Scene& scene, const ImportRequest& request) {
    const int id = request.index + 1;
    scene.setLayerName(id, request.layerName);
    scene.setLayerAlphaMod(id, 255);
    return 0;
}

// The layer's own copy of the picture. SDL copies no surface of fewer than 8 bits per pixel in
// its own format (1- and 4-bit BMP files give such surfaces), so those are copied as 32-bit
// pixels of the same colours.
int copyPicture(Image& picture, const string& name) {
    ImageMgr& images = Main::instance().imageMgr();
    SDL_Surface* pixels = picture.getSurface();
    if (!pixels || SDL_BITSPERPIXEL(pixels->format) >= 8) return images.duplicate(picture.getID(), name);
    SDL_Surface* converted = SDL_ConvertSurface(pixels, SDL_PIXELFORMAT_ARGB8888);
    if (!converted) return kErrCopy;
    const int copyId = images.create(name);
    Image* copy = copyId > 0 ? images.get(copyId) : nullptr;
    // On success the image owns the converted surface. On failure it is still ours, and the image
    // that was to hold it is closed as well.
    if (!copy || copy->assignSurface(converted, 1) != 0) {
        SDL_DestroySurface(converted);
        if (copyId > 0) images.close(copyId);
        return kErrCopy;
    }
    return copyId;
}

// Builds the layer completely before it enters the scene. A step that fails undoes the ones before
// it, so the slot stays empty.
int importAsImageLayer(Scene& scene, const ImportRequest& request, Image& picture, int colorKey) {
    sceneLog(LL_INFO, "[Scene] Info: importing an image (%dx%d) into layer ID '%d'.\n", picture.getWidth(),
             picture.getHeight(), request.index + 1);
    SceneLogSection logSection;
    ImageMgr& images = Main::instance().imageMgr();
    const int copyId = copyPicture(picture, request.resourceName);
    Image* copy = copyId > 0 ? images.get(copyId) : nullptr;
    if (!copy) {
        if (copyId > 0) images.close(copyId);
        return kErrCopy;
    }
    setKey(*copy, colorKey);
    SceneLayerImage* layer = SceneAccess::newImageLayer(request.layerName);
    if (!layer) {
        images.close(copyId);
        return kErrImageLayer;
    }
    if (!layer->setImage(copyId)) {
        sceneLog(LL_ERROR, "Error: could not assign duplicated image ID '%d' to image layer.\n", copyId);
        // The layer goes before the picture it was to show.
        SceneAccess::destroy(layer);
        images.close(copyId);
        return kErrTileSetOrImage;
    }
    layer->setSource("", "", "", SSM_MEMORY);
    // Placed only once nothing that can fail remains; the feature and name setters that follow
    // need it in its slot.
    scenePart(scene).placeLayer(request.index, layer, "imported");
    // Shown and updated as an imported tile layer is: a picture imported to be seen.
    scene.setLayerFeatures(request.index + 1, eSceneLayerFeature(SLF_UPDATE | SLF_RENDER), true);
    const int done = finishImport(scene, request);
    sceneLog(LL_INFO, "Image successfully imported (%d ms).\n\n",
             int(Main::instance().timer().getTicksNow() - request.start));
    return done;
}

// The distinct tiles packed k to a row, each copied from the first cell that shows it.
SDL_Surface* packDistinctTiles(SDL_Surface* source, const vector<int>& ids, int distinct, int columns, int tileWidth,
                               int tileHeight) {
    // Makes the sheet about square. Ten tiles give 4 to a row and (10 + 3) / 4 = 3 rows, so tiles
    // of 16 by 16 need 64 by 48 pixels. There must be at least one tile, or the row length is 0
    // and the division fails.
    const int perRow = int(std::ceil(std::sqrt(double(distinct))));
    const int width = perRow * tileWidth, height = ((distinct + perRow - 1) / perRow) * tileHeight;
    if (width > kSheetWarningSide || height > kSheetWarningSide)
        sceneLog(LL_WARNING, "Warning: tileset size exceeds %d pixels (%dx%d), some render drivers could not load it.\n",
                 kSheetWarningSide, width, height);
    // The sheet has the source's format, so pixels move over without conversion; a format with a
    // palette needs the same palette to keep its colours.
    SDL_Surface* sheet = SDL_CreateSurface(width, height, source->format);
    if (!sheet) return nullptr;
    if (SDL_Palette* palette = SDL_GetSurfacePalette(source)) SDL_SetSurfacePalette(sheet, palette);
    SDL_BlendMode saved = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(source, &saved);
    // Without blending, transparent pixels are copied with their alpha as they are instead of
    // being mixed with the blank sheet.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    vector<bool> copied(size_t(distinct), false);
    for (size_t cell = 0; cell < ids.size(); ++cell) {
        // Ids count from 1 and 0 is an empty cell, which becomes -1 here and is skipped. Later
        // cells with an id already copied add nothing.
        const int i = ids[cell] - 1;
        if (i < 0 || copied[size_t(i)]) continue;
        copied[size_t(i)] = true;
        // Cells run row by row: in a picture 3 tiles wide, cell 7 is column 1 of row 2.
        const SDL_Rect from{int(cell % size_t(columns)) * tileWidth, int(cell / size_t(columns)) * tileHeight, tileWidth,
                            tileHeight};
        SDL_Rect to{(i % perRow) * tileWidth, (i / perRow) * tileHeight, tileWidth, tileHeight};
        SDL_BlitSurface(source, &from, sheet, &to);
    }
    // The source belongs to the caller's picture, so its blend mode is put back.
    SDL_SetSurfaceBlendMode(source, saved);
    return sheet;
}

// The sheet as an image, a Tile cut into tiles and a tile set; its first global id or a code.
int createImportedTileSet(Scene& scene, const ImportRequest& request, SDL_Surface* sheet, int tileWidth, int tileHeight,
                          int colorKey) {
    // Takes the sheet over: it ends up in the image or is destroyed here, and the caller must not
    // free it in either case.
    ImageMgr& images = Main::instance().imageMgr();
    TileMgr& tiles = Main::instance().tileMgr();
    const int imageId = images.create(request.resourceName);
    if (imageId <= 0 || images.get(imageId)->assignSurface(sheet, 1) != 0) {
        if (imageId > 0) images.close(imageId);
        SDL_DestroySurface(sheet);
        return kErrCellTable;
    }
    Image* image = images.get(imageId);
    if (!image) return kErrSheetImage;
    setKey(*image, colorKey);
    const int tileId = tiles.create(request.resourceName);
    Tile* tile = tileId > 0 ? tiles.get(tileId) : nullptr;
    if (!tile || tile->assignImage(imageId, 1) < 0) {
        if (tileId > 0) tiles.close(tileId);
        images.close(imageId);
        return kErrSignatures;
    }
    // The cutting has to be set before the tile set is created from this Tile.
    tile->setOffset(1, tileWidth, tileHeight);
    const int first = scene.createTileSet(tileId, -1);
    // An id of 0 counts as failure too, so the caller gets either a positive first id or a
    // negative code.
    if (first <= 0) {
        tiles.close(tileId);
        return kErrTileSetOrImage;
    }
    return first;
}

// Cuts the picture into a grid, finds which cells look alike, packs one of each into a sheet and
// fills the cells with the matching ids. The layer joins the scene last, so until then a failure
// only has to destroy it.
int importAsTileLayer(Scene& scene, const ImportRequest& request, Image& picture, int tileWidth, int tileHeight,
                      float accuracy, int colorKey) {
    SDL_Surface* source = picture.getSurface();
    const int width = source->w, height = source->h;
    // Checked before anything is created; a remainder would leave a strip that no tile covers.
    if (width % tileWidth != 0 || height % tileHeight != 0) {
        sceneLog(LL_WARNING, "[Scene] Warning: image (%dx%d) is not divisible by the tile size (%dx%d).\n", width, height,
                 tileWidth, tileHeight);
        return kErrNotDivisible;
    }
    sceneLog(LL_INFO, "[Scene] Info: importing an image (%dx%d) using tiles (%dx%d) into layer ID '%d'.\n", width,
             height, tileWidth, tileHeight, request.index + 1);
    SceneLogSection logSection;
    const int rows = height / tileHeight, columns = width / tileWidth;
    SceneLayerTile* layer = SceneAccess::newTileLayer(request.layerName, rows, columns);
    if (!layer) return kErrLayerOrSheet;
    layer->setCellWidth(tileWidth);
    layer->setCellHeight(tileHeight);
    // NaN is replaced first, since clamp would let it through and turning it into an int below is
    // undefined.
    accuracy = std::clamp(std::isnan(accuracy) ? 1.0f : accuracy, 1.0f, 100.0f);
    // The number of pixels that may differ between two tiles taken as alike. At 90 percent a tile
    // of 16 by 16 allows 0.1 * 256, cut to 25; at 100 percent none may differ.
    const int maxDeviation = int((1.0f - accuracy / 100.0f) * float(tileWidth) * float(tileHeight));
    sceneLog(LL_INFO, "Using an accuracy of %%%3.2f on tile matching (max deviation of %d pixels).\n", double(accuracy),
             maxDeviation);

    const SDL_PixelFormatDetails* format = SDL_GetPixelFormatDetails(source->format);
    // True only when a lock was needed and obtained, so the unlock below matches it.
    const bool locked = SDL_MUSTLOCK(source) && SDL_LockSurface(source);
    TilePicture tiles;
    // Read after the lock, as the pixel pointer of such a surface is valid only while it is
    // locked.
    tiles.pixels = static_cast<const uint8_t*>(source->pixels);
    tiles.pitch = source->pitch;
    tiles.bytesPerPixel = format ? format->bytes_per_pixel : 4;
    tiles.alphaMask = format ? format->Amask : 0;
    tiles.opaque = visiblePixel;
    tiles.format = format;
    tiles.hasColourKey = colorKey >= 0 && format;
    // The key is turned into the surface's own pixel value, which lets matching compare raw pixels
    // with it.
    if (tiles.hasColourKey)
        tiles.colourKey = SDL_MapRGB(format, SDL_GetSurfacePalette(source), Uint8(colorKey >> 16), Uint8(colorKey >> 8),
                                     Uint8(colorKey));
    tiles.tileWidth = tileWidth;
    tiles.tileHeight = tileHeight;
    tiles.columns = columns;
    tiles.rows = rows;
    vector<int> ids;
    // Fills ids with one entry per cell, row by row: 0 for a cell that shows nothing, otherwise
    // the number of its distinct tile from 1 up.
    const int distinct = matchPictureTiles(tiles, maxDeviation, ids);
    if (locked) SDL_UnlockSurface(source);
    if (distinct < 0) {
        SceneAccess::destroy(layer);
        return kErrSignatures;
    }
    // A picture whose cells are all empty gives no tile to pack, and the sheet's size could not be
    // worked out from zero.
    if (distinct == 0) {
        sceneLog(LL_ERROR, "Error: failed to convert the image to a tileset.\n");
        SceneAccess::destroy(layer);
        return kErrNoTiles;
    }
    const int cells = rows * columns;
    // The share of cells saved: 25 distinct tiles among 100 cells log 75 percent. The product is
    // taken in 64 bits so that large pictures do not overflow it.
    sceneLog(LL_INFO, "Found %d unique tiles from a total of %d (%%%d compression).\n", distinct, cells,
             100 - int(int64_t(distinct) * 100 / cells));
    SDL_Surface* sheet = packDistinctTiles(source, ids, distinct, columns, tileWidth, tileHeight);
    if (!sheet) {
        SceneAccess::destroy(layer);
        return kErrLayerOrSheet;
    }
    // From here the sheet is no longer this function's to free, even when the call fails.
    const int first = createImportedTileSet(scene, request, sheet, tileWidth, tileHeight, colorKey);
    if (first < 0) {
        SceneAccess::destroy(layer);
        return first;
    }
    uint32_t** cellRows = layer->getCells();
    // Local ids become the scene's global ones. With a first id of 101, local tile 1 is stored as
    // 101 and tile 3 as 103, while 0 stays 0 and leaves the cell empty.
    for (int i = 0; i < cells; ++i) cellRows[i / columns][i % columns] = ids[size_t(i)] == 0 ? 0 : uint32_t(ids[size_t(i)] + first - 1);
    Scene::PIMPL& s = scenePart(scene);
    s.placeLayer(request.index, layer, "imported");
    const int id = request.index + 1;
    // Works by layer id, so it has to follow the placing, and the cells must be filled by then.
    s.validateTileLayer(id);
    scene.setLayerFeatures(id, eSceneLayerFeature(SLF_UPDATE | SLF_RENDER), true);
    const int done = finishImport(scene, request);
    sceneLog(LL_INFO, "Image successfully imported (%d ms).\n\n",
             int(Main::instance().timer().getTicksNow() - request.start));
    return done;
}

}  // namespace

int Scene::importLayerFromImage(int layerId, int imageId, const string& name, int tileWidth, int tileHeight,
                                float accuracy, int colorKey) {
    PIMPL& s = scenePart(*this);
    ImportRequest request;
    request.start = Main::instance().timer().getTicksNow();
    // Asked before a slot is allocated, so a taken slot gets its own code instead of the general
    // one for having no slot.
    if (layerId > 0 && layerId <= int(s.layers.size()) && s.layers[size_t(layerId - 1)]) return kErrOccupied;
    request.index = s.allocateLayerSlot(layerId);
    if (request.index < 0) return kErrNoSlot;
    Image* picture = Main::instance().imageMgr().get(imageId);
    if (!picture || !picture->getSurface()) return kErrNoPicture;
    // An unnamed import into a scene called Cave gives the layer ImportedLayer_Cave and its
    // resources Cave_ImportedLayer_Cave.
    request.layerName = name.empty() ? "ImportedLayer_" + getName() : name;
    request.resourceName = getName() + "_" + request.layerName;
    // One side below 1 is enough to import the picture whole; the accuracy then plays no part.
    if (tileWidth < 1 || tileHeight < 1) return importAsImageLayer(*this, request, *picture, colorKey);
    return importAsTileLayer(*this, request, *picture, tileWidth, tileHeight, accuracy, colorKey);
}

int Scene::importLayerFromFile(int layerId, const string& path, const string& name, int tileWidth, int tileHeight,
                               float accuracy, int colorKey) {
    ImageMgr& images = Main::instance().imageMgr();
    const int imageId = images.loadFromFile(path, "");
    if (imageId < 0) return imageId;
    const int result = importLayerFromImage(layerId, imageId, name, tileWidth, tileHeight, accuracy, colorKey);
    // The loaded picture is only a source: both kinds of import keep pixels of their own, a copy
    // or a packed sheet. It can therefore be closed after success as well as failure.
    images.close(imageId);
    return result;
}

}  // namespace Kestrova
