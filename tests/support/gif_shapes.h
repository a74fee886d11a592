#pragma once
// GIF files of the shapes common tools write and PIL's frames of each, made once per test
// program by tests/data/images/make_gif_shapes.py (ImageMagick and PIL), with the comparison
// of a decoded frame against PIL's.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

struct GifShape {
    std::string file;
    int width = 0, height = 0, frames = 0;
};

// Made into a folder of its own that goes with the program, or stays after a failure for
// whoever reads it.
struct GifShapes {
    std::string folder;
    bool made = false;
    std::vector<GifShape> shapes;

    GifShapes() : folder(testing::TempDir() + "kestrova_gif_shapes_" + std::to_string(getpid())) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        const std::string command = "/usr/bin/python3 '" + std::string(KESTROVA_TEST_DATA) +
                                    "/images/make_gif_shapes.py' '" + folder + "'";
        made = std::system(command.c_str()) == 0;
        std::ifstream manifest(folder + "/manifest.txt");
        for (GifShape shape; manifest >> shape.file >> shape.width >> shape.height >> shape.frames;)
            shapes.push_back(shape);
    }
    ~GifShapes() {
        std::error_code ignored;
        if (testing::UnitTest::GetInstance()->Passed()) std::filesystem::remove_all(folder, ignored);
    }
    static const GifShapes& once() {
        static const GifShapes made;
        return made;
    }

    std::string path(const GifShape& shape) const { return folder + "/" + shape.file; }
    std::vector<unsigned char> bytes(const GifShape& shape) const { return readBytes(path(shape)); }
    // PIL's frame as 8-bit RGBA rows, top first.
    std::vector<unsigned char> frame(const GifShape& shape, int index) const {
        return readBytes(path(shape) + "." + std::to_string(index) + ".rgba");
    }

    static std::vector<unsigned char> readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// The first pixel where the surface differs from PIL's frame, "" when none does (or the size
// when that differs); pixels both leave fully transparent have no colour.
inline std::string differenceFromPil(SDL_Surface* surface, const GifShape& shape,
                                     const std::vector<unsigned char>& expected) {
    if (!surface) return "no surface";
    if (surface->w != shape.width || surface->h != shape.height)
        return std::to_string(surface->w) + "x" + std::to_string(surface->h) + ", PIL " + std::to_string(shape.width) +
               "x" + std::to_string(shape.height);
    if (expected.size() != size_t(shape.width) * shape.height * 4) return "PIL's frame is missing";
    SDL_Surface* rgba = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) return "not converted";
    std::string where;
    for (int y = 0; y < rgba->h && where.empty(); ++y)
        for (int x = 0; x < rgba->w && where.empty(); ++x) {
            const auto* got = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4;
            const unsigned char* want = &expected[(size_t(y) * rgba->w + x) * 4];
            const bool invisible = got[3] == 0 && want[3] == 0;
            for (int c = invisible ? 3 : 0; c < 4 && where.empty(); ++c)
                if (got[c] != want[c]) {
                    std::ostringstream text;
                    text << "(" << x << ", " << y << ") channel " << c << ": " << int(got[c]) << ", PIL "
                         << int(want[c]);
                    where = text.str();
                }
        }
    SDL_DestroySurface(rgba);
    return where;
}
