#pragma once
// Where a BIX import puts its resources when no archive is open, and the room it makes in the
// archive it imports into.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace EditorZov {

// The new archive beside the document: the root's source attribute reduced to its last path
// component, everything after its last '.' replaced by "kdc" ("level.dat" gives "level.kdc";
// a name without '.' gets "kdc" appended). False when nothing usable is left (an empty name,
// "." or ".."), so a document can never place the archive outside its own directory.
bool bixArchivePath(const Kestrova::string& documentPath, const Kestrova::string& source, Kestrova::string& out);

// Whether the archive holds encrypted content, so that rebuilding it needs the key.
bool bixArchiveNeedsKey(int archiveId);

enum eBIXRoomResult : int {
    BIX_ROOM_OK = 0,
    BIX_ROOM_NO_ARCHIVE = -1,    // the id names no open archive (it is closed)
    BIX_ROOM_RESIZE_FAILED = -2,  // the rebuild failed; the archive is closed
    BIX_ROOM_RELOAD_FAILED = -3,  // the rebuilt archive could not be opened again
    BIX_ROOM_TOO_LARGE = -4,      // the index would outgrow the format; the archive stays open
};

// The free index entries an import of a document with that totalblocks needs: the document's
// own blocks and 2 more, a negative count taken as 0.
uint64_t bixEntriesNeeded(int totalBlocks);

// Makes sure the archive at path (open as *archiveId) has `needed` free index entries. When it
// has fewer, it is closed and rebuilt with its block count + needed + 1024 entries, then opened
// again read-write into *archiveId. key and keyLength open an encrypted archive (null and 0
// otherwise).
eBIXRoomResult bixMakeRoom(const Kestrova::string& path, int* archiveId, uint64_t needed, const uint8_t* key,
                           unsigned keyLength);

}  // namespace EditorZov
