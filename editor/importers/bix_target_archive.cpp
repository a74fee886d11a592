/*
 * Works out where a BIX import's archive lies and makes sure it has enough free index entries. The
 * entry count from bixEntriesNeeded is meant for bixMakeRoom, which rebuilds the archive on disk
 * only when its free entries fall short. That rebuild closes the archive, so pointers obtained
 * from the old id must not be used afterwards.
 */
#include "importers/bix_target_archive.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/kdc_format.h"

namespace EditorZov {

using Kestrova::string;

namespace {
constexpr uint64_t kSpareEntries = 1024;
}  // namespace

uint64_t bixEntriesNeeded(int totalBlocks) { return uint64_t(totalBlocks < 0 ? 0 : totalBlocks) + 2; }

bool bixArchivePath(const string& documentPath, const string& source, string& out) {
    const size_t slash = source.find_last_of("/\\");
    string name = slash == string::npos ? source : source.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return false;
    const size_t dot = name.rfind('.');
    // Erasing after the dot keeps it: "a.b.dat" becomes "a.b." and then "a.b.kdc".
    if (dot != string::npos) name.erase(dot + 1);
    name += "kdc";
    string dir;
    Kestrova::Main::instance().tool().fileGetDir(documentPath, dir);
    out = dir + "/" + name;
    return true;
}

bool bixArchiveNeedsKey(int archiveId) {
    Kestrova::Archive* archive = Kestrova::Main::instance().archiveMgr().get(archiveId);
    return archive && (archive->isEncrypted() || archive->isEncryptedBlocks());
}

eBIXRoomResult bixMakeRoom(const string& path, int* archiveId, uint64_t needed, const uint8_t* key,
                           unsigned keyLength) {
    Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
    Kestrova::Archive* archive = archives.get(*archiveId);
    if (!archive) {
        archives.close(*archiveId);
        return BIX_ROOM_NO_ARCHIVE;
    }
    const uint64_t free = uint64_t(archive->getBlockLimit()) - archive->getBlockCount();
    if (free >= needed) return BIX_ROOM_OK;
    const uint64_t size = uint64_t(archive->getBlockCount()) + needed + kSpareEntries;
    // Checked before the close, so this refusal leaves the archive open. With 100 blocks and 12
    // needed, size is 100 + 12 + 1024 = 1136.
    if (size >= Kestrova::kdc::kCapacityLimit) return BIX_ROOM_TOO_LARGE;
    archives.close(*archiveId);
    if (archives.defrag(path, unsigned(size), key, keyLength) != 0) return BIX_ROOM_RESIZE_FAILED;
    const int id = archives.load(path, Kestrova::AOM_READWRITE, key, keyLength);
    // *archiveId still holds the closed id here; it changes only on success.
    if (id < 1) return BIX_ROOM_RELOAD_FAILED;
    *archiveId = id;
    return BIX_ROOM_OK;
}

}  // namespace EditorZov
