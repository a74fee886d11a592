// Opening damaged, foreign and locked files: every refusal with its code, nothing read
// outside the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "archive/archive_errors.h"
#include "container_test_support.h"

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

// An archive with two raw blocks, a compressed one and a deleted one; closed again.
void makeArchive(const std::string& path) {
    ArchiveContainer archive;
    ASSERT_EQ(archive.create(path.c_str(), 0), 0);
    ASSERT_EQ(addBlock(archive, "one", "T", noiseBytes(600, 1)), 0);
    ASSERT_EQ(addBlock(archive, "two", "T", noiseBytes(700, 2)), 0);
    ASSERT_EQ(addBlock(archive, "three", "T", textBytes(3000), BlockStore::Zlib), 0);
    ASSERT_EQ(addBlock(archive, "gone", "T", textBytes(10)), 0);
    ASSERT_EQ(archive.deleteBlock("gone", "T"), 0);
}

int openResult(const std::string& path, int mode = 0, const char* key = nullptr) {
    ArchiveContainer archive;
    return archive.open(path.c_str(), mode, reinterpret_cast<const uint8_t*>(key), key ? uint32_t(strlen(key)) : 0);
}

template <typename T>
void patchValue(const std::string& path, uint64_t offset, T value) {
    patchFile(path, offset, &value, sizeof value);
}

template <typename T>
void patchEntryValue(const std::string& path, uint64_t slot, uint64_t offset, T value) {
    patchEntry(path, slot, offset, &value, sizeof value);
}

// The read system calls this thread has made, as the kernel counts them: a read at the end of
// a file counts too, though it gets no byte. Each count itself costs the same one read.
uint64_t readCallsOfThisThread() {
    const int fd = ::open("/proc/thread-self/io", O_RDONLY);
    if (fd < 0) return 0;
    char text[1024];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    text[got > 0 ? got : 0] = '\0';
    const char* field = std::strstr(text, "syscr: ");
    return field ? std::strtoull(field + 7, nullptr, 10) : 0;
}

}  // namespace

// A file shorter than a header is refused by its size alone: no read of it at all, neither by
// the open nor by the second look a read-only open takes at a refused file in case a writer
// was changing it.
TEST(ContainerOpen, FilesShorterThanAHeaderAreRefusedUnread) {
    if (readCallsOfThisThread() == 0) GTEST_SKIP() << "the kernel does not count this thread's reads";
    TempDir dir;
    makeArchive(dir.path("whole.kdc"));
    const std::vector<uint8_t> archive = fileBytes(dir.path("whole.kdc"));
    const std::vector<uint8_t> jpeg =
        fileBytes(std::string(KESTROVA_TEST_DATA) + "/images/header_corpus/variant_baseline.jpg");
    ASSERT_FALSE(jpeg.empty());
    ASSERT_LT(jpeg.size(), 512u);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", {archive.begin(), archive.begin() + 1}},
        {"an archive cut at 511 bytes", {archive.begin(), archive.begin() + 511}},
        {"a small JPEG named .kdc", jpeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.path("short.kdc");
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        const uint64_t countingAlone = readCallsOfThisThread();
        const uint64_t countingCost = readCallsOfThisThread() - countingAlone;
        for (int mode : {0, 1}) {
            const uint64_t before = readCallsOfThisThread();
            EXPECT_EQ(openResult(path, mode), AE_NOT_KDC) << "mode " << mode;
            EXPECT_EQ(readCallsOfThisThread() - before, countingCost) << "mode " << mode << ": the file was read";
        }
        EXPECT_FALSE(fs::exists(path + ".lock"));
    }
}

