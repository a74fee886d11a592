// Resources kept in archives: the record blocks as written, each beside its image block,
// loading them back (a second load shares as a child), removing them, and stored records
// whose bytes the readers must not trust.
#include <Kestrova/Archive.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>

#include "resource_kit_fixture.h"

#include "graphics/resource/record_bytes.h"

#include <cstring>

using namespace Kestrova;
using namespace resource_test;

namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets a fresh archive of its own. Tests save through the managers and then compare raw
// block bytes, or write blocks by hand and load them.
class StoredResourceTest : public ResourceKitTest {
protected:
    void SetUp() override {
        ResourceKitTest::SetUp();
        path = (uniqueTempPath("resources") + ".kdc").c_str();
        // An ASSERT that fails in SetUp keeps the test body from running, so the tests can rely on
        // a valid archive id.
        archiveId = archives().create(path, 0);
        ASSERT_GT(archiveId, 0);
    }
    void TearDown() override {
        // The lock file lies beside the archive under the same name plus ".lock" and has to be
        // removed separately.
        std::remove(path.c_str());
        std::remove((path + ".lock").c_str());
        ResourceKitTest::TearDown();
    }

    static ArchiveMgr& archives() { return Main::instance().archiveMgr(); }
    Archive& archive() { return *archives().get(archiveId); }

    // The block's bytes; empty when there is none.
    Bytes block(const char* name, const char* type) {
        Archive::Block descriptor;
        std::strncpy(descriptor.name, name, sizeof descriptor.name - 1);
        std::strncpy(descriptor.type, type, sizeof descriptor.type - 1);
        // A failed load gives empty bytes, which is how the tests check that a block is gone. The
        // copy is made before blockFree gives the loaded data back.
        if (archive().blockLoad(descriptor) != 0) return {};
        Bytes bytes(descriptor.data, descriptor.data + descriptor.size);
        archive().blockFree(descriptor);
        return bytes;
    }

    // The bytes are taken by value, so the descriptor points into a copy that lives until the call
    // returns. A failed ASSERT leaves this helper but not the calling test.
    void putBlock(const char* name, const char* type, Bytes bytes) {
        Archive::Block descriptor;
        std::strncpy(descriptor.name, name, sizeof descriptor.name - 1);
        std::strncpy(descriptor.type, type, sizeof descriptor.type - 1);
        descriptor.data = bytes.data();
        descriptor.size = bytes.size();
        ASSERT_EQ(archive().blockAdd(descriptor), 0);
    }

    // Neither reader knows the size of the record. The caller must make sure that the offset lies
    // inside and, for a name, that a zero byte ends it.
    static int32_t int32At(const Bytes& bytes, size_t at) { return RecordBytes::getInt32(bytes.data() + at); }
    static std::string nameAt(const Bytes& bytes, size_t at) { return reinterpret_cast<const char*>(bytes.data() + at); }

    // 96 x 64 pixels in cells of 32 give 3 x 2 = 6 tiles, the count expected after loading.
    int tileFromSheet(const char* name) {
        SurfacePtr sheet = makeArgb(96, 64);
        fill(sheet.get(), 0, 0, 96, 64, 0xFF112233);
        Bytes png = pngOf(sheet.get());
        return Main::instance().tileMgr().loadFromBuffer(png.data(), int(png.size()), name, 32, 32);
    }

    Kestrova::string path;
    int archiveId = 0;
};

}  // namespace

