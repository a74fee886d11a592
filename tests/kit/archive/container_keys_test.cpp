// Keys, encrypted blocks and the encrypted index.
#include <gtest/gtest.h>

#include "archive/archive_errors.h"
#include "container_test_support.h"
#include "independent_kdc_reader.h"

using namespace Kestrova;

namespace {

const uint8_t* bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

}  // namespace

TEST(ContainerKeys, SetKeyRules) {
    TempDir dir;
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(dir.path("a.kdc").c_str(), 0), 0);
    const uint8_t key32[33] = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(archive.setKey(key32, 33), AE_INVALID);
    EXPECT_EQ(archive.setKey(key32, 0), AE_INVALID);
    EXPECT_EQ(archive.setKey(nullptr, 4), AE_INVALID);
    EXPECT_FALSE(archive.hasKey());
    ASSERT_EQ(archive.setKey(key32, 32), 0);
    EXPECT_TRUE(archive.hasKey());
    // Not encrypted yet: the key may still change.
    ASSERT_EQ(archive.setKey(bytes("first"), 5), 0);
    ASSERT_EQ(archive.encryptIndex(), 0);
    EXPECT_EQ(archive.setKey(bytes("first"), 5), 0);
    EXPECT_EQ(archive.setKey(bytes("other"), 5), AE_INVALID);
    EXPECT_EQ(archive.setKey(bytes("firs"), 4), AE_INVALID);
    archive.clearKey();
    EXPECT_FALSE(archive.hasKey());
    EXPECT_EQ(addBlock(archive, "x", "T", textBytes(5)), AE_INVALID) << "an encrypted index cannot commit without key";
}

TEST(ContainerKeys, AfterClearKeyOnlyTheKeyOfTheStoredDataIsTaken) {
    for (const bool encryptedIndex : {false, true}) {
        SCOPED_TRACE(encryptedIndex ? "encrypted index" : "encrypted blocks only");
        TempDir dir;
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(dir.path("a.kdc").c_str(), 0), 0);
        ASSERT_EQ(archive.setKey(bytes("first"), 5), 0);
        if (encryptedIndex) {
            ASSERT_EQ(archive.encryptIndex(), 0);
        }
        const auto secret = textBytes(3000);
        ASSERT_EQ(addBlock(archive, "big", "T", textBytes(9000), BlockStore::Encrypted), 0);
        ASSERT_EQ(addBlock(archive, "small", "T", secret, BlockStore::Encrypted), 0);
        archive.clearKey();

        EXPECT_EQ(archive.setKey(bytes("other"), 5), AE_WRONG_KEY);
        EXPECT_FALSE(archive.hasKey());
        EXPECT_EQ(archive.setKey(bytes("first"), 5), 0);
        EXPECT_TRUE(loadBlock(archive, "small", "T") == secret);
    }
}

// Only a deleted block is encrypted, so the archive takes a new key once it decrypts that
// block: a key that does not is refused, and the archive keeps the key it held.
TEST(ContainerKeys, ARefusedKeyLeavesTheHeldKeyInPlace) {
    TempDir dir;
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(dir.path("a.kdc").c_str(), 0), 0);
    ASSERT_EQ(archive.setKey(bytes("first"), 5), 0);
    const auto secret = textBytes(300);
    ASSERT_EQ(addBlock(archive, "secret", "T", secret, BlockStore::Encrypted), 0);
    ASSERT_EQ(archive.deleteBlock("secret", "T"), 0);
    EXPECT_EQ(archive.setKey(bytes("other"), 5), AE_WRONG_KEY);
    EXPECT_TRUE(archive.holdsKey(bytes("first"), 5));
    ASSERT_EQ(archive.undeleteBlock(0, nullptr), 0);
    EXPECT_TRUE(loadBlock(archive, "secret", "T") == secret);
}

TEST(ContainerKeys, AnEncryptedIndexWithoutEntriesStillRefusesAWrongKey) {
    TempDir dir;
    const std::string path = dir.path("empty.kdc");
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(path.c_str(), 0), 0);
        ASSERT_EQ(archive.setKey(bytes("first"), 5), 0);
        ASSERT_EQ(archive.encryptIndex(), 0);
        EXPECT_EQ(archive.header().used, 0u);
    }
    auto open = [&](const char* key, int mode) {
        ArchiveContainer archive;
        return archive.open(path.c_str(), mode, bytes(key), uint32_t(strlen(key)));
    };
    EXPECT_EQ(open("other", 0), AE_WRONG_KEY);
    EXPECT_EQ(open("other", 1), AE_WRONG_KEY);
    EXPECT_EQ(open("first", 0), 0);
    {
        // Once its key is cleared, only the archive's own key is taken for it again.
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(dir.path("late.kdc").c_str(), 0), 0);
        ASSERT_EQ(archive.setKey(bytes("first"), 5), 0);
        ASSERT_EQ(archive.encryptIndex(), 0);
        archive.clearKey();
        EXPECT_EQ(archive.setKey(bytes("other"), 5), AE_WRONG_KEY);
        EXPECT_EQ(archive.setKey(bytes("first"), 5), 0);
    }
    {
        // The right key still adds the first entry, and the file opens with it afterwards.
        ArchiveContainer archive;
        ASSERT_EQ(archive.open(path.c_str(), 1, bytes("first"), 5), 0);
        ASSERT_EQ(addBlock(archive, "x", "T", textBytes(5)), 0);
    }
    EXPECT_EQ(open("other", 0), AE_WRONG_KEY);
    EXPECT_EQ(open("first", 0), 0);
}

