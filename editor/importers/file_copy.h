#pragma once
// A byte-for-byte copy of a file in 64 KiB chunks, for backups.
#include <Kestrova/Memory.h>

namespace EditorZov {

// The target is replaced whole: on any failure it is left as it was. 0; -767 source not
// readable, -766 target not creatable, -1536 no buffer, -1279 a read failed before the end,
// -765 short write, -764 the copy could not be completed or take the target's name.
int copyFileInChunks(const Kestrova::string& source, const Kestrova::string& target);

}  // namespace EditorZov
