#pragma once
// What a stored map, tile set or object template uses of its archive: the pictures its image
// elements show (tile set sheets, collection tiles, image layers), the tile sets it names, the
// templates its objects are made from and the particle effects its particle objects place.
// Plain references name blocks of the same archive; a kdc:// address, relative to the level's
// archive, names a block of the archive file it resolves to, which may be another one beside it.
// The scene manager adds this reader when it is made.
#include "archive/stored_item_users.h"

namespace Kestrova {

// What the user calls the document `level` (cursor anywhere), stored in the archive at
// `archivePath`, when it is a map, tile set or template that names the block of `question`
// ("map", "tile set", "template"); null otherwise.
const char* sceneDocumentUses(XMLTree& level, const string& archivePath, const StoredItemQuestion& question);

// The reader of storedItemReaders() for levels stored as ZOV_XML blocks.
void readSceneDocumentUsers(StoredRecord& record, StoredItemQuestion& question);

}  // namespace Kestrova