TEST_F(StoredResourceTest, TileRecordBesideItsImageAndASecondLoadIsAChild) {
    TileMgr& tiles = Main::instance().tileMgr();
    int id = tileFromSheet("ground");
    // The fractions show how positions are stored: cut towards zero, so 10.7 becomes 10 and -3.2
    // becomes -3. Rounding would give 11, and rounding down would give -4.
    tiles.get(id)->setPosition(10.7f, -3.2f);
    // An empty name saves under the tile's own name.
    ASSERT_EQ(tiles.get(id)->save(archiveId, ""), 0);

    Bytes record = block("ground", "ZOV_TILE");
    ASSERT_EQ(record.size(), 128u);
    EXPECT_EQ(int32At(record, 0), 10);
    EXPECT_EQ(int32At(record, 4), 1);
    EXPECT_EQ(int32At(record, 8), 32);
    EXPECT_EQ(int32At(record, 12), 32);
    EXPECT_EQ(int32At(record, 32), 10);
    EXPECT_EQ(int32At(record, 36), -3);
    // The record holds no pixels, just the name of the image block stored beside it.
    EXPECT_EQ(nameAt(record, 40), "#T_ground");
    EXPECT_FALSE(block("#T_ground", "ZOV_IMAGE").empty());
    EXPECT_TRUE(tiles.exists(archiveId, "ground"));
    EXPECT_TRUE(tiles.exists(path, "ground"));

    // With no tile left open, the next load has to build from the archive instead of sharing.
    ASSERT_EQ(tiles.close(0), 0);
    int loaded = tiles.load(archiveId, "ground");
    ASSERT_GT(loaded, 0);
    EXPECT_EQ(tiles.get(loaded)->getTileCount(nullptr, nullptr), 6);
    EXPECT_EQ(tiles.get(loaded)->getX(), 10.0f);
    // The first load used the archive's id and this one its path. Both lead to the same stored
    // tile, so the second becomes a child with its own id.
    int second = tiles.load(path, "ground");
    ASSERT_GT(second, 0);
    EXPECT_NE(second, loaded);
    EXPECT_EQ(tiles.get(second)->getName(), "ground");
    tiles.info(0);
    std::string text = logText();
    EXPECT_NE(text.find("Parent(1 children)"), std::string::npos) << text;
    EXPECT_NE(text.find("Child(parent id 0x13000001)"), std::string::npos);
    EXPECT_NE(text.find("Shared elements: opened 1 and closed 0\n"), std::string::npos);

    // A child saves its parent, under another name here: record and image side by side.
    ASSERT_EQ(tiles.get(second)->save(archiveId, "copy"), 0);
    // The copy names its own image, so it does not depend on the blocks of "ground".
    EXPECT_EQ(nameAt(block("copy", "ZOV_TILE"), 40), "#T_copy");
    EXPECT_FALSE(block("#T_copy", "ZOV_IMAGE").empty());
    // "#T_" and 61 letters make 64 characters.
    EXPECT_EQ(tiles.get(loaded)->save(archiveId, Kestrova::string(61, 'n')), EC_BAD_ARGUMENT)
        << "the image block would need 64";

    EXPECT_EQ(tiles.remove(archiveId, "ground"), EC_REFUSED) << "while loaded";
    EXPECT_FALSE(block("ground", "ZOV_TILE").empty());
    // No tile was loaded from "copy", so it can be removed although the tile saved there is still
    // open. Its image block goes with the record.
    EXPECT_EQ(tiles.remove(archiveId, "copy"), 0);
    EXPECT_TRUE(block("copy", "ZOV_TILE").empty());
    EXPECT_TRUE(block("#T_copy", "ZOV_IMAGE").empty());
}

TEST_F(StoredResourceTest, CursorAndFontRecords) {
    CursorMgr& cursors = Main::instance().cursorMgr();
    SurfacePtr pixels = makeArgb(16, 16);
    int cursorId = cursors.create("aim");
    ASSERT_EQ(cursors.get(cursorId)->assignImage(imageFrom(pixels.get(), "aim pixels"), 1), 0);
    // Centre is stored as its code 0x61000000 and not as the pixel 8 it means in this 16 pixel
    // cursor; the plain 3 is stored as it is.
    cursors.get(cursorId)->setHotSpot(Position{0.0f, Position::CENTER}, Position{3.0f});
    ASSERT_EQ(cursors.get(cursorId)->save(archiveId, ""), 0);
    Bytes cursor = block("aim", "ZOV_CURSOR");
    ASSERT_EQ(cursor.size(), 128u);
    EXPECT_EQ(int32At(cursor, 0), 10);
    EXPECT_EQ(uint32_t(int32At(cursor, 4)), 0x61000000u);
    EXPECT_EQ(int32At(cursor, 8), 3);
    // The image name starts at byte 32 in cursor and font records, at 40 in tile records and at 48
    // in sprite records.
    EXPECT_EQ(nameAt(cursor, 32), "#C_aim");
    EXPECT_FALSE(block("#C_aim", "ZOV_IMAGE").empty());

    FontMgr& fonts = Main::instance().fontMgr();
    std::vector<char> strip = readFile(dataPath("fonts/sans12.png"));
    int fontId = fonts.loadFromBuffer(strip.data(), int(strip.size()), "sans");
    Font& font = *fonts.get(fontId);
    // These values differ from one another, and the negative kerning shows that the sign survives
    // storing.
    font.setKerning(-2);
    font.setSpaceWidth(7);
    font.setTextCursor('|');
    ASSERT_EQ(font.save(archiveId, ""), 0);
    Bytes record = block("sans", "ZOV_FONT");
    ASSERT_EQ(record.size(), 128u);
    EXPECT_EQ(int32At(record, 4), -2);
    EXPECT_EQ(int32At(record, 8), 7);
    EXPECT_EQ(record[12], '|');
    EXPECT_EQ(nameAt(record, 32), "#F_sans");

    // A stored text cursor outside the glyphs falls back to "_"; a negative space width to 0.
    record[12] = 200;
    RecordBytes::putInt32(record.data() + 8, -9);
    // The altered record still names "#F_sans", which is in the archive, so the load gets as far
    // as the two bad fields.
    putBlock("odd", "ZOV_FONT", record);
    int odd = fonts.load(archiveId, "odd");
    ASSERT_GT(odd, 0);
    EXPECT_EQ(fonts.get(odd)->getTextCursor(), '_');
    // A space width of 0 makes a space as wide as "n". The kerning below is still -2, so the
    // repair touches just the bad fields.
    EXPECT_EQ(fonts.get(odd)->getWidth(" "), fonts.get(odd)->getWidth("n"));
    EXPECT_EQ(fonts.get(odd)->getKerning(), -2);
}

