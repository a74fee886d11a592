// The kit's PNG files: valid chunks with correct checksums, the colour type the source
// format calls for, the kit's six text chunks before the image data, and the same pixels
// when read back by another decoder.
#include "graphics/image/image_decode.h"
#include "core/tool/png_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One chunk as the walk stores it: the four-letter type and the payload, without the length and
// checksum that frame them in the file.
struct Chunk {
    std::string type;
    Bytes data;
};

// The first byte is widened before its shift, since a promoted int could not hold a byte of 128 or
// more shifted by 24. Bytes 0, 0, 1, 2 give 258.
uint32_t bigEndian(const uint8_t* at) { return uint32_t(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]; }

// Splits a PNG file into its chunks, failing the test on a bad signature, a chunk running
// past the file or a wrong checksum.
std::vector<Chunk> walkChunks(const Bytes& file) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<Chunk> chunks;
    EXPECT_TRUE(file.size() >= 8 && std::memcmp(file.data(), kSignature, 8) == 0);
    size_t at = 8;
    // Twelve bytes is the smallest chunk: 4 of length, 4 of type, 4 of checksum and no data.
    while (at + 12 <= file.size()) {
        const uint32_t length = bigEndian(&file[at]);
        // Checked before anything is copied, so that a wrong length cannot take the reads below
        // past the buffer. The chunks found so far are still returned.
        if (at + 12 + length > file.size()) {
            ADD_FAILURE() << "chunk runs past the file";
            return chunks;
        }
        Chunk chunk{std::string(reinterpret_cast<const char*>(&file[at + 4]), 4),
                    Bytes(file.begin() + at + 8, file.begin() + at + 8 + length)};
        // A PNG checksum covers the type and the data but not the length, hence the start at `at +
        // 4` and the 4 added to the count.
        const uLong crc = crc32(0, &file[at + 4], 4 + length);
        EXPECT_EQ(crc, bigEndian(&file[at + 8 + length])) << "checksum of " << chunk.type;
        chunks.push_back(chunk);
        at += 12 + length;
    }
    // A tail of fewer than 12 bytes ends the loop unread and shows up here, as does a file shorter
    // than its signature.
    EXPECT_EQ(at, file.size()) << "bytes after the last chunk";
    return chunks;
}

// The largest gap between bytes at the same place. Sizes that differ give 256, one more than two
// bytes can differ by, so no tolerance accepts them.
int largestDifference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

class PngWriter : public testing::Test {
protected:
    // Tests run as parallel processes, and runs side by side: each writes a file of its own.
    std::string path = testing::TempDir() + "kestrova_png_writer_" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                       std::to_string(getpid()) + ".png";
    ~PngWriter() override { std::remove(path.c_str()); }

    // Writes the surface and returns the file's bytes. The old file goes first, so a failed write
    // cannot pass off an earlier case's output as its own. The stream is not closed here: reading
    // the file back at once relies on writePNG having finished with it.
    Bytes write(SDL_Surface* surface) {
        std::remove(path.c_str());
        EXPECT_TRUE(Kestrova::writePNG(surface, SDL_IOFromFile(path.c_str(), "wb"))) << SDL_GetError();
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Fills whole rows up to the pitch, so alpha bytes, unused bytes and padding get varied values
    // too. Sums wrap at 256. The caller destroys the surface.
    static SDL_Surface* patterned(SDL_PixelFormat format, int w = 7, int h = 5) {
        SDL_Surface* s = SDL_CreateSurface(w, h, format);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < s->pitch; ++x)
                static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = uint8_t(x * 29 + y * 71 + 5);
        return s;
    }

    // Entries 0 to `lastTranslucent` get alpha 20 times their index, the rest 255: with 3 the
    // alphas start 0, 20, 40, 60, 255, and with -1 every entry is opaque.
    static SDL_Surface* indexed(SDL_PixelFormat format, int colours, int lastTranslucent) {
        SDL_Surface* s = SDL_CreateSurface(6, 4, format);
        SDL_Palette* palette = SDL_CreatePalette(colours);
        for (int i = 0; i < colours; ++i)
            palette->colors[i] = SDL_Color{Uint8(i * 13), Uint8(200 - i), Uint8(i * 3), Uint8(i <= lastTranslucent ? i * 20 : 255)};
        SDL_SetSurfacePalette(s, palette);
        // The surface holds its own reference to the palette, so this only drops the one from its
        // creation.
        SDL_DestroyPalette(palette);
        const int perByte = 8 / SDL_BITSPERPIXEL(format);
        // A row of 6 pixels takes 6 bytes at 8 bits and 3 at 4 bits. Multiplying by 17 puts the
        // index in both halves of a byte, 5 becoming 0x55, so the byte means the same in either
        // packing order.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < (6 + perByte - 1) / perByte; ++x)
                static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = uint8_t((x * 5 + y * 3) % colours * (perByte == 2 ? 17 : 1));
        return s;
    }

