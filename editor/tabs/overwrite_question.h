#pragma once
// Asks before an export writes over an existing file.
#include <Kestrova/Base.h>

// 0 when nothing exists at `path` or the user answers Yes to "Export file"; -1 when the user
// answers No or the program is asked to quit while the question is open. Waits for the user.
// The question names the file as `path` ends (its last component, extension included).
int confirmOverwrite(const Kestrova::string& path);
// The same, the question naming the whole path: for exports whose file name comes from an
// archive, so that the user sees exactly where the file goes.
int confirmOverwriteOfPath(const Kestrova::string& path);
