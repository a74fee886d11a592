// Legacy blocks written into a current archive are found, backed up and converted on open.
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>

#include <cstring>

#include "importer_fixture.h"
#include "importers/legacy_migration.h"

using namespace EditorZov;
using Kestrova::Archive;
using Kestrova::Main;

namespace {

// Debian's system sounds: a 1.4 s WAV and a 0.14 s Ogg Vorbis bell.
const char* const kWav = "/usr/share/sounds/alsa/Front_Center.wav";
const char* const kBell = "/usr/share/sounds/freedesktop/stereo/bell.oga";

// Stores the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01. The
// four bytes must already exist in the string.
void put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (8 * i));
}

uint32_t get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    // Without the cast to uint8_t a byte of 0x80 or more would be sign-extended and set the higher
    // bits of the result.
    for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

// A ZOV_MUSIC or ZOV_SOUND record around encoded audio bytes.
std::string audioRecord(const std::string& audio, const char* ext, int32_t declaredSize) {
    // The head is 1024 zero bytes, with the extension at 32, ended by the zeros around it, and the
    // size at 296. The size is passed in apart from the audio so that a test can make the two
    // disagree.
    std::string record(1024, '\0');
    std::memcpy(record.data() + 32, ext, std::strlen(ext));
    put32(record, 296, uint32_t(declaredSize));
    return record + audio;
}

// The old layout takes 1536 bytes, with the image name at 1060. The migration test follows the
// fields into the 128-byte layout: the value at 4 stays, the byte at 8 moves to 12 and the name to
// 32.
std::string legacyFont(uint32_t version, const char* image) {
    std::string record(1536, '\0');
    put32(record, 0, version);
    put32(record, 4, 0x01020304);
    record[8] = 7;
    std::memcpy(record.data() + 1060, image, std::strlen(image));
    return record;
}

// The prefix appears in two property names and in one value, so comparing a migrated scene with
// scene("zovscn_", "40") shows that it was replaced in all three places.
std::string scene(const char* prefix, const char* version) {
    return std::string("<map><properties><property name=\"") + prefix + "layer\" value=\"" + prefix +
           "x\"/><property name=\"" + prefix + "version\" value=\"" + version + "\"/></properties></map>";
}

}  // namespace

class LegacyMigration : public ImporterTest {
protected:
    void SetUp() override {
        // The base class goes first, since path() relies on what it sets up.
        ImporterTest::SetUp();
        file = path("level.kdc");
        id = archives().create(file.c_str(), 0);
        ASSERT_GT(id, 0);
    }

    static Kestrova::ArchiveMgr& archives() { return Main::instance().archiveMgr(); }
    // Looked up by id on each call and not kept, because migrate() may put another id in place of
    // this one. Tests check the id again before they use the archive after a migration.
    Archive& archive() { return *archives().get(id); }

    void add(const char* name, const char* type, const std::string& bytes) {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, type);
        block.store = Kestrova::ABS_ZLIB;
        // The block points straight into the caller's string, which has to stay alive until
        // blockAdd returns.
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        // A failed ASSERT in a helper ends the helper, not the test that called it.
        ASSERT_EQ(archive().blockAdd(block), 0) << name;
    }
    void remove(const char* name, const char* type) {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, type);
        ASSERT_EQ(archive().blockDelete(block), 0);
    }
    int migrate() { return migrateLegacyBlocks(file.c_str(), &id, nullptr, 0); }

    std::string file;
    int id = 0;
};

TEST_F(LegacyMigration, NothingLegacyLogsTwoLinesAndMakesNoBackup) {
    add("strip", "ZOV_FONT", std::string(128, 'f'));
    add("plain", "ZOV_IMAGE", std::string(40, '\0'));
    add("modern.tmx", "ZOV_FILE", scene("zovscn_", "40"));
    // A deleted block must not count as legacy: this one has a legacy type and is removed again
    // before the migration runs.
    add("gone", "ZOV_MUSIC", audioRecord("x", "wav", 1));
    remove("gone", "ZOV_MUSIC");
    // The log grows over the whole test, so its length before the migration marks where the new
    // lines begin. They are compared exactly, and an extra line fails.
    const std::string before = logText();
    EXPECT_EQ(migrate(), 0);
    EXPECT_EQ(logText().substr(before.size()),
              "\n  Checking for legacy blocks...\n  No legacy blocks found, KDC file is updated.\n");
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"level.kdc"});
}