    // The file read back by the decoder the kit loads images with, as RGBA bytes.
    Bytes decodedRgba() {
        SDL_IOStream* stream = SDL_IOFromFile(path.c_str(), "rb");
        SDL_Surface* decoded = nullptr;
        EXPECT_EQ(Kestrova::decodeImage(stream, false, decoded), Kestrova::DecodeOutcome::DECODED);
        SDL_CloseIO(stream);
        // A decoder that leaves no surface gives empty bytes here, which then differ in size from
        // the source's.
        Bytes pixels = rgbaOf(decoded);
        SDL_DestroySurface(decoded);
        return pixels;
    }

    // RGBA32 means the byte order R, G, B, A on every platform. Rows are copied without their
    // padding, so surfaces of different pitch compare equal.
    static Bytes rgbaOf(SDL_Surface* surface) {
        if (!surface) return {};
        SDL_Surface* rgba = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32);
        Bytes pixels;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            pixels.insert(pixels.end(), row, row + rgba->w * 4);
        }
        SDL_DestroySurface(rgba);
        return pixels;
    }
};

TEST_F(PngWriter, ColourTypeFollowsSourceFormat) {
    struct Case {
        SDL_PixelFormat format;
        int colourType;
        int tolerance;  // SDL widens channels of fewer than 8 bits slightly differently per target
    };
    // In PNG, colour type 6 is true colour with alpha and 2 is true colour without, so the formats
    // with an alpha channel expect 6.
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, 6, 0}, {SDL_PIXELFORMAT_ABGR8888, 6, 0}, {SDL_PIXELFORMAT_RGBA4444, 6, 1},
        {SDL_PIXELFORMAT_XRGB8888, 2, 0}, {SDL_PIXELFORMAT_RGB24, 2, 0},    {SDL_PIXELFORMAT_BGR24, 2, 0},
        {SDL_PIXELFORMAT_RGB565, 2, 1},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = patterned(c.format);
        const std::vector<Chunk> chunks = walkChunks(write(s));
        ASSERT_FALSE(chunks.empty());
        ASSERT_EQ(chunks[0].type, "IHDR");
        // The header holds the width in bytes 0 to 3, the height in 4 to 7, then bit depth and
        // colour type. 7 and 5 are the default size of `patterned`.
        EXPECT_EQ(bigEndian(&chunks[0].data[0]), 7u);
        EXPECT_EQ(bigEndian(&chunks[0].data[4]), 5u);
        EXPECT_EQ(chunks[0].data[8], 8) << SDL_GetPixelFormatName(c.format);
        EXPECT_EQ(chunks[0].data[9], c.colourType) << SDL_GetPixelFormatName(c.format);
        // Decodes the file the `write` call above left at `path`, so it has to come after it.
        EXPECT_LE(largestDifference(decodedRgba(), rgbaOf(s)), c.tolerance) << SDL_GetPixelFormatName(c.format);
        SDL_DestroySurface(s);
    }
}

