#pragma once
// Opening a document with the desktop's viewer, behind a seam tests replace.

using OpenUrlFunction = bool (*)(const char* url);

// SDL_OpenURL unless a test replaced it.
bool openUrl(const char* url);
// Replaces the opener (null restores SDL's) and returns the previous one.
OpenUrlFunction setOpenUrl(OpenUrlFunction opener);
