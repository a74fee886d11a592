// What writers leave behind and how files are named: lock files of writers that are gone,
// scratch files of their rewrites, links to an archive, and creations that fail.
#include <Kestrova/Archive.h>
#include <Kestrova/XML.h>
#include <unistd.h>

#include <fstream>

#include "../core/kit_fixture.h"
#include "archive/archive_defrag.h"
#include "archive/archive_errors.h"
#include "archive/writer_lock.h"
#include "rewrite_test_support.h"

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

void touch(const std::string& path) { std::ofstream(path, std::ios::binary) << ""; }

}  // namespace

class ArchiveLeftovers : public KitTest {
protected:
    ArchiveMgr& manager() { return Main::instance().archiveMgr(); }
    // A closed archive a.kdc holding one block.
    std::string closedArchive() {
        const std::string path = dir.path("a.kdc");
        ArchiveContainer archive;
        EXPECT_EQ(archive.create(path.c_str(), 0), 0);
        EXPECT_EQ(addBlock(archive, "x", "T", textBytes(100)), 0);
        return path;
    }
    TempDir dir;
};

TEST_F(ArchiveLeftovers, LockOfAWriterThatIsGoneIsTakenOverWithItsScratchFiles) {
    const std::string path = closedArchive();
    // What a writer killed during a growth and an earlier defragmentation leaves: its lock and
    // the scratch files with theirs. A scratch name without a lock is not known to be ours.
    const std::vector<std::string> stale = {path + ".lock",
                                            path + ".grow.tmp.kdc",
                                            path + ".grow.tmp.kdc.lock",
                                            path + ".grow.tmp.kdc.kdc.lock",
                                            path + ".tmp.kdc",
                                            path + ".tmp.kdc.lock"};
    for (const std::string& file : stale) touch(file);
    touch(path + ".tmp.kdc.kdc");

    const int id = manager().load(path.c_str(), AOM_READWRITE);
    ASSERT_GT(id, 0);
    EXPECT_NE(logText().find("\n[ArchiveMgr] Warning: '" + path + ".lock' was left by a writer that is gone; taken over.\n"),
              std::string::npos)
        << logText();
    EXPECT_EQ(rewrite::filesIn(dir.dir()), (std::set<std::string>{"a.kdc", "a.kdc.lock", "a.kdc.tmp.kdc.kdc"}));

    // A living holder is still refused, by this process or any other.
    WriterLock other;
    EXPECT_EQ(other.acquire(path.c_str()), AE_LOCK_HELD);
    ASSERT_EQ(manager().close(id), 0);
    EXPECT_FALSE(fs::exists(path + ".lock"));
    EXPECT_EQ(other.acquire(path.c_str()), 0);
    EXPECT_EQ(manager().load(path.c_str(), AOM_READWRITE), AE_LOCK_HELD);
}

TEST_F(ArchiveLeftovers, LinksLockAndReplaceTheFileItself) {
    const std::string real = closedArchive();
    const std::string symbolic = dir.path("link.kdc");
    const std::string hard = dir.path("hard.kdc");
    fs::create_symlink(real, symbolic);
    fs::create_hard_link(real, hard);

    {
        // A writer of the real file keeps out rewrites by either link.
        ArchiveContainer writer;
        ASSERT_EQ(writer.open(real.c_str(), 1, nullptr, 0), 0);
        EXPECT_EQ(defragArchiveFile(symbolic.c_str(), 0, nullptr, 0), AE_LOCK_HELD);
        EXPECT_EQ(defragArchiveFile(hard.c_str(), 0, nullptr, 0), AE_LOCK_HELD);
        WriterLock viaLink;
        EXPECT_EQ(viaLink.acquire(symbolic.c_str()), AE_LOCK_HELD);
    }
    {
        // Open in this process by another name: the file is open all the same.
        const int id = manager().load(real.c_str(), AOM_READONLY);
        ASSERT_GT(id, 0);
        EXPECT_EQ(manager().defrag(symbolic.c_str()), AE_DEFRAG_OPEN);
        EXPECT_EQ(manager().defrag(hard.c_str()), AE_DEFRAG_OPEN);
        manager().close(id);
    }

    // Rewrites through the symbolic link replace the real file and leave the link a link.
    ASSERT_EQ(manager().defrag(symbolic.c_str()), 0);
    EXPECT_TRUE(fs::is_symlink(symbolic));
    {
        ArchiveContainer viaLink;
        ASSERT_EQ(viaLink.open(symbolic.c_str(), 1, rewrite::key(), rewrite::kKeyLength), 0);
        rewrite::Contents contents;
        rewrite::addBlocks(viaLink, 0, 512, contents);
        EXPECT_EQ(viaLink.header().capacity, 1536u);
    }
    EXPECT_TRUE(fs::is_symlink(symbolic));
    ArchiveContainer grown;
    ASSERT_EQ(grown.open(real.c_str(), 0, rewrite::key(), rewrite::kKeyLength), 0);
    EXPECT_EQ(grown.header().capacity, 1536u);
    EXPECT_EQ(rewrite::filesIn(dir.dir()), (std::set<std::string>{"a.kdc", "link.kdc", "hard.kdc"}));
}

