#pragma once
// The system takes paths up to their first NUL: a path holding one would name another file.
#include <Kestrova/Memory.h>

namespace Kestrova {

inline bool hasNul(const string& path) { return path.find('\0') != string::npos; }

}  // namespace Kestrova