TEST_F(LegacyMigration, ImagesFontsAndScenesAreRewrittenInPlaceAfterABackup) {
    std::string image(40, 'i');
    // This value at offset 4 marks the image as legacy. The migration turns it into 0x10000000 and
    // leaves the bytes from 8 on alone.
    put32(image, 4, 0x40000000);
    add("button", "ZOV_IMAGE", image);
    add("title", "ZOV_FONT", legacyFont(10, "title_strip"));
    // Same size as a legacy font but version 9 instead of 10: it is counted as legacy, then fails
    // to convert and stays as it is.
    add("broken", "ZOV_FONT", legacyFont(9, "strip"));
    add("world.tmx", "ZOV_FILE", scene("zovte_", "30"));
    // Holds both "zovte_version" and a value of "30", but in different properties. The version is
    // 31, so a plain search for the two texts would wrongly take it for a v3.0 scene.
    add("other.tmx", "ZOV_FILE",
        "<map><properties><property name=\"zovte_version\" value=\"31\"/><property name=\"a\" value=\"30\"/>"
        "</properties></map>");

    // The result is the failed font's error, though the other three blocks are converted and kept.
    EXPECT_EQ(migrate(), -254);
    ASSERT_GT(id, 0);
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"level.backup.kdc", "level.kdc"}));

    const std::string migratedImage = loadBlock(archive(), "button", "ZOV_IMAGE").bytes;
    EXPECT_EQ(get32(migratedImage, 4), 0x10000000u);
    EXPECT_EQ(migratedImage.substr(8), image.substr(8));

    const std::string font = loadBlock(archive(), "title", "ZOV_FONT").bytes;
    ASSERT_EQ(font.size(), 128u);
    EXPECT_EQ(get32(font, 0), 10u);
    EXPECT_EQ(get32(font, 4), 0x01020304u);
    EXPECT_EQ(get32(font, 8), 0u);
    EXPECT_EQ(font[12], 7);
    EXPECT_EQ(std::string(font.c_str() + 32), "title_strip");
    EXPECT_EQ(loadBlock(archive(), "broken", "ZOV_FONT").bytes.size(), 1536u);

    EXPECT_EQ(loadBlock(archive(), "world.tmx", "ZOV_FILE").bytes, scene("zovscn_", "40"));
    EXPECT_NE(loadBlock(archive(), "other.tmx", "ZOV_FILE").bytes.find("zovte_version"), std::string::npos);

    const std::string log = logText();
    // The counts add up: one image, two fonts and one scene make the 4 found, of which 3 succeed
    // and the broken font fails.
    for (const char* line : {"  Found 4 legacy block(s):\n", "    - ZOV_IMAGE (GUI owner): 1\n",
                             "    - ZOV_FONT (legacy format): 2\n", "    - DIZUDUZO (v3.0): 1\n",
                             "  Upgraded DIZUDUZO v3.0 to v4.0.\n",
                             "  Warning: Font block is not a valid legacy v1.0 block. Skipping.\n",
                             "\n  Migration complete: 3 successful, 1 failed.\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n---\n" << log;

    // The failed font is tried again on the next open, without a second backup of the file.
    EXPECT_EQ(migrate(), -254);
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"level.backup.kdc", "level.kdc"}));
    EXPECT_NE(logText().find("A backup of this file was made earlier in this session; no second one."),
              std::string::npos);
}

