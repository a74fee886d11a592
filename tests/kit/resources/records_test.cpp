// Byte layouts of the cursor, font, tile and sprite records, and the checks their readers
// make before trusting a field.
#include <gtest/gtest.h>

#include "graphics/cursor/cursor_record.h"
#include "graphics/font/font_record.h"
#include "graphics/resource/record_bytes.h"
#include "graphics/sprite/sprite_record.h"
#include "graphics/tile/tile_record.h"

#include <Kestrova/Sprite.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Kestrova;

namespace {

using Bytes = std::vector<uint8_t>;

// Reads through the library's own getter at a byte offset, with no bounds check: the caller keeps
// at + 4 within the buffer.
int32_t int32At(const Bytes& bytes, size_t at) { return RecordBytes::getInt32(bytes.data() + at); }

// Every byte outside the listed fields is zero.
void expectZeroOutside(const Bytes& bytes, std::initializer_list<std::pair<size_t, size_t>> fields) {
    // Fields are half-open ranges: {32, 8} covers bytes 32 to 39. A name is listed without its
    // terminator, so the zero that ends it is checked here as well.
    for (size_t i = 0; i < bytes.size(); ++i) {
        bool inField = false;
        for (auto [at, size] : fields) inField |= i >= at && i < at + size;
        if (!inField) {
            EXPECT_EQ(bytes[i], 0) << "byte " << i;
        }
    }
}

size_t nameLength(const Bytes& bytes, size_t at) { return std::strlen(reinterpret_cast<const char*>(bytes.data() + at)); }

}  // namespace

TEST(ResourceRecords, CursorLayout) {
    // The buffer starts as 0xAA, not zero, so a byte that build leaves unwritten shows up in
    // expectZeroOutside.
    Bytes bytes(128, 0xAA);
    CursorRecord::build({0x61000000, -3, "#C_arrow"}, bytes.data());
    EXPECT_EQ(int32At(bytes, 0), 10);
    EXPECT_EQ(uint32_t(int32At(bytes, 4)), 0x61000000u);
    EXPECT_EQ(int32At(bytes, 8), -3);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 32), "#C_arrow");
    // Three four-byte values fill 0 to 11 and the eight characters of the name 32 to 39; the gap
    // between them and the whole tail must have been cleared.
    expectZeroOutside(bytes, {{0, 12}, {32, 8}});

    CursorRecord::Fields back;
    ASSERT_EQ(CursorRecord::parse(bytes.data(), bytes.size(), back), 0);
    EXPECT_EQ(back.hotSpotY, -3);
    EXPECT_EQ(back.imageName, "#C_arrow");
}

TEST(ResourceRecords, FontLayout) {
    Bytes bytes(128, 0xAA);
    FontRecord::build({-2, 7, '|', "#F_title"}, bytes.data());
    EXPECT_EQ(int32At(bytes, 0), 10);
    EXPECT_EQ(int32At(bytes, 4), -2);
    EXPECT_EQ(int32At(bytes, 8), 7);
    EXPECT_EQ(bytes[12], '|');
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 32), "#F_title");
    // The text cursor is a single byte at 12, so the first range is 13 long and bytes 13 to 31
    // must be zero.
    expectZeroOutside(bytes, {{0, 13}, {32, 8}});
}

TEST(ResourceRecords, TileLayout) {
    Bytes bytes(128, 0xAA);
    TileRecord::build({true, 32, 16, 10, -3, "#T_ground"}, bytes.data());
    EXPECT_EQ(int32At(bytes, 0), 10);
    EXPECT_EQ(int32At(bytes, 4), 1);
    EXPECT_EQ(int32At(bytes, 8), 32);
    EXPECT_EQ(int32At(bytes, 12), 16);
    EXPECT_EQ(int32At(bytes, 32), 10);
    EXPECT_EQ(int32At(bytes, 36), -3);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 40), "#T_ground");
    // Two more integers sit at 32 and 36, which moves the name to 40, where the cursor and font
    // records have it at 32.
    expectZeroOutside(bytes, {{0, 16}, {32, 8}, {40, 9}});

    // Only a stored 1 means tile set mode.
    RecordBytes::putInt32(bytes.data() + 4, 2);
    TileRecord::Fields back;
    // A 2 is not an error: parse still returns 0 and reads the mode as false.
    ASSERT_EQ(TileRecord::parse(bytes.data(), bytes.size(), back), 0);
    EXPECT_FALSE(back.tilesetMode);
}

