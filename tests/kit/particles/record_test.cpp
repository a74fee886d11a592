// Emitters stored in archives: the record round trip byte for byte, the codes of broken
// blocks, and the companion blocks of image visuals written, alternated, never written over
// another block, and removed.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>

#include <SDL3/SDL_surface.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>

#include "particle_fixture.h"
#include "particles/particle_record.h"

namespace {

using namespace Kestrova;

// Gives each test a new, empty archive at its own temporary path, and helpers that reach its
// blocks directly, past the emitter manager. Tests can so compare the exact bytes a save wrote,
// plant blocks no emitter would write, and see which companion blocks exist. A block is found by
// its name and type together.
class ParticleRecordTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        path = uniqueTempPath("fx") + ".kdc";
        // Clears any file left at this path, so that the archive is created from nothing.
        std::remove(path.c_str());
        archiveId = Main::instance().archiveMgr().create(path.c_str(), 0);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // valid archive id.
        ASSERT_GT(archiveId, 0);
    }
    Archive& archive() { return *Main::instance().archiveMgr().get(archiveId); }

    // Returns a copy of the block's bytes, or an empty vector when it cannot be loaded. Tests that
    // compare two results should first know that one of them is not empty, as two missing blocks
    // would look equal.
    std::vector<uint8_t> stored(const char* name, const char* type = "ZOV_PARTICLE") {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, type);
        if (archive().blockLoad(block) < 0) return {};
        // The bytes are copied out before blockFree, which gives up the block's own data.
        std::vector<uint8_t> bytes(block.data, block.data + block.size);
        archive().blockFree(block);
        return bytes;
    }
    bool has(const char* name, const char* type) {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, type);
        return archive().blockSearch(block) >= 0;
    }
    // Writes raw bytes as an effect record without any check of their content. Storing under a
    // name already in use replaces that block, which the broken record test relies on for each of
    // its rows.
    void store(const char* name, const std::vector<uint8_t>& bytes) {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, "ZOV_PARTICLE");
        block.store = ABS_RAW;
        // The block's data pointer is not const, hence the cast.
        block.data = const_cast<uint8_t*>(bytes.data());
        block.size = bytes.size();
        ASSERT_GE(archive().blockAdd(block), 0);
    }
    // Registers an image of the given size and returns its id. The surface is destroyed right
    // after loading, and the image stays open in the manager until a test closes it.
    int image(int w, int h, const char* name) {
        SDL_Surface* surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
        const int id = Main::instance().imageMgr().loadFromSurface(surface, name);
        SDL_DestroySurface(surface);
        return id;
    }

    std::string path;
    int archiveId = 0;
};

// Overwrites four bytes at a byte offset. memcpy avoids reading the byte buffer as another type,
// and the offset must leave four bytes before the end.
void setF32(std::vector<uint8_t>& r, size_t at, float v) { std::memcpy(r.data() + at, &v, 4); }
void setI32(std::vector<uint8_t>& r, size_t at, int32_t v) { std::memcpy(r.data() + at, &v, 4); }

TEST_F(ParticleRecordTest, SaveLoadSaveGivesTheSameBytes) {
    ParticleEmitter& e = emitter();
    // The preset brings a sub-emitter along; the setters below add bursts, a position, a collision
    // mode and a glow, so the round trip covers more than default values.
    ASSERT_TRUE(e.applyPreset(PEP_BUBBLES));
    ASSERT_TRUE(e.setBursts({{0, 4}, {0.5f, 9}}));
    ASSERT_TRUE(e.setPosition(12.5f, -7));
    ASSERT_TRUE(e.setCollisionMode(PCM_STOP, 2));
    ASSERT_TRUE(e.setGlowRender(true, 0.25f));
    ASSERT_EQ(e.save(archiveId, "bubbles"), 0);
    const std::vector<uint8_t> first = stored("bubbles");
    // A record has one fixed size whatever it holds; the next test shows that 727 and 729 bytes
    // are refused.
    ASSERT_EQ(first.size(), 728u);

    const int id = mgr().load(archiveId, "bubbles");
    ASSERT_GT(id, 0);
    ParticleEmitter& loaded = *mgr().get(id);
    EXPECT_EQ(loaded.getName(), "bubbles");
    EXPECT_EQ(loaded.status(), GS_NONE);
    EXPECT_EQ(loaded.getSeed(), e.getSeed());
    EXPECT_EQ(loaded.getPreset(), PEP_BUBBLES);
    EXPECT_EQ(loaded.getSubEmitters().size(), 1u);
    // Only a collision mode was set above, never a layer, so the loaded emitter must have neither
    // a set nor a layer.
    EXPECT_EQ(loaded.getCollisionSet(), 0);
    EXPECT_EQ(loaded.getCollisionTileLayer(), nullptr);
    ASSERT_EQ(loaded.save(archiveId, "again"), 0);
    // Equal bytes under two block names also show that the record does not contain the name it is
    // stored under.
    EXPECT_EQ(stored("again"), first);
    // While the loaded emitter is open, its block can be neither loaded a second time nor removed.
    // Closing that emitter lifts both, although the one that first saved the block is still open.
    EXPECT_EQ(mgr().load(archiveId, "bubbles"), EC_REFUSED);
    EXPECT_EQ(mgr().remove(archiveId, "bubbles"), EC_REFUSED);
    EXPECT_TRUE(has("bubbles", "ZOV_PARTICLE"));
    ASSERT_EQ(mgr().close(id), 0);
    EXPECT_EQ(mgr().remove(archiveId, "bubbles"), 0);
    EXPECT_FALSE(has("bubbles", "ZOV_PARTICLE"));
}

