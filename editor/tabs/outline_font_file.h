#pragma once
// TrueType and OpenType fonts are outlines, not pictures: a user who gives one to a picture
// import should be told so, not that the picture is damaged or of an unknown kind.
#include <Kestrova/Base.h>

// Whether the file at `path` begins as a TrueType, OpenType, font collection or WOFF font file
// does, whatever its name; false for a file that cannot be read.
bool isOutlineFontFile(const Kestrova::string& path);
