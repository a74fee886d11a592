#pragma once
// Identity of a file as the operating system knows it, so that two spellings of one
// path (relative and absolute, through links, hard links) can be recognised.
#include <cstdint>

namespace Kestrova::platform {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
};

enum class FileIdentityResult {
    Found,
    Missing,        // the file or a directory of its path does not exist
    OpenFailed,     // it exists but cannot be reached (permissions, loops, ...)
    IdentityFailed, // it was reached but its identity could not be read
};

// Works for directories too. The path is handed to the system as it is.
FileIdentityResult fileIdentity(const char* path, FileIdentity& identity);

}  // namespace Kestrova::platform
