// Growth of a full index: every block keeps its slot and its bytes, the archive keeps its
// locks, and no scratch file stays behind.
#include <Kestrova/Archive.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "../core/kit_fixture.h"
#include "archive/archive_errors.h"
#include "archive/archive_pimpl.h"
#include "archive/scratch_files.h"
#include "core/platform/file_io.h"
#include "independent_kdc_reader.h"
#include "rewrite_test_support.h"

using namespace Kestrova;
using rewrite::filesIn;

namespace {

const std::set<std::string> kOpenArchiveFiles = {"a.kdc", "a.kdc.lock"};

}  // namespace

TEST(ArchiveGrowth, The513thBlockGrowsTheIndexKeepingEverySlot) {
    for (const bool encryptedIndex : {false, true}) {
        SCOPED_TRACE(encryptedIndex ? "encrypted index" : "plain index");
        TempDir dir;
        const std::string path = dir.path("a.kdc");
        rewrite::Contents contents;
        rewrite::makeFullArchive(path, encryptedIndex, contents);
        if (HasFatalFailure()) return;

        std::vector<kdc::Entry> before;
        kdc::Header headerBefore;
        {
            ArchiveContainer archive;
            ASSERT_EQ(archive.open(path.c_str(), 1, rewrite::key(), rewrite::kKeyLength), 0);
            before = rewrite::entries(archive);
            headerBefore = archive.header();
            rewrite::addBlocks(archive, 512, 1, contents);
            const kdc::Header& h = archive.header();
            EXPECT_EQ(h.capacity, 1536u);
            EXPECT_EQ(h.used, 513u);
            EXPECT_EQ(h.dataOffset, 512u + 1536u * 256u);
            EXPECT_EQ(h.flags, headerBefore.flags);
            EXPECT_EQ(h.created, headerBefore.created);
            EXPECT_EQ(std::memcmp(h.salt, headerBefore.salt, sizeof h.salt), 0);
            for (uint64_t i = 0; i < 512; ++i) EXPECT_TRUE(rewrite::sameButOffset(archive.entry(i), before[i])) << i;
            rewrite::expectContents(archive, contents);
            EXPECT_EQ(filesIn(dir.dir()), kOpenArchiveFiles);

            // The new file is held as the old one was: no second writer by either door.
            ArchiveContainer second;
            EXPECT_EQ(second.open(path.c_str(), 1, rewrite::key(), rewrite::kKeyLength), AE_LOCK_HELD);
            const int fd = platform::fileOpen(path.c_str(), platform::FileAccess::ReadWriteExisting);
            EXPECT_LT(fd, 0);
            if (fd >= 0) platform::fileClose(fd);

            // A deleted block comes back with its data, an encrypted one included.
            ASSERT_EQ(archive.entry(8).state, kdc::kStateDeleted);
            ASSERT_EQ(archive.undeleteBlock(8, nullptr), 0);
            contents["b8"] = rewrite::blockData(8);
            rewrite::expectContents(archive, contents);
        }
        EXPECT_EQ(filesIn(dir.dir()), std::set<std::string>{"a.kdc"});

        ArchiveContainer reopened;
        ASSERT_EQ(reopened.open(path.c_str(), 0, rewrite::key(), rewrite::kKeyLength), 0);
        EXPECT_EQ(reopened.validate(true), 0);
        EXPECT_EQ(reopened.header().capacity, 1536u);
        for (uint64_t i = 0; i < 512; ++i) {
            if (i == 8) continue;  // undeleted since
            EXPECT_TRUE(rewrite::sameButOffset(reopened.entry(i), before[i])) << i;
        }
        rewrite::expectContents(reopened, contents);
        if (!encryptedIndex) {
            kdcref::File file;
            EXPECT_EQ(kdcref::read(path, file), "");
            EXPECT_EQ(file.capacity, 1536u);
        }
    }
}

TEST(ArchiveGrowth, ADamagedBlockStopsTheGrowthAndChangesNothing) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    rewrite::Contents contents;
    rewrite::makeFullArchive(path, false, contents);
    if (HasFatalFailure()) return;

    ArchiveContainer archive;
    ASSERT_EQ(archive.open(path.c_str(), 1, rewrite::key(), rewrite::kKeyLength), 0);
    const uint8_t flipped = 0xA5;
    patchFile(path, archive.entry(6).offset + 10, &flipped, 1);  // b6 is raw
    const auto bytesBefore = fileBytes(path);
    const auto data = textBytes(100);
    EXPECT_EQ(addBlock(archive, "b512", "T", data), AE_CHECKSUM);
    EXPECT_EQ(fileBytes(path), bytesBefore);
    EXPECT_EQ(archive.header().capacity, 512u);
    EXPECT_EQ(archive.header().used, 512u);
    EXPECT_EQ(filesIn(dir.dir()), kOpenArchiveFiles);

    // The archive goes on working in its old file.
    ASSERT_EQ(addBlock(archive, "b1", "T", data), 0);
    contents["b1"] = data;
    contents.erase("b6");
    ASSERT_EQ(archive.deleteBlock("b6", "T"), 0);
    rewrite::expectContents(archive, contents);
}

