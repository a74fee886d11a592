// Defragmentation of closed archives: the active blocks packed in index order with every
// stored byte, checksum, nonce and time kept; refusals and killed runs leave the file usable.
#include <Kestrova/Archive.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "../core/kit_fixture.h"
#include "archive/archive_defrag.h"
#include "archive/archive_errors.h"
#include "archive/archive_pimpl.h"
#include "independent_kdc_reader.h"
#include "rewrite_test_support.h"

using namespace Kestrova;
using rewrite::filesIn;

namespace {

// One archive layout to test. The tables below set keyed wherever encryptedBlocks or
// encryptedIndex is set, and name labels the case in failure traces.
struct Shape {
    const char* name;
    bool keyed;
    bool encryptedBlocks;
    bool encryptedIndex;
};

// Thirty blocks with replacements (new data, and the same data in another store) and
// deletions, so that the data area has holes and the index deleted entries.
void makeFragmentedArchive(const std::string& path, const Shape& shape, rewrite::Contents& contents) {
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(path.c_str(), 0), 0);
    if (shape.keyed) {
        ASSERT_EQ(archive.setKey(rewrite::key(), rewrite::kKeyLength), 0);
    }
    if (shape.encryptedIndex) {
        ASSERT_EQ(archive.encryptIndex(), 0);
    }
    for (uint64_t i = 0; i < 30; ++i) {
        // With encryptedBlocks set, b2, b5, b8 and so on are encrypted, and the rest alternate by
        // parity between store values 1 and 2. So b3 gets BlockStore(2) and b4 gets BlockStore(1).
        const BlockStore store = shape.encryptedBlocks && i % 3 == 2 ? BlockStore::Encrypted : BlockStore(1 + i % 2);
        ASSERT_EQ(addBlock(archive, rewrite::blockName(i).c_str(), "T", rewrite::blockData(i), store), 0);
        contents[rewrite::blockName(i)] = rewrite::blockData(i);
    }
    const auto replacement = noiseBytes(4000, 99);
    ASSERT_EQ(addBlock(archive, "b3", "T", replacement, BlockStore::Raw), 0);
    contents["b3"] = replacement;
    ASSERT_EQ(addBlock(archive, "b4", "T", rewrite::blockData(4), BlockStore::Raw), 0);  // was compressed
    // The first, one middle and the last of the thirty names go, which leaves 27 in contents.
    for (const char* gone : {"b0", "b7", "b29"}) {
        ASSERT_EQ(archive.deleteBlock(gone, "T"), 0);
        contents.erase(gone);
    }
    // Without a hole to begin with, the zero fragmentation that expectPacked looks for would prove
    // nothing.
    ASSERT_GT(archive.fragmentation(), 0.0f);
}

std::vector<kdc::Entry> activeEntries(const ArchiveContainer& archive) {
    std::vector<kdc::Entry> out;
    // Index order is kept, so element i is what entry i should be once the deleted entries are
    // dropped.
    for (const auto& e : rewrite::entries(archive))
        if (e.state == kdc::kStateActive) out.push_back(e);
    return out;
}

// The blocks follow each other from the data offset to the end of the file, with no gap.
void expectPacked(ArchiveContainer& archive) {
    // The expected offset is a running sum of stored sizes. With data at D and sizes 100 and 50,
    // the offsets must be D and D + 100 and the file must end at D + 150. The loop covers all used
    // entries, so it fits an archive whose deleted entries are already gone.
    uint64_t next = archive.header().dataOffset;
    for (uint64_t i = 0; i < archive.header().used; ++i) {
        EXPECT_EQ(archive.entry(i).offset, next) << i;
        next += archive.entry(i).storedSize;
    }
    // Catches bytes left over behind the last block, which the offsets alone would not show.
    EXPECT_EQ(archive.file().size(), next);
    EXPECT_EQ(archive.fragmentation(), 0.0f);
}

}  // namespace

