#pragma once
// Path handling on the file system: every path the kit takes uses "/" as separator.
#include <Kestrova/Memory.h>

namespace Kestrova::platform {

// A copy with every backslash turned into "/".
string forwardSlashes(const string& path);

// Makes sure the directory part of a path exists (the part up to its last "/"), creating
// missing parents; true without touching anything when the path has no "/". False for an
// empty path or when the directory cannot be made.
bool createParentDirectories(const string& path);

// "." and empty segments dropped and ".." resolved, never above a root ("/", "//" or a drive
// "X:/"); a relative path keeps the ".." it cannot resolve. Empty when nothing remains.
string collapseSegments(const string& path);

// The absolute, normalised form of a path against the current directory: "." and empty
// segments dropped, ".." resolved but never above a root ("/", "//" or a drive "X:/").
bool absolutePath(const string& path, string& out);

}  // namespace Kestrova::platform
