// The picture embedded in a Universal VTT map, decoded and cut into the new Scene's map layer.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_surface.h>
#include <yyjson.h>

#include <cstdio>
#include <cstring>

#include "importers/uvtt_reader.h"
#include "scenes/scene_import_settings.h"
#include "scenes/scene_uvtt_builder.h"
#include "scenes/scene_image_import.h"

using namespace Kestrova;

namespace {

// One process-wide counter for the names of the temporary pictures.
unsigned nextImageNumber = 0;

// Returning the code lets a caller refuse in one statement, with the text and the number set
// together.
int failWith(string& error, const char* message, int code) {
    error = message;
    return code;
}

// A PNG's declared size, read from its header before anything is decoded.
bool pngDeclaredSize(const string& bytes, int64_t& width, int64_t& height) {
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 24 bytes cover the 8-byte signature, the chunk length, the type at offset 12, and the
    // two 4-byte sizes at 16 and 20, so the reads below stay inside the buffer.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto be32 = [&](size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        // PNG stores numbers with the high byte first: 00 00 04 00 gives 4 << 8 = 1024. Widening
        // before the shift keeps a high byte of 0x80 or more from turning the result negative.
        return int64_t(b[0]) << 24 | int64_t(b[1]) << 16 | int64_t(b[2]) << 8 | int64_t(b[3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

string numberedName(const char* prefix, unsigned number) {
    char name[48];
    std::snprintf(name, sizeof name, "%s%u", prefix, number);
    return name;
}

}  // namespace

// Tells whether a picture, once padded up to whole tiles, stays within the cell, side and pixel
// limits. Zero or negative sizes are refused first, which also keeps the divisions below from
// dividing by zero.
bool fitsUvttTileConversion(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight) {
    if (width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0 || tileWidth > UVTT_MAX_IMAGE_SIDE ||
        tileHeight > UVTT_MAX_IMAGE_SIDE)
        return false;
    // Rounds up, so a partly filled edge tile counts as a whole one. A 1000x700 picture with 64x64
    // tiles gives 1063 / 64 = 16 columns and 763 / 64 = 11 rows, padded to 1024x704.
    const int64_t columns = (int64_t(width) + tileWidth - 1) / tileWidth;
    const int64_t rows = (int64_t(height) + tileHeight - 1) / tileHeight;
    const int64_t paddedWidth = columns * tileWidth, paddedHeight = rows * tileHeight;
    return columns * rows <= UVTT_MAX_TILE_CELLS && paddedWidth <= UVTT_MAX_IMAGE_SIDE &&
           paddedHeight <= UVTT_MAX_IMAGE_SIDE && paddedWidth * paddedHeight <= UVTT_MAX_IMAGE_PIXELS;
}

int importUvttMapImage(Scene* scene, const SceneImportSettings& settings, const UvttDocument& doc,
                       const string& layerName, string& error) {
    // Mode 2 leaves the picture out and counts as success, even when the map has none.
    if (settings.uvttMapMode == 2) return 0;
    if (!yyjson_is_str(doc.image)) return failWith(error, "UVTT does not contain an embedded map image.", -1791);
    const bool tiles = settings.uvttMapMode == 0;
    const size_t textLength = yyjson_get_len(doc.image);
    // These limits come before the text is copied or decoded, so an oversized map costs no large
    // allocation here. The product is taken in 64 bits because two 32-bit sides can overflow.
    if (doc.pixelWidth > UVTT_MAX_IMAGE_SIDE || doc.pixelHeight > UVTT_MAX_IMAGE_SIDE ||
        int64_t(doc.pixelWidth) * doc.pixelHeight > UVTT_MAX_IMAGE_PIXELS || textLength > UVTT_MAX_IMAGE_TEXT)
        return failWith(error, "UVTT embedded image exceeds the supported import size.", -507);
    if (tiles && !fitsUvttTileConversion(doc.pixelWidth, doc.pixelHeight, settings.tileWidth, settings.tileHeight))
        return failWith(error, "UVTT tile conversion exceeds the supported 262144-cell limit.", -506);

    string text(yyjson_get_str(doc.image), textLength);
    // A data URI carries its media type before the first comma, and only what follows is base64.
    // Text with the prefix but no comma goes to the decoder unchanged.
    if (text.size() > 4 && text.compare(0, 5, "data:") == 0) {
        const size_t comma = text.find(',');
        if (comma != string::npos) text.erase(0, comma + 1);
    }
    Main& kit = Main::instance();
    string bytes;
    const bool decoded = kit.tool().decodeBase64(text, bytes, true);
    text = string();
    if (!decoded || bytes.empty() || bytes.size() > UVTT_MAX_IMAGE_BYTES)
        return failWith(error, "UVTT embedded image base64 data could not be decoded.", -1279);
    // A picture that declares another size is refused before it is decoded.
    int64_t declaredWidth = 0, declaredHeight = 0;
    // Only a PNG can be checked this early. Other formats skip this test and are measured after
    // loading, on the surface itself.
    if (pngDeclaredSize(bytes, declaredWidth, declaredHeight) &&
        (declaredWidth != doc.pixelWidth || declaredHeight != doc.pixelHeight))
        return failWith(error, "UVTT embedded image dimensions do not match its resolution metadata.", -509);

    // The padded copy reuses this number under another prefix, so the two pictures of one import
    // get different names.
    const unsigned number = nextImageNumber++;
    const int imageId = kit.imageMgr().loadFromBuffer(bytes.data(), int(bytes.size()), numberedName("__uvtt_image_", number));
    bytes = string();
    if (imageId <= 0) return failWith(error, "UVTT embedded image could not be loaded.", imageId);
    Image* image = kit.imageMgr().get(imageId);
    SDL_Surface* surface = image ? image->getSurface() : nullptr;
    if (!surface || surface->w != doc.pixelWidth || surface->h != doc.pixelHeight) {
        kit.imageMgr().close(imageId);
        return failWith(error, "UVTT embedded image dimensions do not match its resolution metadata.", -509);
    }

    // Zero means that no padded copy exists. The layer import and the cleanup below both go by it.
    int paddedId = 0;
    if (tiles && settings.padToTile) {
        // The converted copy goes straight into the padding helper and no pointer to it is kept
        // here, so the loaded image's own surface is left as it was.
        SDL_Surface* padded = padSurfaceToTiles(SDL_ConvertSurface(surface, SDL_PIXELFORMAT_ARGB8888),
                                                settings.tileWidth, settings.tileHeight, settings.padTransparent,
                                                settings.padColor);
        if (!padded) {
            kit.imageMgr().close(imageId);
            return failWith(error, "UVTT embedded image could not be padded to the tile size.", -1535);
        }
        paddedId = kit.imageMgr().create(numberedName("__uvtt_padded_", number), 10);
        Image* paddedImage = paddedId > 0 ? kit.imageMgr().get(paddedId) : nullptr;
        // After a successful assignment the surface belongs to the image and goes when that is
        // closed. Until then it is still owned here, so the failure path destroys it by hand.
        if (!paddedImage || paddedImage->assignSurface(padded, 1) < 0) {
            SDL_DestroySurface(padded);
            if (paddedId > 0) kit.imageMgr().close(paddedId);
            kit.imageMgr().close(imageId);
            return failWith(error, "UVTT padded image resource could not be created.", -1534);
        }
    }
    // A tile size of 0x0 is what the layer import gets when the map is not to be cut into tiles.
    const int tileWidth = tiles ? settings.tileWidth : 0, tileHeight = tiles ? settings.tileHeight : 0;
    const int result = scene->importLayerFromImage(settings.targetLayer, paddedId > 0 ? paddedId : imageId, layerName,
                                                   tileWidth, tileHeight, settings.matchPercent, -1);
    // Both temporary images are closed before the result is looked at, so success and failure
    // release them alike.
    if (paddedId > 0) kit.imageMgr().close(paddedId);
    kit.imageMgr().close(imageId);
    if (result != 0)
        return failWith(error, "UVTT embedded image could not be converted into the selected Scene layer type.", result);
    return 0;
}