TEST_F(StoredResourceTest, ARecordThatFailsItsChecksLoadsNothing) {
    FontMgr& fonts = Main::instance().fontMgr();
    // The two damaged records differ in length: 31 bytes count as no data, while 100 bytes
    // starting with the usual 10 count as a record cut short of its 128.
    Bytes shortRecord(31, 0);
    putBlock("short", "ZOV_FONT", shortRecord);
    EXPECT_EQ(fonts.load(archiveId, "short"), EC_NO_DATA);
    Bytes cut(100, 0);
    RecordBytes::putInt32(cut.data(), 10);
    putBlock("cut", "ZOV_FONT", cut);
    EXPECT_EQ(fonts.load(archiveId, "cut"), EC_SHORT_DATA);
    EXPECT_LT(fonts.load(archiveId, "missing"), 0);
    EXPECT_NE(logText().find("couldn't load '"), std::string::npos);

    // A font record whose image is no strip of 94 glyphs: the new font is closed again.
    SurfacePtr blank = makeArgb(20, 10);
    int imageId = imageFrom(blank.get(), "blank");
    // Image and font may both be called "blank" because blocks are told apart by type as well as
    // name.
    ASSERT_EQ(image(imageId).save(archiveId, "blank"), 0);
    Bytes record(128, 0);
    RecordBytes::putInt32(record.data(), 10);
    record[12] = '_';
    // Six bytes are the five letters and their closing zero.
    std::memcpy(record.data() + 32, "blank", 6);
    putBlock("blank", "ZOV_FONT", record);
    ScratchDirectory scratch;
    EXPECT_EQ(fonts.load(archiveId, "blank"), -1);
    // The font had been created before its image was refused, so a count of 0 shows that nothing
    // half built stays open.
    EXPECT_EQ(fonts.getCount(), 0);
    // A font that cannot be loaded can still be removed, along with the image its record names.
    EXPECT_EQ(fonts.remove(archiveId, "blank"), 0);
    EXPECT_TRUE(block("blank", "ZOV_FONT").empty());
    EXPECT_TRUE(block("blank", "ZOV_IMAGE").empty());
}

