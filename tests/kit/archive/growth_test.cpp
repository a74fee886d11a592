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

// What the directory holds while a writer has a.kdc open. Comparing the whole set also reveals
// leftover scratch files.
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
            // Copied before the growth, because the same container has a new index afterwards.
            // Deleted entries are included, since they must keep their slots too.
            before = rewrite::entries(archive);
            headerBefore = archive.header();
            // Block number 512 is the 513th, one more than the index has room for.
            rewrite::addBlocks(archive, 512, 1, contents);
            const kdc::Header& h = archive.header();
            EXPECT_EQ(h.capacity, 1536u);
            EXPECT_EQ(h.used, 513u);
            // The data starts behind the index, so growth moves it. With 256 bytes per entry the
            // start goes from 512 + 512 * 256 = 131584 to 512 + 1536 * 256 = 393728.
            EXPECT_EQ(h.dataOffset, 512u + 1536u * 256u);
            EXPECT_EQ(h.flags, headerBefore.flags);
            EXPECT_EQ(h.created, headerBefore.created);
            EXPECT_EQ(std::memcmp(h.salt, headerBefore.salt, sizeof h.salt), 0);
            // Offsets are left out because the data has moved; all the other fields are expected
            // to be equal.
            for (uint64_t i = 0; i < 512; ++i) EXPECT_TRUE(rewrite::sameButOffset(archive.entry(i), before[i])) << i;
            rewrite::expectContents(archive, contents);
            EXPECT_EQ(filesIn(dir.dir()), kOpenArchiveFiles);

            // The new file is held as the old one was: no second writer by either door.
            ArchiveContainer second;
            EXPECT_EQ(second.open(path.c_str(), 1, rewrite::key(), rewrite::kKeyLength), AE_LOCK_HELD);
            // This goes past the lock file and meets the lock on the archive file itself, which
            // must now cover the file that growth put in place.
            const int fd = platform::fileOpen(path.c_str(), platform::FileAccess::ReadWriteExisting);
            EXPECT_LT(fd, 0);
            if (fd >= 0) platform::fileClose(fd);

            // A deleted block comes back with its data, an encrypted one included.
            ASSERT_EQ(archive.entry(8).state, kdc::kStateDeleted);
            ASSERT_EQ(archive.undeleteBlock(8, nullptr), 0);
            contents["b8"] = rewrite::blockData(8);
            rewrite::expectContents(archive, contents);
        }
        // Closing the writer removes the lock file, so the archive stands alone.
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
    // Written behind the back of the open container, so the damage is first met when the growth
    // copies b6.
    patchFile(path, archive.entry(6).offset + 10, &flipped, 1);  // b6 is raw
    // Taken after the damage, so the comparison below is about what the failed growth did and not
    // about the patch.
    const auto bytesBefore = fileBytes(path);
    const auto data = textBytes(100);
    // The new block is sound. Its write fails because it needs a larger index, and building that
    // reads all the stored blocks, b6 among them.
    EXPECT_EQ(addBlock(archive, "b512", "T", data), AE_CHECKSUM);
    EXPECT_EQ(fileBytes(path), bytesBefore);
    // The container's header in memory must also stay as it was, not just the file.
    EXPECT_EQ(archive.header().capacity, 512u);
    EXPECT_EQ(archive.header().used, 512u);
    EXPECT_EQ(filesIn(dir.dir()), kOpenArchiveFiles);

    // The archive goes on working in its old file.
    ASSERT_EQ(addBlock(archive, "b1", "T", data), 0);
    contents["b1"] = data;
    // The damaged block has to leave both sides, since its bytes no longer match the map.
    contents.erase("b6");
    ASSERT_EQ(archive.deleteBlock("b6", "T"), 0);
    rewrite::expectContents(archive, contents);
}

