#pragma once
// The platform's file dialogs, behind one seam that tests replace to answer them.
#include <Kestrova/Memory.h>
#include <SDL3/SDL_dialog.h>

#include <utility>

namespace Kestrova {

// A dialog filter as the platform takes it: a description and "png;jpg"-style patterns.
using FileDialogFilter = std::pair<string, string>;

// The description/pattern pairs of a zero-separated filter list, patterns in SDL's form;
// pairs whose description or pattern ends up empty are left out.
vector<FileDialogFilter> parseFileDialogFilters(const char* filters);

// "*.png;*.jpg" as "png;jpg"; "*.*" and "*" as "*"; "" as "".
string fileDialogPattern(const string& pattern);

// Shows a dialog; the callback runs once, on any thread, with the chosen files, an empty
// list for a cancel, or null for an error. SDL's own call unless a test replaced it.
using FileDialogShow = void (*)(SDL_FileDialogType type, SDL_DialogFileCallback callback, void* userdata,
                                SDL_PropertiesID props);

// Replaces the dialog (null restores SDL's) and returns the previous one.
FileDialogShow setFileDialogShow(FileDialogShow show);

// Shows the dialog and waits for its answer; the Tool operations are this with their type.
// `failure` becomes the reason when no dialog could be shown, and empty otherwise.
bool runFileDialog(SDL_FileDialogType type, const string& title, const char* filters, string& path, string& failure);

}  // namespace Kestrova
