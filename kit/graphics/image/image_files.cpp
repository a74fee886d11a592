// Writing an image's surface as a BMP or PNG file.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "graphics/image/image_pimpl.h"
#include "graphics/image/png_writer.h"

namespace Kestrova {
namespace {

// The path to write: normalised, with the extension appended unless it is exactly that,
// and its directory made. False when there is nothing to write or nowhere to put it.
bool preparePath(const Image::PIMPL& p, const string& path, const char* extension, string& file) {
    if (!p.surface || path.empty()) return false;
    Tool& tool = Main::instance().tool();
    file = tool.pathNormalize(path);
    if (!tool.fileCheckExtension(file, extension)) file += string(".") + extension;
    return tool.dirCreate(file);
}

}  // namespace

bool Image::saveToBMP(const string& path) {
    const PIMPL& p = imagePart(*this);
    string file;
    return preparePath(p, path, "bmp", file) && SDL_SaveBMP(p.surface, file.c_str());
}

bool Image::saveToPNG(const string& path) {
    const PIMPL& p = imagePart(*this);
    string file;
    return preparePath(p, path, "png", file) && writePNG(p.surface, SDL_IOFromFile(file.c_str(), "wb"));
}

}  // namespace Kestrova
