// Images stored in archives: the round trip, owners in block names, sharing what is
// already open, files, and the refusals of damaged records.
#include <Kestrova/Archive.h>
#include <Kestrova/Tool.h>

#include "image_kit_fixture.h"

#include <string>

namespace {

using Kestrova::Archive;

// Gives each test a new, open archive beside the image manager of the base fixture. The base is
// set up first and torn down last, so the archives are opened and closed while it stands.
class ImageStoreTest : public ImageKitTest {
protected:
    void SetUp() override {
        ImageKitTest::SetUp();
        path = freshArchivePath("images");
        archiveId = archives().create(path.c_str(), 0);
        // Stops the test here if creation failed, since archive() dereferences what the manager
        // returns for this id without a check.
        ASSERT_GT(archiveId, 0);
    }
    void TearDown() override {
        archives().close(0);
        ImageKitTest::TearDown();
    }

    Kestrova::ArchiveMgr& archives() { return Kestrova::Main::instance().archiveMgr(); }

    // A temporary archive path that no earlier run left a file at.
    std::string freshArchivePath(const char* stem) {
        const std::string file = uniqueTempPath(stem) + ".kdc";
        // The result is ignored, as there is normally no file to remove.
        Kestrova::Main::instance().tool().fileRemove(file.c_str());
        return file;
    }
    Archive& archive() { return *archives().get(archiveId); }

    // Stores raw bytes as an image block without going through Image::save, which is how damaged
    // records get into the archive. The block points into the by-value vector, valid until this
    // returns. A failed ASSERT leaves only this helper, not the test that called it.
    void putBlock(const char* name, std::vector<uint8_t> bytes) {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, "ZOV_IMAGE");
        block.data = bytes.data();
        block.size = bytes.size();
        ASSERT_EQ(archive().blockAdd(block), 0);
    }

    std::string path;
    int archiveId = 0;
};

