// An encrypted archive written by an earlier version must open in every later one: it pins
// the key derivation, the cipher, the layout and the codecs together.
#include <gtest/gtest.h>

#include "archive/archive_errors.h"
#include "container_test_support.h"

using namespace Kestrova;

namespace {

// The test opens one stored file with its key, checks the encryption flags, the entry counts and
// the content of each active block, then opens the same file with a wrong key. It never writes to
// the file.
const std::string kFixture = std::string(KESTROVA_TEST_DATA) + "/archive/encrypted_v2_0.kdc";
const char kKey[] = "Kestrova fixture key 1";

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

TEST(StoredArchive, EncryptedArchiveOfVersion2_0Opens) {
    ArchiveContainer archive;
    // The size less 1 leaves out the terminating zero, so the key is 22 bytes.
    ASSERT_EQ(archive.open(kFixture.c_str(), 0, reinterpret_cast<const uint8_t*>(kKey), sizeof kKey - 1), 0);
    EXPECT_TRUE(archive.isEncrypted());
    EXPECT_TRUE(archive.isEncryptedBlocks());
    EXPECT_EQ(archive.header().used, 4u);
    // One less than the entries in use: a deleted block keeps its entry, here entry 3 with its
    // name still readable.
    EXPECT_EQ(archive.activeCount(), 3u);
    EXPECT_EQ(archive.validate(true), 0);

    // 17 characters repeated 100 times, so the block must come back as 1700 bytes.
    std::string notes;
    for (int i = 0; i < 100; ++i) notes += "<note>kdc</note>\n";
    EXPECT_EQ(text(loadBlock(archive, "readme.txt", "ZOV_FILE")), "This archive was written by Kestrova 0.80.0.\n");
    EXPECT_EQ(text(loadBlock(archive, "notes", "ZOV_XML")), notes);
    EXPECT_EQ(text(loadBlock(archive, "secret", "ZOV_FILE")), "the launch code is 0000");
    EXPECT_EQ(archive.entry(3).state, kdc::kStateDeleted);
    EXPECT_STREQ(archive.entry(3).name, "old");

    // This key has the same 22 bytes but for the last one, so the refusal can't come from the
    // length.
    ArchiveContainer wrong;
    EXPECT_EQ(wrong.open(kFixture.c_str(), 0, reinterpret_cast<const uint8_t*>("Kestrova fixture key 2"), 22),
              AE_WRONG_KEY);
}
