// A reader in one process opens and reads an archive again and again while a writer in another
// adds and replaces blocks (growing the index on the way): every open succeeds and every block
// read holds what was written under its name. Beside a writer stopped anywhere in its work,
// a reader is answered at once: with the last whole index, or with the refusal of a wrong key
// or a damaged index.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "archive/archive_errors.h"
#include "container_test_support.h"

using namespace Kestrova;

namespace {

constexpr int kWriterRounds = 700;  // past the 512 slots of a new index, so it grows once
// An encrypted index is rewritten whole by every commit, so it is written fewer times.
constexpr int kEncryptedWriterRounds = 50;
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

// Waits until the child stands still, stopped by itself or by a signal.
bool awaitStopped(pid_t child) {
    int status = 0;
    return waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status);
}

const char* const kRightKey = "the right key";
const uint8_t* keyBytes(const char* key) { return reinterpret_cast<const uint8_t*>(key); }
uint32_t keyLength(const char* key) { return uint32_t(std::strlen(key)); }

// Creates at path an archive of the blocks b0, b1, ... as round 0 writes them, its index encrypted
// under key unless that is empty, and keeps it open read-write in archive.
void createFilled(ArchiveContainer& archive, const std::string& path, const char* key, int blocks) {
    ASSERT_EQ(archive.create(path.c_str(), 0), 0);
    if (*key) {
        ASSERT_EQ(archive.setKey(keyBytes(key), keyLength(key)), 0);
        ASSERT_EQ(archive.encryptIndex(), 0);
    }
    ASSERT_EQ(archive.beginBatch(), 0);
    for (int i = 0; i < blocks; ++i)
        ASSERT_EQ(addBlock(archive, numbered("b", i).c_str(), kType, blockFor(numbered("b", i), 0)), 0);
    ASSERT_EQ(archive.endBatch(), 0);
}

// What one open takes at most on a loaded machine, far below what a reader waiting on a writer
// spent: some ten seconds with a wrong key (a key derived again for every look), a second
// for an archive of one block.
constexpr std::chrono::milliseconds kOneOpenAtMost{2000};
constexpr std::chrono::milliseconds kOneSmallOpenAtMost{500};

// With the index plain and encrypted (each commit then rewrites it whole, under a new nonce).
// Beside the encrypted one, a wrong key is refused each time, at once.
TEST(ReaderBesideWriter, EveryOpenSucceedsAndEveryBlockIsItsOwn) {
    for (const char* key : {"", kRightKey}) {
        SCOPED_TRACE(*key ? "encrypted index" : "plain index");
        TempDir dir;
        const std::string path = dir.path("shared.kdc");
        {
            ArchiveContainer archive;
            ASSERT_EQ(archive.create(path.c_str(), 0), 0);
            if (*key) {
                ASSERT_EQ(archive.setKey(keyBytes(key), keyLength(key)), 0);
                ASSERT_EQ(archive.encryptIndex(), 0);
            }
            for (int i = 0; i < kReplacedNames; ++i)
                ASSERT_EQ(addBlock(archive, numbered("r", i).c_str(), kType, blockFor(numbered("r", i), 0)), 0);
        }
        ChildProcess writer = spawnTestChild("ArchiveChildProcess.DISABLED_AddAndReplaceBlocks",
                                             {{"KESTROVA_ARCHIVE", path}, {"KESTROVA_KEY", key}});
        std::string line;
        ASSERT_TRUE(readLine(writer.messages, line));
        ASSERT_EQ(line, "writing");

        int opens = 0, blocksRead = 0;
        bool writerDone = false;
        while (!writerDone && !HasFailure()) {
            writerDone = childHasSpoken(writer.messages);
            if (*key) {
                ArchiveContainer wrong;
                const auto start = std::chrono::steady_clock::now();
                EXPECT_EQ(wrong.open(path.c_str(), 0, keyBytes("wrong key"), keyLength("wrong key")), AE_WRONG_KEY);
                EXPECT_LT(std::chrono::steady_clock::now() - start, kOneOpenAtMost) << "open " << opens;
            }
            ArchiveContainer reader;
            const int opened = reader.open(path.c_str(), 0, *key ? keyBytes(key) : nullptr, keyLength(key));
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
}

// An index that does not match its header, with no commit under way, is what the file holds:
// it is refused at once, whether or not a writer holds the archive.
TEST(ReaderBesideWriter, AnIndexNotMatchingItsHeaderIsRefusedAtOnceWhileAWriterHoldsTheArchive) {
    TempDir dir;
    const std::string path = dir.path("torn.kdc");
    {
        ArchiveContainer archive;
        ASSERT_EQ(archive.create(path.c_str(), 0), 0);
        ASSERT_EQ(addBlock(archive, "a", kType, blockFor("a", 0)), 0);
    }
    const char torn = 'b';
    patchFile(path, 512, &torn, 1);
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "beside a writer" : "alone");
        WriterLock writer;
        if (held) {
            ASSERT_EQ(writer.acquire(path.c_str()), 0);
        }
        ArchiveContainer reader;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(reader.open(path.c_str(), 0, nullptr, 0), AE_INDEX_INCONSISTENT);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kOneSmallOpenAtMost);
    }
}

