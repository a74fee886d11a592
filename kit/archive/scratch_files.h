#pragma once
// Names and disposal of the scratch files that growth and defragmentation write beside an
// archive before the finished file takes the archive's name.
#include <Kestrova/Memory.h>

namespace Kestrova {

class ArchiveContainer;

inline constexpr char kGrowthScratchSuffix[] = ".grow.tmp.kdc";
inline constexpr char kDefragScratchSuffix[] = ".tmp.kdc";

// path + suffix, with ".kdc" appended while a file of that name, or its writer lock, exists.
string freeScratchName(const string& path, const char* suffix);

// Closes a scratch container's file and removes it; its writer lock goes with the container.
void discardScratch(ArchiveContainer& scratch);

// Makes a new scratch file what the archive's file at path is: its mode and, where the system
// allows, its owner, or else its group. Done before any block is copied into it, so that the
// blocks of an archive only its owner may read never lie in a file others may.
bool takeArchiveOwnerAndMode(const ArchiveContainer& scratch, const string& path);

// Gives the finished scratch file the archive's name in one step that replaces the old
// file, so that the name always holds a complete archive, the old one or the new one. path
// is the file's own name (links followed), so a symbolic link stays and names the new file.
// Other hard links to the old file keep it, whole and as it was: writing the new archive
// over the old one in place would leave a half-written archive under every name on a crash.
bool replaceWithScratch(const ArchiveContainer& scratch, const string& path);

// Removes the scratch files of the archive at path (its own name, links followed) whose
// writer locks nobody holds any more, with those locks: what rewrites of a writer that is
// gone left behind. A scratch name without a lock file is not known to be ours and stays.
void removeStaleScratchFiles(const string& path);

}  // namespace Kestrova