TEST_F(ParticleRecordTest, BrokenBlocksAnswerTheirCodes) {
    ParticleEmitter& e = emitter();
    ASSERT_EQ(e.save(archiveId, "good"), 0);
    const std::vector<uint8_t> good = stored("good");
    // Each row spoils a good record in one way and names the code expected: -1278 for a wrong
    // size, -2288 for a wrong version and -1277 for a bad field. The numbers in the changes are
    // byte offsets. Colour key times lie 8 bytes apart, so 0.5 at 148 and 0.2 at 156 put the
    // second key before the first. The companion name fills 64 bytes from 212 up to the preset at
    // 276, so 64 letters leave no terminator.
    const struct {
        const char* what;
        int code;
        std::function<void(std::vector<uint8_t>&)> change;
    } rows[] = {
        {"727 bytes", -1278, [](auto& r) { r.pop_back(); }},
        {"729 bytes", -1278, [](auto& r) { r.push_back(0); }},
        {"version 11", -2288, [](auto& r) { setI32(r, 0, 11); }},
        {"visual 4", -1277, [](auto& r) { setI32(r, 4, 4); }},
        {"NaN gravity", -1277, [](auto& r) { setF32(r, 80, NAN); }},
        {"colour key times 0.5 then 0.2", -1277, [](auto& r) { setF32(r, 148, 0.5f), setF32(r, 156, 0.2f); }},
        {"companion name on a soft visual", -1277, [](auto& r) { setI32(r, 4, PV_SOFT), r[212] = 'x'; }},
        {"animation index 0 on a pixel visual", -1277, [](auto& r) { setI32(r, 8, 0); }},
        {"name without a terminator", -1277, [](auto& r) { std::memset(r.data() + 212, 'x', 64); }},
        {"colour key count 9", -1277, [](auto& r) { setI32(r, 144, 9); }},
        {"negative burst count", -1277, [](auto& r) { setI32(r, 464, -1); }},
        {"seed 0", -1277, [](auto& r) { setI32(r, 132, 0); }},
        {"visible 2", -1277, [](auto& r) { setI32(r, 136, 2); }},
        {"preset 39", -1277, [](auto& r) { setI32(r, 276, 39); }},
        {"duration 0.0001", -1277, [](auto& r) { setF32(r, 48, 0.0001f); }},
        {"life min above life max", -1277, [](auto& r) { setF32(r, 52, 2.0f); }},
        {"warm-up 31", -1277, [](auto& r) { setF32(r, 384, 31.0f); }},
    };
    for (const auto& row : rows) {
        // Starts from the good bytes for every row, so that the damage does not add up.
        std::vector<uint8_t> bytes = good;
        row.change(bytes);
        store("broken", bytes);
        EXPECT_EQ(mgr().load(archiveId, "broken"), row.code) << row.what;
        // Only the emitter made at the top may exist: a failed load must not leave a half-built
        // one in the manager.
        EXPECT_EQ(mgr().getCount(), 1) << row.what;
        // Saving over a stored block that is broken writes nothing.
        EXPECT_EQ(e.save(archiveId, "broken"), row.code) << row.what;
        EXPECT_EQ(stored("broken"), bytes) << row.what;
    }
}

