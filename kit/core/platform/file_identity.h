#pragma once
// Identity of a file as the operating system knows it, so that two spellings of one
// path (relative and absolute, through links, hard links) can be recognised.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova::platform {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
};

enum class FileIdentityResult {
    Found,
    Missing,        // the file or a directory of its path does not exist
    NameTooLong,    // the path, or one of its names, is longer than the system accepts
    OpenFailed,     // it exists but cannot be reached (permissions, loops, ...)
    IdentityFailed, // it was reached but its identity could not be read
};

// Works for directories too. The path is handed to the system as it is.
FileIdentityResult fileIdentity(const char* path, FileIdentity& identity);

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode;
}

// The absolute name of the file itself when path reaches it through symbolic links (as its
// last part or in its directories); for a file that does not exist, its directory's real name
// and its own; path unchanged when not even the directory exists.
string realFilePath(const string& path);

}  // namespace Kestrova::platform
