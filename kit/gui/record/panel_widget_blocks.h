#pragma once
// The widget blocks a stored panel is made of, read from its record wherever it sits in the
// index: a deleted panel comes back only with the widget blocks its record names.
#include <Kestrova/Archive.h>

namespace Kestrova {

// The ZOV_GUIWIDGET block names of the panel record at index entry `index` of archive
// `archiveId`, deleted or not, into `names`: the frame (under the panel's own name) first, then
// the children in the record's order. 0; -1791 for an archive that is not open, or the
// archive's or the record check's code (names left empty), -477 for an entry that is not a
// panel record. Application thread only.
int panelWidgetBlocksAt(int archiveId, unsigned index, vector<string>& names);

// Deletes the widget blocks named "panelName/..." that the panel no longer has: every active
// ZOV_GUIWIDGET block under that prefix but those in `kept`, unless another stored panel uses
// it (as its frame, or a child its record names, as panels stored under a slash in older
// archives may). A block that cannot be deleted stays. Application thread only.
void removeLeftWidgetBlocks(Archive& archive, const string& panelName, const vector<string>& kept);

}  // namespace Kestrova
