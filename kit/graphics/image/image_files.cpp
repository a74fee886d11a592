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

bool hasTranslucentEntries(const SDL_Palette& palette) {
    for (int i = 0; i < palette.ncolors; ++i)
        if (palette.colors[i].a != SDL_ALPHA_OPAQUE) return true;
    return false;
}

// SDL writes BMP palettes of 8 bits only, and without their alpha (its reader takes every entry
// as opaque): fewer bits are widened to 8 over the same palette, colour key included, and a
// palette with translucent entries is written as 32-bit pixels that keep them. A colour key SDL
// writes itself, as alpha. Null when no copy is needed, or when it could not be made (then
// SDL_GetError() says why and `failed` is set).
SDL_Surface* bmpLayout(SDL_Surface* surface, bool& failed) {
    SDL_Palette* palette = SDL_GetSurfacePalette(surface);
    SDL_Surface* copy = nullptr;
    if (palette && hasTranslucentEntries(*palette))
        copy = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_ARGB8888);
    else if (palette && SDL_BITSPERPIXEL(surface->format) < 8)
        copy = SDL_ConvertSurfaceAndColorspace(surface, SDL_PIXELFORMAT_INDEX8, palette, SDL_COLORSPACE_UNKNOWN, 0);
    else
        return nullptr;
    failed = copy == nullptr;
    return copy;
}

}  // namespace

bool Image::saveToBMP(const string& path) {
    const PIMPL& p = imagePart(*this);
    string file;
    return preparePath(p, path, "bmp", file) && writeFileWhole(file, [&](SDL_IOStream* stream) {
               bool failed = false;
               SDL_Surface* copy = bmpLayout(p.surface, failed);
               if (failed) return false;
               const bool written = SDL_SaveBMP_IO(copy ? copy : p.surface, stream, true);
               SDL_DestroySurface(copy);
               return written;
           });
}

bool Image::saveToPNG(const string& path) {
    const PIMPL& p = imagePart(*this);
    string file;
    // A size libpng refuses is refused before the file is opened.
    return canWritePNG(p.surface) && preparePath(p, path, "png", file) &&
           writeFileWhole(file, [&](SDL_IOStream* stream) { return writePNG(p.surface, stream); });
}

}  // namespace Kestrova
