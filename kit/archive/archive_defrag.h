#pragma once
// Defragmentation of an archive file that nobody holds open: its active blocks are packed,
// in index order and without holes, into a new file that takes its place.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova {

// entries 0 keeps the current capacity; the result never has fewer slots than active blocks,
// nor fewer than 512. The key opens an encrypted archive. 0 or a negative code; on failure
// the file is as it was.
int defragArchiveFile(const string& path, uint64_t entries, const uint8_t* key, uint32_t keyLength);

}  // namespace Kestrova
