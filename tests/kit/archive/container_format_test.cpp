// Files written by the kit, byte for byte against the layout, read back by an independent reader.
#include <gtest/gtest.h>
#include <xxhash.h>
#include <zlib.h>

#include "archive/archive_errors.h"
#include "container_test_support.h"
#include "independent_kdc_reader.h"

using namespace Kestrova;

// Writes archives through ArchiveContainer and reads them back with the separate kdcref reader, so
// a mistake the kit makes alike in writing and reading cannot hide. A fresh file pins the header,
// one block of each store mode pins the entry fields and stored bytes, and an edited archive pins
// what happens to slots and file size. The first two tests close the container before reading; the
// last reads while it is open and so relies on each change being on disk when its call returns.
TEST(ContainerFormat, FreshArchiveHeader) {
    TempDir dir;
    const std::string path = dir.path("fresh.kdc");
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(path.c_str(), 0), 0);
        // The lock file lives as long as the container, so it is checked inside this scope and
        // again after it.
        EXPECT_TRUE(std::filesystem::exists(path + ".lock"));
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".lock")) << "the lock goes with the archive";

    kdcref::File file;
    ASSERT_EQ(kdcref::read(path, file), "");
    EXPECT_EQ(file.magic, "ZOVKDCv2");
    EXPECT_EQ(file.major, 2);
    EXPECT_EQ(file.minor, 0);
    EXPECT_EQ(file.headerSize, 512u);
    EXPECT_EQ(file.entrySize, 256u);
    EXPECT_EQ(file.flags, 0u);
    // The index follows the 512-byte header. Its 512 slots of 256 bytes take 131072 bytes, so data
    // starts at 512 + 131072 = 131584, which is also the full size of an empty archive.
    EXPECT_EQ(file.indexOffset, 512u);
    EXPECT_EQ(file.capacity, 512u);
    EXPECT_EQ(file.used, 0u);
    EXPECT_EQ(file.indexSize, 131072u);
    EXPECT_EQ(file.dataOffset, 131584u);
    EXPECT_EQ(file.fileSize, 131584u);
    EXPECT_EQ(file.bytes.size(), 131584u);
    // No entry is used yet, so the checksum covers zero bytes and not the empty slots.
    EXPECT_EQ(file.indexChecksum, XXH64(nullptr, 0, 0));
    EXPECT_GT(file.created, 1600000000ull * 1000000000ull) << "nanoseconds since 1970";
    EXPECT_GE(file.modified, file.created);
    // The salt is made at creation, even though no key was set. The index nonce stays zero as long
    // as the index is not encrypted.
    EXPECT_NE(file.salt, (std::array<uint8_t, 16>{}));
    EXPECT_EQ(file.indexNonce, (std::array<uint8_t, 12>{}));
    EXPECT_FALSE(file.notice.empty());
    EXPECT_TRUE(file.reservedZero);
    EXPECT_TRUE(file.unusedSlotsZero);

    // A larger request is honoured, a smaller one rounded up to the minimum.
    ArchiveContainer big;
    ASSERT_EQ(big.create(dir.path("big.kdc").c_str(), 700), 0);
    EXPECT_EQ(big.header().capacity, 700u);
    ArchiveContainer small;
    ASSERT_EQ(small.create(dir.path("small.kdc").c_str(), 100), 0);
    EXPECT_EQ(small.header().capacity, 512u);
}

