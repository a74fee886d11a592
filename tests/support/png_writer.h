#pragma once
// PNG files of any colour type and bit depth, written byte by byte: the kit writes only its own
// kinds, and tests need the files artists' tools make (palettes, grey, 16-bit channels).
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>

namespace png_writer {

inline void putBig(std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += char(value >> (8 * i) & 0xFF);
}

inline std::string chunk(const std::string& type, const std::string& data) {
    std::string out;
    putBig(out, uint32_t(data.size()), 4);
    const std::string body = type + data;
    out += body;
    putBig(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))), 4);
    return out;
}

// A width x height PNG whose row y holds the samples `row(y)` (packed as the depth and colour
// type ask), with a palette (PLTE) and a transparency chunk (tRNS) when given.
inline std::string file(int width, int height, int depth, int colourType, const std::function<std::string(int y)>& row,
                        const std::string& palette = "", const std::string& transparency = "") {
    std::string header;
    putBig(header, uint32_t(width), 4);
    putBig(header, uint32_t(height), 4);
    header += char(depth);
    header += char(colourType);
    header += std::string(3, '\0');
    std::string rows;
    for (int y = 0; y < height; ++y) rows += '\0' + row(y);
    uLongf size = compressBound(uLong(rows.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
             uLong(rows.size()));
    packed.resize(size);
    std::string out = "\x89PNG\r\n\x1a\n";
    out += chunk("IHDR", header);
    if (!palette.empty()) out += chunk("PLTE", palette);
    if (!transparency.empty()) out += chunk("tRNS", transparency);
    return out + chunk("IDAT", packed) + chunk("IEND", "");
}

}  // namespace png_writer
