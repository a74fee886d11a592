#pragma once
// A whole file in one buffer of the editor's memory module, for the importers that parse
// outside files in memory.
#include <Kestrova/Memory.h>

#include <cstdint>

// 0 with `data` (freed by the caller with Kestrova::CMem::free) and `size` from 1 to `limit`;
// -1 with data null and size 0 when the file cannot be opened or read whole, is empty, or is
// larger than `limit` (the size is checked before anything is read).
int readWholeFile(const Kestrova::string& path, uint8_t*& data, int& size, int64_t limit);