TEST(ArchiveGrowth, ScratchNamesStepAroundTakenFiles) {
    // A name counts as taken if either the file or its .lock file exists, and each step appends
    // another .kdc. In the last row the first name is taken by a file and the second by a lock, so
    // the third is chosen.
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

// gtest does not allow TEST and TEST_F under one suite name, so the test that uses the KitTest
// fixture has a suite of its own.
class ArchiveGrowthStreams : public KitTest {};

TEST_F(ArchiveGrowthStreams, OpenStreamsFollowTheirBlocksAcrossGrowth) {
    TempDir dir;
    ArchiveMgr& manager = Main::instance().archiveMgr();
    const int id = manager.create(dir.path("a.kdc").c_str(), 0);
    ASSERT_GT(id, 0);
    Archive& archive = *manager.get(id);
    ArchiveContainer& container = partOf<Archive::PIMPL>(archive).container;
    ASSERT_EQ(container.setKey(rewrite::key(), rewrite::kKeyLength), 0);

    // Much larger than the first read of 1000 bytes, so this stream stands in the middle of its
    // block when the index grows.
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
    // With "video" and "old" there are already two entries, and 511 more make 513, so the last one
    // triggers the growth.
    rewrite::addBlocks(container, 0, 511, contents);
    ASSERT_EQ(container.header().capacity, 1536u);

    // A read may return fewer bytes than asked, so the position advances by what arrived. The
    // assertion on got ends the test on an error or an early end, where the loop would otherwise
    // not finish.
    for (uint64_t done = 1000; done < video.size();) {
        const int64_t got = videoStream.read(read.data() + done, video.size() - done);
        ASSERT_GT(got, 0);
        done += uint64_t(got);
    }
    EXPECT_TRUE(read == video);
    uint8_t byte;
    // The bytes this stream pointed at belong to no entry any more, so it has to report an error
    // and not deliver other data.
    EXPECT_EQ(oldStream.read(&byte, 1), AE_STREAM_SEEK);

    std::vector<uint8_t> fresh(replacement.size());
    // Opening the same stream object again looks the block up by name and type and finds the
    // replacement.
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
        // Numbers 1 to 511 fill the index behind "secret", which has slot 0.
        for (int i = 1; i < 512; ++i) ASSERT_EQ(addBlock(archive, rewrite::blockName(i).c_str(), "T", textBytes(10)), 0);
        ASSERT_EQ(archive.deleteBlock("secret", "T"), 0);
        ASSERT_FALSE(archive.isEncryptedBlocks());
    }
    {
        // Nothing active is encrypted, so a writer without the key may grow the archive.
        ArchiveContainer archive;
        ASSERT_EQ(archive.open(path.c_str(), 1, nullptr, 0), 0);
        // The deleted entry still occupies its slot, so this is the 513th entry and the index
        // grows. Without the key the writer cannot encrypt "secret" again, so its stored bytes
        // must be carried over as they are.
        ASSERT_EQ(addBlock(archive, "b512", "T", textBytes(10)), 0);
        ASSERT_EQ(archive.header().capacity, 1536u);
    }
    ArchiveContainer archive;
    ASSERT_EQ(archive.open(path.c_str(), 1, rewrite::key(), rewrite::kKeyLength), 0);
    ASSERT_EQ(archive.undeleteBlock(0, nullptr), 0);
    // Starts at a value other than 0, so the success checked below must come from loadBlock.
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
    // The loop value serves both as the flag for an encrypted index and as the position in the
    // arrays above.
    for (const int encrypted : {0, 1}) {
        const std::string name = encrypted ? "encrypted.kdc" : "plain.kdc";
        rewrite::makeFullArchive(dir.path(name), encrypted, contents[encrypted]);
        if (HasFatalFailure()) return;
        // How long a growth takes here, so that the kills spread over it.
        std::filesystem::copy_file(dir.path(name), dir.path("probe.kdc"));
        ArchiveContainer probe;
        ASSERT_EQ(probe.open(dir.path("probe.kdc").c_str(), 1, rewrite::key(), rewrite::kKeyLength), 0);
        // Read before the block is added, so these are the slots as they were at capacity 512.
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
        // The child grows its archive once and then waits, so a long delay tests a kill after the
        // growth has finished.
        ChildProcess child = spawnTestChild("ArchiveChildProcess.DISABLED_GrowOnce", {{"KESTROVA_ARCHIVE", path}});
        std::string line;
        ASSERT_TRUE(readLine(child.messages, line));
        ASSERT_EQ(line, "ready");
        // The delay covers 0 to three measured windows, so kills can fall before, during and after
        // the growth.
        usleep(useconds_t(random() % (window[encrypted] * 3 + 1)));
        kill(child.pid, SIGKILL);
        bool grown = false;
        // Lines sent before the kill can still be read, and the loop ends when the child's side is
        // closed. A "done" proves that the write returned success.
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
        // A growth that was reported must have lasted, so capacity 512 is accepted only without a
        // "done". Capacity 1536 is accepted without one too, because the kill can fall between the
        // end of the growth and the message.
        EXPECT_TRUE(capacity == 1536 || (capacity == 512 && !grown)) << capacity;
        for (uint64_t i = 0; i < 512; ++i) EXPECT_TRUE(rewrite::sameButOffset(archive.entry(i), slots[encrypted][i])) << i;
        rewrite::Contents expected = contents[encrypted];
        // The kill may come before b512 is in the index, so the block is expected only when the
        // entry count says that it is there.
        if (archive.header().used == 513) expected["b512"] = rewrite::blockData(512);
        rewrite::expectContents(archive, expected);
        archive.file().close();
        std::filesystem::remove(path);
    }
}