TEST_F(ImageStoreTest, RoundTripKeepsPixelsAndSettings) {
    std::vector<uint32_t> pixels;
    // Gives every pixel its own alpha, from 0x10 to 0xF0, and its own colour. The last is
    // 0xF0000000 | 14 x 0x030507 = 0xF02A4662, so neither part overflows into the other.
    for (uint32_t i = 0; i < 15; ++i) pixels.push_back(0x10000000u * (i + 1) | i * 0x030507);
    SDL_Surface* s = argbSurface(5, 3, pixels);
    const int id = images().loadFromSurface(s, "round");
    SDL_DestroySurface(s);
    image(id).setColorKey(0, 3, 5);
    image(id).setAlphaMod(99);
    image(id).setBlendMode(SDL_BLENDMODE_ADD);
    image(id).setColorMod(1, 2, 3);
    ASSERT_EQ(image(id).save(archiveId), 0);
    EXPECT_TRUE(images().exists(archiveId, "round"));
    EXPECT_FALSE(images().exists(archiveId, "other"));
    // Closed before loading, because a name that is still open is shared and the archive would not
    // be read.
    images().close(id);

    const int loaded = images().load(archiveId, "round");
    ASSERT_GT(loaded, 0);
    Kestrova::Image& i = image(loaded);
    EXPECT_EQ(i.getName(), "round");
    EXPECT_EQ(i.getSurface()->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(argbPixels(i.getSurface()), pixels);
    EXPECT_EQ(i.getAlphaMod(), 99);
    EXPECT_EQ(i.getBlendMode(), SDL_BLENDMODE_ADD);
    short r, g, b;
    i.getColorKey(r, g, b);
    EXPECT_EQ((std::vector<short>{r, g, b}), (std::vector<short>{0, 3, 5}));
    uint8_t cr, cg, cb;
    i.getColorMod(cr, cg, cb);
    EXPECT_EQ((std::vector<int>{cr, cg, cb}), (std::vector<int>{1, 2, 3}));
}

TEST_F(ImageStoreTest, PaletteImagesKeepTheirColourCount) {
    SDL_Surface* s = SDL_CreateSurface(4, 2, SDL_PIXELFORMAT_INDEX8);
    SDL_Palette* palette = SDL_CreatePalette(16);
    for (int c = 0; c < 16; ++c) palette->colors[c] = SDL_Color{Uint8(c * 16), Uint8(c), 7, 255};
    SDL_SetSurfacePalette(s, palette);
    SDL_DestroyPalette(palette);
    // The first row uses indices 0, 5, 10 and 15, so it reaches the last of the 16 colours.
    for (int p = 0; p < 4; ++p) static_cast<uint8_t*>(s->pixels)[p] = uint8_t(p * 5);
    const int id = images().loadFromSurface(s, "indexed");
    SDL_DestroySurface(s);
    // Stored under another name than the open image has, so the load below reads the record while
    // the original stays open for comparison.
    ASSERT_EQ(image(id).save(archiveId, "stored"), 0);
    const int loaded = images().load(archiveId, "stored");
    ASSERT_GT(loaded, 0);
    SDL_Surface* back = image(loaded).getSurface();
    ASSERT_NE(SDL_GetSurfacePalette(back), nullptr);
    EXPECT_EQ(SDL_GetSurfacePalette(back)->ncolors, 16);
    EXPECT_EQ(argbPixels(back), argbPixels(image(id).getSurface()));
}

// The owner 0x14000000 goes with the prefix #S_. A name without a prefix is accepted but the owner
// is lost: "plain" comes back with 0x10000000. Another owner's prefix, a name starting with @zov/
// and one of 64 characters are refused.
TEST_F(ImageStoreTest, OwnersSurviveOnlyUnderTheirPrefix) {
    const int id = imageOf("hero");
    ASSERT_EQ(image(id).setOwner(0x14000000), 0);
    ASSERT_EQ(image(id).save(archiveId), 0) << "under its own name, #S_hero";
    ASSERT_EQ(image(id).save(archiveId, "plain"), 0);
    EXPECT_EQ(image(id).save(archiveId, "#C_cursor"), Kestrova::EC_BAD_ARGUMENT);
    EXPECT_EQ(image(id).save(archiveId, "@zov/x"), Kestrova::EC_BAD_ARGUMENT);
    EXPECT_EQ(image(id).save(archiveId, std::string(64, 'n').c_str()), Kestrova::EC_BAD_ARGUMENT);
    // Closing needs the owner's value here. With the original gone, the loads below have to take
    // the owner from what was stored.
    EXPECT_EQ(images().closeEx(id, 0x14000000), 0);

    const int owned = images().load(archiveId, "#S_hero");
    ASSERT_GT(owned, 0);
    EXPECT_EQ(image(owned).getOwner(), 0x14000000u);
    EXPECT_EQ(image(owned).getName(), "#S_hero");
    const int plain = images().load(archiveId, "plain");
    ASSERT_GT(plain, 0);
    EXPECT_EQ(image(plain).getOwner(), 0x10000000u);
}

TEST_F(ImageStoreTest, AnOpenNameIsSharedNotReadAgain) {
    const int id = imageOf("shared");
    ASSERT_EQ(image(id).save(archiveId), 0);
    Archive::Block block;
    std::strcpy(block.name, "shared");
    std::strcpy(block.type, "ZOV_IMAGE");
    // With the block gone, the load can succeed only by sharing the open image. It gives a new id
    // over the same surface.
    ASSERT_EQ(archive().blockDelete(block), 0);
    const int again = images().load(archiveId, "shared");
    ASSERT_GT(again, 0);
    EXPECT_NE(again, id);
    EXPECT_EQ(image(again).getSurface(), image(id).getSurface());
    EXPECT_EQ(images().close(id), Kestrova::EC_REFUSED) << "the original is now a parent";

    const int child = images().child(id);
    EXPECT_EQ(image(child).save(archiveId, "from-child"), 0) << "a child saves its root";
    EXPECT_TRUE(images().exists(archiveId, "from-child"));
}

TEST_F(ImageStoreTest, Refusals) {
    // An image created by name alone has no surface, so there is nothing to save. It stays open
    // and is one of the two counted further down.
    const int bare = images().create("bare", 10);
    EXPECT_EQ(image(bare).save(archiveId), -2038);
    // A record of no pixels would be refused when loaded, so it is never written.
    for (const auto& [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}}) {
        SDL_Surface* empty = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(empty, nullptr) << SDL_GetError();
        const int flat = images().loadFromSurface(empty, "flat");
        SDL_DestroySurface(empty);
        ASSERT_GT(flat, 0);
        EXPECT_EQ(image(flat).save(archiveId, "flat"), -2038) << w << " x " << h;
        EXPECT_FALSE(images().exists(archiveId, "flat"));
        // Frees the name for the next size and keeps these images out of the count checked later.
        EXPECT_EQ(images().close(flat), 0);
    }
    const int id = imageOf("saved");
    // No archive is open under this id. Saving, loading and removing all answer it with -1782.
    EXPECT_EQ(image(id).save(0x02000FFF), -1782);
    // Text as the first argument is a file path, not an image name; an empty one is refused.
    EXPECT_EQ(image(id).save(""), -502);
    EXPECT_EQ(images().load(archiveId, ""), -502);
    EXPECT_EQ(images().load(0x02000FFF, "missing"), -1782);
    EXPECT_LT(images().load(archiveId, "missing"), 0);
    // The message is looked for in two parts, so whatever it says before the bar about the archive
    // is left open.
    EXPECT_NE(logText().find("couldn't load '"), std::string::npos);
    EXPECT_NE(logText().find("|missing' image."), std::string::npos);

    // A header and nothing more. Setting single bytes is enough because the fields are stored low
    // byte first and these values are below 256.
    std::vector<uint8_t> record(1280, 0);
    record[0] = 10;
    record[8] = 1;   // width 1
    record[12] = 1;  // height 1
    record[32] = 32;
    record[36] = 4;  // pitch 4, but no pixel row follows
    putBlock("truncated", record);
    // Four more bytes make the one row complete, so the palette count is what gets this record
    // refused and not its length.
    record.resize(1284);
    record[56] = 1, record[57] = 1;  // 257 palette entries
    putBlock("palette", record);
    // Too short even for the first fields, so it is refused before its version or sizes count.
    record.resize(20);
    putBlock("tiny", record);
    EXPECT_EQ(images().load(archiveId, "truncated"), -1276);
    EXPECT_EQ(images().load(archiveId, "palette"), -1277);
    EXPECT_EQ(images().load(archiveId, "tiny"), Kestrova::EC_NO_DATA);
    // The two are "bare" and "saved"; the three damaged records added none.
    EXPECT_EQ(images().getCount(), 2) << "refused loads leave no image";

    EXPECT_EQ(images().remove(archiveId, "#x"), -502);
    // An image of this name is open, but its saves above failed, so the archive has no such block
    // to remove.
    EXPECT_EQ(images().remove(archiveId, "saved"), -2038);
    EXPECT_EQ(images().remove(0x02000FFF, "tiny"), -1782);
    // A record that cannot be loaded can still be removed.
    EXPECT_EQ(images().remove(archiveId, "tiny"), 0);
    EXPECT_FALSE(images().exists(archiveId, "tiny"));
}