TEST(ContainerKeys, EncryptedIndexRoundTrip) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    const auto plain = textBytes(500), secret = noiseBytes(300, 7);
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(path.c_str(), 0), 0);
        ASSERT_EQ(archive.setKey(bytes("pass"), 4), 0);
        ASSERT_EQ(addBlock(archive, "plain", "T", plain, BlockStore::Zlib), 0);
        ASSERT_EQ(addBlock(archive, "secret", "T", secret, BlockStore::Encrypted), 0);
        ASSERT_EQ(archive.encryptIndex(), 0);
        EXPECT_TRUE(archive.isEncrypted());
        EXPECT_TRUE(archive.isEncryptedBlocks());
        const auto nonce1 = std::vector<uint8_t>(archive.header().indexNonce, archive.header().indexNonce + 12);
        ASSERT_EQ(archive.deleteBlock("plain", "T"), 0);
        const auto nonce2 = std::vector<uint8_t>(archive.header().indexNonce, archive.header().indexNonce + 12);
        EXPECT_NE(nonce1, nonce2) << "a new nonce at every commit";
        ASSERT_EQ(archive.undeleteBlock(0, nullptr), 0);
    }
    kdcref::File file;
    EXPECT_EQ(kdcref::read(path, file), "encrypted index (not read here)");

    auto open = [&](const char* key, int mode = 0) {
        ArchiveContainer archive;
        return archive.open(path.c_str(), mode, key ? bytes(key) : nullptr, key ? uint32_t(strlen(key)) : 0);
    };
    EXPECT_EQ(open(nullptr), AE_INVALID);
    EXPECT_EQ(open("wrong"), AE_WRONG_KEY);
    EXPECT_EQ(open("pass"), 0);

    ArchiveContainer archive;
    ASSERT_EQ(archive.open(path.c_str(), 1, bytes("pass"), 4), 0);
    EXPECT_EQ(loadBlock(archive, "plain", "T"), plain);
    EXPECT_EQ(loadBlock(archive, "secret", "T"), secret);
    ASSERT_EQ(archive.decryptIndex(), 0);
    EXPECT_FALSE(archive.isEncrypted());
    EXPECT_EQ(std::vector<uint8_t>(archive.header().indexNonce, archive.header().indexNonce + 12),
              std::vector<uint8_t>(12, 0));
    EXPECT_EQ(archive.decryptIndex(), 0) << "already off";

    file = {};
    ASSERT_EQ(kdcref::read(path, file), "");
    EXPECT_EQ(file.flags, 2u);
    std::vector<uint8_t> data;
    ASSERT_EQ(kdcref::blockData(file, file.entries[0], data), "");
    EXPECT_EQ(data, plain);

    // The blocks stay encrypted: under the plaintext index another key is tried on them.
    EXPECT_EQ(open("nope"), AE_WRONG_KEY);
    ArchiveContainer none;
    EXPECT_EQ(none.open(path.c_str(), 0, nullptr, 0), AE_INVALID) << "encrypted blocks need a key";
}

TEST(ContainerKeys, SwitchingNeedsWriteAccessAndAKey) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(path.c_str(), 0), 0);
        EXPECT_EQ(archive.encryptIndex(), AE_INVALID);
        ASSERT_EQ(archive.setKey(bytes("k"), 1), 0);
        ASSERT_EQ(archive.encryptIndex(), 0);
        EXPECT_EQ(archive.encryptIndex(), 0) << "already on";
        // With no entry used the index has nothing to encrypt: its nonce carries the key check.
        EXPECT_NE(std::vector<uint8_t>(archive.header().indexNonce, archive.header().indexNonce + 12),
                  std::vector<uint8_t>(12, 0));
    }
    ArchiveContainer reader;
    ASSERT_EQ(reader.open(path.c_str(), 0, bytes("k"), 1), 0);
    EXPECT_EQ(reader.encryptIndex(), AE_READ_ONLY);
    EXPECT_EQ(reader.decryptIndex(), AE_READ_ONLY);
}

TEST(ContainerKeys, SameKeyDifferentArchivesDifferentBytes) {
    TempDir dir;
    const auto secret = textBytes(200);
    std::vector<uint8_t> stored[2];
    for (int i = 0; i < 2; ++i) {
        const std::string path = dir.path(i == 0 ? "first.kdc" : "second.kdc");
        {
            ArchiveContainer archive;
            ASSERT_EQ(archive.create(path.c_str(), 0), 0);
            ASSERT_EQ(archive.setKey(bytes("same"), 4), 0);
            ASSERT_EQ(addBlock(archive, "s", "T", secret, BlockStore::Encrypted), 0);
        }
        kdcref::File file;
        ASSERT_EQ(kdcref::read(path, file), "");
        ASSERT_EQ(kdcref::storedBytes(file, file.entries[0], stored[i]), "");
    }
    EXPECT_NE(stored[0], stored[1]);
}