namespace {

// A batch on a full index: a replacement, two new blocks (the first grows the index) and a
// second replacement.
struct BatchStep {
    const char* name;
    std::vector<uint8_t> data;
    BlockStore store;
};

// The parent and the killed child each build this list for themselves, so the parent knows what
// the child was writing without any exchange of data.
std::vector<BatchStep> batchOnAFullIndex() {
    return {{"b3", textBytes(777), BlockStore::Raw},
            {"new0", rewrite::blockData(600), BlockStore::Zlib},
            {"new1", rewrite::blockData(601), BlockStore::Encrypted},
            {"b5", textBytes(900), BlockStore::Zlib}};
}

// The map is taken by value, so the caller's copy still describes the archive before the batch.
// Two names are overwritten and two are added, which takes the entry count from 512 to 514.
rewrite::Contents withBatch(rewrite::Contents contents) {
    for (const auto& step : batchOnAFullIndex()) contents[step.name] = step.data;
    return contents;
}

// The archive at path holds exactly `expected`, and every slot it had before keeps its place.
void expectArchive(const std::string& path, const rewrite::Contents& expected, uint64_t used) {
    ArchiveContainer archive;
    // Opened for reading, so this can also run while a writer holds the archive.
    ASSERT_EQ(archive.open(path.c_str(), 0, rewrite::key(), rewrite::kKeyLength), 0);
    EXPECT_EQ(archive.validate(true), 0);
    EXPECT_EQ(archive.header().used, used);
    // Only the first 512 slots have names that blockName can predict; new0 and new1 come after
    // them. The second condition keeps the loop inside an index shorter than expected.
    for (uint64_t i = 0; i < 512 && i < archive.header().used; ++i)
        EXPECT_EQ(std::string(archive.entry(i).name), rewrite::blockName(i)) << i;
    rewrite::expectContents(archive, expected);
}

}  // namespace

