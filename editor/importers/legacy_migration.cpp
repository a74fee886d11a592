/*
 * Finds blocks in outdated formats in an open archive and has them converted in place. A scan
 * first collects references; if there are none, nothing is closed or written. Otherwise the file
 * is backed up unless that happened earlier in the session, enlarged if audio has no free slot to
 * go to, and then the lists are worked through kind by kind. Backup and resize close the archive,
 * so each is followed by a reopen that replaces both the archive pointer and the caller's id. One
 * failed block does not stop the others.
 */
#include "importers/legacy_migration.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <vector>

#include "importers/backup_names.h"
#include "shell/editor_log.h"
#include "importers/file_copy.h"
#include "importers/kdc_v1_format.h"

namespace EditorZov {

using Kestrova::Archive;
using Kestrova::LL_ERROR;
using Kestrova::LL_INFO;

namespace {

constexpr uint32_t kGuiOwner = 0x40000000;
constexpr uint64_t kLegacyFontSize = 1536;
constexpr unsigned kAudioRoom = 1024;

struct Found {
    std::vector<LegacyBlockRef> music, sound, image, font, scene;
    unsigned total() const { return unsigned(music.size() + sound.size() + image.size() + font.size() + scene.size()); }
};

LegacyBlockRef refOf(unsigned position, const Archive::Block& block) {
    LegacyBlockRef ref;
    ref.position = position;
    ref.name = block.name;
    ref.type = block.type;
    ref.store = block.store;
    return ref;
}

// Loads the block of a scanned descriptor, asks the question and releases the data.
template <typename Test>
bool loadedMatches(Archive& archive, Archive::Block block, Test test) {
    // The descriptor came in by value, so the load fills a copy and the scan's own stays as it
    // was. A block that cannot be loaded counts as no match and is left out of the list.
    if (archive.blockLoad(block) < 0) return false;
    const bool matches = test(block);
    archive.blockFree(block);
    return matches;
}

// Converts nothing, so the index is not altered while it is walked by position; conversion starts
// once the lists are complete. The type is tested before the name, so a ZOV_MUSIC block with a tmx
// name is listed as music only.
Found scan(Archive& archive) {
    Found found;
    Kestrova::Tool& tool = Kestrova::Main::instance().tool();
    for (unsigned i = 0; i < archive.getIndexCount(); ++i) {
        Archive::Block block;
        if (archive.blockAt(i, block) != 0 || block.deleted) continue;
        const Kestrova::string type = block.type;
        if (type == "ZOV_MUSIC") {
            found.music.push_back(refOf(i, block));
        } else if (type == "ZOV_SOUND") {
            found.sound.push_back(refOf(i, block));
        } else if (type == "ZOV_IMAGE") {
            if (loadedMatches(archive, block, [](const Archive::Block& loaded) {
                    // The size test comes first, as the owner word lies in bytes 4 to 7.
                    return loaded.size >= 32 && kdcv1::readU32(loaded.data + 4) == kGuiOwner;
                }))
                found.image.push_back(refOf(i, block));
        } else if (type == "ZOV_FONT" && block.size == kLegacyFontSize) {
            // The size in the descriptor is enough here, so the block is not loaded;
            // migrateLegacyFont checks the contents.
            found.font.push_back(refOf(i, block));
        } else if (tool.fileCheckExtension(block.name, "tmx") && loadedMatches(archive, block, isLegacySceneV3)) {
            found.scene.push_back(refOf(i, block));
        }
    }
    return found;
}

void logFound(const Found& found, Kestrova::Log& log) {
    log.msg(LL_INFO, "  Found %u legacy block(s):\n", found.total());
    if (!found.music.empty()) log.msg(LL_INFO, "    - ZOV_MUSIC: %u\n", unsigned(found.music.size()));
    if (!found.sound.empty()) log.msg(LL_INFO, "    - ZOV_SOUND: %u\n", unsigned(found.sound.size()));
    if (!found.image.empty()) log.msg(LL_INFO, "    - ZOV_IMAGE (GUI owner): %u\n", unsigned(found.image.size()));
    if (!found.font.empty()) log.msg(LL_INFO, "    - ZOV_FONT (legacy format): %u\n", unsigned(found.font.size()));
    if (!found.scene.empty()) log.msg(LL_INFO, "    - DIZUDUZO (v3.0): %u\n", unsigned(found.scene.size()));
}

// Holds the path by reference and the key by pointer, so it must not outlive the call that made
// it.
struct Reopener {
    const Kestrova::string& path;
    const uint8_t* key;
    unsigned keyLength;

