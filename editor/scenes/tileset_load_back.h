#pragma once
// A tile set is stored only when the kit can load it again from where it would be stored: the
// check the tile set integration runs before it writes anything into the open archive.
#include <Kestrova/Base.h>

#include <functional>

namespace Kestrova {
class XML;
}

// Whether the tile set document `tileSet`, stored as `name` with its pictures by `store` (which
// writes them into the archive of the id it is given), loads as the kit loads a tile set of the
// archive at `archivePath`, with every tile that has a picture. `store` writes into a scratch
// archive beside that one, which stands in for it while a map of those tiles is loaded from
// it; nothing of the archive is written. 0 when it loads, else a negative code and `reason`, a
// sentence for the user's box. A document without pictures, which the kit makes no tile set
// of, is not tried (0). Application thread only.
// `archiveFile` is that archive's file name, by which the document's picture addresses name it.
int loadBackTileSet(Kestrova::XML& tileSet, const Kestrova::string& name, const Kestrova::string& archivePath,
                    const Kestrova::string& archiveFile, const std::function<int(int archiveId)>& store,
                    Kestrova::string& reason);