TEST(ArchiveGrowth, ScratchNamesStepAroundTakenFiles) {
    const struct {
        std::vector<std::string> taken;
        std::string expected;
    } rows[] = {
        {{}, "a.kdc.grow.tmp.kdc"},
        {{"a.kdc.grow.tmp.kdc"}, "a.kdc.grow.tmp.kdc.kdc"},
        {{"a.kdc.grow.tmp.kdc.lock"}, "a.kdc.grow.tmp.kdc.kdc"},
        {{"a.kdc.grow.tmp.kdc", "a.kdc.grow.tmp.kdc.kdc.lock"}, "a.kdc.grow.tmp.kdc.kdc.kdc"},
    };
    for (const auto& row : rows) {
        TempDir dir;
        for (const auto& name : row.taken) std::ofstream(dir.path(name)) << "not ours";
        EXPECT_EQ(std::string(freeScratchName(dir.path("a.kdc").c_str(), ".grow.tmp.kdc").c_str()),
                  dir.path(row.expected));
    }
}

class ArchiveGrowthStreams : public KitTest {};

TEST_F(ArchiveGrowthStreams, OpenStreamsFollowTheirBlocksAcrossGrowth) {
    TempDir dir;
    ArchiveMgr& manager = Main::instance().archiveMgr();
    const int id = manager.create(dir.path("a.kdc").c_str(), 0);
    ASSERT_GT(id, 0);
    Archive& archive = *manager.get(id);
    ArchiveContainer& container = partOf<Archive::PIMPL>(archive).container;
    ASSERT_EQ(container.setKey(rewrite::key(), rewrite::kKeyLength), 0);

    const auto video = noiseBytes(300000, 7);
    ASSERT_EQ(addBlock(container, "video", "T", video), 0);
    ASSERT_EQ(addBlock(container, "old", "T", textBytes(1000)), 0);
    Archive::Block videoBlock, oldBlock;
    std::strcpy(videoBlock.name, "video");
    std::strcpy(videoBlock.type, "T");
    std::strcpy(oldBlock.name, "old");
    std::strcpy(oldBlock.type, "T");
    Archive::BlockStream videoStream, oldStream;
    ASSERT_EQ(archive.blockOpenStream(videoBlock, videoStream), 0);
    ASSERT_EQ(archive.blockOpenStream(oldBlock, oldStream), 0);
    std::vector<uint8_t> read(video.size());
    ASSERT_EQ(videoStream.read(read.data(), 1000), 1000);

    // "old" is replaced, which leaves its stream on bytes that growth does not copy.
    const auto replacement = noiseBytes(1000, 8);
    ASSERT_EQ(addBlock(container, "old", "T", replacement), 0);
    rewrite::Contents contents;
    rewrite::addBlocks(container, 0, 511, contents);
    ASSERT_EQ(container.header().capacity, 1536u);

    for (uint64_t done = 1000; done < video.size();) {
        const int64_t got = videoStream.read(read.data() + done, video.size() - done);
        ASSERT_GT(got, 0);
        done += uint64_t(got);
    }
    EXPECT_TRUE(read == video);
    uint8_t byte;
    EXPECT_EQ(oldStream.read(&byte, 1), AE_STREAM_SEEK);

    std::vector<uint8_t> fresh(replacement.size());
    ASSERT_EQ(archive.blockOpenStream(oldBlock, oldStream), 0);
    ASSERT_EQ(oldStream.read(fresh.data(), fresh.size()), int64_t(fresh.size()));
    EXPECT_TRUE(fresh == replacement);
    videoStream.close();
    oldStream.close();
    EXPECT_EQ(manager.close(id), 0);
}

