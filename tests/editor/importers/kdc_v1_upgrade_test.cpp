// Upgrading KDCv1 archives made from the format's tables by tests/data/legacy's script.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>

#include <fstream>

#include "importer_fixture.h"
#include "importers/backup_names.h"
#include "importers/kdc_v1_format.h"
#include "importers/kdc_v1_upgrade.h"

using namespace EditorZov;
using Kestrova::Main;

namespace {

// The three answers start as true, so a test that expects false also proves that upgradeKDCv1
// wrote the flag. Reused for a second call, they begin with what the first call left.
struct Flags {
    bool upgraded = true, keyNeeded = true, choiceNeeded = true;
};

// Without a key the length is 0, because strlen must not be given null.
int upgrade(const std::string& file, const char* key, int choice, Flags& flags) {
    return upgradeKDCv1(file.c_str(), key, key ? int(std::strlen(key)) : 0, choice, &flags.upgraded, &flags.keyNeeded,
                        &flags.choiceNeeded);
}

// Reads the low byte first, after a head of 128 bytes and 256 bytes for each earlier animation.
// Animation 1 starts at 128 + 256 = 384, where the bytes 12 08 give 0x0812. The casts stop a byte
// of 0x80 or more from being sign-extended. The caller checks the sprite's size first, as the
// reads here are unchecked.
uint16_t stateWord(const std::string& sprite, int animation) {
    const size_t at = 128 + 256 * size_t(animation);
    return uint16_t(uint8_t(sprite[at]) | uint8_t(sprite[at + 1]) << 8);
}

}  // namespace

class KDCv1Upgrade : public ImporterTest {
protected:
    // Opens the upgraded archive, or fails the test.
    Kestrova::Archive& open(const std::string& file, const char* key = nullptr) {
        const int id = Main::instance().archiveMgr().load(file.c_str(), Kestrova::AOM_READONLY,
                                                           reinterpret_cast<const uint8_t*>(key),
                                                           key ? unsigned(std::strlen(key)) : 0);
        EXPECT_GT(id, 0);
        Kestrova::Archive* archive = Main::instance().archiveMgr().get(id);
        // ASSERT cannot be used in a function that returns a reference, so an exception ends the
        // test instead.
        if (!archive) throw std::runtime_error("archive not open");
        return *archive;
    }
};

TEST_F(KDCv1Upgrade, PlainArchiveAsksForTheChoiceThenKeepsEveryBlockAndABackup) {
    const std::string file = copyFixture("legacy/kdcv1_plain.kdc", "level.kdc");
    Flags flags;
    // Without a choice for the enciphered block the upgrade stops and asks. The folder listing
    // shows that it has left no backup or other new file by then.
    EXPECT_EQ(upgrade(file, nullptr, EBC_UNDECIDED, flags), -477);
    EXPECT_TRUE(flags.choiceNeeded);
    EXPECT_FALSE(flags.upgraded);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"level.kdc"});

    std::vector<std::pair<uint32_t, uint32_t>> progress;
    // The callback refers to a local vector, so it is taken out again right after the upgrade,
    // before the vector goes out of scope.
    setKDCv1UpgradeProgress([&progress](uint32_t done, uint32_t total) { progress.emplace_back(done, total); });
    ASSERT_EQ(upgrade(file, nullptr, EBC_STORE_RAW, flags), 0);
    setKDCv1UpgradeProgress({});
    EXPECT_TRUE(flags.upgraded);
    ASSERT_FALSE(progress.empty());
    for (size_t i = 0; i < progress.size(); ++i) EXPECT_EQ(progress[i].first, i + 1);
    EXPECT_EQ(progress.back().first, progress.back().second) << "the last report is the whole index";
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"level.backup.kdc", "level.kdc"}));
    EXPECT_EQ(readWholeFile(path("level.backup.kdc")), readWholeFile(dataPath("legacy/kdcv1_plain.kdc")));

    Kestrova::Archive& archive = open(file);
    // The five are readme, manual, secret, config and hero. The block of type ?SD_FILE looked up
    // below must not be among them.
    EXPECT_EQ(archive.getBlockCount(), 5u);
    EXPECT_EQ(loadBlock(archive, "readme", "ZOV_FILE").bytes, "hello from an old archive");
    std::string manual;
    for (int i = 0; i < 64; ++i) manual += "compressible text ";
    EXPECT_EQ(loadBlock(archive, "manual", "ZOV_FILE").bytes, manual);
    const LoadedBlock secret = loadBlock(archive, "secret", "ZOV_FILE");
    EXPECT_EQ(secret.bytes, "twenty bytes secret!");
    EXPECT_EQ(secret.store, Kestrova::ABS_RAW);
    EXPECT_EQ(loadBlock(archive, "config", "ZOV_XML").bytes, "<a/>");
    EXPECT_FALSE(loadBlock(archive, "skipped", "?SD_FILE").found);

    const std::string sprite = loadBlock(archive, "hero", "ZOV_SPRITE").bytes;
    // 128 + 3 * 256 = 896 bytes. This is an ASSERT because the reads below index the string
    // unchecked, up to byte 641 for animation 2.
    ASSERT_EQ(sprite.size(), 128u + 3 * 256);
    EXPECT_EQ(stateWord(sprite, 0), 0x0005);
    EXPECT_EQ(stateWord(sprite, 1), 0x0812);
    EXPECT_EQ(stateWord(sprite, 2), 0x0305);
    // Byte 386 follows the state word of animation 1 at 384 and 385, so a state written wider than
    // two bytes would overwrite it.
    EXPECT_EQ(uint8_t(sprite[128 + 256 + 2]), 0x5A);

    const std::string log = logText();
    EXPECT_NE(log.find("  Migrated KDCv1 sprite states for hero.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  KDCv1 encrypted block stored raw in KDCv2: name='secret' type='ZOV_FILE' size=20 bytes.\n"),
              std::string::npos);
    EXPECT_NE(log.find("  KDCv1 upgraded to KDCv2. Copied 5 block(s). Backup: " + path("level.backup.kdc") + "\n"),
              std::string::npos);
}

