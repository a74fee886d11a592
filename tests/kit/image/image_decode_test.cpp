// Real files, made by other programs, decode to the pixels another decoder sees in them.
#include "graphics/image/exif_orientation.h"
#include "graphics/image/image_decode.h"
#include "graphics/image/image_header.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDir = std::string(KESTROVA_TEST_DATA) + "/images/";

struct Fixture {
    std::string name;
    int width, height, tolerance;
};

std::vector<Fixture> fixtures() {
    std::vector<Fixture> list;
    std::ifstream manifest(kDir + "expected.txt");
    Fixture f;
    while (manifest >> f.name >> f.width >> f.height >> f.tolerance) list.push_back(f);
    return list;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isTga(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".tga") == 0; }

class DecodeFixture : public testing::TestWithParam<Fixture> {};

TEST_P(DecodeFixture, MatchesReferenceDecoding) {
    const Fixture& f = GetParam();
    SDL_IOStream* stream = SDL_IOFromFile((kDir + f.name).c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    SDL_Surface* decoded = nullptr;
    ASSERT_EQ(Kestrova::decodeImage(stream, isTga(f.name), decoded), Kestrova::DecodeOutcome::DECODED)
        << SDL_GetError();
    SDL_CloseIO(stream);
    SDL_Surface* rgba = SDL_ConvertSurface(decoded, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(decoded);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(rgba->w, f.width);
    ASSERT_EQ(rgba->h, f.height);

    const std::vector<unsigned char> expected = readFile(kDir + "expected/" + f.name + ".rgba");
    ASSERT_EQ(expected.size(), size_t(f.width) * f.height * 4);
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < f.height; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < f.width * 4; ++x) {
            const int diff = std::abs(int(row[x]) - int(expected[(size_t(y) * f.width) * 4 + x]));
            if (diff > worst) worst = diff, worstX = x / 4, worstY = y;
        }
    }
    SDL_DestroySurface(rgba);
    EXPECT_LE(worst, f.tolerance) << "at (" << worstX << ", " << worstY << ")";
}

Kestrova::ImageFormat formatOf(const std::string& name) {
    using Kestrova::ImageFormat;
    const std::string extension = name.substr(name.rfind('.') + 1);
    if (extension == "png") return ImageFormat::PNG;
    if (extension == "jpg") return ImageFormat::JPEG;
    if (extension == "bmp") return ImageFormat::BMP;
    if (extension == "pcx") return ImageFormat::PCX;
    if (extension == "webp") return ImageFormat::WEBP;
    return ImageFormat::TGA;
}

