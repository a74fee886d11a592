#pragma once
// Copying a file's bytes to a new file.
#include <Kestrova/Memory.h>

namespace Kestrova::platform {

// Copies the file at `from` to `to`, which must not exist yet; false, and nothing left at
// `to`, when the copy failed.
bool copyFileTo(const string& from, const string& to);

}  // namespace Kestrova::platform
