// One open archive used by several threads at once: writers replacing blocks, readers
// checking them, an adder that grows the index and a lister that streams a block. Meant for
// the address and thread sanitizers as much as for its own checks.
#include <Kestrova/Archive.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../core/kit_fixture.h"
#include "archive/archive_errors.h"
#include "archive_test_support.h"

using namespace Kestrova;

namespace {

constexpr int kReplaced = 6;       // blocks r0 ... r5, replaced again and again
constexpr int kFilled = 500;       // blocks present before the threads start
constexpr int kAdded = 40;         // blocks the adder writes, which grow the 512-entry index
constexpr int kRounds = 60;        // replacements per writer
constexpr size_t kStreamed = 200000;

// prefix and a number; built by appending, which GCC 12 does not misread as overlapping copies.
std::string nameOf(char prefix, int number) {
    std::string name(1, prefix);
    name += std::to_string(number);
    return name;
}

Archive::Block named(const std::string& name) {
    Archive::Block block;
    std::strncpy(block.name, name.c_str(), sizeof block.name - 1);
    std::strncpy(block.type, "T", sizeof block.type - 1);
    return block;
}

// The bytes of one version of a block: the version first, then a pattern of it, and a size
// that changes with it, so a load mixing two versions is caught.
std::vector<uint8_t> versionBytes(uint32_t version) {
    std::vector<uint8_t> bytes(64 + (version * 37) % 4000);
    std::memcpy(bytes.data(), &version, sizeof version);
    for (size_t i = sizeof version; i < bytes.size(); ++i) bytes[i] = uint8_t(version * 31 + i);
    return bytes;
}

bool isSomeVersion(const uint8_t* data, uint64_t size) {
    if (size < sizeof(uint32_t)) return false;
    uint32_t version;
    std::memcpy(&version, data, sizeof version);
    const std::vector<uint8_t> wanted = versionBytes(version);
    return wanted.size() == size && std::memcmp(wanted.data(), data, size) == 0;
}

int put(Archive& archive, const std::string& name, const std::vector<uint8_t>& bytes, eArchiveBlockStore store) {
    Archive::Block block = named(name);
    block.store = store;
    block.data = const_cast<uint8_t*>(bytes.data());
    block.size = bytes.size();
    return archive.blockAdd(block);
}

}  // namespace

class ArchiveThreads : public KitTest {
protected:
    TempDir dir;
};

TEST_F(ArchiveThreads, WritersReadersGrowthAndStreamsShareOneArchive) {
    ArchiveMgr& manager = Main::instance().archiveMgr();
    const int id = manager.create(dir.path("shared").c_str(), 0);
    ASSERT_GT(id, 0);
    Archive& archive = *manager.get(id);
    for (int i = 0; i < kReplaced; ++i) ASSERT_EQ(put(archive, nameOf('r', i), versionBytes(i), ABS_ZLIB), 0);
    for (int i = kReplaced; i < kFilled; ++i) ASSERT_EQ(put(archive, nameOf('f', i), versionBytes(i), ABS_RAW), 0);
    std::vector<uint8_t> streamed(kStreamed);
    for (size_t i = 0; i < streamed.size(); ++i) streamed[i] = uint8_t(i * 7 + i / 251);
    ASSERT_EQ(put(archive, "stream", streamed, ABS_RAW), 0);

    std::atomic<bool> adding{true};
    std::atomic<int> failures{0};
    std::mutex failedMutex;
    std::vector<std::string> failed;
    auto fail = [&](const char* what) {
        failures.fetch_add(1);
        std::lock_guard<std::mutex> guard(failedMutex);
        if (failed.size() < 10) failed.push_back(what);
    };

    std::vector<std::thread> threads;
    for (int writer = 0; writer < 2; ++writer) {
        threads.emplace_back([&, writer] {
            for (int round = 0; round < kRounds; ++round) {
                const uint32_t version = uint32_t(1000 + writer * kRounds + round);
                const auto store = round % 2 ? ABS_RAW : ABS_ZLIB;
                if (put(archive, nameOf('r', round % kReplaced), versionBytes(version), store) != 0) fail("replace");
            }
        });
    }
    for (int reader = 0; reader < 2; ++reader) {
        threads.emplace_back([&, reader] {
            for (int round = 0; adding || round < kRounds; ++round) {
                Archive::Block block = named(nameOf('r', (round + reader) % kReplaced));
                if (archive.blockLoad(block) != 0 || !isSomeVersion(block.data, block.size)) fail("load");
                archive.blockFree(block);
                Archive::Block verified = named(nameOf('r', round % kReplaced));
                if (archive.blockVerify(verified) != 0 || archive.blockSearch(verified) < 0) fail("verify");
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < kAdded; ++i)
            if (put(archive, nameOf('a', i), versionBytes(i), ABS_RAW) != 0) fail("add");
        adding = false;
    });
    threads.emplace_back([&] {
        std::vector<uint8_t> read(kStreamed);
        while (adding) {
            // Each count is read on its own while blocks are added: read in this order, they
            // can only grow from one to the next.
            const unsigned active = archive.getBlockCount();
            const unsigned used = archive.getIndexCount();
            if (active > used || used > archive.getBlockLimit()) fail("counts");
            for (unsigned i = 0; i < used; i += 17) {
                Archive::Block listed;
                if (archive.blockAt(i, listed) != 0 || listed.size == 0) fail("list");
            }
            if (archive.getFragmentation() < 0.0f) fail("fragmentation");

            Archive::Block block = named("stream");
            Archive::BlockStream stream;
            if (archive.blockOpenStream(block, stream) != 0) {
                fail("stream open");
                continue;
            }
            size_t done = 0;
            for (int64_t got; done < kStreamed && (got = stream.read(read.data() + done, 4096)) > 0;)
                done += size_t(got);
            if (done != kStreamed || read != streamed) fail("stream read");
        }
    });
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(failures.load(), 0) << testing::PrintToString(failed);
    EXPECT_EQ(archive.getBlockLimit(), 1536u);
    EXPECT_EQ(archive.getBlockCount(), unsigned(kFilled + 1 + kAdded));
    EXPECT_EQ(manager.validate(id, true), 0);
}

// The registry changes under a reader that keeps looking one archive up: the main thread
// loads and closes others. A lookup that read the registry unlocked saw it half-changed.
TEST_F(ArchiveThreads, LookupsRaceWithOtherArchivesOpeningAndClosing) {
    ArchiveMgr& manager = Main::instance().archiveMgr();
    const int id = manager.create(dir.path("looked-up").c_str(), 0);
    ASSERT_GT(id, 0);
    ASSERT_EQ(put(*manager.get(id), "a", versionBytes(1), ABS_RAW), 0);
    std::vector<std::string> others;
    for (int i = 0; i < 8; ++i) {
        others.push_back(dir.path(nameOf('o', i)));
        const int other = manager.create(others.back().c_str(), 0);
        ASSERT_GT(other, 0);
        manager.close(other);
    }
    std::atomic<bool> done{false};
    std::atomic<int> wrongCounts{0};
    std::thread reader([&] {
        while (!done.load()) {
            Archive* archive = manager.get(id);
            if (!archive || archive->getBlockCount() != 1) ++wrongCounts;
            if (manager.validate(id, false) != 0) ++wrongCounts;
        }
    });
    for (int round = 0; round < 200; ++round) {
        std::vector<int> opened;
        for (const std::string& path : others) opened.push_back(manager.load(path.c_str(), AOM_READONLY));
        for (int other : opened) manager.close(other);
    }
    done = true;
    reader.join();
    EXPECT_EQ(wrongCounts.load(), 0);
    manager.close(id);
}
