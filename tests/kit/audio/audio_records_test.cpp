// Tracks in archives: the ZOV_AUDIOTRACK record byte by byte, how its blocks are stored,
// damaged records, sharing of loaded blocks, and files written back from kept bytes.
#include <Kestrova/Archive.h>

#include "audio_fixture.h"
#include "media/audio_track_record.h"

#include <cstring>
#include <fstream>
#include <vector>

using namespace Kestrova;

namespace {

// A file that cannot be opened gives an empty vector, not an error, so a wrong path shows up in
// the size and content checks of the tests.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a little-endian field together the same way on any host. The bytes are widened to uint32_t
// first, because shifting a byte of 128 or more by 24 would overflow an int. The caller must leave
// four bytes from offset on.
int32_t at32(const std::vector<uint8_t>& b, size_t offset) {
    return int32_t(uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
                   uint32_t(b[offset + 3]) << 24);
}

// The inverse of at32, overwriting bytes that must already exist. Going through uint32_t makes
// negative values well defined: -5 is stored as FB FF FF FF.
void put32(std::vector<uint8_t>& b, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) b[offset + i] = uint8_t(uint32_t(value) >> (8 * i));
}

// Reads up to the first zero byte, so the text must be terminated somewhere inside the vector.
std::string textAt(const std::vector<uint8_t>& b, size_t offset) { return std::string(reinterpret_cast<const char*>(&b[offset])); }

class AudioRecords : public AudioKitTest {
protected:
    void SetUp() override {
        AudioKitTest::SetUp();
        // Saving writes back the encoded bytes a track was loaded from, so they have to be kept
        // before any track is loaded; without them save answers -2047, as the paths test shows.
        tracks().setKeepSourceData(true);
    }
    Archive& archive(int id) { return *Main::instance().archiveMgr().get(id); }
    int createArchive(const std::string& file, const char* key = nullptr) {
        const int id = Main::instance().archiveMgr().create(k(dir + file));
        EXPECT_GT(id, 0);
        if (key) {
            // The key is the text without its terminating zero. It is set before the first block
            // is added, so that every block a test saves meets the keyed archive.
            EXPECT_EQ(archive(id).setKey(reinterpret_cast<const uint8_t*>(key), unsigned(std::strlen(key))), 0);
        }
        return id;
    }
    // Gives the block's content as loaded, already unpacked: a zlib block comes back at its full
    // size. How it was stored is taken from the search result, and the bytes are copied out before
    // blockFree releases them.
    std::vector<uint8_t> readBlock(int archiveId, const char* name, eArchiveBlockStore* store = nullptr) {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, "ZOV_AUDIOTRACK");
        EXPECT_GE(archive(archiveId).blockSearch(block), 0);
        if (store) *store = block.store;
        EXPECT_EQ(archive(archiveId).blockLoad(block), 0);
        std::vector<uint8_t> bytes(block.data, block.data + block.size);
        archive(archiveId).blockFree(block);
        return bytes;
    }
    // Adds the bytes directly instead of through a track's save, which is how records that save
    // would not produce get into an archive. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    void writeBlock(int archiveId, const char* name, const std::vector<uint8_t>& bytes) {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, "ZOV_AUDIOTRACK");
        block.data = const_cast<uint8_t*>(bytes.data());
        block.size = bytes.size();
        block.store = ABS_RAW;
        ASSERT_EQ(archive(archiveId).blockAdd(block), 0);
    }
};

}  // namespace