TEST(ResourceRecords, SpriteLayoutCarriesAnimationsUnchanged) {
    AnimationRecord table[2] = {AnimationRecord(0x0300), AnimationRecord(0x0401)};
    table[1].setType(ST_PINGPONG);
    // Frame 122 is the last slot: its time lies at 10 + 2 * 122 = 254, the final two bytes of a
    // 256-byte animation record.
    table[1].setFrameTime(122, 40);
    SpriteRecord::Header header{16, 24, 7, -9, 2.5f, 2, "#S_hero"};
    Bytes bytes(SpriteRecord::sizeFor(2), 0xAA);
    ASSERT_EQ(bytes.size(), 128u + 2 * 256u);
    SpriteRecord::build(header, table, bytes.data());

    EXPECT_EQ(int32At(bytes, 0), 10);
    EXPECT_EQ(int32At(bytes, 4), 16);
    EXPECT_EQ(int32At(bytes, 8), 24);
    EXPECT_EQ(int32At(bytes, 32), 7);
    EXPECT_EQ(int32At(bytes, 36), -9);
    EXPECT_EQ(RecordBytes::getFloat(bytes.data() + 40), 2.5f);
    EXPECT_EQ(int32At(bytes, 44), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 48), "#S_hero");
    // The zero check covers the 128-byte header alone, since the animation table behind it holds
    // values of its own.
    Bytes headerBytes(bytes.begin(), bytes.begin() + 128);
    expectZeroOutside(headerBytes, {{0, 12}, {32, 16}, {48, 7}});

    // A new animation record: state, hot spot 0, loop, no frames, 500 ms per frame.
    const uint8_t* second = bytes.data() + 128 + 256;
    EXPECT_EQ(RecordBytes::getUInt16(second), 0x0401);
    EXPECT_EQ(second[6], ST_PINGPONG);
    EXPECT_EQ(second[7], 0);
    // Slot 0 keeps its 500 although slot 122 was changed, so setting one time leaves the other
    // alone.
    EXPECT_EQ(RecordBytes::getUInt16(second + 10), 500);
    EXPECT_EQ(RecordBytes::getUInt16(second + 10 + 2 * 122), 40);

    SpriteRecord::Header back;
    const uint8_t* animations = nullptr;
    ASSERT_EQ(SpriteRecord::parse(bytes.data(), bytes.size(), back, animations), 0);
    EXPECT_EQ(back.imageName, "#S_hero");
    // Compares both 256-byte records through the pointer parse handed out, so it must lead to the
    // table and not to the header.
    EXPECT_EQ(std::memcmp(animations, bytes.data() + 128, 512), 0);
}

TEST(ResourceRecords, ReadersRefuseShortOrForeignRecords) {
    // The cases fix the order of the checks: fewer than 32 bytes, then the version, then the full
    // 128. At 32 bytes with version 9 the record is also short, yet the version decides the code.
    struct Case {
        size_t size;
        int32_t version;
        int expected;
    } cases[] = {
        {0, 10, EC_NO_DATA},
        {31, 9, EC_NO_DATA},  // too short to trust even the version
        {32, 9, EC_BAD_VERSION},
        {100, 10, EC_SHORT_DATA},
        {128, 10, 0},
    };
    for (const Case& c : cases) {
        // Four spare bytes give putInt32 room even when the size is 0; parse is told c.size, so
        // they don't count as data.
        Bytes bytes(c.size + 4, 0);
        RecordBytes::putInt32(bytes.data(), c.version);
        CursorRecord::Fields cursor;
        FontRecord::Fields font;
        TileRecord::Fields tile;
        EXPECT_EQ(CursorRecord::parse(bytes.data(), c.size, cursor), c.expected) << c.size;
        EXPECT_EQ(FontRecord::parse(bytes.data(), c.size, font), c.expected) << c.size;
        EXPECT_EQ(TileRecord::parse(bytes.data(), c.size, tile), c.expected) << c.size;
    }
    EXPECT_EQ(RecordBytes::checkRecord(nullptr, 128), EC_NO_DATA);
}