TEST(ContainerOpen, DamagedFilesAreRefusedWithTheirCodes) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
        int expected;
    };
    const Case cases[] = {
        {"intact", [](const std::string&) {}, 0},
        {"511 bytes", [](const std::string& p) { fs::resize_file(p, 511); }, AE_NOT_KDC},
        {"bad magic", [](const std::string& p) { patchFile(p, 0, "ZOVKDCv1", 8); }, AE_NOT_KDC},
        {"version 2.1", [](const std::string& p) { patchValue<uint16_t>(p, 10, 1); }, AE_VERSION},
        {"version 3.0", [](const std::string& p) { patchValue<uint16_t>(p, 8, 3); }, AE_VERSION},
        {"entry size", [](const std::string& p) { patchValue<uint32_t>(p, 16, 128); }, AE_NOT_KDC},
        {"index offset", [](const std::string& p) { patchValue<uint64_t>(p, 28, 500); }, AE_NOT_KDC},
        {"used above capacity", [](const std::string& p) { patchValue<uint64_t>(p, 44, 513); }, AE_NOT_KDC},
        {"zero capacity", [](const std::string& p) { patchValue<uint64_t>(p, 36, 0); }, AE_NOT_KDC},
        {"index size", [](const std::string& p) { patchValue<uint64_t>(p, 52, 512 * 256 + 1); }, AE_NOT_KDC},
        {"capacity overflowing the index size",
         [](const std::string& p) {
             patchValue<uint64_t>(p, 36, (uint64_t(1) << 56) + 512);
             patchValue<uint64_t>(p, 52, 512 * 256);
         },
         AE_NOT_KDC},
        {"index offset overflowing",
         [](const std::string& p) { patchValue<uint64_t>(p, 28, ~uint64_t(0) - 1000); }, AE_NOT_KDC},
        {"data offset beyond the end", [](const std::string& p) { fs::resize_file(p, 131583); }, AE_NOT_KDC},
        {"flipped byte of a used entry", [](const std::string& p) { patchValue<uint8_t>(p, 512 + 256 + 3, 'x'); },
         AE_INDEX_INCONSISTENT},
        {"flipped byte of an unused slot", [](const std::string& p) { patchValue<uint8_t>(p, 512 + 10 * 256, 1); }, 0},
        {"flipped byte of block data", [](const std::string& p) { patchValue<uint8_t>(p, 131584 + 5, 0x55); }, 0},
        {"entry state 3", [](const std::string& p) { patchEntryValue<uint32_t>(p, 1, 80, 3); }, AE_INDEX_INCONSISTENT},
        {"entry state 0", [](const std::string& p) { patchEntryValue<uint32_t>(p, 1, 80, 0); }, AE_INDEX_INCONSISTENT},
        {"unterminated name", [](const std::string& p) { patchEntry(p, 0, 0, std::string(64, 'n').data(), 64); },
         AE_INDEX_INCONSISTENT},
        {"empty type", [](const std::string& p) { patchEntryValue<uint8_t>(p, 0, 64, 0); }, AE_INDEX_INCONSISTENT},
        {"zero stored size", [](const std::string& p) { patchEntryValue<uint64_t>(p, 2, 104, 0); },
         AE_INDEX_INCONSISTENT},
        {"compressed byte 2", [](const std::string& p) { patchEntryValue<uint8_t>(p, 2, 84, 2); }, AE_BEYOND_FORMAT},
        {"raw sizes differ", [](const std::string& p) { patchEntryValue<uint64_t>(p, 0, 96, 601); },
         AE_INDEX_INCONSISTENT},
        {"compressed data above 1 GiB", [](const std::string& p) { patchEntryValue<uint64_t>(p, 2, 96, 0x40000001); },
         AE_BEYOND_FORMAT},
        {"block beyond the end", [](const std::string& p) { patchEntryValue<uint64_t>(p, 1, 88, 1ull << 40); },
         AE_INDEX_INCONSISTENT},
        {"block offset wrapping around",
         [](const std::string& p) { patchEntryValue<uint64_t>(p, 1, 88, ~uint64_t(0) - 100); }, AE_INDEX_INCONSISTENT},
        {"duplicate active pair", [](const std::string& p) { patchEntry(p, 1, 0, "one", 4); }, AE_DUPLICATE_ENTRY},
        {"same name, other type",
         [](const std::string& p) {
             patchEntry(p, 1, 0, "one", 4);
             patchEntry(p, 1, 64, "U", 2);
         },
         0},
        {"active and deleted pair", [](const std::string& p) { patchEntry(p, 3, 0, "one", 4); }, 0},
        {"encrypted-blocks flag without key", [](const std::string& p) { patchValue<uint64_t>(p, 20, 2); }, AE_INVALID},
        {"encrypted-index flag without key", [](const std::string& p) { patchValue<uint64_t>(p, 20, 1); }, AE_INVALID},
    };
    TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir.path("case" + std::to_string(n++) + ".kdc");
        makeArchive(path);
        c.damage(path);
        EXPECT_EQ(openResult(path, 0), c.expected) << c.what << " (read-only)";
        EXPECT_EQ(openResult(path, 1), c.expected) << c.what << " (read-write)";
        EXPECT_FALSE(fs::exists(path + ".lock")) << c.what;
    }
}

TEST(ContainerOpen, HugeRawBlockIsAcceptedWhereACodedOneIsNot) {
    TempDir dir;
    const std::string path = dir.path("huge.kdc");
    makeArchive(path);
    // A sparse file long enough to hold a raw block of 1 GiB + 1 byte at its end.
    const uint64_t size = 0x40000001;
    fs::resize_file(path, 131584 + size + 8000);
    patchEntryValue<uint64_t>(path, 0, 96, size);
    patchEntryValue<uint64_t>(path, 0, 104, size);
    ArchiveContainer archive;
    ASSERT_EQ(archive.open(path.c_str(), 0, nullptr, 0), 0);
    uint8_t* data = nullptr;
    EXPECT_EQ(archive.readBlockData(archive.entry(0), data), AE_BEYOND_FORMAT) << "raw blocks this size are streamed";
}