TEST_F(ImageStoreTest, SavingAndLoadingByPath) {
    std::string file = freshArchivePath("byPath");
    file.resize(file.size() - 4);  // saving adds ".kdc" again
    const int id = imageOf("first");
    ASSERT_EQ(image(id).save(file.c_str()), 0);
    // Saving again to the same path adds to the archive and does not replace it: both names are
    // found afterwards.
    ASSERT_EQ(image(id).save(file.c_str(), "second"), 0) << "the existing file is opened again";
    EXPECT_TRUE(images().exists((file + ".kdc").c_str(), "first"));
    EXPECT_TRUE(images().exists((file + ".kdc").c_str(), "second"));
    EXPECT_FALSE(images().exists((file + ".kdc").c_str(), "third"));
    EXPECT_FALSE(images().exists("", "first"));
    EXPECT_EQ(images().load("", "second"), -502);
    // Only "first" is open under its name, so "second" is really read from the file. Loading takes
    // the full file name, with the extension that saving added.
    const int loaded = images().load((file + ".kdc").c_str(), "second");
    ASSERT_GT(loaded, 0);
    EXPECT_EQ(argbPixels(image(loaded).getSurface()), argbPixels(image(id).getSurface()));
    EXPECT_LT(images().load((file + "-missing.kdc").c_str(), "x"), 0);
    // Each call that was given a path must close the archive it opened, also when the image or the
    // file was not found.
    EXPECT_EQ(archives().getCount(), 1) << "only the fixture's archive stays open";
}

}  // namespace