// The size read ahead of decoding is the size the decoder produces, from where the stream stood.
TEST_P(DecodeFixture, HeaderDeclaresTheDecodedSize) {
    const Fixture& f = GetParam();
    std::vector<unsigned char> bytes(5, 0xEE);
    const std::vector<unsigned char> file = readFile(kDir + f.name);
    bytes.insert(bytes.end(), file.begin(), file.end());
    SDL_IOStream* stream = SDL_IOFromConstMem(bytes.data(), bytes.size());
    ASSERT_NE(stream, nullptr);
    SDL_SeekIO(stream, 5, SDL_IO_SEEK_SET);
    Kestrova::DeclaredSize declared;
    EXPECT_EQ(Kestrova::checkImageHeader(stream, formatOf(f.name), declared), Kestrova::ImageHeaderCheck::FITS);
    EXPECT_EQ(declared.width, f.width);
    EXPECT_EQ(declared.height, f.height);
    EXPECT_EQ(SDL_TellIO(stream), 5) << "the stream is back where it stood";
    SDL_CloseIO(stream);
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeFixture, testing::ValuesIn(fixtures()),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

struct OutcomeCase {
    const char* label;
    std::vector<unsigned char> bytes;
    bool allowTga;
    Kestrova::DecodeOutcome outcome;
};

TEST(DecodeImage, RecognisesOnlyWhatItCanClaim) {
    std::vector<unsigned char> png = readFile(kDir + "rgba.png");
    std::vector<unsigned char> tga = readFile(kDir + "rgba.tga");
    png.resize(100);
    const OutcomeCase cases[] = {
        {"bytes of no format", std::vector<unsigned char>(64, 0x5A), true, Kestrova::DecodeOutcome::NOT_RECOGNISED},
        {"a cut PNG is claimed but not decoded", png, true, Kestrova::DecodeOutcome::NOT_DECODED},
        {"a bitmap signature alone", {'B', 'M', 0, 0}, false, Kestrova::DecodeOutcome::NOT_DECODED},
        // libjpeg stops on it with the picture allocated, which the sanitizer presets see kept.
        {"a JPEG damaged after its pixels", readFile(kDir + "damaged_jpeg/second_frame.jpg"), false,
         Kestrova::DecodeOutcome::NOT_DECODED},
        // The decoder allocated a line of the length the header gives, read as signed.
        {"a PCX whose line length is negative", readFile(kDir + "damaged_pcx/negative_line.pcx"), false,
         Kestrova::DecodeOutcome::NOT_DECODED},
        {"a PCX whose lines are empty", readFile(kDir + "damaged_pcx/empty_line.pcx"), false,
         Kestrova::DecodeOutcome::NOT_DECODED},
        {"a PCX whose lines are shorter than a row", readFile(kDir + "damaged_pcx/short_line.pcx"), false,
         Kestrova::DecodeOutcome::NOT_DECODED},
        {"TGA where it is not allowed", tga, false, Kestrova::DecodeOutcome::NOT_RECOGNISED},
        {"TGA where it is allowed", tga, true, Kestrova::DecodeOutcome::DECODED},
    };
    for (const OutcomeCase& c : cases) {
        SDL_IOStream* stream = SDL_IOFromConstMem(c.bytes.data(), c.bytes.size());
        SDL_Surface* surface = nullptr;
        EXPECT_EQ(Kestrova::decodeImage(stream, c.allowTga, surface), c.outcome) << c.label;
        EXPECT_EQ(surface != nullptr, c.outcome == Kestrova::DecodeOutcome::DECODED) << c.label;
        SDL_DestroySurface(surface);
        SDL_CloseIO(stream);
    }
}

// A line too short for a row's pixels is damage the header shows, whatever a decoder would
// make of it.
TEST(DecodeImage, PcxLinesShorterThanTheirPixelsAreDamaged) {
    for (const char* name : {"negative_line.pcx", "empty_line.pcx", "short_line.pcx"}) {
        const std::vector<unsigned char> bytes = readFile(kDir + "damaged_pcx/" + name);
        SDL_IOStream* stream = SDL_IOFromConstMem(bytes.data(), bytes.size());
        Kestrova::DeclaredSize declared;
        EXPECT_EQ(Kestrova::checkImageHeader(stream, Kestrova::ImageFormat::PCX, declared),
                  Kestrova::ImageHeaderCheck::DAMAGED)
            << name;
        SDL_CloseIO(stream);
    }
}

}  // namespace

// The orientation is read from Exif blocks in either byte order, wherever the tag stands among
// the others, and from the whole entries of a directory that claims more than the block holds;
// a block cut short of it, one whose directory lies past its end, or one naming the orientation
// in another type shows the picture as stored.
TEST(ExifOrientation, OnlyAWholeOrientationTagTurnsThePicture) {
    const struct {
        const char* file;
        int orientation;
    } cases[] = {
        {"pil_little_endian_3.bin", 3},   {"pil_little_endian_6.bin", 6},  {"pil_little_endian_8.bin", 8},
        {"camera_big_endian_5.bin", 5},   {"directory_past_end.bin", 1},   {"count_past_end.bin", 6},
        {"orientation_as_long.bin", 1},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> block = readFile(kDir + "exif_corpus/" + c.file);
        ASSERT_FALSE(block.empty()) << c.file;
        EXPECT_EQ(Kestrova::exifOrientation(block.data(), block.size()), c.orientation) << c.file;
        // Cut anywhere before its tag's value ends, the block says nothing.
        if (c.orientation != 1) {
            for (size_t cut = 0; cut < 20; ++cut)
                EXPECT_EQ(Kestrova::exifOrientation(block.data(), cut), 1) << c.file << " cut at " << cut;
        }
    }
}
