#pragma once
// A save with its tile sets and pictures writes over those its map was read with from the
// archive (its own), and other maps stored there may read them too. A map stored in an archive
// loads whole or not at all, so before anything is written, each such map is tried with what the
// save writes, as a game would load it.
#include "scene/tmx_writer.h"

namespace Kestrova {

// Once the trial `trial` of a save described by `context` has written the level into its scratch
// archive: every map stored in the target archive, but the one saved, that needs a block the
// trial wrote with other bytes than the target holds under that name is loaded with the trial's
// blocks in their place. 0 when each loads, or none needs one; otherwise
// EC_STORED_MAP_WOULD_BREAK, or the code met reading the archives, with `refusal` naming the
// first map that would not load and the loader's reason. Nothing of the target is written.
// Application thread only.
int tryOtherStoredMaps(const SceneSaveContext& context, const SceneSaveContext& trial, string& refusal);

}  // namespace Kestrova