// A batch whose second block grows the index still lands whole, at its end: a reader beside
// the writer sees none of it before, and a writer killed after any of its steps leaves the
// archive as it was before the batch, or, killed after the batch's end, with all of it.
TEST(ArchiveGrowth, ABatchThatGrowsTheIndexLandsWholeOrNotAtAll) {
    TempDir dir;
    const auto steps = batchOnAFullIndex();
    for (const int encrypted : {0, 1}) {
        SCOPED_TRACE(encrypted ? "encrypted index" : "plain index");
        const std::string full = dir.path(encrypted ? "encrypted.kdc" : "plain.kdc");
        rewrite::Contents before;
        rewrite::makeFullArchive(full, encrypted, before);
        if (HasFatalFailure()) return;
        const rewrite::Contents after = withBatch(before);
        const std::string path = dir.path("a.kdc");

        std::filesystem::copy_file(full, path);
        {
            ArchiveContainer writer;
            ASSERT_EQ(writer.open(path.c_str(), 1, rewrite::key(), rewrite::kKeyLength), 0);
            ASSERT_EQ(writer.beginBatch(), 0);
            for (const auto& step : steps) {
                SCOPED_TRACE(step.name);
                ASSERT_EQ(addBlock(writer, step.name, "T", step.data, step.store), 0);
                // Checked after each step, so the step that grows the index is covered: the file
                // at path must still show the old 512 entries.
                expectArchive(path, before, 512);
            }
            // The writer itself already works with the larger index, although the reader above did
            // not see it.
            EXPECT_EQ(writer.header().capacity, 1536u);
            ASSERT_EQ(writer.endBatch(), 0);
            expectArchive(path, after, 514);
        }
        std::filesystem::remove(path);

        // Killed after k steps; after every step and the batch's end.
        for (size_t killAt = 0; killAt <= steps.size() + 1; ++killAt) {
            // The batch has four steps, so killAt runs from 0 to 5: 0 dies before the first write,
            // 4 after the last write but before endBatch, and 5 after endBatch.
            SCOPED_TRACE("killed after step " + std::to_string(killAt));
            std::filesystem::copy_file(full, path);
            ChildProcess child = spawnTestChild("ArchiveChildProcess.DISABLED_BatchUntilKilled",
                                                {{"KESTROVA_ARCHIVE", path}, {"KESTROVA_KILL_AT", std::to_string(killAt)}});
            std::string line;
            while (readLine(child.messages, line)) ADD_FAILURE() << "child reported: " << line;
            ASSERT_EQ(waitChild(child), 128 + SIGKILL);
            std::filesystem::remove(path + ".lock");
            // True for killAt 5 alone, the one round in which endBatch has returned.
            const bool ended = killAt > steps.size();
            expectArchive(path, ended ? after : before, ended ? 514 : 512);
            // A child killed after the growth began can leave its scratch file, which must be gone
            // before the next round starts from a fresh copy.
            for (const auto& name : filesIn(dir.dir())) {
                if (name.rfind("a.kdc.grow.tmp.kdc", 0) == 0) std::filesystem::remove(dir.path(name));
            }
            std::filesystem::remove(path);
        }
        std::filesystem::remove(full);
    }
}

// Opens the archive, begins a batch on it and kills itself after KESTROVA_KILL_AT of the
// batch's steps, the batch's end counting as the last step.
TEST(ArchiveChildProcess, DISABLED_BatchUntilKilled) {
    const char* path = std::getenv("KESTROVA_ARCHIVE");
    ASSERT_NE(path, nullptr);
    const size_t killAt = std::stoul(std::getenv("KESTROVA_KILL_AT"));
    ArchiveContainer archive;
    const int opened = archive.open(path, 1, rewrite::key(), rewrite::kKeyLength);
    // The child goes on after an error; the message is enough, because the parent counts any line
    // from this child as a failure.
    if (opened != 0) tellParent("error open " + std::to_string(opened));
    const int begun = archive.beginBatch();
    if (begun != 0) tellParent("error begin " + std::to_string(begun));
    size_t done = 0;
    for (const auto& step : batchOnAFullIndex()) {
        // The check comes before the write, so exactly killAt steps are complete. With killAt 2,
        // b3 and new0 are written and the child dies before new1.
        if (done++ == killAt) raise(SIGKILL);
        const int written = addBlock(archive, step.name, "T", step.data, step.store);
        if (written != 0) tellParent("error write " + std::string(step.name) + " " + std::to_string(written));
    }
    // After the loop done is 4, so this matches killAt 4: all steps written, the batch still open.
    if (done++ == killAt) raise(SIGKILL);
    const int ended = archive.endBatch();
    if (ended != 0) tellParent("error end " + std::to_string(ended));
    // Reached with killAt 5. SIGKILL runs no destructors, so the archive is never closed in an
    // orderly way even after a finished batch.
    raise(SIGKILL);
}

TEST(ArchiveChildProcess, DISABLED_GrowOnce) {
    const char* path = std::getenv("KESTROVA_ARCHIVE");
    ASSERT_NE(path, nullptr);
    ArchiveContainer archive;
    const int opened = archive.open(path, 1, rewrite::key(), rewrite::kKeyLength);
    // Sent after the archive is open, so the parent's delay is spent on the growth and not on
    // start-up.
    tellParent(opened == 0 ? "ready" : "error open " + std::to_string(opened));
    const int result = addBlock(archive, "b512", "T", rewrite::blockData(512));
    tellParent(result == 0 ? "done" : "error grow " + std::to_string(result));
    // Waits for the parent's kill. Returning would close the archive normally and give an exit
    // status the parent does not accept.
    for (;;) pause();
}
