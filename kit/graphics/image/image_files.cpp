// Writing an image's surface as a BMP or PNG file.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/tool/nul_in_path.h"
#include "core/tool/png_writer.h"
#include "core/tool/whole_file_write.h"
#include "graphics/image/image_pimpl.h"

namespace Kestrova {
namespace {

// The path to write: normalised, with the extension appended unless it is exactly that,
// and its directory made. False when there is nothing to write (no pixels: no reader takes
// an image without them) or nowhere to put it.
bool preparePath(const Image::PIMPL& p, const string& path, const char* extension, string& file) {
    if (!p.surface || p.surface->w < 1 || p.surface->h < 1 || path.empty() || hasNul(path)) return false;
    Tool& tool = Main::instance().tool();
    file = tool.pathNormalize(path);
    if (!tool.fileCheckExtension(file, extension)) file += string(".") + extension;
    return tool.dirCreate(file);
}

}  // namespace

bool Image::saveToBMP(const string& path) {
    const PIMPL& p = imagePart(*this);
    string file;
    return preparePath(p, path, "bmp", file) &&
           writeFileWhole(file, [&](SDL_IOStream* stream) { return SDL_SaveBMP_IO(p.surface, stream, true); });
}

bool Image::saveToPNG(const string& path) {
    const PIMPL& p = imagePart(*this);
    string file;
    // A size libpng refuses is refused before the file is opened.
    return canWritePNG(p.surface) && preparePath(p, path, "png", file) &&
           writeFileWhole(file, [&](SDL_IOStream* stream) { return writePNG(p.surface, stream); });
}

}  // namespace Kestrova
