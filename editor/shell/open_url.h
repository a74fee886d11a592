#pragma once
// Opening a document with the desktop's viewer, behind a seam tests replace.

// True once a viewer took the document; false with SDL's error saying why when no program
// for documents could be started or it could not show the document.
using OpenUrlFunction = bool (*)(const char* url);

// The desktop's viewer unless a test replaced it. On desktops where the viewer is started
// through xdg-open, waits up to two seconds for its answer.
bool openUrl(const char* url);
// Replaces the opener (null restores the desktop's) and returns the previous one.
OpenUrlFunction setOpenUrl(OpenUrlFunction opener);
