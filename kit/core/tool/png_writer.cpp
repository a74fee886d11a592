#include "core/tool/png_writer.h"

#include <Kestrova/Memory.h>

#include <png.h>

namespace Kestrova {
namespace {

// libpng compares only the major and minor numbers of the version it is given.
constexpr const char* kLibpngVersion = "1.6.59";

struct TextChunk {
    const char* key;
    const char* text;
};

constexpr TextChunk kTextChunks[] = {
    {"Title", "Kestrova 2D game kit"},
    {"Author", "The Kestrova developers"},
    {"Description", "Written by Kestrova, a 2D game development kit built on SDL3"},
    {"Copyright", "Copyright (c) The Kestrova developers"},
    {"E-mail", "kestrova@example.org"},
    {"URL", "https://example.org/kestrova"},
};
constexpr int kTextChunkCount = int(sizeof(kTextChunks) / sizeof(kTextChunks[0]));

// Everything one call holds, released in one place whatever the outcome.
struct PngJob {
    SDL_Surface* source = nullptr;
    SDL_IOStream* stream = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_color* palette = nullptr;
    int paletteCount = 0;
    png_byte alphas[256] = {};
    int alphaCount = 0;
    png_color_16 keyColour = {};
    bool keyed = false;
    png_bytep* rows = nullptr;
    SDL_Surface* converted = nullptr;
    bool locked = false;
    bool swapPacking = false;
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    const char* error = nullptr;