TEST_F(PngWriter, PalettesKeepTheirEntriesAndTranslucency) {
    struct Case {
        const char* label;
        SDL_PixelFormat format;
        int colours, lastTranslucent, bitDepth;
        // Transparency runs only as far as the last entry that is not opaque: `lastTranslucent` 3
        // needs 4 bytes, 0 needs 1, and -1 needs no chunk.
        size_t transparencyBytes;
    };
    const Case cases[] = {
        {"16 opaque colours", SDL_PIXELFORMAT_INDEX8, 16, -1, 8, 0},
        {"entry 3 the last translucent one", SDL_PIXELFORMAT_INDEX8, 40, 3, 8, 4},
        {"4-bit indices", SDL_PIXELFORMAT_INDEX4MSB, 16, 0, 4, 1},
        {"4-bit indices packed low first", SDL_PIXELFORMAT_INDEX4LSB, 16, -1, 4, 0},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = indexed(c.format, c.colours, c.lastTranslucent);
        const std::vector<Chunk> chunks = walkChunks(write(s));
        ASSERT_GE(chunks.size(), 3u) << c.label;
        EXPECT_EQ(chunks[0].data[8], c.bitDepth) << c.label;
        EXPECT_EQ(chunks[0].data[9], 3) << c.label;
        ASSERT_EQ(chunks[1].type, "PLTE") << c.label;
        EXPECT_EQ(chunks[1].data.size(), size_t(c.colours) * 3) << c.label;
        // The red of entry 2, which `indexed` sets to 2 * 13.
        EXPECT_EQ(chunks[1].data[3 * 2 + 0], 26) << c.label;
        // Without a tRNS chunk the third chunk is of another type, and its size must not be
        // counted.
        const bool hasTransparency = chunks[2].type == "tRNS";
        EXPECT_EQ(hasTransparency ? chunks[2].data.size() : 0u, c.transparencyBytes) << c.label;
        EXPECT_EQ(decodedRgba(), rgbaOf(s)) << c.label;
        SDL_DestroySurface(s);
    }
}

TEST_F(PngWriter, AColourKeyedPaletteEntryIsWrittenTransparent) {
    // The way a PNG's transparent palette entry comes back from the decoder: as the colour key.
    SDL_Surface* s = indexed(SDL_PIXELFORMAT_INDEX8, 16, -1);
    ASSERT_TRUE(SDL_SetSurfaceColorKey(s, true, 5));
    const std::vector<Chunk> chunks = walkChunks(write(s));
    ASSERT_GE(chunks.size(), 3u);
    ASSERT_EQ(chunks[2].type, "tRNS");
    // Entry 5, the key, becomes 0 although its palette alpha is 255. Entries 6 to 15 are left out,
    // which PNG reads as opaque.
    EXPECT_EQ(chunks[2].data, (Bytes{255, 255, 255, 255, 255, 0}));
    SDL_DestroySurface(s);
}

TEST_F(PngWriter, TextChunksNameTheKitBeforeTheImageData) {
    SDL_Surface* s = patterned(SDL_PIXELFORMAT_ARGB8888);
    const std::vector<Chunk> chunks = walkChunks(write(s));
    SDL_DestroySurface(s);
    std::vector<std::string> keys;
    // The chunk count stands for "no image data yet". Only the first IDAT replaces it, since image
    // data may be split over several.
    size_t firstData = chunks.size();
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].type == "IDAT" && firstData == chunks.size()) firstData = i;
        if (chunks[i].type != "tEXt") continue;
        EXPECT_LT(i, firstData) << "text after the image data";
        const std::string body(chunks[i].data.begin(), chunks[i].data.end());
        // A tEXt chunk is a keyword, a zero byte and the text. For "Title" the zero is at 5, so a
        // body longer than 6 bytes has some text.
        const size_t separator = body.find('\0');
        ASSERT_NE(separator, std::string::npos);
        EXPECT_GT(body.size(), separator + 1) << "empty text for " << body.substr(0, separator);
        keys.push_back(body.substr(0, separator));
    }
    // Compares the order and the number of the keywords as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"Title", "Author", "Description", "Copyright", "E-mail", "URL"}));
    EXPECT_EQ(chunks.back().type, "IEND");
}

TEST_F(PngWriter, ReportsFailures) {
    SDL_Surface* s = patterned(SDL_PIXELFORMAT_ARGB8888);
    EXPECT_FALSE(Kestrova::writePNG(nullptr, SDL_IOFromFile(path.c_str(), "wb")));
    EXPECT_STREQ(SDL_GetError(), "Surface or SDL_IOStream is NULL");
    EXPECT_FALSE(Kestrova::writePNG(s, nullptr));
    EXPECT_STREQ(SDL_GetError(), "Surface or SDL_IOStream is NULL");

    // A stream over constant memory refuses writes, so with both arguments valid the failure comes
    // from the writing itself.
    uint8_t readOnly[64] = {};
    EXPECT_FALSE(Kestrova::writePNG(s, SDL_IOFromConstMem(readOnly, sizeof(readOnly))));
    EXPECT_STREQ(SDL_GetError(), "Error during PNG write operation");
    SDL_DestroySurface(s);
}

}  // namespace