TEST(ResourceRecords, SpriteReaderChecksItsAnimationsAndReadsFallbacks) {
    Bytes bytes(128 + 256, 0);
    RecordBytes::putInt32(bytes.data(), 10);
    SpriteRecord::Header header;
    const uint8_t* animations = nullptr;
    // The animation count at offset 44 is still zero here. Zero and negative counts share one
    // code; a count that the data is too small for gets another.
    EXPECT_EQ(SpriteRecord::parse(bytes.data(), bytes.size(), header, animations), -1277);
    RecordBytes::putInt32(bytes.data() + 44, -5);
    EXPECT_EQ(SpriteRecord::parse(bytes.data(), bytes.size(), header, animations), -1277);
    RecordBytes::putInt32(bytes.data() + 44, 2);
    // Two animations need 128 + 2 * 256 = 640 bytes and the buffer has 384.
    EXPECT_EQ(SpriteRecord::parse(bytes.data(), bytes.size(), header, animations), -1276);
    RecordBytes::putInt32(bytes.data() + 44, 0x7FFFFFFF);
    // The size check must not wrap: in 32-bit signed arithmetic 0x7FFFFFFF * 256 comes to -256,
    // and a needed size of -128 would appear to fit.
    EXPECT_EQ(SpriteRecord::parse(bytes.data(), bytes.size(), header, animations), -1276);

    // One animation fits the 384 bytes exactly, so from here on parse succeeds and the bad fields
    // get fallback values instead of an error.
    RecordBytes::putInt32(bytes.data() + 44, 1);
    RecordBytes::putInt32(bytes.data() + 4, 0);
    RecordBytes::putInt32(bytes.data() + 8, -4);
    // NAN compares false with everything and INFINITY is greater than zero, so neither is caught
    // by a plain "speed <= 0" test.
    for (float speed : {0.0f, -1.0f, NAN, INFINITY}) {
        RecordBytes::putFloat(bytes.data() + 40, speed);
        ASSERT_EQ(SpriteRecord::parse(bytes.data(), bytes.size(), header, animations), 0);
        EXPECT_EQ(header.frameWidth, 1);
        EXPECT_EQ(header.frameHeight, 1);
        EXPECT_EQ(header.speed, 1.0f);
    }
}

TEST(ResourceRecords, ImageNameFieldHoldsSixtyThreeCharacters) {
    Bytes bytes(128, 0xAA);
    string longName(70, 'x');
    CursorRecord::build({0, 0, longName}, bytes.data());
    // build cuts the 70 characters to 63, which leaves the last byte of the 64-byte field for the
    // terminator.
    EXPECT_EQ(nameLength(bytes, 32), 63u);

    // A field without terminator ends at the field's end; a name ends at its first zero.
    std::memset(bytes.data() + 32, 'y', 64);
    CursorRecord::Fields back;
    ASSERT_EQ(CursorRecord::parse(bytes.data(), bytes.size(), back), 0);
    EXPECT_EQ(back.imageName.size(), 64u);
    // The zero at byte 35 leaves "yyy" from bytes 32 to 34; the y's behind it are ignored.
    bytes[32 + 3] = 0;
    ASSERT_EQ(CursorRecord::parse(bytes.data(), bytes.size(), back), 0);
    EXPECT_EQ(back.imageName, "yyy");
}
