#pragma once
// Still pictures for the scene import: their size and format for the probe, the padding to
// whole tiles, and the report of a picture imported as a tile or image layer.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova {
class Scene;
}
struct SceneImportSettings;
struct SDL_Surface;

// True when the picture at `path` decodes with a width and height of at least 1; both are 0
// otherwise.
bool probeImageSize(const Kestrova::string& path, int& width, int& height);
// "BMP", "GIF", "JPEG", "PCX", "PNG", "TGA", "WebP" or "Image", from the extension as written
// (letter case counts).
const char* imageFormatName(const Kestrova::string& path);
// The report shown after a picture was imported; returns `out`.
Kestrova::string& buildImageImportReport(Kestrova::string& out, Kestrova::Scene* scene,
                                         const SceneImportSettings& settings,
                                         const Kestrova::string& fallbackLayerName);
// `source` grown at its right and bottom edges to whole tiles, in ARGB8888: the added pixels
// all zero when `transparent`, else opaque `rgb` (0xRRGGBB); the source's pixels are copied as
// they are, alpha included. The source itself when it is whole tiles already. Otherwise the
// source is consumed (freed) and the new surface, or null when it cannot be made, returned.
// Null, leaving the source to the caller, for a null source or a tile side below 1.
SDL_Surface* padSurfaceToTiles(SDL_Surface* source, int tileWidth, int tileHeight, bool transparent, uint32_t rgb);