// A writer in another process stopped at every step of its work (see fdatasync below), inside
// a commit or between two, for as long as a reader likes; each commit rewrites the whole
// encrypted index. A reader with the right key opens the last whole index at once, and one
// with a wrong key is refused at once, whatever the archive's size.
TEST(ReaderBesideWriter, AReaderBesideAStoppedWriterIsAnsweredAtOnce) {
    constexpr int kStops = 12;  // three blocks replaced
    for (const int blocks : {100, 2000, 8000}) {
        SCOPED_TRACE(std::to_string(blocks) + " blocks");
        TempDir dir;
        const std::string path = dir.path("held.kdc");
        {
            ArchiveContainer archive;
            ASSERT_NO_FATAL_FAILURE(createFilled(archive, path, kRightKey, blocks));
        }
        ChildProcess writer = spawnTestChild("ArchiveChildProcess.DISABLED_ReplaceBlocksUntilEnded",
                                             {{"KESTROVA_ARCHIVE", path},
                                              {"KESTROVA_KEY", kRightKey},
                                              {"KESTROVA_STOP_AT_SYNC", "1"}});
        for (int stop = 0; stop < kStops && !HasFailure(); ++stop) {
            ASSERT_TRUE(awaitStopped(writer.pid)) << "stop " << stop;
            {
                ArchiveContainer reader;
                const auto start = std::chrono::steady_clock::now();
                EXPECT_EQ(reader.open(path.c_str(), 0, keyBytes("wrong key"), keyLength("wrong key")), AE_WRONG_KEY);
                EXPECT_LT(std::chrono::steady_clock::now() - start, kOneOpenAtMost) << "stop " << stop;
            }
            ArchiveContainer reader;
            EXPECT_EQ(reader.open(path.c_str(), 0, keyBytes(kRightKey), keyLength(kRightKey)), 0) << "stop " << stop;
            for (int i = 0; i < kReplacedNames; ++i) {
                int result = -1;
                const std::vector<uint8_t> bytes = loadBlock(reader, numbered("b", i).c_str(), kType, &result);
                EXPECT_EQ(result, 0) << "stop " << stop;
                EXPECT_TRUE(holdsItsOwnBlock(numbered("b", i), bytes)) << "stop " << stop;
            }
            ASSERT_EQ(kill(writer.pid, SIGCONT), 0);
        }
        kill(writer.pid, SIGTERM);
        kill(writer.pid, SIGCONT);
        EXPECT_EQ(waitChild(writer), 128 + SIGTERM);
    }
}

// The writer wins every race it can: it replaces a block, which rewrites index slots the reader's
// header covers, between every read of the reader's header and of its index, so no index the
// reader reads matches its header. The open then reads once more holding the commit gate, which
// keeps the writer out: two reads, however many commits the writer could make, and the answer of
// the file as the last commit left it, a wrong key's included.
struct WriterWinningEveryRace {
    ArchiveContainer* writer = nullptr;
    int reads = 0;
    int commits = 0;
};
WriterWinningEveryRace race;

void commitWhereTheWriterCan(bool gated) {
    ++race.reads;
    if (gated) return;
    ++race.commits;
    EXPECT_EQ(addBlock(*race.writer, "b0", kType, blockFor("b0", race.commits)), 0);
}

