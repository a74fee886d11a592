// The stored image record: its exact bytes, its round trip and its refusals.
#include "graphics/image/image_record.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Memory.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Kestrova::ImageRecord::HEADER_SIZE;
using Bytes = std::vector<uint8_t>;

// Writes v least significant byte first whatever the machine's own order: 0x14000000 at 4 puts 00
// 00 00 14 in bytes 4 to 7. Nothing checks the range, so b must already hold at + 4 bytes.
void putU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Copies the built record into a vector and gives the kit's buffer back through CMem::free, so
// callers own nothing. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value; a test goes on after a failed build.
Bytes recordOf(SDL_Surface* surface, const Kestrova::ImageRecord::Settings& settings) {
    uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(Kestrova::ImageRecord::build(surface, settings, data, size), 0);
    Bytes bytes(data, data + size);
    Kestrova::CMem::free(data);
    return bytes;
}

// The surface of a record as loading makes it: over a copy of the record in the kit's memory,
// which the surface takes.
int surfaceOf(const Kestrova::ImageRecord::Header& header, const Bytes& record, SDL_Surface*& surface) {
    // The memory comes from CMem::alloc and not from a vector because ownership passes to the
    // surface. The header must come from parsing this same record, since its sizes describe the
    // copy.
    void* copy = Kestrova::CMem::alloc(record.size(), Kestrova::MM_ZOV);
    std::memcpy(copy, record.data(), record.size());
    return Kestrova::ImageRecord::adoptSurface(header, copy, surface);
}

// A header as the layout describes it, every field placed by hand.
Bytes layoutHeader(int w, int h, int bpp, int pitch, const uint32_t masks[4], uint32_t owner) {
    // Zero is the default for whatever is not placed below, including bytes 16 to 31, the palette
    // count at 56 and the drawing settings from 1082 on. Tests that expect other values there set
    // them afterwards.
    Bytes b(HEADER_SIZE, 0);
    putU32(b, 0, 10);
    putU32(b, 4, owner);
    putU32(b, 8, uint32_t(w));
    putU32(b, 12, uint32_t(h));
    putU32(b, 32, uint32_t(bpp));
    putU32(b, 36, uint32_t(pitch));
    for (int i = 0; i < 4; ++i) putU32(b, 40 + 4 * i, masks[i]);
    // The palette area has room for 256 entries of 4 bytes, from 58 up to 1081, and unused entries
    // are expected as 0xFF. A test with a palette overwrites just the entries it has.
    std::memset(&b[58], 0xFF, 1024);
    return b;
}

TEST(ImageRecord, ArgbRecordMatchesLayout) {
    SDL_Surface* s = SDL_CreateSurface(2, 2, SDL_PIXELFORMAT_ARGB8888);
    const uint32_t pixels[4] = {0xFF112233, 0x80445566, 0x00778899, 0xFFAABBCC};
    std::memcpy(s->pixels, pixels, 16);
    // The key is given with alpha 0xFF while the matching pixel has 0x80. The record keeps only
    // the three colour bytes 0x44, 0x55 and 0x66, and that pixel is still expected with its own
    // alpha.
    SDL_SetSurfaceColorKey(s, true, 0xFF445566);
    Kestrova::ImageRecord::Settings settings;
    settings.owner = 0x14000000;
    settings.alphaMod = 128;
    settings.blendMode = SDL_BLENDMODE_ADD;
    settings.colorMod[0] = 10, settings.colorMod[1] = 20, settings.colorMod[2] = 30;

    const uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // The pitch is 2 pixels x 4 bytes = 8, so the rows have no padding and the 16 pixel bytes can
    // be copied and compared in one piece.
    Bytes expected = layoutHeader(2, 2, 32, 8, masks, 0x14000000);
    expected[1082] = 1;
    expected[1083] = 0x44, expected[1084] = 0x55, expected[1085] = 0x66;
    expected[1086] = 128;
    expected[1087] = SDL_BLENDMODE_ADD;
    expected[1088] = 10, expected[1089] = 20, expected[1090] = 30;
    const auto* raw = reinterpret_cast<const uint8_t*>(pixels);
    expected.insert(expected.end(), raw, raw + 16);

    EXPECT_EQ(recordOf(s, settings), expected);
    SDL_DestroySurface(s);
}