TEST_F(ParticleRecordTest, ImageCompanionsAlternateAndTheOldOneGoes) {
    ParticleEmitter& e = emitter();
    const int picture = image(8, 8, "dot");
    ASSERT_TRUE(e.setVisual(PV_IMAGE, picture, -1));
    // Each save writes the new companion under the digit the stored effect is not using and then
    // drops the old one, so two digits take turns.
    const char* expected[] = {"spark_im0", "spark_im1", "spark_im0"};
    for (const char* companion : expected) {
        ASSERT_EQ(e.save(archiveId, "spark"), 0);
        EXPECT_TRUE(has(companion, "ZOV_IMAGE")) << companion;
        // Two flags that differ mean that exactly one of the companions exists.
        EXPECT_NE(has("spark_im0", "ZOV_IMAGE"), has("spark_im1", "ZOV_IMAGE"));
    }
    const int id = mgr().load(archiveId, "spark");
    ASSERT_GT(id, 0);
    eParticleVisual visual;
    int resource;
    mgr().get(id)->getVisual(&visual, &resource, nullptr);
    EXPECT_EQ(visual, PV_IMAGE);
    EXPECT_GT(resource, 0);
    // Loading opens a picture of its own from the companion block; it does not pick up the image
    // the effect was made with.
    EXPECT_NE(resource, picture);
    ASSERT_EQ(mgr().close(id), 0);
    EXPECT_EQ(Main::instance().imageMgr().get(resource), nullptr);  // the emitter closed what it loaded
    // Removing an effect takes its companion along. After three saves that is the one with digit
    // 0.
    EXPECT_EQ(mgr().remove(archiveId, "spark"), 0);
    EXPECT_FALSE(has("spark_im0", "ZOV_IMAGE"));

    // 59 characters and the four of "_im0" make 63, which with the terminator fill the 64 bytes a
    // record keeps for the companion's name. One more character would not fit.
    const std::string fits(59, 'n'), tooLong(60, 'n');
    EXPECT_EQ(e.save(archiveId, fits.c_str()), 0);
    EXPECT_EQ(e.save(archiveId, tooLong.c_str()), -509);
    // Names that begin with '@' are reserved and cannot be saved to.
    EXPECT_EQ(e.save(archiveId, "@x"), -510);
    EXPECT_EQ(e.save(0x02000999, "x"), EC_NOT_OPEN);
}

// A loaded effect holds its stored picture open; saving it again, as it is or under its own
// name after another save, writes the new companion, lets the old one go and leaves exactly one.
TEST_F(ParticleRecordTest, ALoadedEffectSavesAgainOverTheCompanionItHoldsOpen) {
    ParticleEmitter& e = emitter();
    const int picture = image(8, 8, "dot");
    ASSERT_TRUE(e.setVisual(PV_IMAGE, picture, -1));
    ASSERT_EQ(e.save(archiveId, "spark"), 0);
    const int id = mgr().load(archiveId, "spark");
    ASSERT_GT(id, 0);
    ParticleEmitter& loaded = *mgr().get(id);
    // The first save above took digit 0, so the loaded emitter begins with digit 1.
    const char* expected[] = {"spark_im1", "spark_im0", "spark_im1"};
    for (const char* companion : expected) {
        SCOPED_TRACE(companion);
        ASSERT_EQ(loaded.save(archiveId, "spark"), 0);
        EXPECT_TRUE(has(companion, "ZOV_IMAGE"));
        EXPECT_NE(has("spark_im0", "ZOV_IMAGE"), has("spark_im1", "ZOV_IMAGE"));
        int resource = 0;
        // The resource is asked for again in every round, as a save may change which picture the
        // emitter refers to.
        loaded.getVisual(nullptr, &resource, nullptr);
        EXPECT_EQ(Main::instance().imageMgr().get(resource)->getName(), companion)
            << "the loaded picture stands for the block that holds it now";
    }
    ASSERT_EQ(mgr().close(id), 0);
    EXPECT_EQ(mgr().remove(archiveId, "spark"), 0);
    EXPECT_FALSE(has("spark_im0", "ZOV_IMAGE"));
    EXPECT_FALSE(has("spark_im1", "ZOV_IMAGE"));
}

