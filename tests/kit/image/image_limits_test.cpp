// Images past the kit's limits, PNGs whose chunks run past their end and images whose data
// cannot hold their pixels are refused from their header before a decoder allocates for them
// or spins on them. The files come from tests/data/images/make_header_files.py.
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
        // A GIF's logical screen, and a picture after an empty first one, count as much as its first;
        // so does the screen widened to a first picture that reaches past it.
        {"screen.gif", ImageFormat::GIF, 48939, 11392, -1260},  {"second_frame.gif", ImageFormat::GIF, 48939, 11392, -1260},
        {"far_picture.gif", ImageFormat::GIF, 30001, 30001, -1260},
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

std::vector<char> bytesOf(std::initializer_list<int> values) { return std::vector<char>(values.begin(), values.end()); }

// Headers alone, each declaring about 16384 x 16384 (1 GiB of pixels, within the limits): the
// data cannot hold those pixels, and a decoder would allocate and clear the whole surface first.
TEST_F(ImageLimitsTest, HeadersWithoutThePixelsTheyDeclareAreRefusedBeforeDecoding) {
    using Kestrova::ImageFormat;
    std::vector<char> bmp(54, 0);
    const int bmpFields[][2] = {{0, 'B'}, {1, 'M'}, {2, 54}, {10, 54}, {14, 40}, {19, 0x40}, {23, 0x40}, {26, 1}, {28, 24}};
    for (const auto& field : bmpFields) bmp[size_t(field[0])] = char(field[1]);
    std::vector<char> tga(18, 0);
    tga[2] = 2;
    tga[13] = tga[15] = 0x40;
    tga[16] = 24;
    const std::vector<char> jpeg = bytesOf({0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x40, 0x00, 0x40, 0x00, 0x03,
                                            0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9});
    const std::vector<char> webp = bytesOf({'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10,
                                            0, 0, 0, 0, 0, 0, 0, 0xFF, 0x3F, 0x00, 0xFF, 0x3F, 0x00});
    // A lossy frame whose first partition would end past its chunk.
    const std::vector<char> lossy = bytesOf({'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' ', 10,
                                             0, 0, 0, 0x90, 0, 0, 0x9D, 0x01, 0x2A, 0xFF, 0x3F, 0xFF, 0x3F});
    // Run-length coded, 16384 bytes a line: three planes make 24-bit pixels, one 8-bit ones.
    std::vector<char> pcx24(128, 0);
    const int pcxFields[][2] = {{0, 0x0A}, {1, 5}, {2, 1}, {3, 8}, {8, 0xFF}, {9, 0x3F}, {10, 0xFF}, {11, 0x3F}, {65, 3}, {67, 0x40}};
    for (const auto& field : pcxFields) pcx24[size_t(field[0])] = char(field[1]);
    std::vector<char> pcx8 = pcx24;
    pcx8[65] = 1;
    const struct {
        const char* name;
        const std::vector<char>& bytes;
        ImageFormat format;
        int code;
    } cases[] = {
        {"bmp", bmp, ImageFormat::BMP, -1260},
        {"24-bit pcx", pcx24, ImageFormat::PCX, -1260},
        {"8-bit pcx", pcx8, ImageFormat::PCX, -1260},
        {"tga", tga, ImageFormat::TGA, -2284},
        {"jpeg", jpeg, ImageFormat::JPEG, -1260},
        {"webp", webp, ImageFormat::WEBP, -1260},
        {"lossy webp", lossy, ImageFormat::WEBP, -1260},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_IOStream* stream = SDL_IOFromConstMem(c.bytes.data(), c.bytes.size());
        Kestrova::DeclaredSize declared;
        EXPECT_EQ(Kestrova::checkImageHeader(stream, c.format, declared), Kestrova::ImageHeaderCheck::DAMAGED);
        EXPECT_GE(declared.width, 16383);
        EXPECT_GE(declared.height, 16383);
        SDL_CloseIO(stream);
        EXPECT_EQ(images().loadFromBuffer(c.bytes.data(), int(c.bytes.size()), "header"), c.code);
    }
    EXPECT_EQ(images().getCount(), 0);
}

// 334-byte PNGs declaring 16384 x 16384 RGBA, by rows and interlaced, whose image data holds
// four rows: zlib inflates at most 1032 bytes from one, so the data cannot hold the rest, and
// the decoder took half a minute and a gigabyte to find that out. A picture of zeros
// compressed as far as zlib goes comes within a few bytes of that ratio and still loads.
TEST_F(ImageLimitsTest, PngImageDataThatCannotHoldItsRowsIsRefusedBeforeDecoding) {
    for (const char* file : {"rows.png", "interlaced.png"}) {
        SCOPED_TRACE(file);
        std::vector<char> bytes = fileBytes(kData + "unheld_rows/" + file);
        ASSERT_EQ(bytes.size(), 334u);
        SDL_IOStream* stream = SDL_IOFromConstMem(bytes.data(), bytes.size());
        Kestrova::DeclaredSize declared;
        EXPECT_EQ(Kestrova::checkImageHeader(stream, Kestrova::ImageFormat::PNG, declared),
                  Kestrova::ImageHeaderCheck::DAMAGED);
        EXPECT_EQ(declared.width, 16384);
        EXPECT_EQ(declared.height, 16384);
        SDL_CloseIO(stream);
        EXPECT_EQ(images().loadFromBuffer(bytes.data(), int(bytes.size()), "unheld"), -1260);
    }
    EXPECT_EQ(images().getCount(), 0);
    const int id = images().loadFromFile((kData + "held_rows/zeros.png").c_str());
    ASSERT_GT(id, 0);
    EXPECT_EQ(image(id).getWidth(), 2048);
    EXPECT_EQ(image(id).getHeight(), 2048);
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
