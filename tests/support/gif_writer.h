#pragma once
// Animated GIFs made in memory for tests and benchmarks: every frame one solid colour, each
// different from the one before, with a delay of its own. Writing them directly is quicker
// than any tool for the hundreds of frames the importers' limits are measured with.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace gif_writer {

// LSB-first bit packing of the LZW codes into 255-byte sub-blocks.
class CodeStream {
public:
    void put(unsigned code, int bits) {
        buffer |= code << filled;
        filled += bits;
        while (filled >= 8) {
            bytes.push_back(char(buffer & 0xFF));
            buffer >>= 8;
            filled -= 8;
        }
    }
    std::string blocks() {
        if (filled > 0) bytes.push_back(char(buffer & 0xFF));
        std::string out;
        for (size_t at = 0; at < bytes.size(); at += 255) {
            const size_t length = std::min<size_t>(255, bytes.size() - at);
            out += char(length);
            out.append(bytes, at, length);
        }
        return out + '\0';
    }

private:
    std::string bytes;
    unsigned buffer = 0;
    int filled = 0;
};

inline void putShort(std::string& out, int value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

// `frames` frames on a canvas of width x height pixels; delaysMs (cycled) are rounded down to
// hundredths of a second as GIF stores them. Each frame's picture is frameWidth x frameHeight
// at the canvas's corner (0: the whole canvas), so a small file can declare a large canvas.
inline std::string animation(int width, int height, int frames, const std::vector<int>& delaysMs, int frameWidth = 0,
                             int frameHeight = 0) {
    if (frameWidth < 1) frameWidth = width;
    if (frameHeight < 1) frameHeight = height;
    std::string out = "GIF89a";
    putShort(out, width);
    putShort(out, height);
    out += char(0xF1);  // global table of 4 colours
    out += '\0';
    out += '\0';
    out += std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
    out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const int pixels = frameWidth * frameHeight;
    for (int frame = 0; frame < frames; ++frame) {
        out += std::string("\x21\xF9\x04\x04", 4);
        putShort(out, delaysMs[size_t(frame) % delaysMs.size()] / 10);
        out += std::string("\x00\x00", 2);
        out += '\x2C';
        putShort(out, 0);
        putShort(out, 0);
        putShort(out, frameWidth);
        putShort(out, frameHeight);
        out += '\0';
        out += '\x02';  // minimum code size: 4 colours, clear code 4, end code 5
        // A clear code before every pair of pixels keeps every code 3 bits wide.
        CodeStream codes;
        const unsigned colour = unsigned(frame % 3) + 1;
        for (int pixel = 0; pixel < pixels; ++pixel) {
            if (pixel % 2 == 0) codes.put(4, 3);
            codes.put(colour, 3);
        }
        codes.put(5, 3);
        out += codes.blocks();
    }
    return out + '\x3B';
}

}  // namespace gif_writer