// A loaded effect saved under another name is a copy: the copy's picture is the block just
// written, and the original's stays free, so that the original, loaded again while the copy is
// open, can be saved and removed, as can the copy, with an image or a sprite, and with the
// copy's emitter closed before or after the original's. Nothing stays open after.
TEST_F(ParticleRecordTest, ACopyLeavesTheOriginalsPictureFree) {
    ImageMgr& images = Main::instance().imageMgr();
    SpriteMgr& sprites = Main::instance().spriteMgr();
    const int sheet = image(16, 8, "sheet");
    const int walker = sprites.create("walker");
    ASSERT_TRUE(sprites.get(walker)->assignImage(sheet, 1) == 0 && sprites.get(walker)->setOffset(8, 8));
    const int dot = image(8, 8, "dot");
    // Covers both kinds of companion with both closing orders. Every case has its own effect name,
    // so one case cannot find blocks of another.
    const struct {
        const char* effect;
        bool sprite;
        bool copyClosedFirst;
    } cases[] = {{"fxi", false, true}, {"fxs", true, true}, {"gxi", false, false}, {"gxs", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        // Taken before the case opens anything, for comparison once everything is closed again.
        const int openImages = images.getCount(), openSprites = sprites.getCount();
        const std::string effect = c.effect, copy = effect + "_copy";
        const char* type = c.sprite ? "ZOV_SPRITE" : "ZOV_IMAGE";
        {
            ParticleEmitter& made = emitter();
            // An image visual goes with animation index -1, while a sprite names one of its
            // animations, here 0.
            ASSERT_TRUE(c.sprite ? made.setVisual(PV_SPRITE, walker, 0) : made.setVisual(PV_IMAGE, dot, -1));
            ASSERT_EQ(made.save(archiveId, effect.c_str()), 0);
            ASSERT_EQ(mgr().close(made.getID()), 0);
        }
        const int copied = mgr().load(archiveId, effect.c_str());
        ASSERT_GT(copied, 0);
        // The open emitter takes the new name first and is then saved under it. From then on it
        // belongs to the copy, which lets the effect's own name be loaded again two lines below.
        ASSERT_EQ(mgr().setName(copied, copy.c_str()), 0);
        ASSERT_EQ(mgr().get(copied)->save(archiveId, copy.c_str()), 0);
        const int original = mgr().load(archiveId, effect.c_str());
        ASSERT_GT(original, 0);
        // Closing the copy here checks that this does not take away the picture the original is
        // using; the other cases keep it open through the original's save and removal.
        if (c.copyClosedFirst) {
            ASSERT_EQ(mgr().close(copied), 0);
        }
        ASSERT_TRUE(mgr().get(original)->setGlowRender(true, 0.5f));
        EXPECT_EQ(mgr().get(original)->save(archiveId, effect.c_str()), 0) << "the original could not be saved";
        EXPECT_EQ(mgr().close(original), 0);
        EXPECT_EQ(mgr().remove(archiveId, effect.c_str()), 0) << "the original could not be removed";
        if (!c.copyClosedFirst) {
            ASSERT_EQ(mgr().close(copied), 0);
        }
        // Both digits are checked because the original's second save moved its companion from 0 to
        // 1.
        EXPECT_FALSE(has((effect + (c.sprite ? "_sp0" : "_im0")).c_str(), type));
        EXPECT_FALSE(has((effect + (c.sprite ? "_sp1" : "_im1")).c_str(), type));
        // The copy was saved once under a fresh name, so its companion has digit 0, and removing
        // the original must not touch it.
        EXPECT_TRUE(has((copy + (c.sprite ? "_sp0" : "_im0")).c_str(), type));
        EXPECT_EQ(mgr().remove(archiveId, copy.c_str()), 0) << "the copy could not be removed";
        EXPECT_EQ(images.getCount(), openImages) << "a picture stayed open";
        EXPECT_EQ(sprites.getCount(), openSprites) << "a sprite stayed open";
    }
}

// A companion that another stored item names is that item's picture too: saving the effect again
// leaves it. Stored documents name pictures through the image sources of maps and tile sets (a
// plain name, or an address of this archive) and through a setup layout's icon image and
// background sprites; anything else in a document names none.
TEST_F(ParticleRecordTest, ACompanionAStoredDocumentNamesOutlivesTheNextSave) {
    // Keeps only the file name, since that is how a kdc address names an archive. A path without a
    // slash is kept whole, because npos + 1 is 0.
    const std::string file = path.substr(path.find_last_of('/') + 1);
    const int sheet = image(16, 8, "sheet");
    const int sprite = Main::instance().spriteMgr().create("walker");
    ASSERT_TRUE(Main::instance().spriteMgr().get(sprite)->assignImage(sheet, 1) == 0 &&
                Main::instance().spriteMgr().get(sprite)->setOffset(8, 8));
    const int picture = image(8, 8, "dot");
    // Each document is tried with an effect of its own; kept tells whether the old companion must
    // still be there after the effect is saved again.
    const struct {
        const char* document;  // "PICTURE" stands for the companion's name
        bool sprite;
        bool kept;
    } cases[] = {
        {"<map><imagelayer id=\"1\"><image source=\"PICTURE\"/></imagelayer></map>", false, true},
        {"<map><group><imagelayer id=\"1\"><image source=\"kdc://ARCHIVE/PICTURE\"/></imagelayer></group></map>", false,
         true},
        {"<map><imagelayer id=\"1\"><image source=\"kdc://other.kdc/PICTURE\"/></imagelayer></map>", false, false},
        {"<tileset name=\"t\"><tile id=\"0\"><image source=\"PICTURE\"/></tile></tileset>", false, true},
        {"<zov_setup icon_img=\"PICTURE\"/>", false, true},
        {"<zov_setup title=\"PICTURE\"><main name=\"PICTURE\"/></zov_setup>", false, false},
        {"<zov_setup><general><wgReadme name=\"PICTURE\"/></general></zov_setup>", true, true},
        {"<notes><image source=\"PICTURE\"/></notes>", false, false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        ParticleEmitter& e = emitter();
        ASSERT_TRUE(c.sprite ? e.setVisual(PV_SPRITE, sprite, 0) : e.setVisual(PV_IMAGE, picture, -1));
        // Counting up gives every case its own effect and document, beginning with effect0 and
        // doc1.xml. Earlier documents stay in the archive but name only the companions of their
        // own cases.
        const std::string effect = "effect" + std::to_string(number++);
        const std::string companion = effect + (c.sprite ? "_sp0" : "_im0");
        const char* type = c.sprite ? "ZOV_SPRITE" : "ZOV_IMAGE";
        ASSERT_EQ(e.save(archiveId, effect.c_str()), 0);
        ASSERT_TRUE(has(companion.c_str(), type));
        std::string text = c.document;
        // Replaces every occurrence, as one document holds the word twice. The loop ends because a
        // companion's name does not contain the word itself.
        for (size_t at; (at = text.find("PICTURE")) != std::string::npos;) text.replace(at, 7, companion);
        for (size_t at; (at = text.find("ARCHIVE")) != std::string::npos;) text.replace(at, 7, file);
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "doc%d.xml", number);
        std::strcpy(block.type, "ZOV_XML");
        block.store = ABS_RAW;
        block.data = reinterpret_cast<uint8_t*>(text.data());
        block.size = text.size();
        // The document goes in after the first save, when the companion it names exists, and
        // before the second, which would otherwise drop that companion.
        ASSERT_GE(archive().blockAdd(block), 0);

        ASSERT_EQ(e.save(archiveId, effect.c_str()), 0);
        EXPECT_EQ(has(companion.c_str(), type), c.kept);
        // Removing the effect has to respect the document as well: a companion kept by the save
        // must outlive this too.
        ASSERT_EQ(mgr().remove(archiveId, effect.c_str()), 0);
        EXPECT_EQ(has(companion.c_str(), type), c.kept);
    }
}

// Blocks that only bear a companion's name belong to someone else: the companion takes the
// next free digit, ten taken names refuse the save, and a stored companion that something else
// holds open leaves the stored effect as it was.
TEST_F(ParticleRecordTest, ACompanionNeverWritesOverAnotherBlockAndAFailedSaveChangesNothing) {
    ParticleEmitter& e = emitter();
    const int picture = image(8, 8, "dot");
    ASSERT_TRUE(e.setVisual(PV_IMAGE, picture, -1));
    const int other = image(3, 3, "other");
    // Stores a plain image under the very name the effect's first companion would take.
    ASSERT_EQ(Main::instance().imageMgr().get(other)->save(archiveId, "spark_im0"), 0);
    const std::vector<uint8_t> users = stored("spark_im0", "ZOV_IMAGE");
    ASSERT_EQ(e.save(archiveId, "spark"), 0);
    EXPECT_TRUE(has("spark_im1", "ZOV_IMAGE"));
    ASSERT_EQ(e.save(archiveId, "spark"), 0);
    // Digit 0 belongs to the other image and digit 1 to the stored effect, so the second save
    // moves on to 2 and then frees 1.
    EXPECT_TRUE(has("spark_im2", "ZOV_IMAGE"));
    EXPECT_FALSE(has("spark_im1", "ZOV_IMAGE"));
    EXPECT_EQ(stored("spark_im0", "ZOV_IMAGE"), users);

    // Something else holds the stored companion open: nothing changes.
    const std::vector<uint8_t> record = stored("spark");
    // With the companion open elsewhere, the old block cannot be let go, so the save must fail as
    // a whole: the record stays the same and the new companion does not remain under digit 1.
    const int holder = Main::instance().imageMgr().load(archiveId, "spark_im2");
    ASSERT_GT(holder, 0);
    ASSERT_TRUE(e.setGlowRender(true, 0.5f));
    EXPECT_LT(e.save(archiveId, "spark"), 0);
    EXPECT_EQ(stored("spark"), record);
    EXPECT_TRUE(has("spark_im2", "ZOV_IMAGE"));
    EXPECT_FALSE(has("spark_im1", "ZOV_IMAGE"));
    ASSERT_EQ(Main::instance().imageMgr().close(holder), 0);

    // Fills the digits that are still free. Digit 0 holds the other image and digit 2 the effect's
    // own companion, so all ten are taken afterwards.
    for (char digit = '1'; digit <= '9'; ++digit) {
        const std::string name = "spark_im" + std::string(1, digit);
        if (!has(name.c_str(), "ZOV_IMAGE")) {
            ASSERT_EQ(Main::instance().imageMgr().get(other)->save(archiveId, name.c_str()), 0);
        }
    }
    EXPECT_EQ(e.save(archiveId, "spark"), -2554);
    // Running out of names is found before the record is touched.
    EXPECT_EQ(stored("spark"), record);
}

TEST_F(ParticleRecordTest, OversizedCompanionsLeaveNothingBehind) {
    ParticleEmitter& e = emitter();
    const int picture = image(8, 8, "small");
    ASSERT_TRUE(e.setVisual(PV_IMAGE, picture, -1));
    ASSERT_EQ(e.save(archiveId, "big"), 0);
    const int wide = image(65, 10, "wide");
    // Replaces the effect's 8 by 8 companion with a picture 65 pixels wide, while the record
    // itself stays valid. The load must then fail because of the companion alone.
    ASSERT_EQ(Main::instance().imageMgr().get(wide)->save(archiveId, "big_im0"), 0);
    ASSERT_EQ(Main::instance().imageMgr().close(wide), 0);
    // Counted after the wide image is closed, so that a picture left open by the failed load would
    // show up as one more.
    const int images = Main::instance().imageMgr().getCount();
    EXPECT_EQ(mgr().load(archiveId, "big"), -2556);
    EXPECT_EQ(mgr().getCount(), 1);
    EXPECT_EQ(Main::instance().imageMgr().getCount(), images);
}

TEST_F(ParticleRecordTest, ReservedBlockNamesLoadUnderTheirOwnName) {
    ParticleEmitter& e = emitter();
    ASSERT_EQ(e.save(archiveId, "plain"), 0);
    // The block is written directly, since an emitter's save refuses a name that begins with '@'.
    // Loading such a block is allowed.
    store("@builtin", stored("plain"));
    const int id = mgr().load(archiveId, "@builtin");
    ASSERT_GT(id, 0);
    EXPECT_EQ(mgr().get(id)->getName(), "@builtin");
    // An empty name means the emitter's own name. Here that is the reserved one, so the save is
    // refused just as if it had been spelled out.
    EXPECT_EQ(mgr().get(id)->save(archiveId, ""), -510);
    EXPECT_EQ(e.save(archiveId, ""), 0);
    EXPECT_TRUE(has(e.getName().c_str(), "ZOV_PARTICLE"));
    // A load has no emitter whose name could stand in, so an empty name is an error there, and an
    // empty archive name is one for both calls.
    EXPECT_EQ(mgr().load(archiveId, ""), EC_BAD_ARGUMENT);
    EXPECT_EQ(mgr().load("", "plain"), EC_BAD_ARGUMENT);
    EXPECT_EQ(e.save("", "plain"), EC_BAD_ARGUMENT);
}

}  // namespace
