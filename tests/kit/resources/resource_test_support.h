/*
 * Makes, paints and samples small SDL surfaces, finds and reads test data, and gives a test a
 * directory of its own. SurfacePtr owns a surface and destroys it, while fill and pixelAt borrow
 * the raw pointer. Colours are 0xAARRGGBB numbers, so what fill paints on a surface from makeArgb
 * can be compared with what pixelAt returns. ScratchDirectory changes the working directory of the
 * whole process for as long as it lives.
 */
#pragma once
// Small surfaces and files the resource tests share.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace resource_test {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_DestroySurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

inline SurfacePtr makeArgb(int width, int height) {
    SurfacePtr surface(SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillSurfaceRect(surface.get(), nullptr, 0);
    return surface;
}

inline void fill(SDL_Surface* surface, int x, int y, int w, int h, Uint32 argb) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillSurfaceRect(surface, &rect, argb);
}

inline Uint32 pixelAt(SDL_Surface* surface, int x, int y) {
    Uint8 r, g, b, a;
    // SDL converts from the surface's own format, so opaque red reads 0xFFFF0000 in any of them.
    SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a);
    return Uint32(a) << 24 | Uint32(r) << 16 | Uint32(g) << 8 | b;
}

inline std::string dataPath(const std::string& relative) { return std::string(KESTROVA_TEST_DATA) + "/resources/" + relative; }

inline std::vector<char> readFile(const std::string& path) {
    // A file that can't be opened yields an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Runs a test inside a fresh directory, for operations that write to the working directory.
class ScratchDirectory {
public:
    ScratchDirectory() : previous(std::filesystem::current_path()) {
        path = std::filesystem::temp_directory_path() /
               ("kestrova_resources_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
    }
    ~ScratchDirectory() {
        // Leaves the directory before deleting it, as some platforms refuse to remove the current
        // one.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    bool holds(const char* file) const { return std::filesystem::exists(path / file); }
    std::string at(const char* file) const { return (path / file).string(); }

private:
    std::filesystem::path previous;
    std::filesystem::path path;
};

}  // namespace resource_test