// A rewrite puts a new file in the archive's place: it is what the old file was, a private
// archive stays private, a link stays a link and names the new file, and no scratch stays.
TEST_F(ArchiveLeftovers, RewritesKeepTheModeAndTheLinkOfTheArchive) {
    enum class Rewrite { Growth, Defragmentation };
    const struct {
        const char* what;
        Rewrite rewrite;
        fs::perms mode;
        bool throughLink;
    } rows[] = {
        {"private archive grown", Rewrite::Growth, fs::perms(0600), false},
        {"archive open to all grown", Rewrite::Growth, fs::perms(0755), false},
        {"private archive defragmented", Rewrite::Defragmentation, fs::perms(0600), false},
        {"archive open to all defragmented", Rewrite::Defragmentation, fs::perms(0755), false},
        {"archive grown through a link", Rewrite::Growth, fs::perms(0640), true},
        {"archive defragmented through a link", Rewrite::Defragmentation, fs::perms(0640), true},
    };
    // Made once: each row rewrites a copy.
    const std::string full = dir.path("full.kdc");
    rewrite::Contents fullContents;
    rewrite::makeFullArchive(full, false, fullContents);
    if (HasFatalFailure()) return;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir rowDir;
        fs::create_directory(rowDir.path("store"));
        const std::string real = rowDir.path("store/a.kdc");
        const std::string link = rowDir.path("link.kdc");
        rewrite::Contents contents = fullContents;
        fs::copy_file(full, real);
        fs::permissions(real, row.mode);
        if (row.throughLink) fs::create_symlink("store/a.kdc", link);
        const std::string path = row.throughLink ? link : real;

        if (row.rewrite == Rewrite::Growth) {
            ArchiveContainer archive;
            ASSERT_EQ(archive.open(path.c_str(), 1, rewrite::key(), rewrite::kKeyLength), 0);
            rewrite::addBlocks(archive, 512, 1, contents);
        } else {
            ASSERT_EQ(defragArchiveFile(path.c_str(), 2048, rewrite::key(), rewrite::kKeyLength), 0);
        }

        EXPECT_EQ(fs::symlink_status(real).permissions(), row.mode);
        EXPECT_EQ(fs::is_symlink(link), row.throughLink);
        {
            ArchiveContainer rewritten;
            ASSERT_EQ(rewritten.open(real.c_str(), 0, rewrite::key(), rewrite::kKeyLength), 0);
            EXPECT_EQ(rewritten.header().capacity, row.rewrite == Rewrite::Growth ? 1536u : 2048u);
            rewrite::expectContents(rewritten, contents);
        }
        EXPECT_EQ(rewrite::filesIn(rowDir.path("store")), std::set<std::string>{"a.kdc"});
    }
}

TEST_F(ArchiveLeftovers, FailedCreateLeavesNothingAndNulIsRefused) {
    // A name longer than any the file system takes: the folders made for it go again.
    const std::string tooLong = dir.path("made/on/the/way/") + std::string(300, 'n');
    EXPECT_LT(manager().create(tooLong.c_str()), 0);
    EXPECT_FALSE(fs::exists(dir.path("made")));

    // A folder that was there before stays.
    fs::create_directories(dir.path("kept"));
    EXPECT_LT(manager().create((dir.path("kept/new/") + std::string(300, 'n')).c_str()), 0);
    EXPECT_TRUE(fs::exists(dir.path("kept")));
    EXPECT_FALSE(fs::exists(dir.path("kept/new")));

    // A whole path longer than the system looks up: the folders made while it still could go.
    std::string deep = dir.path("deep");
    while (deep.size() < 6000) deep += "/abcdefghijklm";
    EXPECT_LT(manager().create((deep + "/a.kdc").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir.path("deep")));

    const std::string withNul = dir.path("cut") + std::string("\0rest", 5);
    EXPECT_EQ(manager().create(string(withNul.data(), withNul.size())), AE_INVALID);
    EXPECT_EQ(manager().load(string(withNul.data(), withNul.size()), AOM_READONLY), AE_INVALID);
    EXPECT_EQ(manager().defrag(string(withNul.data(), withNul.size())), AE_INVALID);
    EXPECT_TRUE(rewrite::filesIn(dir.dir()) == (std::set<std::string>{"kept"}));
}

// The system stops at a NUL: a path holding one would read or write the file named by its
// start. Adding a file and saving a document refuse such paths as the manager does.
TEST_F(ArchiveLeftovers, PathsWithNulAreRefusedByFileReadersAndWriters) {
    const std::string source = dir.path("source");
    std::ofstream(source) << "text";
    const int id = manager().create(dir.path("a.kdc").c_str(), 0);
    ASSERT_GT(id, 0);
    const std::string addCut = source + std::string("\0tail", 5);
    EXPECT_EQ(manager().get(id)->blockAddFile(string(addCut.data(), addCut.size()), ABS_RAW), AE_INVALID);
    EXPECT_EQ(manager().get(id)->getBlockCount(), 0u);
    manager().close(id);

    XMLMgr& documents = Main::instance().xmlMgr();
    const int document = documents.loadFromBuffer("<r/>", 4, "nul");
    ASSERT_GT(document, 0);
    const std::string saveCut = dir.path("saved") + std::string("\0tail.xml", 9);
    EXPECT_LT(documents.get(document)->saveToFile(string(saveCut.data(), saveCut.size())), 0);
    documents.close(document);
    EXPECT_TRUE(rewrite::filesIn(dir.dir()) == (std::set<std::string>{"a.kdc", "source"}));
}