TEST_F(AudioRecords, AWavRecordHasItsFieldsInPlaceAndIsCompressedEvenWithAKey) {
    const int wav = tracks().loadFromFile(kAlsaWav, "center", ATT_VOICE, ALM_MEMORY);
    const int ogg = tracks().loadFromFile(kBellOga, "bell", ATT_SFX, ALM_MEMORY);
    ASSERT_GT(wav, 0);
    ASSERT_GT(ogg, 0);
    const int keyed = createArchive("keyed.kdc", "a key of ours");
    ASSERT_EQ(tracks().get(wav)->save(keyed, "Center Voice"), 0);
    // Without a name the block takes the track's own, which is why it is read back as "bell"
    // below.
    ASSERT_EQ(tracks().get(ogg)->save(keyed), 0);

    eArchiveBlockStore store{};
    const std::vector<uint8_t> record = readBlock(keyed, "Center Voice", &store);
    EXPECT_EQ(store, ABS_ZLIB);
    const std::vector<uint8_t> source = fileBytes(kAlsaWav);
    // A record is a header of 1024 bytes followed by the unchanged source file.
    ASSERT_EQ(record.size(), 1024 + source.size());
    EXPECT_EQ(at32(record, 0), 10);
    for (size_t i = 4; i < 32; ++i) EXPECT_EQ(record[i], 0) << i;
    EXPECT_EQ(textAt(record, 32), "wav");
    EXPECT_EQ(textAt(record, 40), kAlsaWav);
    // The path field runs from 40 to 294, so it holds 254 characters and a zero; the name follows
    // directly at 295.
    EXPECT_EQ(textAt(record, 295), "Center Voice");
    EXPECT_EQ(record[359], 0);
    const int32_t fields[] = {int32_t(source.size()), AF_PCM, 48000, 1, 1428, 768, ALM_MEMORY, ATT_VOICE};
    // Eight consecutive 32-bit fields fill 360 to 391: i = 0 is the source size at 360, i = 7 the
    // tag at 388. The 768 is the bit rate of the sound, 48000 samples of 16 bits in one channel
    // per second.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(at32(record, 360 + 4 * i), fields[i]) << 360 + 4 * i;
    for (size_t i = 392; i < 1024; ++i) ASSERT_EQ(record[i], 0) << i;
    EXPECT_TRUE(std::equal(source.begin(), source.end(), record.begin() + 1024));

    // Only the storage kind matters here. The Ogg block is encrypted under the key and raw without
    // one, while the WAVE above was compressed in the keyed archive too.
    readBlock(keyed, "bell", &store);
    EXPECT_EQ(store, ABS_ENCRYPTED);
    const int plain = createArchive("plain.kdc");
    ASSERT_EQ(tracks().get(ogg)->save(plain, "bell"), 0);
    readBlock(plain, "bell", &store);
    EXPECT_EQ(store, ABS_RAW);

    // Loaded back, the record's fields describe the track and the sound plays.
    const int loaded = tracks().load(keyed, "Center Voice");
    ASSERT_GT(loaded, 0);
    EXPECT_EQ(tracks().get(loaded)->getTag(), ATT_VOICE);
    EXPECT_EQ(part(loaded).sourceKey, "kdc:" + archive(keyed).getName() + ":Center Voice");
    // The path comes from the record and still names the original file, whereas sourceKey names
    // the archive and block it was loaded from.
    EXPECT_STREQ(part(loaded).sourcePath.c_str(), kAlsaWav);
    EXPECT_EQ(tracks().get(loaded)->play(0), 0);
}

TEST_F(AudioRecords, TheSameBlockTwiceIsOneTrackAndCopiesShareItsAudio) {
    const int archiveId = createArchive("shared.kdc");
    const int bell = tracks().loadFromFile(kBellOga, "bell", ATT_SFX, ALM_MEMORY);
    // A leading "@" is refused for a block name, although a track loaded from a buffer may carry
    // it.
    ASSERT_EQ(tracks().get(bell)->save(archiveId, "@ding"), -511);
    ASSERT_EQ(tracks().get(bell)->save(archiveId, "ding"), 0);
    const int first = tracks().load(archiveId, "ding");
    ASSERT_GT(first, 0);
    EXPECT_EQ(tracks().load(archiveId, "ding"), first);
    // The third argument asks for a new track where the plain call returns the loaded one. Its
    // name only has to start with "ding_c".
    const int copy = tracks().load(archiveId, "ding", true);
    ASSERT_GT(copy, 0);
    EXPECT_NE(copy, first);
    EXPECT_EQ(tracks().get(copy)->getName().rfind("ding_c", 0), 0u);
    EXPECT_EQ(part(copy).sharedAudio, part(first).sharedAudio);
    AudioInfo a, b;
    tracks().get(first)->getInfo(nullptr, &a);
    tracks().get(copy)->getInfo(nullptr, &b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);

    // A block a loaded track came from stays; once closed it goes.
    EXPECT_EQ(tracks().remove(archiveId, "ding"), -2047);
    EXPECT_TRUE(tracks().exists(archiveId, "ding"));
    // Only the first track is closed. The copy is still open, and the removal succeeds all the
    // same.
    tracks().close(first);
    EXPECT_EQ(tracks().remove(archiveId, "ding"), 0);
    EXPECT_FALSE(tracks().exists(archiveId, "ding"));
}

