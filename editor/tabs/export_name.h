#pragma once
// The file name an item is written under when it leaves the archive: item names may carry
// folders ("maps/intro.xml"), but an export always lands in one chosen directory.
#include <Kestrova/Memory.h>

// The text after the last '/' or '\'; empty when that is empty, "." or "..", so that a name
// can never lead a file out of the directory it is written to.
Kestrova::string lastPathComponent(const Kestrova::string& path);