TEST(ReaderBesideWriter, AnOpenReadsTwiceWhenTheWriterWinsEveryRace) {
    constexpr int kBlocks = 1000;
    const struct Case {
        const char* what;
        const char* archiveKey;
        const char* readerKey;
        int opened;
    } cases[] = {
        {"plain index", "", "", 0},
        {"encrypted index", kRightKey, kRightKey, 0},
        {"encrypted index, wrong key", kRightKey, "wrong key", AE_WRONG_KEY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.path("raced.kdc");
        ArchiveContainer writer;
        ASSERT_NO_FATAL_FAILURE(createFilled(writer, path, c.archiveKey, kBlocks));

        race = {&writer, 0, 0};
        openBetweenHeaderAndIndex = commitWhereTheWriterCan;
        ArchiveContainer reader;
        const int opened = reader.open(path.c_str(), 0, *c.readerKey ? keyBytes(c.readerKey) : nullptr,
                                       keyLength(c.readerKey));
        openBetweenHeaderAndIndex = nullptr;
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(race.reads, 2);
        EXPECT_EQ(race.commits, 1);
        if (opened != 0) continue;
        EXPECT_EQ(reader.header().used, uint64_t(kBlocks));
        int result = -1;
        EXPECT_EQ(loadBlock(reader, "b0", kType, &result), blockFor("b0", 1));
        EXPECT_EQ(result, 0);
    }
}

// A thread replaces blocks back to back, each commit rewriting the whole encrypted index of 2,000
// blocks, while another opens the archive again and again and lets a commit land between every
// header and index it reads without the commit gate. Every open reads twice, the second time
// beside a writer that keeps trying to commit, and finds every block it reads to be its own.
std::atomic<int> readsOfThisOpen{0}, commitsBesideTheReader{0};
std::atomic<bool> writerAtWork{false};

// The count goes up once a commit has ended, so the commit it counts may have written the header
// the reader holds: the second commit from here is one that began after it.
void awaitACommitUnlessGated(bool gated) {
    ++readsOfThisOpen;
    if (gated) return;
    const int before = commitsBesideTheReader;
    while (writerAtWork && commitsBesideTheReader < before + 2) std::this_thread::yield();
}

TEST(ReaderBesideWriter, AnOpenBesideAWriterCommittingBackToBackReadsTwice) {
    constexpr int kBlocks = 2000, kOpens = 40;
    TempDir dir;
    const std::string path = dir.path("busy.kdc");
    {
        ArchiveContainer archive;
        ASSERT_NO_FATAL_FAILURE(createFilled(archive, path, kRightKey, kBlocks));
    }
    std::atomic<bool> stop{false}, writerOpen{false};
    std::atomic<int> writerResult{0};
    commitsBesideTheReader = 0;
    writerAtWork = true;
    std::thread writing([&] {
        ArchiveContainer writer;
        int result = writer.open(path.c_str(), 1, keyBytes(kRightKey), keyLength(kRightKey));
        writerOpen = true;
        for (int round = 1; result == 0 && !stop; ++round) {
            const std::string name = numbered("b", round % kReplacedNames);
            result = addBlock(writer, name.c_str(), kType, blockFor(name, round));
            ++commitsBesideTheReader;
        }
        writerResult = result;
        writerAtWork = false;
    });
    // Only the reader's opens wait for the writer.
    while (!writerOpen) std::this_thread::yield();
    openBetweenHeaderAndIndex = awaitACommitUnlessGated;
    for (int open = 0; open < kOpens && writerAtWork && !HasFailure(); ++open) {
        readsOfThisOpen = 0;
        ArchiveContainer reader;
        const int opened = reader.open(path.c_str(), 0, keyBytes(kRightKey), keyLength(kRightKey));
        EXPECT_EQ(opened, 0) << "open " << open;
        EXPECT_EQ(readsOfThisOpen, 2) << "open " << open;
        if (opened != 0) continue;
        for (int i = 0; i < kReplacedNames; ++i) {
            int result = -1;
            const std::vector<uint8_t> bytes = loadBlock(reader, numbered("b", i).c_str(), kType, &result);
            EXPECT_EQ(result, 0) << "open " << open;
            EXPECT_TRUE(holdsItsOwnBlock(numbered("b", i), bytes)) << "open " << open;
        }
    }
    openBetweenHeaderAndIndex = nullptr;
    stop = true;
    writing.join();
    EXPECT_EQ(writerResult, 0);
}

// Each round adds a new block, then replaces one of the first blocks, which rewrites index
// slots the previous header already covers. The archive's key, if any, is KESTROVA_KEY.
TEST(ArchiveChildProcess, DISABLED_AddAndReplaceBlocks) {
    const char* path = std::getenv("KESTROVA_ARCHIVE");
    const char* key = std::getenv("KESTROVA_KEY");
    ASSERT_NE(path, nullptr);
    ASSERT_NE(key, nullptr);
    ArchiveContainer archive;
    ASSERT_EQ(archive.open(path, 1, *key ? keyBytes(key) : nullptr, keyLength(key)), 0);
    tellParent("writing");
    int result = 0;
    const int rounds = *key ? kEncryptedWriterRounds : kWriterRounds;
    for (int round = 1; round <= rounds && result == 0; ++round) {
        const std::string added = numbered("n", round);
        const std::string replaced = numbered("r", round % kReplacedNames);
        result = addBlock(archive, added.c_str(), kType, blockFor(added, round));
        if (result == 0) result = addBlock(archive, replaced.c_str(), kType, blockFor(replaced, round));
    }
    tellParent("done " + std::to_string(result));
}

// Replaces the first blocks one after the other until it is ended; it ends with its parent too.
TEST(ArchiveChildProcess, DISABLED_ReplaceBlocksUntilEnded) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char* path = std::getenv("KESTROVA_ARCHIVE");
    const char* key = std::getenv("KESTROVA_KEY");
    ASSERT_NE(path, nullptr);
    ASSERT_NE(key, nullptr);
    ArchiveContainer archive;
    ASSERT_EQ(archive.open(path, 1, keyBytes(key), keyLength(key)), 0);
    for (int round = 1;; ++round) {
        const std::string name = numbered("b", round % kReplacedNames);
        ASSERT_EQ(addBlock(archive, name.c_str(), kType, blockFor(name, round)), 0) << name;
    }
}

}  // namespace

// The kit makes an archive's bytes durable after each step of its work: a block's data, a
// commit's journal, its index slots, its header. A child run with KESTROVA_STOP_AT_SYNC stops
// itself at each of them until its parent lets it go on, so the parent meets the file in every
// state a commit passes through.
extern "C" int fdatasync(int fd) {
    if (std::getenv("KESTROVA_STOP_AT_SYNC")) raise(SIGSTOP);
    return int(syscall(SYS_fdatasync, fd));
}
