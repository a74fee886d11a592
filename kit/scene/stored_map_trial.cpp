// A stored map tried against blocks not written yet, in a scratch archive beside its own.
#include "scene/stored_map_trial.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "core/uri/archive_stand_in.h"
#include "scene/scratch_archive.h"
#include "scene/tmx_writer.h"

namespace Kestrova {

namespace {

// The map's text as stored, into `text`. 0 or the archive's code.
int readMapText(Archive& archive, const string& mapName, string& text) {
    Archive::Block block;
    Main::instance().tool().szCopy(block.name, mapName.c_str(), sizeof block.name);
    Main::instance().tool().szCopy(block.type, "ZOV_XML", sizeof block.type);
    const int loaded = archive.blockLoad(block);
    if (loaded != 0) return loaded;
    text.assign(reinterpret_cast<const char*>(block.data), size_t(block.size));
    archive.blockFree(block);
    return 0;
}

// The map's blocks, then what `change` writes, then what that names in turn, into the scratch
// archive `scratchId`. 0 or the first code.
int fillScratch(Archive& archive, int scratchId, const string& mapText,
                const std::function<int(int)>& change, string& refusal) {
    Archive& scratch = *Main::instance().archiveMgr().get(scratchId);
    vector<string> documents;
    documents.push_back(mapText);
    int result = copyNamedBlocks(archive, scratch, documents);
    if (result == 0) {
        result = change(scratchId);
        if (result < 0) {
            refusal = string("What would be stored could not be written for the trial: ") + getErrorString(result);
            return result;
        }
        result = copyNamedBlocks(archive, scratch, documents);
    }
    if (result < 0)
        refusal = string("A block of the archive that the map names could not be read: ") + getErrorString(result);
    return result < 0 ? result : 0;
}

}  // namespace

int tryStoredMapWith(int archiveId, const string& mapName, const std::function<int(int)>& change, string& refusal) {
    refusal.clear();
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    return archive ? tryStoredMapWith(*archive, mapName, change, refusal) : EC_NOT_OPEN;
}

int tryStoredMapWith(Archive& archive, const string& mapName, const std::function<int(int)>& change, string& refusal) {
    refusal.clear();
    ArchiveMgr& archives = Main::instance().archiveMgr();
    string mapText;
    if (const int read = readMapText(archive, mapName, mapText); read != 0) {
        refusal = string("Its stored text could not be read: ") + getErrorString(read);
        return read;
    }
    const string archivePath = normalizeArchivePath(archive.getName());
    const string scratchPath = freeScratchPath(archivePath, "map-trial");
    const int scratchId = archives.create(scratchPath);
    if (scratchId < 0) {
        refusal = string("It could not be tried in a scratch archive beside the archive: ") + getErrorString(scratchId);
        return scratchId;
    }
    int result = fillScratch(archive, scratchId, mapText, change, refusal);
    archives.close(scratchId);
    if (result == 0) {
        // What was copied names its own archive by its file name as often as not.
        const ArchiveStandIn standIn(archivePath, scratchPath);
        result = loadLevelBack(reinterpret_cast<const unsigned char*>(mapText.data()), int(mapText.size()), "",
                               scratchPath, refusal);
        refusal = namingTheTarget(refusal, scratchPath, archivePath);
    }
    Main::instance().tool().fileRemove(scratchPath);
    return result;
}

}  // namespace Kestrova
