#pragma once
// A trial's scratch archive beside the archive it stands for: a file name nothing holds, and the
// blocks of the archive that the documents in it name, so that a level loads from it as it would
// from the archive, and a trial costs what the level costs, whatever else the archive holds.
#include <Kestrova/Archive.h>

namespace Kestrova {

// "<dir>/.<file>.<purpose>-N.kdc" beside the archive `target`, free of files and of their locks.
string freeScratchPath(const string& target, const char* purpose);

// The reason a level read in the scratch archive `scratchPath` gave, as the user knows the
// archive: the scratch archive, named by its path or its file name, is the target's.
string namingTheTarget(string reason, const string& scratchPath, const string& target);

// Why a scratch archive could not be made or written (its code `code`), in words for the user:
// the codes a full disk or a folder that cannot be written gives, by what they mean.
string scratchFailure(int code);

// Copies the block of `from` that `entry` names (its name and type) into `into`, an encrypted one
// stored compressed there, as a scratch archive has no key; what the block names joins
// `documents` when given (see copyNamedBlocks). 0 or the archive's code.
int copyArchiveBlock(Archive& from, Archive& into, const Archive::Block& entry, vector<string>* documents = nullptr);

// Gives `scratch` every block of `target` that a text of `documents` or a block `scratch`
// holds names and that `scratch` does not hold, then those the copied blocks name, until none
// is missing; blocks nothing names are never read. A document names a block by an attribute's
// whole value ("name") or as the entry of an archive address (".../name"), whatever its type;
// a tile, sprite, font or cursor record names its picture, and a particle effect's record its
// picture or sprite, which none of them loads without. An encrypted block is stored compressed
// there, as the scratch archive has no key. What the blocks read name joins `documents` (a
// document's text, a record's picture as its quoted name). 0 or the code of the first block
// that failed.
int copyNamedBlocks(Archive& target, Archive& scratch, vector<string>& documents);

// What copyNamedBlocks would copy of `archive` for `documents`, read where it stands: what the
// blocks named name joins `documents`, nothing is written. A block that cannot be read adds
// nothing. 0 or the archive's code.
int readNamedDocuments(Archive& archive, vector<string>& documents);

}  // namespace Kestrova