TEST_F(AudioRecords, DamagedRecordsAreRefusedWithTheirCodes) {
    const int archiveId = createArchive("damaged.kdc");
    const std::vector<uint8_t> wav = fileBytes(kAlsaWav);
    // The smallest record that loads: version, source size, format and tag. Texts, frequency,
    // channels, duration and load mode stay zero, so each refusal below comes from the one thing
    // its case damages.
    std::vector<uint8_t> good(1024, 0);
    put32(good, 0, 10);
    put32(good, 360, int32_t(wav.size()));
    put32(good, 364, AF_PCM);
    put32(good, 388, ATT_SFX);
    good.insert(good.end(), wav.begin(), wav.end());

    // A positive code only marks a case that must load; it is not the expected id. "beyond" claims
    // size - 1023 bytes, one more than follow the header. The channel count is the 16-bit field at
    // byte 22 of the WAVE, so the bytes 0 and 1 make 256.
    const struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        int code;
    } cases[] = {
        {"short", [](std::vector<uint8_t>& b) { b.resize(1023); }, -1279},
        {"version", [](std::vector<uint8_t>& b) { put32(b, 0, 9); }, -2288},
        {"size0", [](std::vector<uint8_t>& b) { put32(b, 360, 0); }, -1278},
        {"negative", [](std::vector<uint8_t>& b) { put32(b, 360, -5); }, -1278},
        {"beyond", [](std::vector<uint8_t>& b) { put32(b, 360, int32_t(b.size() - 1023)); }, -1278},
        {"tag5", [](std::vector<uint8_t>& b) { put32(b, 388, 5); }, -1263},
        {"notaudio", [](std::vector<uint8_t>& b) { std::memset(b.data() + 1024, 'x', b.size() - 1024); }, -1259},
        // The WAVE decoder would divide by zero on these channel counts.
        {"channels0", [](std::vector<uint8_t>& b) { b[1024 + 22] = 0; b[1024 + 23] = 0; }, -1259},
        {"channels256", [](std::vector<uint8_t>& b) { b[1024 + 22] = 0; b[1024 + 23] = 1; }, -1259},
        // Unterminated texts are cut at their last byte.
        {"longtext", [](std::vector<uint8_t>& b) { std::memset(b.data() + 32, 'p', 359 - 32); }, 1},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy and has its own block name, so no damage carries over and
        // no load is answered by an earlier track.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        writeBlock(archiveId, c.name, bytes);
        const int id = tracks().load(archiveId, c.name);
        if (c.code > 0) {
            ASSERT_GT(id, 0) << c.name;
            // The 'p' bytes fill 32 to 358 without a zero. The path field has 255 bytes, and its
            // last one is given up for the terminator, leaving 254.
            EXPECT_EQ(part(id).sourcePath, string(254, 'p')) << c.name;
        } else {
            EXPECT_EQ(id, c.code) << c.name;
        }
    }
    // Only "longtext" left a track; the nine refused records left none behind.
    EXPECT_EQ(tracks().getCount(), 1);
    EXPECT_LT(tracks().load(archiveId, "absent"), 0);
    EXPECT_EQ(tracks().load(0x0CFFFFFF, "short"), EC_NOT_OPEN);
}

