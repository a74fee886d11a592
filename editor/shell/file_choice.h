#pragma once
// Files the user picks through the kit's file dialogs. A dialog that cannot be shown at all
// (no dialog program installed, for one) is not a cancel: the user is told why.
#include <Kestrova/Memory.h>

// True with `path` set to the chosen file, without the white space typed after its name unless a
// file of that exact name exists. False for a cancel, or after an error box titled
// `title` named the reason no dialog could be shown.
bool chooseFileToOpen(const char* title, const char* filters, Kestrova::string& path);
bool chooseFileToSave(const char* title, const char* filters, Kestrova::string& path);
