#pragma once
// Names of the backup and temporary files that the upgrade and the migration leave beside an
// archive. Both cut at the first '.' of the file name only, so a dot in a directory name never
// moves a backup into another directory.
#include <Kestrova/Memory.h>

namespace EditorZov {

// "dir/level.kdc" gives "dir/level.backup.kdc".
Kestrova::string makeBackupName(const Kestrova::string& path);

// The name itself while no file has it; else the first free of stem + ".bak" + rest,
// stem + ".bak2" + rest, ... where stem ends before the file name's first '.'.
Kestrova::string makeNumberedBackupName(const Kestrova::string& name);

// Whether a backup of the archive at `path` was made in this run of the editor: one is enough,
// however often the same file is migrated again.
bool backedUpThisSession(const Kestrova::string& path);
void noteBackedUp(const Kestrova::string& path);

}  // namespace EditorZov
