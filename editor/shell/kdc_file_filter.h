#pragma once
// The file dialogs' filter for KDC archives, in the kit's form: description, pattern, and an
// empty description to end the list.
inline constexpr char KDC_FILE_FILTER[] = "Kestrova Data Container Files (*.kdc)\0*.kdc\0";
