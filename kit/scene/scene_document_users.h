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

// Whether a level can name a block of type `blockType`: pictures, tiles, documents (tile sets and
// templates) and particle effects; never a sprite, font, cursor, sound, video or panel.
bool levelsCanName(const char* blockType);
// Whether a level of another archive can need the block `blockName` of type `blockType`, naming it
// by address or through a level of the block's archive it names so: a picture, a tile, an effect
// or a tile set (a document named ".tsx"), never a template, as a map's templates are read from
// its own archive only.
bool levelsBesideCanNeed(const char* blockType, const string& blockName);

// The reader of storedItemReaders() for levels stored as ZOV_XML blocks.
void readSceneDocumentUsers(StoredRecord& record, StoredItemQuestion& question);

}  // namespace Kestrova
