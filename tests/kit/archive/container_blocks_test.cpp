// Adding, replacing, streaming, deleting and undeleting blocks in a container.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstdlib>

#include "archive/archive_errors.h"
#include "container_test_support.h"
#include "independent_kdc_reader.h"

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

// Exercises ArchiveContainer directly on files: writing, replacing, streaming, deleting,
// undeleting and batching blocks. For streams, readSource plays the caller's callback over a
// Source, which can hand out short pieces or switch to a chosen wrong answer from a given
// position, and addStream passes it to writeBlockStream. Many checks compare the file's bytes or
// size before and after a call, or open the file a second time, to show what really reached the
// disk. A Source remembers its position and only points at its data, so streaming the same data
// again takes a fresh Source.
struct Source {
    const std::vector<uint8_t>* data;
    uint64_t at = 0;
    uint64_t chunk = 1 << 20;  // most it hands out per call
    int64_t failAt = -1;       // byte position from which it answers failAnswer
    int64_t failAnswer = 0;
};

// Gives the smallest of the bytes asked for, the chunk limit and what is left, so it returns 0
// once the data is used up. The failure test comes first and looks only at where a call starts:
// with failAt 1048576, calls succeed until that many bytes are out, and the next one returns
// failAnswer without touching the buffer. A negative failAt never fails.
int64_t readSource(void* context, void* buffer, uint64_t count) {
    Source& source = *static_cast<Source*>(context);
    if (source.failAt >= 0 && source.at >= uint64_t(source.failAt)) return source.failAnswer;
    const uint64_t n = std::min({count, source.chunk, source.data->size() - source.at});
    std::memcpy(buffer, source.data->data() + source.at, n);
    source.at += n;
    return int64_t(n);
}

int addStream(ArchiveContainer& archive, const char* name, Source& source, BlockStore store = BlockStore::Raw) {
    uint64_t stored = 0, hash = 0;
    // The size announced is that of the whole source, however small the pieces are that readSource
    // later returns.
    return archive.writeBlockStream(name, "T", store, source.data->size(), readSource, &source, stored, hash);
}

}  // namespace

TEST(ContainerBlocks, UnchangedContentIsNotWrittenAgain) {
    TempDir dir;
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(dir.path("a.kdc").c_str(), 0), 0);
    const auto data = textBytes(4000);
    uint64_t stored = 0, hash = 0;
    ASSERT_EQ(archive.writeBlock("a", "T", BlockStore::Zlib, data.data(), data.size(), stored, hash), 0);
    // The hash is taken over the plain data with seed 0, not over the compressed bytes that are
    // stored.
    EXPECT_EQ(hash, XXH64(data.data(), data.size(), 0));
    const auto before = fileBytes(dir.path("a.kdc"));
    uint64_t stored2 = 0, hash2 = 0;
    ASSERT_EQ(archive.writeBlock("a", "T", BlockStore::Zlib, data.data(), data.size(), stored2, hash2), 0);
    EXPECT_EQ(stored2, stored);
    EXPECT_EQ(hash2, hash);
    // The whole file is compared, so even a new modification time in the entry or the header would
    // fail this.
    EXPECT_EQ(fileBytes(dir.path("a.kdc")), before) << "neither data, index nor header changed";

    // Another store mode of the same data is a replacement that leaves a hole.
    EXPECT_EQ(archive.fragmentation(), 0.0f);
    const uint64_t created = archive.entry(0).created;
    // The content is equal but the store mode is not, so this time the block is written. It keeps
    // slot 0 and its creation time, while the space of the old compressed copy becomes the hole
    // that fragmentation reports.
    ASSERT_EQ(addBlock(archive, "a", "T", data, BlockStore::Raw), 0);
    EXPECT_EQ(archive.header().used, 1u);
    EXPECT_EQ(archive.entry(0).created, created);
    EXPECT_EQ(archive.entry(0).compressed, 0);
    EXPECT_GT(archive.fragmentation(), 0.0f);
    EXPECT_EQ(loadBlock(archive, "a", "T"), data);
}

