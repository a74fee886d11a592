#pragma once
// Indexed BMP files of 1, 4 or 8 bits per pixel, written byte by byte: SDL writes no BMP of
// fewer than 8 bits, and tests need the files the editor's users have.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bmp_writer {

struct Colour {
    uint8_t r, g, b;
};

inline void putLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i) & 0xFF);
}

// A width x height picture of `bits` bits per pixel (1, 4 or 8) whose pixel (x, y) is the
// palette entry index(x, y), rows stored bottom-up as BMP files hold them.
inline std::string indexed(int width, int height, int bits, const std::vector<Colour>& palette,
                           const std::function<int(int x, int y)>& index) {
    const int rowBytes = ((width * bits + 31) / 32) * 4;
    const int entries = 1 << bits;
    const uint32_t pixelsAt = 14 + 40 + uint32_t(entries) * 4;
    std::string out = "BM";
    putLittle(out, pixelsAt + uint32_t(rowBytes * height), 4);
    putLittle(out, 0, 4);
    putLittle(out, pixelsAt, 4);
    putLittle(out, 40, 4);
    putLittle(out, uint32_t(width), 4);
    putLittle(out, uint32_t(height), 4);
    putLittle(out, 1, 2);
    putLittle(out, uint32_t(bits), 2);
    putLittle(out, 0, 4);  // no compression
    putLittle(out, uint32_t(rowBytes * height), 4);
    putLittle(out, 2835, 4);
    putLittle(out, 2835, 4);
    putLittle(out, uint32_t(entries), 4);
    putLittle(out, 0, 4);
    for (int i = 0; i < entries; ++i) {
        const Colour c = i < int(palette.size()) ? palette[size_t(i)] : Colour{0, 0, 0};
        out += char(c.b);
        out += char(c.g);
        out += char(c.r);
        out += '\0';
    }
    for (int y = height - 1; y >= 0; --y) {
        std::string row(size_t(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            const int shift = 8 - bits - bit % 8;
            row[size_t(bit / 8)] = char(uint8_t(row[size_t(bit / 8)]) | uint8_t(index(x, y) << shift));
        }
        out += row;
    }
    return out;
}

}  // namespace bmp_writer
