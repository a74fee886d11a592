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

// Copies the block of `from` that `entry` names (its name and type) into `into`, an encrypted one
// stored compressed there, as a scratch archive has no key; a document's text joins
// `documents` when given. 0 or the archive's code.
int copyArchiveBlock(Archive& from, Archive& into, const Archive::Block& entry, vector<string>* documents = nullptr);

// Gives `scratch` every block of `target` that a text of `documents` or a document `scratch`
// holds names and that `scratch` does not hold, then those the copied documents name, until
// none is missing; blocks nothing names are never read. A block is named by an attribute's whole
// value ("name") or as the entry of an archive address (".../name"), whatever its type. An
// encrypted block is stored compressed there, as the scratch archive has no key. The texts of
// the documents read join `documents`. 0 or the code of the first block that failed.
int copyNamedBlocks(Archive& target, Archive& scratch, vector<string>& documents);

}  // namespace Kestrova