TEST(ContainerBlocks, RefusalsLeaveTheArchiveAsItWas) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(path.c_str(), 0), 0);
    ASSERT_EQ(addBlock(archive, "keep", "T", textBytes(100)), 0);
    const auto before = fileBytes(path);
    const auto data = textBytes(10);
    uint64_t s = 0, h = 0;
    // The container refuses an overlong name, whereas setBlockNameType cuts one to fit.
    const char longName[] = "0123456789012345678901234567890123456789012345678901234567890123456789";

    EXPECT_EQ(archive.writeBlock("a", "T", BlockStore::Raw, nullptr, 10, s, h), AE_INVALID);
    EXPECT_EQ(archive.writeBlock("a", "T", BlockStore::Raw, data.data(), 0, s, h), AE_INVALID);
    EXPECT_EQ(archive.writeBlock("", "T", BlockStore::Raw, data.data(), 10, s, h), AE_INVALID);
    EXPECT_EQ(archive.writeBlock("a", "", BlockStore::Raw, data.data(), 10, s, h), AE_INVALID);
    EXPECT_EQ(archive.writeBlock(longName, "T", BlockStore::Raw, data.data(), 10, s, h), AE_INVALID);
    EXPECT_EQ(archive.writeBlock("a", "T", BlockStore(4), data.data(), 10, s, h), AE_INVALID);
    EXPECT_EQ(archive.writeBlock("a", "T", BlockStore::Encrypted, data.data(), 10, s, h), AE_INVALID) << "no key";
    EXPECT_EQ(archive.deleteBlock("missing", "T"), AE_BLOCK_NOT_FOUND);
    // Only one entry is used here. Index 0 is valid but active, so there is nothing to undelete;
    // index 1 is already past the end and counts as a bad argument.
    EXPECT_EQ(archive.undeleteBlock(0, nullptr), AE_BLOCK_NOT_FOUND) << "not deleted";
    EXPECT_EQ(archive.undeleteBlock(1, nullptr), AE_INVALID) << "beyond the used entries";

    // 1 GiB + 1 byte cannot be compressed or encrypted (the pages are never touched but by the hash).
    const size_t huge = 0x40000001;
    uint8_t* big = static_cast<uint8_t*>(std::calloc(huge, 1));
    ASSERT_NE(big, nullptr);
    // Without a key the encrypted write would be refused with AE_INVALID, as above, and the size
    // limit would go untested.
    ASSERT_EQ(archive.setKey(reinterpret_cast<const uint8_t*>("k"), 1), 0);
    EXPECT_EQ(archive.writeBlock("big", "T", BlockStore::Zlib, big, huge, s, h), AE_BEYOND_FORMAT);
    EXPECT_EQ(archive.writeBlock("big", "T", BlockStore::Encrypted, big, huge, s, h), AE_BEYOND_FORMAT);
    std::free(big);
    // One comparison covers all the refusals above, and shows that setting a key writes nothing to
    // the file either.
    EXPECT_EQ(fileBytes(path), before);

    // The first container still has the file open for writing; a reader may open it alongside, but
    // every change it attempts is refused.
    ArchiveContainer reader;
    ASSERT_EQ(reader.open(path.c_str(), 0, nullptr, 0), 0);
    EXPECT_EQ(addBlock(reader, "b", "T", data), AE_READ_ONLY);
    EXPECT_EQ(reader.deleteBlock("keep", "T"), AE_READ_ONLY);
    EXPECT_EQ(reader.undeleteBlock(0, nullptr), AE_READ_ONLY);
    EXPECT_EQ(reader.commit(), AE_READ_ONLY);
}