    SDL_Surface* pixels() const { return converted ? converted : source; }
};

png_voidp pngAlloc(png_structp, png_alloc_size_t size) { return pngMalloc(size); }
void pngFree(png_structp, png_voidp block) { CMem::free(block); }
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

void pngWrite(png_structp png, png_bytep data, size_t size) {
    auto* stream = static_cast<SDL_IOStream*>(png_get_io_ptr(png));
    if (SDL_WriteIO(stream, data, size) != size)
        png_error(png, "Failed to write all expected data to SDL_IOStream for PNG image.");
}

void pngFlush(png_structp png) { SDL_FlushIO(static_cast<SDL_IOStream*>(png_get_io_ptr(png))); }

// Indexed surfaces keep their indices and their bit depth, so 1-, 2- and 4-bit surfaces
// are packed as PNG packs them; LSB-first packing is swapped on the way out.
bool choosePalette(PngJob& job, const SDL_Palette* palette) {
    job.colorType = PNG_COLOR_TYPE_PALETTE;
    const SDL_PixelFormat format = job.source->format;
    job.bitDepth = SDL_ISPIXELFORMAT_INDEXED(format) ? SDL_BITSPERPIXEL(format) : 8;
    job.swapPacking = SDL_PIXELORDER(format) == SDL_BITMAPORDER_4321 && job.bitDepth < 8;
    const int limit = 1 << job.bitDepth;
    job.paletteCount = palette->ncolors < limit ? palette->ncolors : limit;
    job.palette = static_cast<png_color*>(CMem::alloc(sizeof(png_color) * size_t(job.paletteCount), MM_ZOV));
    if (!job.palette) {
        job.error = "Couldn't allocate palette for PNG file";
        return false;
    }
    for (int i = 0; i < job.paletteCount; ++i) {
        const SDL_Color& c = palette->colors[i];
        job.palette[i] = png_color{c.r, c.g, c.b};
        job.alphas[i] = c.a;
        if (c.a != 255) job.alphaCount = i + 1;
    }
    // A picture read with a transparent palette entry (PNG's tRNS) keeps it as its colour key;
    // written out, that entry is transparent again.
    Uint32 key = 0;
    if (SDL_SurfaceHasColorKey(job.source) && SDL_GetSurfaceColorKey(job.source, &key) &&
        key < Uint32(job.paletteCount)) {
        job.alphas[key] = 0;
        if (int(key) + 1 > job.alphaCount) job.alphaCount = int(key) + 1;
    }
    return true;
}

// An opaque picture with a colour key (read from an RGB PNG's tRNS, or set on the image) keeps
// it as its tRNS colour, so that the key colour is transparent again when the file is read.
// Formats with alpha carry the key in their alpha channel instead: the conversion to RGBA
// makes the key colour's pixels transparent.
bool chooseKeyColour(PngJob& job) {
    SDL_Surface* rgb = job.pixels();
    Uint32 key = 0;
    if (!SDL_SurfaceHasColorKey(rgb) || !SDL_GetSurfaceColorKey(rgb, &key)) return true;
    const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(rgb->format);
    if (!details) return false;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(key, details, nullptr, &r, &g, &b);
    job.keyColour.red = r;
    job.keyColour.green = g;
    job.keyColour.blue = b;
    job.keyed = true;
    return true;
}

// Picks the colour type from the source format, converting when PNG cannot take the
// pixels as they lie in memory.
bool chooseLayout(PngJob& job) {
    const SDL_Palette* palette = SDL_GetSurfacePalette(job.source);
    if (palette) return choosePalette(job, palette);
    const SDL_PixelFormat format = job.source->format;
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(format);
    job.colorType = alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    if (format != SDL_PIXELFORMAT_RGB24) {
        // The conversion carries an opaque format's colour key over as the RGB24 pixel it maps to.
        job.converted = SDL_ConvertSurface(job.source, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
        if (!job.converted) return false;
    }
    return alpha || chooseKeyColour(job);
}

// libpng reports its errors by a long jump back here; no object between the jump and
// this frame has a destructor, and everything to release lives in `job`.
bool encode(PngJob& job) {
    if (setjmp(png_jmpbuf(job.png))) {
        job.error = "Error during PNG write operation";
        return false;
    }
    png_set_write_fn(job.png, job.stream, pngWrite, pngFlush);
    SDL_Surface* surface = job.pixels();
    png_set_IHDR(job.png, job.info, png_uint_32(surface->w), png_uint_32(surface->h), job.bitDepth, job.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.palette) png_set_PLTE(job.png, job.info, job.palette, job.paletteCount);
    if (job.alphaCount > 0) png_set_tRNS(job.png, job.info, job.alphas, job.alphaCount, nullptr);
    if (job.keyed) png_set_tRNS(job.png, job.info, nullptr, 0, &job.keyColour);

    png_text texts[kTextChunkCount] = {};
    for (int i = 0; i < kTextChunkCount; ++i) {
        texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
        texts[i].key = const_cast<png_charp>(kTextChunks[i].key);
        texts[i].text = const_cast<png_charp>(kTextChunks[i].text);
    }
    png_set_text(job.png, job.info, texts, kTextChunkCount);
    png_write_info(job.png, job.info);
    if (job.swapPacking) png_set_packswap(job.png);

    job.rows = static_cast<png_bytep*>(CMem::alloc(sizeof(png_bytep) * size_t(surface->h), MM_ZOV));
    if (!job.rows) {
        job.error = "Out of memory allocating row pointers";
        return false;
    }
    job.locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface);
    auto* base = static_cast<png_bytep>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) job.rows[y] = base + size_t(y) * size_t(surface->pitch);
    png_write_image(job.png, job.rows);
    png_write_end(job.png, nullptr);
    return true;
}

bool run(PngJob& job) {
    job.png = png_create_write_struct_2(kLibpngVersion, nullptr, pngError, pngWarning, nullptr, pngAlloc, pngFree);
    if (!job.png) {
        job.error = "Couldn't allocate memory for PNG write struct";
        return false;
    }
    job.info = png_create_info_struct(job.png);
    if (!job.info) {
        job.error = "Couldn't create image information for PNG file";
        return false;
    }
    return chooseLayout(job) && encode(job);
}

void release(PngJob& job) {
    if (job.locked) SDL_UnlockSurface(job.pixels());
    if (job.png) png_destroy_write_struct(&job.png, job.info ? &job.info : nullptr);
    CMem::free(job.palette);
    CMem::free(job.rows);
    SDL_DestroySurface(job.converted);
}

}  // namespace

bool canWritePNG(const SDL_Surface* surface) {
    return surface && surface->w >= 1 && surface->h >= 1 && surface->w <= PNG_USER_WIDTH_MAX &&
           surface->h <= PNG_USER_HEIGHT_MAX;
}

bool writePNG(SDL_Surface* surface, SDL_IOStream* stream) {
    if (!surface || !stream) {
        if (stream) SDL_CloseIO(stream);
        SDL_SetError("Surface or SDL_IOStream is NULL");
        return false;
    }
    PngJob job;
    job.source = surface;
    job.stream = stream;
    bool written = run(job);
    release(job);
    if (job.error) SDL_SetError("%s", job.error);
    if (!SDL_CloseIO(stream) && written) written = false;
    return written;
}

}  // namespace Kestrova
