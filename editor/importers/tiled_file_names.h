#pragma once
// Names and paths of the files a Tiled tile set refers to: the archive resource an image
// becomes, and where a reference written relative to the tile set points on disk.
#include <Kestrova/Memory.h>

// The image's file name without its directory, then "." and the extension as written, or
// ".png" when the path has none (C:/art/Tiles.PNG gives Tiles.PNG). False for an empty name.
bool makeImageResourceName(const Kestrova::string& path, Kestrova::string& name);
// True for a path that begins with a slash, or with a drive letter, a colon and a slash,
// backslashes counting as slashes.
bool isAbsolutePath(const Kestrova::string& path);
// `path` made absolute: as it stands when it is absolute, else under `baseDirectory`, with "."
// and ".." resolved. True when an absolute path was produced.
bool resolveRelativePath(const Kestrova::string& baseDirectory, const Kestrova::string& path,
                         Kestrova::string& absolutePath);
