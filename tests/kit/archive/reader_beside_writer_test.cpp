// A reader in one process opens and reads an archive again and again while a writer in another
// adds and replaces blocks (growing the index on the way): every open succeeds and every block
// read holds what was written under its name.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <thread>

#include "archive/archive_errors.h"
#include "container_test_support.h"

using namespace Kestrova;

namespace {

constexpr int kWriterRounds = 700;  // past the 512 slots of a new index, so it grows once
constexpr int kReplacedNames = 8;
const char* const kType = "T";

// A block's bytes name the block and the round that wrote it, and end with a digest of both,
// so a reader can tell a block from any other block's bytes.
std::vector<uint8_t> blockFor(const std::string& name, int round) {
    std::string text = name + "@" + std::to_string(round) + ":";
    text.append(size_t(40 + round % 300), char('a' + round % 26));
    const uint64_t digest = XXH64(text.data(), text.size(), 0);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&digest),
                 reinterpret_cast<const uint8_t*>(&digest) + sizeof digest);
    return bytes;
}

bool holdsItsOwnBlock(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (bytes.size() <= sizeof(uint64_t) + name.size() + 1) return false;
    const size_t textSize = bytes.size() - sizeof(uint64_t);
    uint64_t digest = 0;
    std::memcpy(&digest, bytes.data() + textSize, sizeof digest);
    const std::string text(bytes.begin(), bytes.begin() + std::ptrdiff_t(textSize));
    return digest == XXH64(text.data(), text.size(), 0) && text.rfind(name + "@", 0) == 0;
}

std::string numbered(const char* stem, int number) {
    std::string name(stem);
    name += std::to_string(number);
    return name;
}

bool childHasSpoken(int messages) {
    pollfd ready{messages, POLLIN, 0};
    return poll(&ready, 1, 0) > 0;
}

TEST(ReaderBesideWriter, EveryOpenSucceedsAndEveryBlockIsItsOwn) {
    TempDir dir;
    const std::string path = dir.path("shared.kdc");
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(path.c_str(), 0), 0);
        for (int i = 0; i < kReplacedNames; ++i)
            ASSERT_EQ(addBlock(archive, numbered("r", i).c_str(), kType, blockFor(numbered("r", i), 0)), 0);
    }
    ChildProcess writer =
        spawnTestChild("ArchiveChildProcess.DISABLED_AddAndReplaceBlocks", {{"KESTROVA_ARCHIVE", path}});
    std::string line;
    ASSERT_TRUE(readLine(writer.messages, line));
    ASSERT_EQ(line, "writing");

    int opens = 0, blocksRead = 0;
    bool writerDone = false;
    while (!writerDone && !HasFailure()) {
        writerDone = childHasSpoken(writer.messages);
        ArchiveContainer reader;
        const int opened = reader.open(path.c_str(), 0, nullptr, 0);
        ASSERT_EQ(opened, 0) << "open " << opens;
        ++opens;
        for (uint64_t slot = 0; slot < reader.header().used; ++slot) {
            const kdc::Entry& entry = reader.entry(slot);
            if (entry.state != kdc::kStateActive) continue;
            uint8_t* data = nullptr;
            ASSERT_EQ(reader.readBlockData(entry, data), 0) << entry.name;
            const std::vector<uint8_t> bytes(data, data + entry.dataSize);
            CMem::free(data);
            EXPECT_TRUE(holdsItsOwnBlock(entry.name, bytes)) << entry.name << " in open " << opens;
            ++blocksRead;
        }
    }
    ASSERT_TRUE(readLine(writer.messages, line));
    EXPECT_EQ(line, "done 0");
    EXPECT_EQ(waitChild(writer), 0);
    EXPECT_GT(opens, 1);
    EXPECT_GT(blocksRead, 0);
}

// A reader that meets an index its header does not match waits while a writer holds the
// archive, however slowly that writer's commit goes, and refuses such a file at once when
// no writer is at work.
TEST(ReaderBesideWriter, ATornIndexIsWaitedForWhileAWriterWorksAndRefusedWithoutOne) {
    TempDir dir;
    const std::string path = dir.path("torn.kdc");
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(path.c_str(), 0), 0);
        ASSERT_EQ(addBlock(archive, "a", kType, blockFor("a", 0)), 0);
    }
    // The first entry's name as the file holds it, and a torn one in its place.
    const char whole = 'a', torn = 'b';
    patchFile(path, 512, &torn, 1);
    {
        WriterLock writer;
        ASSERT_EQ(writer.acquire(path.c_str()), 0);
        // The writer ends its commit in its own time, while the reader already waits.
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            patchFile(path, 512, &whole, 1);
        });
        ArchiveContainer reader;
        EXPECT_EQ(reader.open(path.c_str(), 0, nullptr, 0), 0);
        commit.join();
    }
    patchFile(path, 512, &torn, 1);
    ArchiveContainer reader;
    EXPECT_EQ(reader.open(path.c_str(), 0, nullptr, 0), AE_INDEX_INCONSISTENT);
}

// Each round adds a new block, then replaces one of the first blocks, which rewrites index
// slots the previous header already covers.
TEST(ArchiveChildProcess, DISABLED_AddAndReplaceBlocks) {
    const char* path = std::getenv("KESTROVA_ARCHIVE");
    ASSERT_NE(path, nullptr);
    ArchiveContainer archive;
    ASSERT_EQ(archive.open(path, 1, nullptr, 0), 0);
    tellParent("writing");
    int result = 0;
    for (int round = 1; round <= kWriterRounds && result == 0; ++round) {
        const std::string added = numbered("n", round);
        const std::string replaced = numbered("r", round % kReplacedNames);
        result = addBlock(archive, added.c_str(), kType, blockFor(added, round));
        if (result == 0) result = addBlock(archive, replaced.c_str(), kType, blockFor(replaced, round));
    }
    tellParent("done " + std::to_string(result));
}

}  // namespace
