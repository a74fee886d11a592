// The platform file layer, the archive file handle over SDL IO streams, and the writer lock.
#include <SDL3/SDL_error.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "archive/archive_errors.h"
#include "archive/archive_file.h"
#include "archive/archive_iostream.h"
#include "archive/writer_lock.h"
#include "archive_test_support.h"
#include "core/platform/file_io.h"
#include "in_directory.h"

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

// The temporary stream is closed at the end of the statement, so the text is in the file when the
// function returns.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

TEST(FileLayer, OneWriterPerFileWhateverThePath) {
    TempDir dir;
    const std::string path = dir.path("data.bin");
    writeText(path, "abc");
    fs::create_directory(dir.path("sub"));
    fs::create_symlink(path, dir.path("alias.bin"));
    // One file reached through a parent step, a symbolic link and a dot step. A lock tied to the
    // path text would miss these.
    const std::string spellings[] = {dir.path("sub/../data.bin"), dir.path("alias.bin"), dir.path("./data.bin")};

    const int writer = platform::fileOpen(path.c_str(), platform::FileAccess::ReadWriteExisting);
    ASSERT_GE(writer, 0);
    for (const std::string& other : spellings) {
        // Cleared so that the value checked below was set by this call.
        errno = 0;
        EXPECT_EQ(-1, platform::fileOpen(other.c_str(), platform::FileAccess::ReadWriteExisting)) << other;
        EXPECT_EQ(errno, EWOULDBLOCK) << other;
        const int reader = platform::fileOpen(other.c_str(), platform::FileAccess::ReadExisting);
        EXPECT_GE(reader, 0) << "readers are never refused";
        // The refusals in the following rounds also show that closing a reader keeps the writer's
        // lock. With fcntl record locks, closing any descriptor of the file would drop the locks
        // of the whole process.
        platform::fileClose(reader);
    }
    platform::fileClose(writer);
    const int next = platform::fileOpen(spellings[0].c_str(), platform::FileAccess::ReadWriteExisting);
    EXPECT_GE(next, 0) << "closing the writer frees the file";
    platform::fileClose(next);
}

TEST(FileLayer, HandleResultCodes) {
    TempDir dir;
    const std::string path = dir.path("file.bin");
    ArchiveFile file;

    // Without a stream every operation reports its own "no file" code.
    uint8_t buffer[16] = {};
    int64_t end = 0;
    EXPECT_EQ(file.readExact(buffer, 4), AE_READ_NO_FILE);
    EXPECT_EQ(file.writeExact(buffer, 4), AE_WRITE_NO_FILE);
    // Both seeks share the code of a failed open, unlike read, write and flush.
    EXPECT_EQ(file.seekTo(0), AE_FILE_OPEN);
    EXPECT_EQ(file.seekToEnd(end), AE_FILE_OPEN);
    EXPECT_EQ(file.flush(), AE_FLUSH_NO_FILE);
    // size() has no error code of its own: it gives 0 without a file.
    EXPECT_EQ(file.size(), 0u);
    EXPECT_EQ(file.open(dir.path("missing.bin").c_str(), "rb"), AE_FILE_OPEN);
    EXPECT_NE(std::string(SDL_GetError()).find("KDC file operation failed (Windows error"), std::string::npos);

    // The x makes creation exclusive, so opening fails if the file already exists.
    ASSERT_EQ(file.open(path.c_str(), "w+bx"), 0);
    ASSERT_EQ(file.writeExact("0123456789", 10), 0);
    EXPECT_EQ(file.flush(), 0);
    EXPECT_EQ(file.size(), 10u);
    EXPECT_EQ(file.seekTo(-1), AE_FILE_OPEN);
    // Four of the ten bytes are left after offset 6, so the first read ends exactly at the end of
    // the file and one more byte is a short read.
    ASSERT_EQ(file.seekTo(6), 0);
    EXPECT_EQ(file.readExact(buffer, 4), 0);
    EXPECT_EQ(std::memcmp(buffer, "6789", 4), 0);
    EXPECT_EQ(file.readExact(buffer, 1), AE_SHORT_READ);
    ASSERT_EQ(file.seekToEnd(end), 0);
    EXPECT_EQ(end, 10);
    // Keeps the first four bytes, "0123", which the byte comparison below confirms after the
    // failed creation.
    file.cutBack(4);
    EXPECT_EQ(file.size(), 4u);
    file.close();
    EXPECT_FALSE(file.isOpen());

    // Creating over an existing file fails and leaves it as it was.
    EXPECT_EQ(file.open(path.c_str(), "w+bx"), AE_FILE_OPEN);
    EXPECT_EQ(fileBytes(path), std::vector<uint8_t>({'0', '1', '2', '3'}));

    // A read-only stream has no write callback.
    ASSERT_EQ(file.open(path.c_str(), "rb"), 0);
    EXPECT_EQ(file.writeExact("x", 1), AE_SHORT_WRITE);
}

TEST(FileLayer, StreamRefusesUnknownSeekOrigin) {
    TempDir dir;
    writeText(dir.path("f"), "hello");
    SDL_IOStream* stream = openArchiveIOStream(dir.path("f").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // SDL's seek origins are 0, 1 and 2, so 3 is the first value outside them.
    EXPECT_EQ(SDL_SeekIO(stream, 0, SDL_IOWhence(3)), -1);
    EXPECT_STREQ(SDL_GetError(), "Invalid KDC seek origin");
    // Two bytes back from the end of five is position 3, so the stream still works after the
    // refused seek.
    EXPECT_EQ(SDL_SeekIO(stream, -2, SDL_IO_SEEK_END), 3);
    EXPECT_EQ(SDL_GetIOSize(stream), 5);
    SDL_CloseIO(stream);
}

TEST(WriterLock, AcquireReleaseAndRefusals) {
    TempDir dir;
    InDirectory here(dir.dir());
    const std::string absolute = dir.path("game.kdc");
    const std::string lockFile = absolute + ".lock";

    WriterLock first;
    ASSERT_EQ(first.acquire("game.kdc"), 0);
    EXPECT_TRUE(fs::exists(lockFile)) << "a relative path locks the absolute one";
    EXPECT_EQ(first.path().c_str(), lockFile);
    EXPECT_EQ(first.acquire(absolute.c_str()), 0) << "the same lock again";
    // The refusal must not cost the lock already held, which the second record runs into below.
    EXPECT_EQ(first.acquire("other.kdc"), AE_INVALID) << "a record holds one lock";

    WriterLock second;
    // None of these four refusals may leave a lock in the second record, or its later acquire of
    // game.kdc would not succeed.
    EXPECT_EQ(second.acquire(absolute.c_str()), AE_LOCK_HELD);
    EXPECT_EQ(second.acquire(""), AE_INVALID);
    EXPECT_EQ(second.acquire("kdc://game.kdc/x"), AE_BEYOND_FORMAT);
    EXPECT_EQ(second.acquire(dir.path("no/such/dir/a.kdc").c_str()), AE_LOCK_CREATE);

    // The lock was acquired twice but one release removes it, so acquisitions are not counted.
    first.release();
    EXPECT_FALSE(fs::exists(lockFile));
    EXPECT_EQ(second.acquire(absolute.c_str()), 0);

    // A lock whose file vanished is still forgotten, so the record can lock something else.
    fs::remove(lockFile);
    second.release();
    EXPECT_FALSE(second.held());
    // If the record still held game.kdc, this would give AE_INVALID, as it did for the first
    // record.
    EXPECT_EQ(second.acquire("other.kdc"), 0);
}