TEST(ContainerBlocks, DeleteAndUndelete) {
    TempDir dir;
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(dir.path("a.kdc").c_str(), 0), 0);
    const auto v1 = textBytes(50), v2 = noiseBytes(60, 3);
    ASSERT_EQ(addBlock(archive, "doc", "T", v1), 0);
    ASSERT_EQ(archive.deleteBlock("doc", "T"), 0);
    EXPECT_EQ(archive.findEntry("doc", "T"), -1);
    EXPECT_EQ(archive.activeCount(), 0u);
    EXPECT_EQ(archive.deleteBlock("doc", "T"), AE_BLOCK_NOT_FOUND);
    // A null name brings the block back under the name it had.
    ASSERT_EQ(archive.undeleteBlock(0, nullptr), 0);
    EXPECT_EQ(loadBlock(archive, "doc", "T"), v1);

    // Two deleted generations of one name: only one may come back under it.
    ASSERT_EQ(archive.deleteBlock("doc", "T"), 0);
    // The new block does not take over the deleted entry of the same name: v1 stays in slot 0 and
    // v2 goes to slot 1. That is why both generations can be brought back below.
    ASSERT_EQ(addBlock(archive, "doc", "T", v2), 0);
    ASSERT_EQ(archive.deleteBlock("doc", "T"), 0);
    // An empty name works like null and keeps the old one. With slot 1 active as "doc" again, slot
    // 0 can no longer return under that name.
    ASSERT_EQ(archive.undeleteBlock(1, ""), 0);
    EXPECT_EQ(archive.undeleteBlock(0, nullptr), AE_DUPLICATE_ENTRY);
    // All 64 characters are filled and no terminator follows, so the length check must not read
    // beyond them.
    const char unterminated[64] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
                                   'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
                                   'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
                                   'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(archive.undeleteBlock(0, unterminated), AE_INVALID);
    ASSERT_EQ(archive.undeleteBlock(0, "doc-old"), 0);
    EXPECT_EQ(loadBlock(archive, "doc", "T"), v2);
    EXPECT_EQ(loadBlock(archive, "doc-old", "T"), v1);
    EXPECT_EQ(archive.validate(true), 0);

    ArchiveContainer reopened;
    ASSERT_EQ(reopened.open(dir.path("a.kdc").c_str(), 0, nullptr, 0), 0);
    EXPECT_EQ(reopened.activeCount(), 2u);
    EXPECT_EQ(loadBlock(reopened, "doc-old", "T"), v1);
}

TEST(ContainerBlocks, StreamedBlocks) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(path.c_str(), 0), 0);
    // That is 3145745 bytes, a little over 3 MiB, so the last piece is an odd remainder. Handed
    // out 300000 at a time, it takes at least eleven calls.
    const auto data = noiseBytes(3 * 1048576 + 17, 4);

    Source dribble{&data};
    dribble.chunk = 300000;  // fewer bytes than asked is fine
    ASSERT_EQ(addStream(archive, "video", dribble), 0);
    EXPECT_EQ(loadBlock(archive, "video", "T"), data);
    EXPECT_EQ(archive.checkBlockData(archive.entry(0)), 0);
    const uint64_t size = fs::file_size(path);

    Source again{&data};
    ASSERT_EQ(addStream(archive, "video", again), 0);
    // A stream's content is known only after its last byte, so the copy is written first and
    // removed once it proves equal to the stored block.
    EXPECT_EQ(fs::file_size(path), size) << "identical content is cut away again";

    const auto other = noiseBytes(2000000, 5);
    // A 0 while bytes are still owed, or more bytes than were asked for, is a wrong count; a
    // negative answer is the callback's own failure. Three rows fail at 1048576, after data has
    // already been handed over, so cutting the file back is really tested. Only 951424 bytes are
    // left by then, which makes 1048577 too many.
    const struct {
        int64_t failAt, answer;
        int expected;
    } failures[] = {{1048576, 0, AE_CALLBACK_COUNT}, {0, -5, AE_CALLBACK_FAILED}, {1048576, -1, AE_CALLBACK_FAILED},
                    {1048576, 1048577, AE_CALLBACK_COUNT}};
    for (const auto& f : failures) {
        Source broken{&other};
        broken.failAt = f.failAt;
        broken.failAnswer = f.answer;
        EXPECT_EQ(addStream(archive, "other", broken), f.expected);
        EXPECT_EQ(fs::file_size(path), size) << "the file is cut back";
        EXPECT_EQ(archive.findEntry("other", "T"), -1);
    }
    Source zlib{&other};
    // Only raw blocks can be streamed. These 2000000 bytes are far below writeBlock's limit for
    // compression, so it is the mode that is refused. No key is set either, yet the encrypted call
    // gives the same code, not the one for a missing key.
    EXPECT_EQ(addStream(archive, "other", zlib, BlockStore::Zlib), AE_BEYOND_FORMAT);
    EXPECT_EQ(addStream(archive, "other", zlib, BlockStore::Encrypted), AE_BEYOND_FORMAT);
    uint64_t s, h;
    EXPECT_EQ(archive.writeBlockStream("other", "T", BlockStore::Raw, 10, nullptr, nullptr, s, h), AE_INVALID);

    kdcref::File file;
    // The writer is still open, so this reads what its calls have already put on disk, after the
    // failed streams as well.
    ASSERT_EQ(kdcref::read(path, file), "");
    std::vector<uint8_t> read;
    ASSERT_EQ(kdcref::blockData(file, file.entries[0], read), "");
    EXPECT_EQ(read, data);
}

