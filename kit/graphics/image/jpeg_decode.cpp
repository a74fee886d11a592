#include "graphics/image/jpeg_decode.h"

#include "graphics/image/exif_orientation.h"
#include "graphics/image/quarter_turn.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace Kestrova {
namespace {

constexpr size_t kReadChunk = 4096;

struct StreamSource {
    jpeg_source_mgr manager;
    SDL_IOStream* stream;
    JOCTET buffer[kReadChunk];
};

struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

// Everything a failed decode must release lives here, not in locals, so that it is still
// known after libjpeg jumps out of the middle of a row.
struct JpegDecode {
    jpeg_decompress_struct info;
    ErrorExit error;
    StreamSource source;
    SDL_Surface* surface = nullptr;
    // What the Exif block says of how the picture is shown; 1 as stored.
    int orientation = 1;
};

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

// A stream that ends early reads as an end-of-picture marker, so libjpeg finishes with what it
// has (and warns) instead of stopping.
boolean fillBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    size_t read = SDL_ReadIO(source->stream, source->buffer, kReadChunk);
    if (read == 0) {
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        read = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = read;
    return TRUE;
}

void skipBytes(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<StreamSource*>(info->src);
    if (count <= 0) return;
    while (size_t(count) > source->manager.bytes_in_buffer) {
        count -= long(source->manager.bytes_in_buffer);
        fillBuffer(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= size_t(count);
}

[[noreturn]] void stopDecoding(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->escape, 1);
}

void keepQuiet(j_common_ptr) {}

void attachSource(JpegDecode& decode, SDL_IOStream* stream) {
    StreamSource& source = decode.source;
    source.manager.init_source = startSource;
    source.manager.fill_input_buffer = fillBuffer;
    source.manager.skip_input_data = skipBytes;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = endSource;
    source.manager.bytes_in_buffer = 0;
    source.manager.next_input_byte = nullptr;
    source.stream = stream;
    decode.info.src = &source.manager;
}

// Ink to light: each of red, green and blue is what its ink and the black ink leave of full
// light. Photoshop and the tools that follow it (ImageMagick, print software) store CMYK and
// YCCK pictures inverted and say so with their Adobe marker; a picture without the marker holds
// the inks as they are.
void inkRowToRgb(const JSAMPLE* inks, JSAMPLE* rgb, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, inks += 4, rgb += 3) {
        const unsigned black = inverted ? inks[3] : 255u - inks[3];
        for (int channel = 0; channel < 3; ++channel) {
            const unsigned light = inverted ? inks[channel] : 255u - inks[channel];
            rgb[channel] = JSAMPLE((light * black + 127) / 255);
        }
    }
}

// Runs libjpeg from the header to the last row; a stop inside libjpeg returns false through
// the jump. Only plain data lives in this frame, as a jump out of libjpeg requires. Every
// picture comes out opaque RGB: four-component ones (CMYK, and YCCK, which libjpeg turns into
// CMYK) through their inks.
bool runDecode(JpegDecode* const decode, SDL_IOStream* const stream) {
    jpeg_decompress_struct& info = decode->info;
    if (setjmp(decode->error.escape)) return false;
    jpeg_create_decompress(&info);
    attachSource(*decode, stream);
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1) continue;
        decode->orientation = exifOrientation(marker->data, marker->data_length);
        if (decode->orientation != 1) break;
    }
    const bool inks = info.num_components == 4;
    info.out_color_space = inks ? JCS_CMYK : JCS_RGB;
    info.quantize_colors = FALSE;
    jpeg_calc_output_dimensions(&info);
    decode->surface = SDL_CreateSurface(int(info.output_width), int(info.output_height), SDL_PIXELFORMAT_RGB24);
    if (!decode->surface) return false;
    jpeg_start_decompress(&info);
    // In libjpeg's own pool, so that a stop mid-picture releases it with the rest.
    JSAMPARRAY inkRow =
        inks ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1)
             : nullptr;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = static_cast<JSAMPLE*>(decode->surface->pixels) +
                       size_t(info.output_scanline) * size_t(decode->surface->pitch);
        if (!inks) {
            jpeg_read_scanlines(&info, &row, 1);
            continue;
        }
        if (jpeg_read_scanlines(&info, inkRow, 1) == 1)
            inkRowToRgb(inkRow[0], row, info.output_width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    return true;
}

// The picture as its Exif orientation says it is shown: a phone held on its side stores it
// turned and says so instead of turning the pixels.
SDL_Surface* shownAsOriented(SDL_Surface* stored, int orientation) {
    const ShownOrientation shown = shownOrientation(orientation);
    if (shown.flip == SDL_FLIP_NONE && shown.quarterTurns == 0) return stored;
    SDL_Surface* turned = quarterTurnedCopy(stored, SDL_Rect{0, 0, stored->w, stored->h}, shown.flip, shown.quarterTurns);
    SDL_Surface* opaque = turned ? SDL_ConvertSurface(turned, SDL_PIXELFORMAT_RGB24) : nullptr;
    SDL_DestroySurface(turned);
    SDL_DestroySurface(stored);
    return opaque;
}

}  // namespace

SDL_Surface* decodeJpeg(SDL_IOStream* stream) {
    const Sint64 start = SDL_TellIO(stream);
    auto* decode = new JpegDecode{};
    decode->info.err = jpeg_std_error(&decode->error.manager);
    decode->error.manager.error_exit = stopDecoding;
    decode->error.manager.output_message = keepQuiet;
    const bool decoded = runDecode(decode, stream);
    // Safe on a structure libjpeg never finished creating: it was zeroed.
    jpeg_destroy_decompress(&decode->info);
    SDL_Surface* surface = decode->surface;
    const int orientation = decode->orientation;
    delete decode;
    if (decoded) {
        surface = shownAsOriented(surface, orientation);
        if (surface) return surface;
        SDL_SeekIO(stream, start, SDL_IO_SEEK_SET);
        SDL_SetError("JPEG loading error: out of memory turning the picture as its Exif orientation says");
        return nullptr;
    }
    SDL_DestroySurface(surface);
    SDL_SeekIO(stream, start, SDL_IO_SEEK_SET);
    SDL_SetError("JPEG loading error");
    return nullptr;
}

}  // namespace Kestrova
