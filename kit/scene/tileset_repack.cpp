// Sheets cut with spacing or margin are repacked into a plain grid of tiles, since tile
// resources cut only packed grids. The grid is cut in memory from the sheet as it was just
// read; the copy written beside the sheet is for the artist and is never read back, so a
// folder the game may not write, or an old copy there, changes nothing the map draws.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "scene/scene_reference.h"
#include "scene/scene_shared_image.h"
#include "scene/tmx_reader.h"

#include <filesystem>

namespace Kestrova {

namespace {

constexpr int64_t kMaxBytes = 67108864;
constexpr int64_t kMaxSide = 2147483647;
// Every sheet is cut in one layout with an alpha channel: a palette, grey samples or 16-bit
// channels are the sheet's encoding, not its colours, and a grid in the sheet's own indexed
// format would hold indices without the palette they index. A colour key of the sheet becomes
// transparency in that layout.
constexpr SDL_PixelFormat kPackedFormat = SDL_PIXELFORMAT_RGBA32;

}  // namespace

// The name comes from the tile set file, which is outside input: it may only ever name a file
// in the sheet's own directory.
string repackedImageName(const string& tileSetName) {
    return safePathComponent(tileSetName, "tileset") + "_dizuduzo.png";
}

string repackedImageDirectory(const string& sheetDirectory, const string& treeDirectory) {
    namespace fs = std::filesystem;
    // Resolved paths: a link inside the tree may lead out of it.
    std::error_code treeError, sheetError;
    const fs::path tree = fs::weakly_canonical(treeDirectory.empty() ? "." : treeDirectory, treeError);
    const fs::path sheet = fs::weakly_canonical(sheetDirectory.empty() ? "." : sheetDirectory, sheetError);
    if (treeError || sheetError) return treeDirectory;
    const fs::path inside = sheet.lexically_relative(tree);
    const bool contained = !inside.empty() && *inside.begin() != "..";
    return contained ? sheetDirectory : treeDirectory;
}

SDL_Surface* repackTileSheet(SDL_Surface* source, int tileWidth, int tileHeight, int spacing, int margin, int& error) {
    const int64_t tw = tileWidth, th = tileHeight;
    int64_t columns = 0, rows = 0;
    bool valid = spacing >= 0 && margin >= 0 && tw > 0 && th > 0 && tw * th * 4 <= kMaxBytes && tw + spacing - 1 <= kMaxSide - 1 &&
                 th + spacing - 1 <= kMaxSide - 1;
    if (valid) {
        columns = (int64_t(spacing) + source->w - 2 * int64_t(margin)) / (tw + spacing);
        rows = (int64_t(spacing) + source->h - 2 * int64_t(margin)) / (th + spacing);
        valid = columns >= 1 && rows >= 1 && columns * tw <= kMaxSide && rows * th <= kMaxSide &&
                columns * tw * rows * th * 4 <= kMaxBytes;
    }
    if (!valid) {
        error = -2;
        return nullptr;
    }
    SDL_Surface* sheet = SDL_ConvertSurface(source, kPackedFormat);
    SDL_Surface* packed = sheet ? SDL_CreateSurface(int(columns * tw), int(rows * th), kPackedFormat) : nullptr;
    if (!packed) {
        SDL_DestroySurface(sheet);
        error = -3;
        return nullptr;
    }
    // Tiles are copied as they are, alpha included, not blended onto the empty grid.
    SDL_SetSurfaceBlendMode(sheet, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorKey(sheet, false, 0);
    for (int64_t row = 0; row < rows; ++row) {
        for (int64_t column = 0; column < columns; ++column) {
            SDL_Rect from{int(margin + column * (tw + spacing)), int(margin + row * (th + spacing)), tileWidth, tileHeight};
            SDL_Rect to{int(column * tw), int(row * th), tileWidth, tileHeight};
            SDL_BlitSurface(sheet, &from, packed, &to);
        }
    }
    SDL_DestroySurface(sheet);
    error = 0;
    return packed;
}

int repackedSheetImage(int sheetId, const string& imageName, int tileWidth, int tileHeight, int spacing, int margin) {
    ImageMgr& images = Main::instance().imageMgr();
    Image* sheet = images.get(sheetId);
    int error = -1;
    SDL_Surface* packed = sheet && sheet->getSurface()
                              ? repackTileSheet(sheet->getSurface(), tileWidth, tileHeight, spacing, margin, error)
                              : nullptr;
    images.close(sheetId);
    if (!packed) return error;
    const int packedId = images.create(imageName);
    if (packedId < 0) {
        SDL_DestroySurface(packed);
        return packedId;
    }
    Image* image = images.get(packedId);
    if (!image) {
        SDL_DestroySurface(packed);
        images.close(packedId);
        return -4;
    }
    if (image->assignSurface(packed, 1) != 0) {
        SDL_DestroySurface(packed);
        images.close(packedId);
        return -5;
    }
    return packedId;
}

int repackTileSetImage(const string& imagePath, const string& outputDirectory, const string& tileSetName,
                       const string& imageName, int tileWidth, int tileHeight, int spacing, int margin) {
    ImageMgr& images = Main::instance().imageMgr();
    // The sheet is read only to be cut: a picture of its name another map shows already is read
    // again under a name of the cut's own.
    int sheetId = images.loadFromFile(imagePath, "");
    if (sheetId == kErrImageNameInUse)
        sheetId = images.loadFromFile(imagePath, tileSetName.substr(0, 40) + "ZOVREPACK");
    if (sheetId <= 0) return sheetId < 0 ? sheetId : -1;
    const int packedId = repackedSheetImage(sheetId, imageName, tileWidth, tileHeight, spacing, margin);
    if (packedId > 0) images.get(packedId)->saveToPNG(joinPath(outputDirectory, repackedImageName(tileSetName)));
    return packedId;
}

}  // namespace Kestrova
