// A stored map tried against blocks not written yet, in a scratch archive beside its own.
#include "scene/stored_map_trial.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "archive/archives_beside.h"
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

// The blocks of `archive` that `documents` name, then what `change` writes, then what that names
// in turn, into the scratch archive `scratchId`. 0 or the first code.
int fillScratch(Archive& archive, int scratchId, vector<string> documents, const std::function<int(int)>& change,
                string& refusal) {
    Archive& scratch = *Main::instance().archiveMgr().get(scratchId);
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

// A scratch archive beside `archivePath` for `fill` (given its id, 0 or a negative code), closed
// again; its path, or empty with `refusal` and `result` set when it could not be made or filled
// (and then removed).
string filledScratch(const string& archivePath, const std::function<int(int)>& fill, string& refusal, int& result) {
    const string scratchPath = freeScratchPath(archivePath, "map-trial");
    const int scratchId = Main::instance().archiveMgr().create(scratchPath);
    if (scratchId < 0) {
        refusal = string("It could not be tried in a scratch archive beside the archive: ") + getErrorString(scratchId);
        result = scratchId;
        return string();
    }
    result = fill(scratchId);
    Main::instance().archiveMgr().close(scratchId);
    if (result == 0) return scratchPath;
    Main::instance().tool().fileRemove(scratchPath);
    return string();
}

// The map `mapName` of the archive at `holderPath`, beside `archive`, loaded with what `change`
// writes into `archive`: the map and the blocks of its own archive it reaches are copied into a
// scratch archive beside its archive, the blocks of `archive` they name into another that stands
// in for `archive`, and the map is loaded from the first. Neither archive is written.
int tryMapBesideWith(Archive& archive, const string& holderPath, const string& mapName,
                     const std::function<int(int)>& change, string& refusal) {
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int holderId = openArchiveQuietly(holderPath);
    Archive* holder = holderId > 0 ? archives.get(holderId) : nullptr;
    if (!holder) {
        refusal = string("Its archive could not be read: ") + getErrorString(holderId);
        return holderId < 0 ? holderId : EC_NOT_OPEN;
    }
    const string holderName = normalizeArchivePath(holder->getName());
    string mapText;
    int result = readMapText(*holder, mapName, mapText);
    if (result != 0) refusal = string("Its stored text could not be read: ") + getErrorString(result);
    vector<string> documents;
    documents.push_back(mapText);
    string holderScratch;
    if (result == 0)
        holderScratch = filledScratch(holderName, [&](int scratchId) {
            const int copied = copyNamedBlocks(*holder, *archives.get(scratchId), documents);
            if (copied < 0)
                refusal =
                    string("A block of its archive that the map names could not be read: ") + getErrorString(copied);
            return copied;
        }, refusal, result);
    archives.close(holderId);
    if (result != 0) return result;
    const string archivePath = normalizeArchivePath(archive.getName());
    const string scratchPath = filledScratch(archivePath, [&](int scratchId) {
        return fillScratch(archive, scratchId, documents, change, refusal);
    }, refusal, result);
    if (result == 0) {
        const ArchiveStandIn standIn(archivePath, scratchPath);
        result = loadLevelBack(reinterpret_cast<const unsigned char*>(mapText.data()), int(mapText.size()), "",
                               holderScratch, refusal);
        refusal = namingTheTarget(namingTheTarget(refusal, scratchPath, archivePath), holderScratch, holderName);
        Main::instance().tool().fileRemove(scratchPath);
    }
    Main::instance().tool().fileRemove(holderScratch);
    return result;
}

}  // namespace

int tryStoredMapWith(int archiveId, const string& mapName, const std::function<int(int)>& change, string& refusal) {
    refusal.clear();
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    return archive ? tryStoredMapWith(*archive, mapName, change, refusal) : EC_NOT_OPEN;
}

int tryStoredMapWith(Archive& archive, const string& mapName, const std::function<int(int)>& change, string& refusal) {
    refusal.clear();
    string mapText;
    if (const int read = readMapText(archive, mapName, mapText); read != 0) {
        refusal = string("Its stored text could not be read: ") + getErrorString(read);
        return read;
    }
    const string archivePath = normalizeArchivePath(archive.getName());
    vector<string> documents;
    documents.push_back(mapText);
    int result = 0;
    const string scratchPath = filledScratch(archivePath, [&](int scratchId) {
        return fillScratch(archive, scratchId, documents, change, refusal);
    }, refusal, result);
    if (result != 0) return result;
    {
        // What was copied names its own archive by its file name as often as not.
        const ArchiveStandIn standIn(archivePath, scratchPath);
        result = loadLevelBack(reinterpret_cast<const unsigned char*>(mapText.data()), int(mapText.size()), "",
                               scratchPath, refusal);
        refusal = namingTheTarget(refusal, scratchPath, archivePath);
    }
    Main::instance().tool().fileRemove(scratchPath);
    return result;
}

int tryStoredMapWith(Archive& archive, const StoredItemQuestion::User& map, const std::function<int(int)>& change,
                     string& refusal) {
    refusal.clear();
    return map.archive.empty() ? tryStoredMapWith(archive, map.name, change, refusal)
                               : tryMapBesideWith(archive, map.archive, map.name, change, refusal);
}

int tryStoredMapWith(int archiveId, const StoredItemQuestion::User& map, const std::function<int(int)>& change,
                     string& refusal) {
    refusal.clear();
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    return archive ? tryStoredMapWith(*archive, map, change, refusal) : EC_NOT_OPEN;
}

}  // namespace Kestrova