TEST_F(KDCv1Upgrade, EncipheredBlocksKeptEncryptedNeedAKeyAndTakeIt) {
    const std::string file = copyFixture("legacy/kdcv1_plain.kdc", "level.kdc");
    Flags flags;
    // This choice has to encrypt the block again and so cannot go on without a key. The refusal
    // leaves the file in its old form, and the next call starts from it.
    EXPECT_EQ(upgrade(file, nullptr, EBC_KEEP_ENCRYPTED, flags), -477);
    EXPECT_TRUE(flags.keyNeeded);
    ASSERT_EQ(upgrade(file, "session", EBC_KEEP_ENCRYPTED, flags), 0);
    Kestrova::Archive& archive = open(file, "session");
    const LoadedBlock secret = loadBlock(archive, "secret", "ZOV_FILE");
    EXPECT_EQ(secret.bytes, "twenty bytes secret!");
    EXPECT_EQ(secret.store, Kestrova::ABS_ENCRYPTED);
    EXPECT_NE(logText().find("  Legacy encrypted blocks kept encrypted in KDCv2: 1.\n"), std::string::npos);
}

TEST_F(KDCv1Upgrade, SecureIndexNeedsTheRightKeyBeforeAnythingIsWritten) {
    const std::string file = copyFixture("legacy/kdcv1_secure.kdc", "vault.kdc");
    Flags flags;
    EXPECT_EQ(upgrade(file, nullptr, EBC_UNDECIDED, flags), -477);
    EXPECT_TRUE(flags.keyNeeded);
    // A missing key gives -477 and a wrong one -1242, so a caller can tell the two apart.
    EXPECT_EQ(upgrade(file, "wrong key", EBC_UNDECIDED, flags), -1242);
    EXPECT_FALSE(flags.upgraded);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"vault.kdc"});
    EXPECT_EQ(readWholeFile(file), readWholeFile(dataPath("legacy/kdcv1_secure.kdc")));

    // EBC_UNDECIDED is enough here: with the right key this archive upgrades without asking for a
    // choice.
    ASSERT_EQ(upgrade(file, "letmein", EBC_UNDECIDED, flags), 0);
    Kestrova::Archive& archive = open(file, "letmein");
    EXPECT_TRUE(archive.isEncrypted());
    EXPECT_EQ(loadBlock(archive, "readme", "ZOV_FILE").bytes, "hello from a secure archive");
}