TEST_F(LegacyMigration, AudioBecomesTracksWithoutTouchingATrackOfTheSameName) {
    ASSERT_TRUE(Main::instance().configMgr().audioInit(Kestrova::CAF_44100, Kestrova::CAS_S16, Kestrova::CAM_STEREO));
    const std::string wav = readWholeFile(kWav);
    ASSERT_FALSE(wav.empty());
    add("theme", "ZOV_MUSIC", audioRecord(wav, "wav", int32_t(wav.size())));
    add("click", "ZOV_SOUND", audioRecord(wav, "wav", int32_t(wav.size())));
    // Declares one byte of audio where the record has none, so this block is refused and has to
    // stay in the archive.
    add("short", "ZOV_SOUND", audioRecord("", "wav", 1));

    // The user holds a different sound under the music block's name.
    Kestrova::AudioTrackMgr& tracks = Main::instance().audioTrackMgr();
    const std::string bell = readWholeFile(kBell);
    const int held = tracks.loadFromBuffer(bell.data(), int(bell.size()), "theme", "ogg", Kestrova::ATT_SFX);
    ASSERT_GT(held, 0);

    EXPECT_EQ(migrate(), -1238);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(loadBlock(archive(), "theme", "ZOV_MUSIC").found);
    EXPECT_FALSE(loadBlock(archive(), "click", "ZOV_SOUND").found);
    EXPECT_TRUE(loadBlock(archive(), "short", "ZOV_SOUND").found);

    // The held track has the same name, so the durations tell the two apart: the migrated WAV
    // lasts about 1.4 s and the held bell 0.14 s. Reading the held track also shows that the
    // migration did not close it.
    const int music = tracks.load(id, "theme", true);
    ASSERT_GT(music, 0);
    EXPECT_EQ(tracks.get(music)->getTag(), Kestrova::ATT_MUSIC);
    Kestrova::AudioInfo longInfo{}, shortInfo{};
    tracks.get(music)->getInfo(nullptr, &longInfo);
    tracks.get(held)->getInfo(nullptr, &shortInfo);
    EXPECT_GT(longInfo.durationMs, shortInfo.durationMs);
    const int sound = tracks.load(id, "click", true);
    ASSERT_GT(sound, 0);
    EXPECT_EQ(tracks.get(sound)->getTag(), Kestrova::ATT_SFX);
    EXPECT_NE(logText().find("  Error: Legacy sound block has invalid audio size. Skipping.\n"), std::string::npos);
}

TEST_F(LegacyMigration, AudioOfANameInUseKeepsBothUnderNamesOfTheirOwn) {
    ASSERT_TRUE(Main::instance().configMgr().audioInit(Kestrova::CAF_44100, Kestrova::CAS_S16, Kestrova::CAM_STEREO));
    const std::string wav = readWholeFile(kWav);
    // A track stored before under the name, and a legacy music and a legacy sound of that name.
    const std::string bell = readWholeFile(kBell);
    Kestrova::AudioTrackMgr& tracks = Main::instance().audioTrackMgr();
    // Switched on before the load, so that it applies to the track that is saved below.
    tracks.setKeepSourceData(true);
    const int stored = tracks.loadFromBuffer(bell.data(), int(bell.size()), "bell", "ogg", Kestrova::ATT_SFX);
    ASSERT_GT(stored, 0);
    ASSERT_EQ(tracks.get(stored)->save(id, "theme"), 0);
    tracks.close(stored);
    const std::string before = loadBlock(archive(), "theme", "ZOV_AUDIOTRACK").bytes;
    // A block is found by name and type together, so a music, a sound and a track block can share
    // one name. As tracks they would collide, and the two new ones move on to theme_2 and theme_3.
    add("theme", "ZOV_MUSIC", audioRecord(wav, "wav", int32_t(wav.size())));
    add("theme", "ZOV_SOUND", audioRecord(wav, "wav", int32_t(wav.size())));

    EXPECT_EQ(migrate(), 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(loadBlock(archive(), "theme", "ZOV_AUDIOTRACK").bytes, before) << "the stored track is untouched";
    EXPECT_TRUE(loadBlock(archive(), "theme_2", "ZOV_AUDIOTRACK").found);
    EXPECT_TRUE(loadBlock(archive(), "theme_3", "ZOV_AUDIOTRACK").found);
    const std::string log = logText();
    EXPECT_NE(log.find("  Warning: An audio track named 'theme' exists already; this one is saved as 'theme_2'.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("saved as 'theme_3'"), std::string::npos);
}

TEST_F(LegacyMigration, AFullIndexGrowsBeforeAudioIsMigrated) {
    ASSERT_TRUE(Main::instance().configMgr().audioInit(Kestrova::CAF_44100, Kestrova::CAS_S16, Kestrova::CAM_STEREO));
    const std::string wav = readWholeFile(kWav);
    const unsigned limit = archive().getBlockLimit();
    add("theme", "ZOV_MUSIC", audioRecord(wav, "wav", int32_t(wav.size())));
    // Counting from 1 leaves room for the music block: with it, limit - 1 fillers fill the index
    // exactly. A new track then has no free entry until the index grows, here by 1024.
    for (unsigned i = 1; i < limit; ++i) add(("filler" + std::to_string(i)).c_str(), "ZOV_FILE", "x");
    ASSERT_EQ(archive().getBlockCount(), limit);
    EXPECT_EQ(migrate(), 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(archive().getBlockLimit(), limit + 1024);
    EXPECT_TRUE(loadBlock(archive(), "theme", "ZOV_AUDIOTRACK").found);
}
