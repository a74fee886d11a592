#pragma once
// File access by descriptor: the kit's only door to open, read and write files. Every
// failure returns -1 (or false) and leaves the operating system's error number in errno.
#include <cstddef>
#include <cstdint>

namespace Kestrova::platform {

enum class FileAccess {
    ReadExisting,       // reading only; the file must exist
    ReadWriteExisting,  // reading and writing; the file must exist
    CreateReadWrite,    // reading and writing a new file; fails when the path exists
};

enum class FileOrigin { Begin, Current, End };

// Opens a file and returns its descriptor, or -1. A descriptor opened for writing holds an
// exclusive lock on the file for its whole life: while it is open, every other writing open
// of that file, by any path that names it and from any process, fails with EWOULDBLOCK.
// Readers are never refused. Descriptors are not inherited by programs started later.
int fileOpen(const char* path, FileAccess access);
bool fileClose(int fd);
// True when errno, as the last failed call left it, says that the file or its folder may not be
// written: a read-only file system, or no permission to write.
bool writingRefused();
// Takes the exclusive lock that writing opens hold, without waiting, also on a descriptor
// opened for reading; false (errno EWOULDBLOCK) while another open of the file holds it.
bool fileLockExclusive(int fd);

// The commit gate of a file, apart from the write lock above: a writer holds it exclusive while
// it writes the file's index and header, a reader shared while it reads them, so neither meets
// the other half-way. Shared and Exclusive wait until granted; Open lets it go. It belongs to
// the open file description, so another open of the file in this process is kept out as firmly
// as another process. False (errno says why) when the file system keeps no such locks.
enum class FileGate { Shared, Exclusive, Open };
bool fileGate(int fd, FileGate state);

// One transfer of at most count bytes: the number moved, 0 at the end of the file, or -1.
int64_t fileRead(int fd, void* buffer, size_t count);
int64_t fileWrite(int fd, const void* buffer, size_t count);
// One read of at most count bytes at offset, leaving the position alone: as fileRead.
int64_t fileReadAt(int fd, void* buffer, size_t count, uint64_t offset);

// The new position, or -1.
int64_t fileSeek(int fd, int64_t offset, FileOrigin origin);
// The file's size in bytes, or -1.
int64_t fileSize(int fd);
// Brings the file's data to the disk.
bool fileSync(int fd);
// Sets the end of the file at length.
bool fileTruncate(int fd, uint64_t length);
// Sets room aside on the disk for the file's first `length` bytes, leaving its size and its
// bytes as they are, so that writes within them cannot run out of room. errno ENOSPC or EDQUOT
// when the room is not there, EOPNOTSUPP when the file system sets no room aside.
bool fileReserve(int fd, uint64_t length);

}  // namespace Kestrova::platform
