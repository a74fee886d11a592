#pragma once
// The Scenes tab's question before a save stores a map, tile set or template under the name of
// another stored document.
#include <Kestrova/Base.h>

namespace Kestrova {
class Archive;
}

// True when storing the tab's document as the ZOV_XML block `name` replaces nothing but the
// document open in the tab (`openName`, empty for a document that belongs to no block yet), or
// when the user agreed to replace the stored one; asks only in the second case, with `losses`
// (replacedMapLosses) under the question's first line. Waits for the user.
bool mayReplaceStoredDocument(Kestrova::Archive* archive, const Kestrova::string& name,
                              const Kestrova::string& openName, const Kestrova::string& losses = Kestrova::string());