// A batch reaches the index once, at its end: a copy of the file taken meanwhile (what a crash
// would leave) opens as it was before the batch. Closing commits what the batch holds.
TEST(ContainerBlocks, ABatchCommitsOnceAndACrashMeanwhileLeavesTheArchiveBeforeIt) {
    TempDir dir;
    const char key[] = "batch-key";
    const auto keyBytes = reinterpret_cast<const uint8_t*>(key);
    for (const bool encryptedIndex : {false, true}) {
        SCOPED_TRACE(encryptedIndex ? "encrypted index" : "plain index");
        const std::string path = dir.path(encryptedIndex ? "e.kdc" : "p.kdc");
        const std::string crashed = path + ".crashed";
        const auto data = textBytes(3000);
        {
            ArchiveContainer archive;
            ASSERT_EQ(archive.create(path.c_str(), 0), 0);
            // The key is needed before the index can be encrypted. The plain pass sets it too,
            // which leaves the index as the only difference between the passes.
            ASSERT_EQ(archive.setKey(keyBytes, sizeof key - 1), 0);
            if (encryptedIndex) {
                ASSERT_EQ(archive.encryptIndex(), 0);
            }
            ASSERT_EQ(addBlock(archive, "before", "T", data), 0);
            EXPECT_EQ(archive.endBatch(), AE_INVALID) << "no batch open";
            ASSERT_EQ(archive.beginBatch(), 0);
            EXPECT_EQ(archive.beginBatch(), AE_INVALID) << "nested";
            for (const char* name : {"one", "two", "three"}) ASSERT_EQ(addBlock(archive, name, "T", data, BlockStore::Zlib), 0);
            // This replacement is part of the batch. The old 3000 bytes must stay untouched in the
            // file, because the index on disk still points at them until the commit.
            ASSERT_EQ(addBlock(archive, "before", "T", textBytes(10)), 0);
            EXPECT_EQ(loadBlock(archive, "two", "T"), data) << "readable before the commit";
            const auto midBatch = fileBytes(path);
            // The unnamed stream is flushed and closed at the end of this statement, so the copy
            // is complete before it is opened below.
            std::ofstream(crashed, std::ios::binary).write(reinterpret_cast<const char*>(midBatch.data()),
                                                           static_cast<std::streamsize>(midBatch.size()));
            ASSERT_EQ(archive.endBatch(), 0);
            // This second batch is never ended by hand; the container's destructor has to commit
            // "four".
            ASSERT_EQ(archive.beginBatch(), 0);
            ASSERT_EQ(addBlock(archive, "four", "T", data), 0);
        }  // closed inside a batch
        ArchiveContainer before;
        ASSERT_EQ(before.open(crashed.c_str(), 0, keyBytes, sizeof key - 1), 0);
        EXPECT_EQ(before.validate(true), 0);
        // Only "before" is in the index of the copy, although the data of the batch was already in
        // the file when it was taken.
        EXPECT_EQ(before.header().used, 1u);
        EXPECT_EQ(loadBlock(before, "before", "T"), data);
        ArchiveContainer after;
        ASSERT_EQ(after.open(path.c_str(), 0, keyBytes, sizeof key - 1), 0);
        EXPECT_EQ(after.validate(true), 0);
        // The five are before, one, two, three and four; the replaced "before" kept its slot.
        EXPECT_EQ(after.header().used, 5u);
        EXPECT_EQ(loadBlock(after, "before", "T"), textBytes(10));
        EXPECT_EQ(loadBlock(after, "four", "T"), data);
    }

    ArchiveContainer readOnly;
    // This file comes from the plain pass, so it opens without a key.
    ASSERT_EQ(readOnly.open(dir.path("p.kdc").c_str(), 0, nullptr, 0), 0);
    EXPECT_EQ(readOnly.beginBatch(), AE_READ_ONLY);
}