// gtest builds a new fixture for each test, so dir is separate per test, while the manager is
// reached through the Main singleton.
class ArchiveDefrag : public KitTest {
protected:
    ArchiveMgr& manager() { return Main::instance().archiveMgr(); }
    TempDir dir;
};

TEST_F(ArchiveDefrag, AnOpenArchiveIsRefused) {
    const std::string path = dir.path("a.kdc");
    const int writer = manager().create(path.c_str(), 0);
    ASSERT_GT(writer, 0);
    // Reaches the container behind the manager's own archive, so that blocks are added to the very
    // object the manager holds open.
    ArchiveContainer& container = partOf<Archive::PIMPL>(*manager().get(writer)).container;
    ASSERT_EQ(addBlock(container, "x", "T", textBytes(100)), 0);
    // The deletion gives a defragmentation something to remove, so unchanged bytes at the end show
    // a real refusal.
    ASSERT_EQ(container.deleteBlock("x", "T"), 0);
    const auto before = fileBytes(path);

    EXPECT_EQ(manager().defrag(path.c_str()), AE_DEFRAG_OPEN);
    EXPECT_EQ(manager().defrag(dir.path("a").c_str()), AE_DEFRAG_OPEN) << "the path is normalized first";
    // The writer goes first, so that the next refusal is due to the read-only archive alone.
    ASSERT_EQ(manager().close(writer), 0);
    const int reader = manager().load(path.c_str(), AOM_READONLY);
    ASSERT_GT(reader, 0);
    EXPECT_EQ(manager().defrag(path.c_str()), AE_DEFRAG_OPEN);
    ASSERT_EQ(manager().close(reader), 0);

    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(filesIn(dir.dir()), std::set<std::string>{"a.kdc"});
    EXPECT_NE(logText().find("[ArchiveMgr] Warning: '" + path + "' KDC is opened. Close it and try this operation again."),
              std::string::npos);
}

TEST_F(ArchiveDefrag, PacksTheActiveBlocksInIndexOrderKeepingTheirBytes) {
    const Shape shapes[] = {
        {"no key", false, false, false},
        {"encrypted blocks, plain index", true, true, false},
        {"encrypted index", true, true, true},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        TempDir shapeDir;
        const std::string path = shapeDir.path("a.kdc");
        rewrite::Contents contents;
        makeFragmentedArchive(path, shape, contents);
        // A failed ASSERT inside the helper returns from the helper only, so the test has to stop
        // itself here.
        if (HasFatalFailure()) return;
        std::vector<kdc::Entry> before;
        kdc::Header headerBefore;
        {
            // This scope closes the archive before the defragmentation. The entries and header are
            // copied out because the container ends here too.
            ArchiveContainer archive;
            ASSERT_EQ(archive.open(path.c_str(), 0, rewrite::key(), rewrite::kKeyLength), 0);
            before = activeEntries(archive);
            headerBefore = archive.header();
        }

        // An unkeyed archive is passed a null key of length 0, which is also how it is opened
        // afterwards.
        const uint8_t* key = shape.keyed ? rewrite::key() : nullptr;
        const unsigned keyLength = shape.keyed ? rewrite::kKeyLength : 0;
        ASSERT_EQ(manager().defrag(path.c_str(), 0, key, keyLength), 0);
        EXPECT_EQ(filesIn(shapeDir.dir()), std::set<std::string>{"a.kdc"});

        ArchiveContainer archive;
        ASSERT_EQ(archive.open(path.c_str(), 0, key, keyLength), 0);
        const kdc::Header& h = archive.header();
        EXPECT_EQ(h.capacity, 512u);
        // An ASSERT, because the loop below uses the same index for both entry lists.
        ASSERT_EQ(h.used, before.size()) << "deleted entries are gone";
        // Offsets are left out of this comparison because packing moves the data; expectPacked
        // checks them next.
        for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(rewrite::sameButOffset(archive.entry(i), before[i])) << i;
        expectPacked(archive);
        EXPECT_EQ(std::memcmp(h.salt, headerBefore.salt, sizeof h.salt), 0);
        EXPECT_EQ(h.created, headerBefore.created);
        EXPECT_EQ(h.flags, headerBefore.flags);
        EXPECT_EQ(archive.validate(true), 0);
        rewrite::expectContents(archive, contents);
        // The independent reader is given no key, so it is used only where the index is plain.
        if (!shape.encryptedIndex) {
            kdcref::File file;
            EXPECT_EQ(kdcref::read(path, file), "");
        }
    }
}

