#pragma once
// Whether a map will load again once it is stored: it is stored, with every tile set, template
// and picture it needs, into a scratch archive that bears the open archive's file name, and
// loaded back from there the way the kit loads a stored map. Nothing of the open archive is
// written or read.
#include <Kestrova/Base.h>

namespace Kestrova {
class Scene;
}

// 0 when `scene`, saved as a map of an archive whose file is `archivePath` (only its file name
// counts), loads back as a stored map does; otherwise the kit's negative code, and `reason`
// holds a sentence for the user's box. The scratch archive lives in a folder of its own under
// the system's temporary folder and is removed before the call returns. Main thread.
int checkSceneLoadsBack(Kestrova::Scene& scene, const Kestrova::string& archivePath, Kestrova::string& reason);
