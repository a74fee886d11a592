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

}  // namespace EditorZov