TEST(ImageRecord, PaletteRecordKeepsExactlyItsColours) {
    SDL_Surface* s = SDL_CreateSurface(3, 2, SDL_PIXELFORMAT_INDEX8);
    SDL_Palette* palette = SDL_CreatePalette(16);
    SDL_Color colours[16];
    // Entry 5 alone has alpha 7, which shows that alpha is really stored and not filled in as 255.
    // The colours all differ, so a key stored as a colour can lead back to one index.
    for (int i = 0; i < 16; ++i) colours[i] = SDL_Color{Uint8(i * 16), Uint8(255 - i), Uint8(i), Uint8(i == 5 ? 7 : 255)};
    SDL_SetPaletteColors(palette, colours, 0, 16);
    // The surface holds its own reference to the palette, so destroying it on the next line drops
    // only the test's reference.
    SDL_SetSurfacePalette(s, palette);
    SDL_DestroyPalette(palette);
    const uint8_t indices[2][3] = {{0, 5, 15}, {2, 2, 9}};
    // Rows are copied one by one because the surface pads its 3-byte rows to a pitch of 4; a
    // single copy of 6 bytes would shift the second row.
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, indices[y], 3);
    // On a palette surface the key is an index, not a colour. The record stores the colour of
    // entry 2, which is (32, 253, 2).
    SDL_SetSurfaceColorKey(s, true, 2);

    const Bytes record = recordOf(s, {});
    const uint32_t noMasks[4] = {};
    Bytes expected = layoutHeader(3, 2, 8, 4, noMasks, 0x10000000);
    // The count takes two bytes, low byte first; 16 fits the first and byte 57 stays 0.
    expected[56] = 16;
    for (int i = 0; i < 16; ++i) {
        expected[58 + 4 * i] = colours[i].r;
        expected[59 + 4 * i] = colours[i].g;
        expected[60 + 4 * i] = colours[i].b;
        expected[61 + 4 * i] = colours[i].a;
    }
    expected[61 + 4 * 2] = 0;  // the key's entry is stored transparent, as it is drawn
    expected[1082] = 1;
    expected[1083] = colours[2].r, expected[1084] = colours[2].g, expected[1085] = colours[2].b;
    expected[1086] = 255;
    expected[1088] = expected[1089] = expected[1090] = 255;
    const auto* rows = static_cast<const uint8_t*>(s->pixels);
    // The padding byte of each row belongs to the record too, so 2 x 4 = 8 bytes follow the
    // header. They are taken from the surface itself, whatever the padding holds.
    expected.insert(expected.end(), rows, rows + 2 * s->pitch);
    EXPECT_EQ(record, expected);

    Kestrova::ImageRecord::Header header;
    ASSERT_EQ(Kestrova::ImageRecord::parse(record.data(), record.size(), header), 0);
    SDL_Surface* loaded = nullptr;
    ASSERT_EQ(surfaceOf(header, record, loaded), 0);
    ASSERT_NE(SDL_GetSurfacePalette(loaded), nullptr);
    EXPECT_EQ(SDL_GetSurfacePalette(loaded)->ncolors, 16);
    EXPECT_EQ(SDL_GetSurfacePalette(loaded)->colors[5].a, 7);
    EXPECT_EQ(SDL_GetSurfacePalette(loaded)->colors[2].a, 255) << "the key, not its entry, makes it transparent";
    Uint32 key = 0;
    EXPECT_TRUE(SDL_GetSurfaceColorKey(loaded, &key));
    // The stored colour (32, 253, 2) has to be turned back into index 2, as SDL expects a key on a
    // palette surface.
    EXPECT_EQ(key, 2u);
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(loaded->pixels) + y * loaded->pitch, indices[y], 3), 0);
    SDL_DestroySurface(loaded);
    SDL_DestroySurface(s);
}