TEST(ArchiveGrowth, DeletedEncryptedBlocksStayReadableAfterGrowthWithoutTheKey) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    const auto secret = noiseBytes(2000, 3);
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(path.c_str(), 0), 0);
        ASSERT_EQ(archive.setKey(rewrite::key(), rewrite::kKeyLength), 0);
        ASSERT_EQ(addBlock(archive, "secret", "T", secret, BlockStore::Encrypted), 0);
        for (int i = 1; i < 512; ++i) ASSERT_EQ(addBlock(archive, rewrite::blockName(i).c_str(), "T", textBytes(10)), 0);
        ASSERT_EQ(archive.deleteBlock("secret", "T"), 0);
        ASSERT_FALSE(archive.isEncryptedBlocks());
    }
    {
        // Nothing active is encrypted, so a writer without the key may grow the archive.
        ArchiveContainer archive;
        ASSERT_EQ(archive.open(path.c_str(), 1, nullptr, 0), 0);
        ASSERT_EQ(addBlock(archive, "b512", "T", textBytes(10)), 0);
        ASSERT_EQ(archive.header().capacity, 1536u);
    }
    ArchiveContainer archive;
    ASSERT_EQ(archive.open(path.c_str(), 1, rewrite::key(), rewrite::kKeyLength), 0);
    ASSERT_EQ(archive.undeleteBlock(0, nullptr), 0);
    int result = -1;
    EXPECT_TRUE(loadBlock(archive, "secret", "T", &result) == secret);
    EXPECT_EQ(result, 0);
}

TEST(ArchiveGrowth, KilledGrowthLeavesACompleteArchive) {
    TempDir dir;
    std::mt19937 random(20240612);
    rewrite::Contents contents[2];
    std::vector<kdc::Entry> slots[2];
    uint64_t window[2] = {};
    for (const int encrypted : {0, 1}) {
        const std::string name = encrypted ? "encrypted.kdc" : "plain.kdc";
        rewrite::makeFullArchive(dir.path(name), encrypted, contents[encrypted]);
        if (HasFatalFailure()) return;
        // How long a growth takes here, so that the kills spread over it.
        std::filesystem::copy_file(dir.path(name), dir.path("probe.kdc"));
        ArchiveContainer probe;
        ASSERT_EQ(probe.open(dir.path("probe.kdc").c_str(), 1, rewrite::key(), rewrite::kKeyLength), 0);
        slots[encrypted] = rewrite::entries(probe);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(addBlock(probe, "b512", "T", rewrite::blockData(512)), 0);
        window[encrypted] = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count());
        probe.file().close();
        std::filesystem::remove(dir.path("probe.kdc"));
    }

    const std::string path = dir.path("a.kdc");
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int encrypted = round % 2;
        std::filesystem::copy_file(dir.path(encrypted ? "encrypted.kdc" : "plain.kdc"), path);
        ChildProcess child = spawnTestChild("ArchiveChildProcess.DISABLED_GrowOnce", {{"KESTROVA_ARCHIVE", path}});
        std::string line;
        ASSERT_TRUE(readLine(child.messages, line));
        ASSERT_EQ(line, "ready");
        usleep(useconds_t(random() % (window[encrypted] * 3 + 1)));
        kill(child.pid, SIGKILL);
        bool grown = false;
        while (readLine(child.messages, line)) {
            EXPECT_EQ(line, "done");
            grown = true;
        }
        ASSERT_EQ(waitChild(child), 128 + SIGKILL);

        // The killed writer's lock file stays behind, and removing it is the user's call;
        // a scratch file may stay too, under a name no archive of the user's has.
        std::filesystem::remove(path + ".lock");
        for (const auto& name : filesIn(dir.dir())) {
            if (name == "plain.kdc" || name == "encrypted.kdc" || name == "a.kdc") continue;
            EXPECT_EQ(name.rfind("a.kdc.grow.tmp.kdc", 0), 0u) << name;
            std::filesystem::remove(dir.path(name));
        }
        ArchiveContainer archive;
        ASSERT_EQ(archive.open(path.c_str(), 0, rewrite::key(), rewrite::kKeyLength), 0);
        EXPECT_EQ(archive.validate(true), 0);
        const uint64_t capacity = archive.header().capacity;
        EXPECT_TRUE(capacity == 1536 || (capacity == 512 && !grown)) << capacity;
        for (uint64_t i = 0; i < 512; ++i) EXPECT_TRUE(rewrite::sameButOffset(archive.entry(i), slots[encrypted][i])) << i;
        rewrite::Contents expected = contents[encrypted];
        if (archive.header().used == 513) expected["b512"] = rewrite::blockData(512);
        rewrite::expectContents(archive, expected);
        archive.file().close();
        std::filesystem::remove(path);
    }
}

TEST(ArchiveChildProcess, DISABLED_GrowOnce) {
    const char* path = std::getenv("KESTROVA_ARCHIVE");
    ASSERT_NE(path, nullptr);
    ArchiveContainer archive;
    const int opened = archive.open(path, 1, rewrite::key(), rewrite::kKeyLength);
    tellParent(opened == 0 ? "ready" : "error open " + std::to_string(opened));
    const int result = addBlock(archive, "b512", "T", rewrite::blockData(512));
    tellParent(result == 0 ? "done" : "error grow " + std::to_string(result));
    for (;;) pause();
}
