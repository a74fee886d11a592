// Images past the kit's limits, and PNGs whose chunks run past their end, are refused from
// their header before a decoder allocates for them or spins on them. The files come from
// tests/data/images/make_header_files.py.
#include "graphics/image/image_header.h"
#include "image_kit_fixture.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string kData = std::string(KESTROVA_TEST_DATA) + "/images/";

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImageLimits, SidesAndPixelMemoryAreBounded) {
    const struct {
        int64_t width, height;
        bool decodable;
    } cases[] = {
        {1, 1, true},          {32768, 1, true},     {32769, 1, false},         {1, 32769, false},
        {16384, 16384, true},  {16384, 16385, false}, {32768, 8192, true},      {32768, 8193, false},
        {0, 5, false},         {5, -1, false},        {2147483647, 1, false},   {65535, 65535, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kestrova::isDecodableSize(c.width, c.height), c.decodable) << c.width << " x " << c.height;
}

class ImageLimitsTest : public ImageKitTest {};

TEST_F(ImageLimitsTest, OversizedImagesAreRefusedFromTheirHeader) {
    using Kestrova::ImageFormat;
    const struct {
        const char* file;
        ImageFormat format;
        int64_t width, height;
        int code;  // TGA has no signature: one that declares too much is no TGA the kit knows
    } cases[] = {
        {"wide.bmp", ImageFormat::BMP, 2147483647, 1, -1260},   {"huge.png", ImageFormat::PNG, 20000, 20000, -1260},
        {"huge.jpg", ImageFormat::JPEG, 65535, 65535, -1260},   {"wide.pcx", ImageFormat::PCX, 65535, 1, -1260},
        {"huge.webp", ImageFormat::WEBP, 100000, 100000, -1260}, {"huge.tga", ImageFormat::TGA, 65535, 65535, -2284},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<char> bytes = fileBytes(kData + "oversized/" + c.file);
        ASSERT_FALSE(bytes.empty());
        SDL_IOStream* stream = SDL_IOFromConstMem(bytes.data(), bytes.size());
        Kestrova::DeclaredSize declared;
        EXPECT_EQ(Kestrova::checkImageHeader(stream, c.format, declared), Kestrova::ImageHeaderCheck::TOO_LARGE);
        EXPECT_EQ(declared.width, c.width);
        EXPECT_EQ(declared.height, c.height);
        SDL_CloseIO(stream);
        EXPECT_EQ(images().loadFromBuffer(bytes.data(), int(bytes.size()), "big"), c.code);
    }
    EXPECT_EQ(images().loadFromFile((kData + "oversized/huge.png").c_str()), -1260);
    EXPECT_EQ(images().getCount(), 0);
}

// Each file would keep the PNG decoder asking for the same chunk for minutes; the test's
// own time limit catches that.
TEST_F(ImageLimitsTest, PngChunksRunningPastTheEndAreRefused) {
    for (const char* chunk : {"bKGD", "cHRM", "gAMA", "pHYs", "sRGB", "tEXt", "tIME", "zTXt"}) {
        SCOPED_TRACE(chunk);
        std::vector<char> bytes = fileBytes(kData + "damaged_png/" + chunk + ".png");
        ASSERT_EQ(bytes.size(), 57u);
        EXPECT_EQ(images().loadFromBuffer(bytes.data(), int(bytes.size()), "damaged"), -1260);
    }
    EXPECT_EQ(images().getCount(), 0);
}

}  // namespace