    int operator()(int* archiveId) const {
        *archiveId = Kestrova::Main::instance().archiveMgr().load(path, Kestrova::AOM_READWRITE, key, keyLength);
        return *archiveId;
    }
};

// Reopens after a step that closed the archive; 0 with the archive, or the code to return.
int reopen(const Reopener& reopenArchive, int* archiveId, const char* failedText, const char* missingText,
           Archive** archive) {
    Kestrova::Log& log = editorLog();
    const int id = reopenArchive(archiveId);
    if (id < 1) {
        log.msg(LL_ERROR, "%s", failedText);
        // An id of 0 tells the caller nothing, so the caller's id becomes the same negative code
        // that is returned.
        if (id == 0) *archiveId = -1792;
        return id == 0 ? -1792 : id;
    }
    *archive = Kestrova::Main::instance().archiveMgr().get(id);
    if (!*archive) {
        log.msg(LL_ERROR, "%s", missingText);
        return -1792;
    }
    return 0;
}

}  // namespace

// Names the block by name and type, not by position, so a reference still serves after the archive
// was closed, resized and reopened.
Archive::Block legacyBlockDescriptor(const LegacyBlockRef& ref) {
    Archive::Block block;
    Kestrova::Tool& tool = Kestrova::Main::instance().tool();
    tool.szCopy(block.name, ref.name.c_str(), sizeof block.name);
    tool.szCopy(block.type, ref.type.c_str(), sizeof block.type);
    block.store = ref.store;
    return block;
}

int migrateLegacyBlocks(const Kestrova::string& path, int* archiveId, const void* key, int keyLength) {
    Kestrova::Log& log = editorLog();
    Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
    Archive* archive = archiveId ? archives.get(*archiveId) : nullptr;
    if (!archive) {
        log.msg(LL_ERROR, "\n  Error: Invalid KDC ID.\n");
        return -1792;
    }
    log.msg(LL_INFO, "\n  Checking for legacy blocks...\n");
    const Found found = scan(*archive);
    if (found.total() == 0) {
        log.msg(LL_INFO, "  No legacy blocks found, KDC file is updated.\n");
        return 0;
    }
    logFound(found, log);

    const Reopener reopenArchive{path, static_cast<const uint8_t*>(key), keyLength > 0 ? unsigned(keyLength) : 0u};
    if (backedUpThisSession(path)) {
        log.msg(LL_INFO, "  A backup of this file was made earlier in this session; no second one.\n");
    } else {
        const Kestrova::string backup = makeNumberedBackupName(makeBackupName(path));
        log.msg(LL_INFO, "  Creating backup: %s\n", backup.c_str());
        // Closed so that the file can be copied; the archive pointer must not be used from here
        // until the reopen sets it anew.
        archives.close(*archiveId);
        if (const int failed = copyFileInChunks(path, backup)) {
            log.msg(LL_ERROR, "  Error: Failed to create backup (error 0x%X). Aborting.\n", unsigned(failed));
            // The archive is opened again for the caller, since only the copy failed. The copy's
            // error is returned, whatever this load gives.
            reopenArchive(archiveId);
            return failed;
        }
        // Noted only after the copy worked, so a failed backup is not taken for a good one on the
        // next attempt.
        noteBackedUp(path);
        if (const int failed = reopen(reopenArchive, archiveId, "  Error: Failed to reopen KDC after backup.\n",
                                      "  Error: Failed to access KDC after backup.\n", &archive))
            return failed;
    }
    log.msg(LL_INFO, "\n  Starting migration...\n");

    const bool hasAudio = !found.music.empty() || !found.sound.empty();
    // A converted track is saved as a new block while its legacy block still exists, so audio
    // needs a free slot. With 2048 blocks at a limit of 2048, the archive is resized to 3072
    // before the first conversion.
    if (hasAudio && archive->getBlockCount() >= archive->getBlockLimit()) {
        const unsigned limit = archive->getBlockLimit() + kAudioRoom;
        log.msg(LL_INFO, "  KDC has no free block slots. Resizing to %u blocks before audio migration...\n", limit);
        archives.close(*archiveId);
        const int resized = archives.defrag(path, limit, reopenArchive.key, reopenArchive.keyLength);
        if (resized < 0) {
            log.msg(LL_ERROR, "  Error: Could not resize the KDC before audio migration (error 0x%X).\n",
                    unsigned(resized));
            reopenArchive(archiveId);
            return resized;
        }
        if (const int failed =
                reopen(reopenArchive, archiveId, "  Error: Failed to reopen KDC after automatic resize.\n",
                       "  Error: Failed to access KDC after automatic resize.\n", &archive))
            return failed;
    }

    // The first failure's code is what the caller gets; later failures only raise the count.
    int kept = 0;
    unsigned succeeded = 0, failedCount = 0;
    const auto run = [&](const std::vector<LegacyBlockRef>& list, const char* announce, auto migrate) {
        for (const LegacyBlockRef& ref : list) {
            log.msg(LL_INFO, announce, ref.name.c_str());
            const int result = migrate(ref);
            if (result == 0) {
                ++succeeded;
            } else {
                ++failedCount;
                if (kept == 0) kept = result;
            }
        }
    };
    // Read only now, because backup and resize may each have given the archive a new id.
    const int id = *archiveId;
    run(found.music, "\n  '%s' (ZOV_MUSIC):", [&](const LegacyBlockRef& r) { return migrateLegacyMusic(archive, id, r, &log); });
    run(found.sound, "\n  '%s' (ZOV_SOUND):", [&](const LegacyBlockRef& r) { return migrateLegacySound(archive, id, r, &log); });
    run(found.image, "\n  '%s' (ZOV_IMAGE):", [&](const LegacyBlockRef& r) { return migrateImageOwner(archive, r, &log); });
    run(found.font, "\n  '%s' (ZOV_FONT):", [&](const LegacyBlockRef& r) { return migrateLegacyFont(archive, r, &log); });
    run(found.scene, "\n  '%s' (DIZUDUZO v3.0):", [&](const LegacyBlockRef& r) { return migrateSceneV3(archive, r, &log); });
    log.msg(LL_INFO, "\n  Migration complete: %u successful, %u failed.\n", succeeded, failedCount);
    return kept;
}

}  // namespace EditorZov
