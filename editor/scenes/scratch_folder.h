#pragma once
// Folders of the editor's own under the system's temporary folder, where a map is written out
// once to see what it would be before anything of the user's is touched.
#include <filesystem>

// A new empty folder whose name starts with `prefix`, that no other call or run gets; empty
// when none could be made. The caller removes it.
std::filesystem::path makeScratchFolder(const char* prefix);