// Every format a surface may carry comes back as the same format with the same bytes and
// drawing settings.
TEST(ImageRecord, FormatsRoundTrip) {
    const SDL_PixelFormat formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ABGR8888,
                                       SDL_PIXELFORMAT_RGB24,    SDL_PIXELFORMAT_BGR24,    SDL_PIXELFORMAT_RGB565,
                                       SDL_PIXELFORMAT_XRGB1555, SDL_PIXELFORMAT_ARGB2101010};
    for (SDL_PixelFormat format : formats) {
        SDL_Surface* s = SDL_CreateSurface(5, 3, format);
        // Fills the row padding as well as the pixels. As 37 is odd, the pattern repeats only
        // after 256 bytes, and the largest surface here has 20 x 3 = 60, so a byte that moved
        // shows up.
        for (int i = 0; i < s->pitch * s->h; ++i) static_cast<uint8_t*>(s->pixels)[i] = uint8_t(i * 37 + 11);
        Kestrova::ImageRecord::Settings settings;
        settings.alphaMod = 99;
        settings.blendMode = SDL_BLENDMODE_MOD;
        settings.colorMod[1] = 3;
        const Bytes record = recordOf(s, settings);
        Kestrova::ImageRecord::Header header;
        ASSERT_EQ(Kestrova::ImageRecord::parse(record.data(), record.size(), header), 0);
        SDL_Surface* loaded = nullptr;
        ASSERT_EQ(surfaceOf(header, record, loaded), 0);
        EXPECT_EQ(loaded->format, format) << SDL_GetPixelFormatName(format);
        // Must hold before the next comparison, which covers whole rows with their padding and
        // would otherwise read past the loaded rows or compare shifted ones.
        ASSERT_EQ(loaded->pitch, s->pitch);
        EXPECT_EQ(std::memcmp(loaded->pixels, s->pixels, size_t(s->pitch) * s->h), 0) << SDL_GetPixelFormatName(format);
        Uint8 alpha = 0, r = 0, g = 0, b = 0;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceAlphaMod(loaded, &alpha);
        SDL_GetSurfaceColorMod(loaded, &r, &g, &b);
        SDL_GetSurfaceBlendMode(loaded, &blend);
        EXPECT_EQ(alpha, 99);
        EXPECT_EQ(g, 3);
        EXPECT_EQ(blend, SDL_BLENDMODE_MOD);
        SDL_DestroySurface(loaded);
        SDL_DestroySurface(s);
    }
}

// The stored pitch is 16 although two 4-byte pixels need 8, and the loaded surface has a pitch of
// 8. Its second row must therefore start with stored byte 16; copying the pixels as one block
// would start it with byte 8.
TEST(ImageRecord, WiderStoredRowsLoadRowByRow) {
    const uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    Bytes record = layoutHeader(2, 3, 32, 16, masks, 0x10000000);
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 16; ++i) record.push_back(uint8_t(y * 16 + i));
    Kestrova::ImageRecord::Header header;
    ASSERT_EQ(Kestrova::ImageRecord::parse(record.data(), record.size(), header), 0);
    SDL_Surface* loaded = nullptr;
    ASSERT_EQ(surfaceOf(header, record, loaded), 0);
    ASSERT_EQ(loaded->pitch, 8);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(loaded->pixels) + y * 8, &record[HEADER_SIZE + y * 16], 8), 0);
    SDL_DestroySurface(loaded);
}

// One damaged record and the answers expected to it. surfaceCode counts only where parseCode is 0,
// because a record that does not parse never reaches adoptSurface. The numbers are signed so that
// a case can store -1, which is written as 0xFFFFFFFF.
struct Refusal {
    const char* label;
    size_t size;
    int version, width, height, bpp, pitch, paletteCount;
    int parseCode;
    int surfaceCode;
};

