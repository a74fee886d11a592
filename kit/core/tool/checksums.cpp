// CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320), of buffers and whole files.
#include <Kestrova/Tool.h>

#include <SDL3/SDL_iostream.h>
#include <zlib.h>

namespace Kestrova {

namespace {

constexpr size_t crcReadChunk = 65536;

}  // namespace

unsigned Tool::crc32(const void* data, uint64_t len, unsigned crc) {
    // zlib answers 0 for a null buffer; an empty input must leave a running CRC alone.
    if (len == 0 || !data) return crc;
    const auto* bytes = static_cast<const Bytef*>(data);
    uLong result = crc;
    // z_size_t may be narrower than the length on some targets: feed it in slices.
    while (len > 0) {
        z_size_t slice = len > 0x40000000u ? static_cast<z_size_t>(0x40000000u) : static_cast<z_size_t>(len);
        result = ::crc32_z(result, bytes, slice);
        bytes += slice;
        len -= slice;
    }
    return static_cast<unsigned>(result);
}

unsigned Tool::crc32(const string& file) {
    SDL_IOStream* stream = SDL_IOFromFile(file.c_str(), "rb");
    if (!stream) return 0;
    void* buffer = CMem::alloc(crcReadChunk, MM_ZOV);
    if (!buffer) {
        SDL_CloseIO(stream);
        return 0;
    }
    unsigned crc = 0;
    size_t got;
    while ((got = SDL_ReadIO(stream, buffer, crcReadChunk)) > 0) crc = crc32(buffer, got, crc);
    CMem::free(buffer);
    SDL_CloseIO(stream);
    return crc;
}

}  // namespace Kestrova