TEST_F(ArchiveDefrag, CapacityFollowsTheRequestButNeverDropsBelowTheBlocks) {
    const std::string path = dir.path("big.kdc");
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(path.c_str(), 1000), 0);
        // Of 522 blocks 520 stay active, which is more than 512, so the block count sets the lower
        // limit in the steps below.
        for (int i = 0; i < 522; ++i) ASSERT_EQ(addBlock(archive, rewrite::blockName(i).c_str(), "T", textBytes(8)), 0);
        ASSERT_EQ(archive.deleteBlock("b1", "T"), 0);
        ASSERT_EQ(archive.deleteBlock("b2", "T"), 0);
    }
    // The steps run in order on one file. A request of 0 keeps the current capacity (1000, later
    // 520), 100 is raised to the 520 blocks, and 2000 is taken as asked.
    const struct {
        unsigned requested;
        uint64_t capacity;
    } steps[] = {{0, 1000}, {100, 520}, {0, 520}, {2000, 2000}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.requested);
        ASSERT_EQ(manager().defrag(path.c_str(), step.requested), 0);
        ArchiveContainer archive;
        ASSERT_EQ(archive.open(path.c_str(), 0, nullptr, 0), 0);
        EXPECT_EQ(archive.header().capacity, step.capacity);
        EXPECT_EQ(archive.header().used, 520u);
    }

    const std::string small = dir.path("small.kdc");
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(small.c_str(), 0), 0);
        ASSERT_EQ(addBlock(archive, "only", "T", textBytes(8)), 0);
    }
    // With one block and a request of 10, the lower limit is 512 entries.
    ASSERT_EQ(manager().defrag(small.c_str(), 10), 0);
    ArchiveContainer archive;
    ASSERT_EQ(archive.open(small.c_str(), 0, nullptr, 0), 0);
    EXPECT_EQ(archive.header().capacity, 512u);
}