// Some cases fix the order of the checks: 31 bytes are refused for their length before the version
// is looked at. The wrapping cases need 64-bit sums: 0x40000001 x 4 is 2^32 + 4, which in 32 bits
// would be 4, just what a record of 1284 bytes holds after its 1280-byte header.
TEST(ImageRecord, RefusesBadRecords) {
    // Default record: 1 x 1 ARGB8888, pitch 4, as long as its header and pixels need.
    const Refusal cases[] = {
        {"31 bytes, even with a bad version", 31, 9, 1, 1, 32, 4, 0, Kestrova::EC_NO_DATA, 0},
        {"version other than 10", 1284, 9, 1, 1, 32, 4, 0, -2144, 0},
        {"shorter than the header", 1279, 10, 1, 1, 32, 4, 0, Kestrova::EC_SHORT_DATA, 0},
        {"zero width", 1284, 10, 0, 1, 32, 4, 0, -1277, 0},
        {"negative height", 1284, 10, 1, -1, 32, 4, 0, -1277, 0},
        {"zero pitch", 1284, 10, 1, 1, 32, 0, 0, -1277, 0},
        {"257 palette entries", 1284, 10, 1, 1, 32, 4, 257, -1277, 0},
        {"exactly the header, height 1 and pitch 4", 1280, 10, 1, 1, 32, 4, 0, -1276, 0},
        {"height x pitch wrapping to 0 in 32 bits", 1284, 10, 1, 0x10000, 32, 0x10000, 0, -1276, 0},
        {"height x pitch wrapping to 4 in 32 bits", 1284, 10, 1, 0x40000001, 32, 4, 0, -1276, 0},
        {"rows narrower than their pixels", 1284, 10, 100000000, 1, 32, 4, 0, -1277, 0},
        {"no pixel format for the masks", 1284, 10, 1, 1, 7, 4, 0, 0, -1526},
        {"a palette on a format without one", 1284, 10, 1, 1, 32, 4, 2, 0, -1525},
        {"more colours than 4-bit indices reach", 1284, 10, 1, 1, 4, 4, 17, 0, -1525},
    };
    for (const Refusal& c : cases) {
        // Built at least as long as the header so that the fields can be written without leaving
        // the vector, then cut to the case's size once they are in place.
        Bytes record(std::max<size_t>(c.size, HEADER_SIZE), 0);
        putU32(record, 0, uint32_t(c.version));
        putU32(record, 8, uint32_t(c.width));
        putU32(record, 12, uint32_t(c.height));
        putU32(record, 32, uint32_t(c.bpp));
        putU32(record, 36, uint32_t(c.pitch));
        // The 7-bit and 4-bit cases keep zero masks. The fourth mask, at 52, stays zero in all the
        // cases.
        if (c.bpp == 32) putU32(record, 40, 0x00FF0000), putU32(record, 44, 0x0000FF00), putU32(record, 48, 0xFF);
        // Both bytes matter here: 257 is stored as 1 and 1, and a reader of the low byte alone
        // would take it for one entry.
        record[56] = uint8_t(c.paletteCount), record[57] = uint8_t(c.paletteCount >> 8);
        record.resize(c.size);

        Kestrova::ImageRecord::Header header;
        EXPECT_EQ(Kestrova::ImageRecord::parse(record.data(), record.size(), header), c.parseCode) << c.label;
        if (c.parseCode != 0) continue;
        // A pointer that is neither null nor usable, so the check for null below proves that a
        // refusal clears the result and does not just leave it alone.
        SDL_Surface* surface = reinterpret_cast<SDL_Surface*>(1);
        EXPECT_EQ(surfaceOf(header, record, surface), c.surfaceCode) << c.label;
        EXPECT_EQ(surface, nullptr) << c.label;
    }
    Kestrova::ImageRecord::Header header;
    // A null record is refused even with a length that would be long enough, with the same code as
    // one of 31 bytes.
    EXPECT_EQ(Kestrova::ImageRecord::parse(nullptr, 2000, header), Kestrova::EC_NO_DATA);
}

}  // namespace