TEST(ContainerOpen, DamagedBlockDataIsFoundOnLoadAndByDeepValidation) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    makeArchive(path);
    ArchiveContainer intact;
    ASSERT_EQ(intact.open(path.c_str(), 0, nullptr, 0), 0);
    const uint64_t rawAt = intact.entry(1).offset + 100, zlibAt = intact.entry(2).offset + 20;

    for (uint64_t at : {rawAt, zlibAt}) {
        fs::copy_file(path, dir.path("b.kdc"), fs::copy_options::overwrite_existing);
        const std::vector<uint8_t> bytes = fileBytes(dir.path("b.kdc"));
        const uint8_t flipped = bytes[at] ^ 0x10;
        patchFile(dir.path("b.kdc"), at, &flipped, 1);
        ArchiveContainer archive;
        ASSERT_EQ(archive.open(dir.path("b.kdc").c_str(), 0, nullptr, 0), 0);
        EXPECT_EQ(archive.validate(false), 0);
        EXPECT_EQ(archive.validate(true), AE_CHECKSUM);
        const char* name = at == rawAt ? "two" : "three";
        int result = 0;
        loadBlock(archive, name, "T", &result);
        EXPECT_EQ(result, AE_CHECKSUM) << name;
        EXPECT_EQ(archive.checkBlockData(archive.entry(uint64_t(archive.findEntry(name, "T")))), AE_CHECKSUM);
        EXPECT_EQ(loadBlock(archive, "one", "T"), noiseBytes(600, 1)) << "the other blocks stay readable";
    }
}

TEST(ContainerOpen, ModesAndMissingFiles) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    makeArchive(path);
    EXPECT_EQ(openResult(path, 2), AE_INVALID);
    EXPECT_EQ(openResult(path, -1), AE_INVALID);
    EXPECT_EQ(openResult(dir.path("missing.kdc"), 0), AE_FILE_OPEN);
    EXPECT_EQ(openResult(dir.path("missing.kdc"), 1), AE_FILE_OPEN);
    EXPECT_FALSE(fs::exists(dir.path("missing.kdc.lock")));
    EXPECT_EQ(openResult(dir.path("kdc://a.kdc/x"), 1), AE_BEYOND_FORMAT);
    EXPECT_EQ(openResult(dir.path("kdc://a.kdc/x"), 0), AE_FILE_OPEN);

    {
        ArchiveContainer fresh;
        EXPECT_EQ(fresh.create(path.c_str(), 0), AE_FILE_OPEN) << "creation never overwrites";
    }
    EXPECT_FALSE(fs::exists(path + ".lock"));
    ArchiveContainer reopened;
    EXPECT_EQ(reopened.open(path.c_str(), 0, nullptr, 0), 0) << "and leaves the file intact";
}

TEST(ContainerOpen, OneWriterInTheProcess) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    makeArchive(path);
    fs::create_symlink(path, dir.path("alias.kdc"));

    ArchiveContainer writer;
    ASSERT_EQ(writer.open(path.c_str(), 1, nullptr, 0), 0);
    EXPECT_EQ(openResult(path, 1), AE_LOCK_HELD);
    // A link locks the name of the file itself.
    EXPECT_EQ(openResult(dir.path("alias.kdc"), 1), AE_LOCK_HELD);
    EXPECT_FALSE(fs::exists(dir.path("alias.kdc.lock")));
    EXPECT_EQ(openResult(path, 0), 0) << "readers are welcome";
}

TEST(ContainerOpen, OneWriterAcrossProcesses) {
    TempDir dir;
    const std::string path = dir.path("a.kdc");
    makeArchive(path);
    ArchiveContainer writer;
    ASSERT_EQ(writer.open(path.c_str(), 1, nullptr, 0), 0);

    ChildProcess child = spawnTestChild("ArchiveChildProcess.DISABLED_TryToWrite", {{"KESTROVA_ARCHIVE", path}});
    std::string lockLine, fileLine, readLine_;
    ASSERT_TRUE(readLine(child.messages, lockLine));
    ASSERT_TRUE(readLine(child.messages, fileLine));
    ASSERT_TRUE(readLine(child.messages, readLine_));
    EXPECT_EQ(waitChild(child), 0);
    EXPECT_EQ(lockLine, "lock " + std::to_string(AE_LOCK_HELD));
    // Even with the lock file gone the file itself stays with its one writer.
    EXPECT_EQ(fileLine, "file " + std::to_string(AE_FILE_OPEN));
    EXPECT_EQ(readLine_, "read 0");
}

TEST(ArchiveChildProcess, DISABLED_TryToWrite) {
    const char* path = std::getenv("KESTROVA_ARCHIVE");
    ASSERT_NE(path, nullptr);
    tellParent("lock " + std::to_string(openResult(path, 1)));
    const std::string lockFile = std::string(path) + ".lock";
    const std::string moved = lockFile + ".moved";
    fs::rename(lockFile, moved);
    tellParent("file " + std::to_string(openResult(path, 1)));
    fs::rename(moved, lockFile);
    tellParent("read " + std::to_string(openResult(path, 0)));
}
