#pragma once
// Opening an archive file for a save: the existing file read-write, or a new one.
#include <Kestrova/Memory.h>

namespace Kestrova {

// The path normalised as archive paths are; the archive's id or the open's or create's error.
int openArchiveForWriting(const string& path);

}  // namespace Kestrova