TEST_F(StoredResourceTest, SpriteRecordsCarryTheirAnimationsAndAreClampedAtUse) {
    SpriteMgr& sprites = Main::instance().spriteMgr();
    SurfacePtr sheet = makeArgb(4 * 16, 2 * 16);
    fill(sheet.get(), 0, 0, 4 * 16, 2 * 16, 0xFF445566);
    Bytes png = pngOf(sheet.get());
    int id = sprites.loadFromBuffer(png.data(), int(png.size()), "hero", 16, 16);
    ASSERT_GT(id, 0);
    Sprite& hero = *sprites.get(id);
    // Like tiles, sprites store whole positions cut towards zero: 5.9 becomes 5 and -1.5 becomes
    // -1. The speed is kept as a float.
    hero.setPosition(5.9f, -1.5f, false);
    hero.setSpeed(1.5f);
    hero.setAnimTypeIndex(1, ST_PINGPONG);
    hero.setFrameTimeIndex(1, -1, 80);
    ASSERT_EQ(hero.save(archiveId, "stored"), 0);

    Bytes record = block("stored", "ZOV_SPRITE");
    // A fixed part of 128 bytes is followed by 256 bytes per animation, so two rows of frames give
    // 640 bytes.
    ASSERT_EQ(record.size(), 128u + 2 * 256u);
    EXPECT_EQ(int32At(record, 4), 16);
    EXPECT_EQ(int32At(record, 32), 5);
    EXPECT_EQ(int32At(record, 36), -1);
    EXPECT_EQ(RecordBytes::getFloat(record.data() + 40), 1.5f);
    EXPECT_EQ(int32At(record, 44), 2);
    EXPECT_EQ(nameAt(record, 48), "#S_stored");
    // Animation 1 starts at 128 + 256 = 384. Its type is at byte 390, and its first frame time is
    // a 16-bit number at 394.
    EXPECT_EQ(record[128 + 256 + 6], ST_PINGPONG);
    EXPECT_EQ(RecordBytes::getUInt16(record.data() + 128 + 256 + 10), 80);
    EXPECT_FALSE(block("#S_stored", "ZOV_IMAGE").empty());

    int loaded = sprites.load(archiveId, "stored");
    ASSERT_GT(loaded, 0);
    eSpriteType type = ST_LOOP;
    EXPECT_EQ(sprites.get(loaded)->getAnimTypeIndex(1, &type), 0);
    EXPECT_EQ(type, ST_PINGPONG);
    EXPECT_EQ(sprites.get(loaded)->getX(), 5.0f);

    // Frame count and range bytes beyond the 123-entry frame-time table, stored as such.
    record[128 + 7] = 250;
    // Bytes 7, 8 and 9 of an animation are its frame count, first frame and last frame. The
    // getters turn 250, 200 and 255 into 123, 122 and 122, the limits of a table with entries 0 to
    // 122.
    record[128 + 8] = 200;
    record[128 + 9] = 255;
    record[128 + 6] = ST_LOOP;
    putBlock("wild", "ZOV_SPRITE", record);
    int wild = sprites.load(archiveId, "wild");
    ASSERT_GT(wild, 0);
    Sprite& odd = *sprites.get(wild);
    int first = 0, last = 0;
    EXPECT_EQ(odd.getAnimRangeIndex(0, &first, &last), 0);
    EXPECT_EQ(first, 122);
    EXPECT_EQ(last, 122);
    EXPECT_EQ(odd.getFrameCountIndex(0), 123);
    unsigned short ms = 0;
    // The current frame comes from the wild range too, so this read has to stay within the
    // frame-time table.
    EXPECT_EQ(odd.getFrameTimeIndex(0, -1, &ms), 0);
    int target = canvas("target", 16, 16);
    EXPECT_EQ(odd.render(target), 0) << "a frame outside the sheet draws nothing";
    ASSERT_EQ(odd.save(archiveId, "wild copy"), 0);
    // Limits are applied when a value is used, not when it is loaded, so saving writes the
    // original byte again.
    EXPECT_EQ(block("wild copy", "ZOV_SPRITE")[128 + 9], 255) << "the stored bytes stay as they are";

    Bytes none = record;
    // Byte 44 holds the number of animations. A sprite record must have at least one.
    RecordBytes::putInt32(none.data() + 44, 0);
    putBlock("none", "ZOV_SPRITE", none);
    EXPECT_EQ(sprites.load(archiveId, "none"), -1277);
    // The record announces two animations, but 428 bytes hold the first and just 44 bytes of the
    // second.
    Bytes cut(record.begin(), record.begin() + 128 + 300);
    putBlock("cut", "ZOV_SPRITE", cut);
    EXPECT_EQ(sprites.load(archiveId, "cut"), -1276);
}

// A record may name a sheet stored as nobody's image. Renaming the sprite makes the sheet
// the sprite's, so that it goes when the sprite goes.
TEST_F(StoredResourceTest, ARenamedSpriteTakesItsSheetAlongWhenItCloses) {
    SpriteMgr& sprites = Main::instance().spriteMgr();
    SurfacePtr sheet = makeArgb(2 * 16, 16);
    fill(sheet.get(), 0, 0, 2 * 16, 16, 0xFF445566);
    const int plain = imageFrom(sheet.get(), "plain");
    ASSERT_EQ(image(plain).save(archiveId, "plain"), 0);
    Bytes png = pngOf(sheet.get());
    const int hero = sprites.loadFromBuffer(png.data(), int(png.size()), "hero", 16, 16);
    ASSERT_EQ(sprites.get(hero)->save(archiveId, "hero"), 0);
    Bytes record = block("hero", "ZOV_SPRITE");
    // Replaces "#S_hero" with the name of an image that was saved on its own, outside any sprite.
    RecordBytes::putName(record.data() + 48, "plain");
    putBlock("plain sprite", "ZOV_SPRITE", record);
    // Sprites and images are both closed, so that the load reads the sheet from the archive and
    // finds nothing open to share.
    ASSERT_EQ(sprites.close(0), 0);
    ASSERT_EQ(images().close(0), 0);

    const int loaded = sprites.load(archiveId, "plain sprite");
    ASSERT_GT(loaded, 0);
    const int sheetId = sprites.get(loaded)->getImage();
    // Loading leaves the sheet with an owner value other than the sprite's. Renaming the sprite
    // changes both the owner and the name.
    EXPECT_EQ(image(sheetId).getOwner(), 0x10000000u);
    ASSERT_EQ(sprites.setName(loaded, "walker"), 0);
    EXPECT_EQ(image(sheetId).getOwner(), 0x14000000u);
    EXPECT_EQ(image(sheetId).getName(), "#S_walker");
    // Closing takes along a sheet the sprite owns, which is why the rename had to come first here.
    ASSERT_EQ(sprites.close(loaded), 0);
    EXPECT_EQ(images().get(sheetId), nullptr) << "the sheet went with its sprite";
    EXPECT_EQ(images().getCount(), 0);
}
