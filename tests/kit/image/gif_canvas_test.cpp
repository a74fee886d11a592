// GIF files of the shapes common tools write (optimised animations whose first picture is
// cropped, pictures at an offset, local palettes, each disposal mode, interlaced, a transparent
// colour, a control extension of no bytes) load by the file, buffer and archive routes as their
// first frame drawn on the logical screen, pixel for pixel as PIL composes it
// (tests/data/images/make_gif_shapes.py makes the files and PIL's frames at run time).
#include "image_kit_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct GifShape {
    std::string file;
    int width = 0, height = 0, frames = 0;
};

// The files and PIL's frames, made once per program run into a folder that goes with the
// program, or stays after a failure for whoever reads it.
struct GifShapes {
    std::string folder;
    bool made = false;
    std::vector<GifShape> shapes;

    GifShapes() : folder(uniqueTempPath("gif_shapes")) {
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
};

// The first pixel where the surface differs from PIL's RGBA rows ("" when none does); pixels
// both leave fully transparent have no colour.
std::string firstDifference(SDL_Surface* surface, const Bytes& expected) {
    SDL_Surface* rgba = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) return "not converted";
    std::string where;
    for (int y = 0; y < rgba->h && where.empty(); ++y)
        for (int x = 0; x < rgba->w && where.empty(); ++x) {
            const auto* got = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4;
            const unsigned char* want = &expected[(size_t(y) * rgba->w + x) * 4];
            const bool invisible = got[3] == 0 && want[3] == 0;
            for (int c = invisible ? 3 : 0; c < 4 && where.empty(); ++c)
                if (got[c] != want[c])
                    where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c) +
                            ": " + std::to_string(got[c]) + ", PIL " + std::to_string(want[c]);
        }
    SDL_DestroySurface(rgba);
    return where;
}

class GifCanvas : public ImageKitTest {};

TEST_F(GifCanvas, EveryShapeLoadsAsItsFirstFrameOnTheLogicalScreen) {
    const GifShapes& made = GifShapes::once();
    ASSERT_TRUE(made.made) << "ImageMagick's convert and Python's PIL are needed (scripts/deps.sh installs them)";
    ASSERT_FALSE(made.shapes.empty());
    const std::string archive = made.folder + "/pictures.kdc";
    for (const GifShape& shape : made.shapes) {
        const std::string path = made.folder + "/" + shape.file;
        const Bytes expected = readBytes(path + ".0.rgba");
        ASSERT_EQ(expected.size(), size_t(shape.width) * shape.height * 4) << shape.file;
        const Bytes bytes = readBytes(path);
        const int fromFile = images().loadFromFile(path.c_str(), "from_file");
        const int fromBuffer = images().loadFromBuffer(bytes.data(), int(bytes.size()), "from_buffer");
        ASSERT_GT(fromFile, 0) << shape.file << ": " << SDL_GetError();
        ASSERT_EQ(image(fromFile).save(archive.c_str(), shape.file.c_str()), 0) << shape.file;
        const int fromArchive = images().load(archive.c_str(), shape.file.c_str());
        const struct {
            int id;
            const char* route;
        } routes[] = {{fromFile, "file"}, {fromBuffer, "buffer"}, {fromArchive, "archive"}};
        for (const auto& [id, route] : routes) {
            ASSERT_GT(id, 0) << shape.file << " by the " << route << " route: " << SDL_GetError();
            SDL_Surface* surface = image(id).getSurface();
            ASSERT_NE(surface, nullptr);
            EXPECT_EQ(surface->w, shape.width) << shape.file << " by the " << route << " route";
            EXPECT_EQ(surface->h, shape.height) << shape.file << " by the " << route << " route";
            if (surface->w == shape.width && surface->h == shape.height)
                EXPECT_EQ(firstDifference(surface, expected), "") << shape.file << " by the " << route << " route";
        }
        for (const auto& route : routes) images().close(route.id);
    }
}

}  // namespace
