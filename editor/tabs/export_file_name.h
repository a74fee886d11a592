#pragma once
// Where an export of an item writes: beside the open archive, under the item's name. Item and
// block names come from archives made elsewhere, so only the name's last path component is
// used, and nothing outside the archive's directory can be reached.
#include <Kestrova/Base.h>

// The last component of `itemName` (everything up to the last '/' or '\' dropped) into `out`;
// false, `out` untouched, when that is empty, "." or "..".
bool exportFileName(const Kestrova::string& itemName, Kestrova::string& out);

// The directory of `archivePath` (backslashes as slashes, no trailing slash; none for a bare
// file name), a "/" when there is one, and exportFileName of `itemName`; no directory is
// created. False, `out` untouched, when the name is refused.
bool exportPathBesideArchive(const Kestrova::string& archivePath, const Kestrova::string& itemName,
                             Kestrova::string& out);

// `itemName` as a path below the archive's directory, every backslash taken as '/' and every
// "." component dropped, into `out`. Refused (false, `out` untouched): an empty name, a NUL, a
// leading slash or backslash, a drive colon ("C:"), any empty or ".." component, and a name of
// "." components only. Subdirectories are kept.
bool confinedExportName(const Kestrova::string& itemName, Kestrova::string& out);

// As exportPathBesideArchive, but `itemName` keeps its subdirectories (confinedExportName).
bool exportTreePathBesideArchive(const Kestrova::string& archivePath, const Kestrova::string& itemName,
                                 Kestrova::string& out);
