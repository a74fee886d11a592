#pragma once
// Files from disk are outside input: they are read whole, but never past a size the caller
// chose, so a huge or growing file cannot take the editor's memory.
#include <Kestrova/Memory.h>

#include <cstdint>

// The whole file at `path` in a buffer of the editor's memory module, which the caller frees
// with Kestrova::CMem::free. 0 with `size` from 1 to `limit`; -1 with `data` null and `size` 0
// for a missing, unreadable or empty file, one above `limit`, or a limit below 1.
int readWholeFile(const Kestrova::string& path, uint8_t*& data, int& size, int64_t limit);
