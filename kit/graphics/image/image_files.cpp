// Writing an image's surface as a BMP or PNG file.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/tool/nul_in_path.h"
#include "core/tool/png_writer.h"
#include "graphics/image/image_pimpl.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_thread.h>

#include <string>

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

// Writes the file through `write`, which closes the stream. The pixels go to a sibling first
// and take the file's name only when whole, so a reader (another program loading the same
// map, whose repacked sheet is written beside it) never sees half a picture, and a failed
// write leaves the earlier file as it was. Thread ids differ across processes, so no two
// writers share a sibling.
template <class Write>
bool writeFile(const string& file, Write write) {
    const std::string sibling = std::string(file.c_str()) + ".writing-" + std::to_string(SDL_GetCurrentThreadID());
    SDL_IOStream* stream = SDL_IOFromFile(sibling.c_str(), "wb");
    if (!stream) return false;
    if (write(stream) && SDL_RenamePath(sibling.c_str(), file.c_str())) return true;
    SDL_RemovePath(sibling.c_str());
    return false;
}

}  // namespace

bool Image::saveToBMP(const string& path) {
    const PIMPL& p = imagePart(*this);
    string file;
    return preparePath(p, path, "bmp", file) &&
           writeFile(file, [&](SDL_IOStream* stream) { return SDL_SaveBMP_IO(p.surface, stream, true); });
}

bool Image::saveToPNG(const string& path) {
    const PIMPL& p = imagePart(*this);
    string file;
    // A size libpng refuses is refused before the file is opened.
    return canWritePNG(p.surface) && preparePath(p, path, "png", file) &&
           writeFile(file, [&](SDL_IOStream* stream) { return writePNG(p.surface, stream); });
}

}  // namespace Kestrova