TEST_F(ArchiveDefrag, RefusalsLeaveTheFileAsItWas) {
    const std::string path = dir.path("a.kdc");
    rewrite::Contents contents;
    makeFragmentedArchive(path, {"encrypted index", true, true, true}, contents);
    if (HasFatalFailure()) return;
    const auto before = fileBytes(path);
    const auto files = filesIn(dir.dir());

    EXPECT_EQ(manager().defrag(""), AE_INVALID);
    EXPECT_EQ(manager().defrag(path.c_str()), AE_INVALID) << "no key";
    EXPECT_EQ(manager().defrag(path.c_str(), 0, reinterpret_cast<const uint8_t*>("wrong"), 5), AE_WRONG_KEY);
    EXPECT_EQ(manager().defrag(dir.path("missing.kdc").c_str()), AE_FILE_OPEN);
    {
        // This container is opened without the manager, so the refusal comes from the writer lock
        // and not from the manager's check for open archives. The scope must end before the
        // directory is compared, because a held lock adds a file.
        ArchiveContainer writer;
        ASSERT_EQ(writer.open(path.c_str(), 1, rewrite::key(), rewrite::kKeyLength), 0);
        EXPECT_EQ(manager().defrag(path.c_str(), 0, rewrite::key(), rewrite::kKeyLength), AE_LOCK_HELD);
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(filesIn(dir.dir()), files);
}

TEST(ArchiveDefragCrash, KilledDefragmentationLeavesACompleteArchive) {
    TempDir dir;
    // The seed is fixed, but the delays also depend on the measured windows, so the kill points
    // differ between runs.
    std::mt19937 random(20240613);
    const Shape shapes[] = {{"plain index", true, true, false}, {"encrypted index", true, true, true}};
    rewrite::Contents contents[2];
    uint64_t window[2] = {};
    for (int s = 0; s < 2; ++s) {
        const std::string name = "template" + std::to_string(s) + ".kdc";
        makeFragmentedArchive(dir.path(name), shapes[s], contents[s]);
        if (HasFatalFailure()) return;
        // The timing run uses a copy, so the template stays fragmented for the rounds below.
        std::filesystem::copy_file(dir.path(name), dir.path("probe.kdc"));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(defragArchiveFile(dir.path("probe.kdc").c_str(), 0, rewrite::key(), rewrite::kKeyLength), 0);
        window[s] = uint64_t(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
        std::filesystem::remove(dir.path("probe.kdc"));
    }

    const std::string path = dir.path("a.kdc");
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int s = round % 2;
        // Even rounds take the plain index and odd ones the encrypted index. copy_file fails on an
        // existing target, so each round removes the archive at its end.
        std::filesystem::copy_file(dir.path("template" + std::to_string(s) + ".kdc"), path);
        ChildProcess child =
            spawnTestChild("ArchiveChildProcess.DISABLED_KeepDefragmenting", {{"KESTROVA_ARCHIVE", path}});
        std::string line;
        // Waiting for this line keeps the child's start-up time out of the random delay.
        ASSERT_TRUE(readLine(child.messages, line));
        ASSERT_EQ(line, "ready");
        // The delay runs from 0 to three windows inclusive: a window of 2000 microseconds gives 0
        // to 6000. The child repeats its work, so a long delay can land in a later pass.
        usleep(useconds_t(random() % (window[s] * 3 + 1)));
        kill(child.pid, SIGKILL);
        while (readLine(child.messages, line)) EXPECT_EQ(line, "done");
        // SIGKILL is 9, so the expected status is 137. A child that ended by itself would give
        // another one.
        ASSERT_EQ(waitChild(child), 128 + SIGKILL);

        // The killed run leaves the archive's lock file, and perhaps a scratch file with its own.
        std::filesystem::remove(path + ".lock");
        for (const auto& name : filesIn(dir.dir())) {
            if (name == "a.kdc" || name.rfind("template", 0) == 0) continue;
            // rfind with position 0 tests for a prefix, so longer scratch names and their lock
            // files pass as well.
            EXPECT_EQ(name.rfind("a.kdc.tmp.kdc", 0), 0u) << name;
            std::filesystem::remove(dir.path(name));
        }
        ArchiveContainer archive;
        ASSERT_EQ(archive.open(path.c_str(), 0, rewrite::key(), rewrite::kKeyLength), 0);
        EXPECT_EQ(archive.validate(true), 0);
        // Defragmentation does not change the contents, so the same map holds whether the kill
        // came before, during or after a pass.
        rewrite::expectContents(archive, contents[s]);
        archive.file().close();
        std::filesystem::remove(path);
    }
}

TEST(ArchiveChildProcess, DISABLED_KeepDefragmenting) {
    const char* path = std::getenv("KESTROVA_ARCHIVE");
    ASSERT_NE(path, nullptr);
    tellParent("ready");
    // The loop has no exit, so the parent's kill ends it. Passes after the first work on an
    // archive that is already packed.
    for (;;) {
        const int result = defragArchiveFile(path, 0, rewrite::key(), rewrite::kKeyLength);
        // The parent expects each line after "ready" to be "done", so an error text sent here
        // fails the round.
        tellParent(result == 0 ? "done" : "error defrag " + std::to_string(result));
    }
}