TEST_F(KDCv1Upgrade, AnEncipheredBlockOfAPartialCipherBlockIsRefusedAndTheFileKept) {
    const std::string file = copyFixture("legacy/kdcv1_bad_cipher_size.kdc", "level.kdc");
    Flags flags;
    // Storing the block raw means deciphering it first, and AES works on whole blocks of 16 bytes,
    // so this choice does not get round the bad size.
    EXPECT_EQ(upgrade(file, nullptr, EBC_STORE_RAW, flags), -1238);
    EXPECT_FALSE(flags.upgraded);
    EXPECT_EQ(readWholeFile(file), readWholeFile(dataPath("legacy/kdcv1_bad_cipher_size.kdc")));
    EXPECT_FALSE(std::filesystem::exists(path("level.backup.kdc")));
}

TEST_F(KDCv1Upgrade, AFailureLogsTheBlockOrHeaderFieldThatFailed) {
    // The first row is a fixture that is bad as it stands; the others damage one byte of a good
    // one.
    const struct {
        const char* fixture;
        size_t at;  // the byte changed, or 0 to keep the file as it is
        char value;
        int code;
        // The four texts differ, so a log line left by an earlier case cannot satisfy a later one.
        const char* logged;
    } cases[] = {
        {"legacy/kdcv1_bad_cipher_size.kdc", 0, 0, -1238, "KDCv1 block name='secret' type='ZOV_FILE' could not be read"},
        {"legacy/kdcv1_plain.kdc", 8 + 116, 0, -1238, "the header's entry count"},
        {"legacy/kdcv1_plain.kdc", 8, 'X', -1247, "the header's kind"},
        {"legacy/kdcv1_plain.kdc", 8 + 112, 0x55, -1242, "the header's checksum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        const std::string file = path("level.kdc");
        std::filesystem::remove(file);
        std::string bytes = readWholeFile(dataPath(c.fixture));
        // The table does not know the checksum's byte, and a fixed value might happen to equal it.
        // XOR with 0x55 changes it whatever it was: 0x10 becomes 0x45.
        if (c.at != 0) bytes[c.at] = c.at == 8 + 112 ? char(bytes[c.at] ^ c.value) : c.value;
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before the upgrade reads it.
        std::ofstream(file, std::ios::binary) << bytes;
        Flags flags;
        EXPECT_EQ(upgrade(file, nullptr, EBC_STORE_RAW, flags), c.code);
        EXPECT_EQ(readWholeFile(file), bytes);
        const std::string log = logText();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

TEST_F(KDCv1Upgrade, ASecondUpgradeTakesTheNumberedBackupName) {
    const std::string file = copyFixture("legacy/kdcv1_plain.kdc", "level.kdc");
    copyFixture("legacy/kdcv1_plain.kdc", "level.backup.kdc");
    Flags flags;
    ASSERT_EQ(upgrade(file, nullptr, EBC_STORE_RAW, flags), 0);
    EXPECT_EQ(readWholeFile(path("level.bak.backup.kdc")), readWholeFile(dataPath("legacy/kdcv1_plain.kdc")));
}

TEST_F(KDCv1Upgrade, TheUpgradedArchiveKeepsTheFilesModeAndTheLinkThatNamesIt) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        fs::perms mode;
        bool throughLink;
    } cases[] = {
        {"private archive", fs::perms(0600), false},
        {"archive open to all", fs::perms(0755), false},
        {"archive reached through a link", fs::perms(0640), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A backup left in store by the previous case would push the next one to a numbered name
        // and fail the last check. Removing level.kdc deletes the link itself, not its target.
        fs::remove_all(path("store"));
        fs::remove(path("level.kdc"));
        fs::create_directory(path("store"));
        const std::string real = copyFixture("legacy/kdcv1_plain.kdc", "store/level.kdc");
        fs::permissions(real, c.mode);
        if (c.throughLink) fs::create_symlink("store/level.kdc", path("level.kdc"));
        const std::string file = c.throughLink ? path("level.kdc") : real;
        Flags flags;
        ASSERT_EQ(upgrade(file, nullptr, EBC_STORE_RAW, flags), 0);

        // symlink_status does not follow links, so this is the mode of whatever stands at the real
        // path itself.
        EXPECT_EQ(fs::symlink_status(real).permissions(), c.mode);
        // In the first two cases nothing exists here, which counts as no link. In the third, an
        // upgrade that wrote over the link would leave a plain file.
        EXPECT_EQ(fs::is_symlink(path("level.kdc")), c.throughLink);
        bool isV2 = false;
        EXPECT_EQ(probeKDCHeader(real.c_str(), &isV2, nullptr, nullptr), 0);
        EXPECT_TRUE(isV2);
        // The backup belongs beside the real file, not beside the link.
        EXPECT_EQ(readWholeFile(path("store/level.backup.kdc")), readWholeFile(dataPath("legacy/kdcv1_plain.kdc")));
    }
}

TEST_F(KDCv1Upgrade, FilesThatAreNotKDCv1AreLeftAlone) {
    const int id = Main::instance().archiveMgr().create(path("current.kdc").c_str());
    ASSERT_GT(id, 0);
    Main::instance().archiveMgr().close(id);
    std::ofstream(path("short.kdc")) << "KDC";
    for (const char* name : {"current.kdc", "short.kdc", "missing.kdc"}) {
        const std::string before = readWholeFile(path(name));
        Flags flags;
        // Having nothing to upgrade is a success, even for the missing file; callers learn from
        // the flags that nothing was done.
        EXPECT_EQ(upgrade(path(name), nullptr, EBC_UNDECIDED, flags), 0) << name;
        EXPECT_FALSE(flags.upgraded || flags.keyNeeded || flags.choiceNeeded) << name;
        EXPECT_EQ(readWholeFile(path(name)), before);
    }
    EXPECT_EQ(logText().find("KDCv1"), std::string::npos);
}

TEST_F(KDCv1Upgrade, ProbeReadsTheCurrentHeadersFlags) {
    const int id = Main::instance().archiveMgr().create(path("current.kdc").c_str());
    ASSERT_GT(id, 0);
    Kestrova::Archive& archive = *Main::instance().archiveMgr().get(id);
    ASSERT_EQ(archive.setKey(reinterpret_cast<const uint8_t*>("key"), 3), 0);
    ASSERT_EQ(archive.encrypt(), 0);
    Main::instance().archiveMgr().close(id);
    // The start values are the opposite of what is expected, so a flag the probe leaves unwritten
    // fails the test.
    bool isV2 = false, index = false, blocks = true;
    EXPECT_EQ(probeKDCHeader(path("current.kdc").c_str(), &isV2, &index, &blocks), 0);
    EXPECT_TRUE(isV2 && index);
    EXPECT_FALSE(blocks);
    // isV2 and index still hold true from the probe before, so an old header has to clear them.
    EXPECT_EQ(probeKDCHeader(dataPath("legacy/kdcv1_plain.kdc").c_str(), &isV2, &index, &blocks), 0);
    EXPECT_FALSE(isV2 || index || blocks);
    // The probe reports a missing file as an error, while the upgrade returns 0 for it.
    EXPECT_EQ(probeKDCHeader(path("missing.kdc").c_str(), &isV2, &index, &blocks), -228);
}

TEST_F(KDCv1Upgrade, BackupNamesCutAtTheFileNamesFirstDot) {
    std::ofstream(path("level.backup.kdc")) << "taken";
    std::ofstream(path("level.bak.backup.kdc")) << "taken";
    // The cut is at the first dot after the last slash: level.v2.kdc gives level and then
    // .backup.kdc. The dot in my.data belongs to a folder and does not count.
    struct Case {
        std::string in, backup;
    } cases[] = {
        {"C:/data/level.kdc", "C:/data/level.backup.kdc"},
        {"C:/my.data/level.kdc", "C:/my.data/level.backup.kdc"},
        {"C:/my.data/level", "C:/my.data/level.backup.kdc"},
        {"level.v2.kdc", "level.backup.kdc"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(makeBackupName(c.in.c_str()).c_str()), c.backup) << c.in;
    EXPECT_EQ(std::string(makeNumberedBackupName(path("free.kdc").c_str()).c_str()), path("free.kdc"));
    // Both level.backup.kdc and level.bak.backup.kdc were made above, so the next name tried is
    // the one with bak2.
    EXPECT_EQ(std::string(makeNumberedBackupName(path("level.backup.kdc").c_str()).c_str()),
              path("level.bak2.backup.kdc"));
}