TEST(ContainerFormat, EntriesOfEachStoreMode) {
    TempDir dir;
    const std::string path = dir.path("blocks.kdc");
    const std::vector<uint8_t> raw = noiseBytes(1000, 1);
    const std::vector<uint8_t> text = textBytes(5000);
    const std::vector<uint8_t> secret = textBytes(300);
    const uint8_t key[] = "a key";
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(path.c_str(), 0), 0);
        // The array also holds a terminator; the key is the 5 characters before it, and the same
        // length is needed for the derivation below.
        ASSERT_EQ(archive.setKey(key, 5), 0);
        ASSERT_EQ(addBlock(archive, "raw.bin", "ZOV_FILE", raw, BlockStore::Raw), 0);
        ASSERT_EQ(addBlock(archive, "text.txt", "ZOV_FILE", text, BlockStore::Zlib), 0);
        ASSERT_EQ(addBlock(archive, "secret", "ZOV_XML", secret, BlockStore::Encrypted), 0);
    }

    kdcref::File file;
    ASSERT_EQ(kdcref::read(path, file), "");
    EXPECT_EQ(file.flags, 2u) << "an active encrypted block sets bit 1 only";
    EXPECT_EQ(file.fileSize, file.bytes.size());
    ASSERT_EQ(file.used, 3u);
    EXPECT_TRUE(file.unusedSlotsZero);

    const kdcref::Entry& e0 = file.entries[0];
    EXPECT_EQ(e0.name, "raw.bin");
    EXPECT_EQ(e0.type, "ZOV_FILE");
    EXPECT_EQ(e0.state, 1u);
    EXPECT_EQ(e0.compressed + e0.encrypted + e0.codec + e0.reserved0, 0);
    EXPECT_EQ(e0.offset, 131584u) << "the first block starts the data area";
    EXPECT_EQ(e0.dataSize, 1000u);
    EXPECT_EQ(e0.storedSize, 1000u);
    EXPECT_EQ(e0.dataChecksum, XXH64(raw.data(), raw.size(), 0));
    // Raw data is stored as it is, so both checksums cover the same bytes.
    EXPECT_EQ(e0.storedChecksum, e0.dataChecksum);
    EXPECT_EQ(e0.created, e0.modified);
    EXPECT_EQ(e0.nonce, (std::array<uint8_t, 12>{}));
    EXPECT_TRUE(e0.reservedZero);
    std::vector<uint8_t> data;
    ASSERT_EQ(kdcref::blockData(file, e0, data), "");
    EXPECT_EQ(data, raw);

    // The compressed block is a plain zlib stream behind the raw one.
    const kdcref::Entry& e1 = file.entries[1];
    EXPECT_EQ(e1.compressed, 1);
    EXPECT_EQ(e1.codec, 2);
    // Blocks follow each other without padding: 131584 + 1000 = 132584.
    EXPECT_EQ(e1.offset, e0.offset + e0.storedSize);
    EXPECT_LT(e1.storedSize, e1.dataSize);
    ASSERT_EQ(kdcref::blockData(file, e1, data), "");
    EXPECT_EQ(data, text);

    // The encrypted block's stored bytes differ from its data and decrypt back with the
    // archive's block key and the entry's nonce.
    const kdcref::Entry& e2 = file.entries[2];
    EXPECT_EQ(e2.encrypted, 1);
    EXPECT_EQ(e2.compressed + e2.codec, 0);
    EXPECT_NE(e2.nonce, (std::array<uint8_t, 12>{}));
    std::vector<uint8_t> stored;
    ASSERT_EQ(kdcref::storedBytes(file, e2, stored), "");
    EXPECT_NE(stored, secret);
    uint8_t blockKey[32];
    // The block key is derived again from the user's key and the salt in the file. With the nonce
    // from the entry, that is all it takes to decrypt.
    kdc::deriveContainerKey(key, 5, file.salt.data(), blockKey);
    ASSERT_EQ(kdc::cipherCtr(stored.data(), stored.size(), blockKey, e2.nonce.data()), 0);
    EXPECT_EQ(stored, secret);
    // The data checksum is that of the plain bytes, not of the encrypted ones on disk.
    EXPECT_EQ(e2.dataChecksum, XXH64(secret.data(), secret.size(), 0));
}

TEST(ContainerFormat, ReplaceDeleteAndUndeleteKeepTheLayout) {
    TempDir dir;
    const std::string path = dir.path("edit.kdc");
    const std::vector<uint8_t> first = textBytes(800), second = noiseBytes(900, 2);
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(path.c_str(), 0), 0);
    ASSERT_EQ(addBlock(archive, "a", "T", first, BlockStore::Zlib), 0);
    ASSERT_EQ(addBlock(archive, "b", "T", first), 0);
    const uint64_t created = archive.entry(0).created;
    // The new 900 bytes cannot go over the old copy, which is smaller and followed by b, so they
    // land at the end of the file. The size check below relies on that.
    ASSERT_EQ(addBlock(archive, "a", "T", second), 0);
    ASSERT_EQ(archive.deleteBlock("b", "T"), 0);

    kdcref::File file;
    ASSERT_EQ(kdcref::read(path, file), "");
    ASSERT_EQ(file.used, 2u) << "a replacement keeps its slot";
    EXPECT_EQ(file.entries[0].created, created);
    EXPECT_EQ(file.entries[0].compressed, 0);
    // State 2 marks a deleted entry and 1 an active one. The deleted entry stays in its slot,
    // which is how undeleteBlock finds it by index.
    EXPECT_EQ(file.entries[1].state, 2u);
    EXPECT_EQ(file.bytes.size(), file.entries[0].offset + 900) << "no journal bytes stay behind";
    std::vector<uint8_t> data;
    ASSERT_EQ(kdcref::blockData(file, file.entries[0], data), "");
    EXPECT_EQ(data, second);

    ASSERT_EQ(archive.undeleteBlock(1, nullptr), 0);
    // Clearing the result first keeps anything from the earlier read from passing for the new
    // state.
    file = {};
    ASSERT_EQ(kdcref::read(path, file), "");
    EXPECT_EQ(file.entries[1].state, 1u);
}
