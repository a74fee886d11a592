#pragma once
// Opening a stored panel whose frame block is missing or broken, for an editor that tells its
// user so: GUIMgr::load refuses such a panel, since a game would show its children at the
// corner of a default frame without a word.
#include <Kestrova/Base.h>

namespace Kestrova {

// GUIMgr::load of the kit's GUI manager, except that a frame block that cannot be read leaves
// the panel with a default frame instead of refusing it. The id, or load's codes (-1791 also
// before the GUI manager is made). Application thread only.
int loadPanelWithoutFrame(int archiveId, const string& name);

}  // namespace Kestrova
