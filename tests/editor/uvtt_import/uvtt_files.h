#pragma once
// Universal VTT files written by the tests: a JSON text around a grid, and a map picture taken
// from Tiled's example pictures (tiledExamplesFolder) or, without
// them, from the kit's own test data.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../kit/core/kit_fixture.h"
#include "tiled_examples.h"

namespace uvtt_test {

inline std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) group |= uint8_t(bytes[i + 2]);
        out += digits[group >> 18 & 63];
        out += digits[group >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return out;
}

// A PNG with its size and its bytes.
struct Picture {
    std::string bytes;
    int width = 0;
    int height = 0;
    // The largest grid cell that divides both sides, as a map of this picture would use.
    int cell = 0;
};

inline Picture loadPicture() {
    const std::string folder = tiledExamplesFolder();
    std::string path = std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png";
    if (std::filesystem::exists(folder + "/Desert_dizuduzo.png")) path = folder + "/Desert_dizuduzo.png";
    Picture picture;
    picture.bytes = readWholeFile(path);
    auto be32 = [&](size_t at) {
        return int(uint8_t(picture.bytes[at])) << 24 | int(uint8_t(picture.bytes[at + 1])) << 16 |
               int(uint8_t(picture.bytes[at + 2])) << 8 | int(uint8_t(picture.bytes[at + 3]));
    };
    picture.width = be32(16);
    picture.height = be32(20);
    int a = picture.width, b = picture.height;
    while (b) {
        const int r = a % b;
        a = b;
        b = r;
    }
    picture.cell = a;
    return picture;
}

// `{"format":1,"resolution":{...}, <members>}` for a grid of cellsX by cellsY cells.
inline std::string mapJson(int cellsX, int cellsY, int pixelsPerGrid, const std::string& members = "") {
    return "{\"format\":0.3,\"resolution\":{\"map_origin\":{\"x\":0,\"y\":0},\"map_size\":{\"x\":" +
           std::to_string(cellsX) + ",\"y\":" + std::to_string(cellsY) +
           "},\"pixels_per_grid\":" + std::to_string(pixelsPerGrid) + "}" + (members.empty() ? "" : "," + members) +
           "}";
}

// A JSON array of points.
inline std::string pointsJson(std::initializer_list<std::pair<double, double>> points) {
    std::string json = "[";
    for (const auto& p : points) {
        char text[64];
        std::snprintf(text, sizeof text, "%s{\"x\":%.17g,\"y\":%.17g}", json.size() > 1 ? "," : "", p.first, p.second);
        json += text;
    }
    return json + "]";
}

// A pixel value as the generated map writes it (whole here, or with a few decimals).
inline std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

inline std::string writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace uvtt_test
