#pragma once
// A byte-for-byte copy of a file in 64 KiB chunks, for backups.
#include <Kestrova/Memory.h>

namespace EditorZov {

// 0; -767 source not readable, -766 target not creatable, -1536 no buffer, -1279 a read
// failed before the end, -765 short write, -764 the target could not be closed.
int copyFileInChunks(const Kestrova::string& source, const Kestrova::string& target);

}  // namespace EditorZov