TEST_F(AudioRecords, FilesAreWrittenWithTheSourcesExtensionAndNeverOutsideTheirDirectory) {
    const int ogg = tracks().loadFromFile(kBellOga, "bell", ATT_SFX, ALM_MEMORY);
    // The record's source path decides the extension only when it is a plain one.
    const int archiveId = createArchive("paths.kdc");
    std::vector<uint8_t> record(1024, 0);
    const std::vector<uint8_t> wav = fileBytes(kAlsaWav);
    put32(record, 0, 10);
    put32(record, 360, int32_t(wav.size()));
    put32(record, 364, AF_PCM);
    put32(record, 388, ATT_SFX);
    // What follows the last dot is "/escaped". Taken as an extension and appended to the requested
    // path, it would turn the file name into a directory path.
    const char evil[] = "x.w/../../../escaped";
    std::memcpy(record.data() + 40, evil, sizeof evil);
    record.insert(record.end(), wav.begin(), wav.end());
    writeBlock(archiveId, "evil", record);
    const int loaded = tracks().load(archiveId, "evil");
    ASSERT_GT(loaded, 0);

    const struct {
        int id;
        std::string asked, written;
        std::string source;
    } cases[] = {
        {ogg, dir + "out/song.wav", dir + "out/song.oga", kBellOga},
        {loaded, dir + "deep/sub/evil.bin", dir + "deep/sub/evil.wav", kAlsaWav},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tracks().get(c.id)->savedFilePath(k(c.asked)), k(c.written)) << "named before it is written";
        // The test creates neither "out" nor "deep/sub", so saving has to make the missing
        // directories.
        ASSERT_EQ(tracks().get(c.id)->saveToFile(k(c.asked)), 0) << c.asked;
        ASSERT_TRUE(std::filesystem::exists(c.written)) << c.written;
        // For the track from the archive this also shows that the record's header is not written
        // out: the file equals the WAVE alone.
        EXPECT_EQ(fileBytes(c.written), fileBytes(c.source)) << c.written;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "escaped"));

    // The setting counts when a track is loaded. The Ogg track from above keeps its bytes, so its
    // refusals below are about the empty paths.
    tracks().setKeepSourceData(false);
    const int unkept = tracks().loadFromFile(kAlsaWav, "unkept", ATT_SFX, ALM_MEMORY);
    const int streamed = tracks().loadFromFile(kAlsaWav, "streamed", ATT_SFX, ALM_STREAM);
    for (int id : {unkept, streamed}) {
        EXPECT_EQ(tracks().get(id)->save(archiveId, ""), -2047);
        EXPECT_EQ(tracks().get(id)->saveToFile(k(dir + "x.wav")), -2047);
    }
    EXPECT_NE(logText().find("[AudioTrack] Warning: Cannot save 'unkept'. 'Keep Source Data' was disabled"),
              std::string::npos);
    EXPECT_EQ(tracks().get(ogg)->saveToFile(""), -511);
    EXPECT_EQ(tracks().get(ogg)->save(string(), "x"), -502);
}

TEST_F(AudioRecords, SavingIntoAnArchiveFileCreatesItAndLoadingByPathReadsIt) {
    const int ogg = tracks().loadFromFile(kBellOga, "bell", ATT_MUSIC, ALM_MEMORY);
    const std::string path = dir + "made.kdc";
    ASSERT_EQ(tracks().get(ogg)->save(k(path), "tune"), 0);
    // Saving by path opens the archive only for the call; no archive stays registered with the
    // manager, and the same holds after loading by path.
    EXPECT_EQ(Main::instance().archiveMgr().getCount(), 0);
    EXPECT_TRUE(tracks().exists(k(path), "tune"));
    const int loaded = tracks().load(k(path), "tune");
    ASSERT_GT(loaded, 0);
    EXPECT_EQ(tracks().get(loaded)->getTag(), ATT_MUSIC);
    EXPECT_EQ(Main::instance().archiveMgr().getCount(), 0);
}
