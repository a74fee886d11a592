#pragma once
// Still pictures for the scene import: their size and format for the probe, and the report of
// a picture imported as a tile or image layer.
#include <Kestrova/Memory.h>

namespace Kestrova {
class Scene;
}
struct SceneImportSettings;

// True when the picture's width and height are both at least 1, read without decoding it whole.
bool probeImageSize(const Kestrova::string& path, int& width, int& height);
// "BMP", "GIF", "JPEG", "PCX", "PNG", "TGA", "WebP" or "Image", from the extension.
const char* imageFormatName(const Kestrova::string& path);
// The report shown after a picture was imported; returns `out`.
Kestrova::string& buildImageImportReport(Kestrova::string& out, Kestrova::Scene* scene,
                                         const SceneImportSettings& settings,
                                         const Kestrova::string& fallbackLayerName);
