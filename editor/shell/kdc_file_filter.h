#pragma once
// KDC archives by name: the file dialogs' filter, in the kit's form (description, pattern, and
// an empty description to end the list), and the extension, which matches in any case.
#include <Kestrova/Memory.h>

inline constexpr char KDC_FILE_FILTER[] = "Kestrova Data Container Files (*.kdc)\0*.kdc\0";

// Whether the file name ends in ".kdc", ".KDC" or any other mix of cases.
bool hasKdcExtension(const Kestrova::string& path);
