// Stored maps tried against blocks not written yet, in one scratch archive beside their archive,
// and loaded as they stand from where they are stored.
#include "scene/stored_map_trial.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include <map>
#include <optional>

#include "archive/archive_blocks_io.h"
#include "archive/archives_beside.h"
#include "core/uri/archive_stand_in.h"
#include "scene/scratch_archive.h"
#include "scene/tmx_writer.h"

namespace Kestrova {

namespace {

// Application thread only, as every trial is.
unsigned& trialsMade() {
    static unsigned count = 0;
    return count;
}

unsigned& scratchesMade() {
    static unsigned count = 0;
    return count;
}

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

// A map's load: its code, and whether it was made (a map whose archive cannot be read, or that
// no scratch archive could be made for, is not loaded at all).
struct Trial {
    int code = 0;
    bool made = false;
    string refusal;
};

// The maps of one judgement with what each is read from: the archive judged, and each archive
// beside it that holds some of them, opened read-only once for the whole judgement (so that
// what their loads open by path shares it), and each map's text, read once.
class MapsAtHand {
public:
    MapsAtHand(Archive& archive, const vector<StoredItemQuestion::User>& maps)
        : archive(archive), path(normalizeArchivePath(archive.getName())), maps(maps), texts(maps.size()),
          holders(maps.size(), nullptr), failures(maps.size()) {
        for (size_t i = 0; i < maps.size(); ++i) {
            holders[i] = holderOf(maps[i], failures[i]);
            if (!holders[i]) continue;
            if (const int read = readMapText(*holders[i], maps[i].name, texts[i]); read != 0)
                // A map whose text cannot be read does not load, whatever the change.
                failures[i] = {read, true, string("Its stored text could not be read: ") + getErrorString(read)};
        }
    }
    ~MapsAtHand() {
        for (const auto& [file, id] : opened)
            if (id > 0) Main::instance().archiveMgr().close(id);
        if (ownReader > 0) Main::instance().archiveMgr().close(ownReader);
    }
    MapsAtHand(const MapsAtHand&) = delete;
    MapsAtHand& operator=(const MapsAtHand&) = delete;

    // Whether the map `i` can be loaded: its archive was read, and its text.
    bool ready(size_t i) const { return holders[i] && !failures[i].made; }
    // Why the map `i` cannot be loaded, when it cannot.
    const Trial& failure(size_t i) const { return failures[i]; }

    // Loads the map `i` as a game loads it, with the archive at `standIn` answering for the
    // archive judged when it is given (one stand-in lives meanwhile).
    Trial load(size_t i, const string& standIn) const {
        Trial trial{0, true, string()};
        const bool own = maps[i].archive.empty();
        const string from = !own ? normalizeArchivePath(holders[i]->getName()) : standIn.empty() ? path : standIn;
        ++trialsMade();
        trial.code = loadLevelBack(reinterpret_cast<const unsigned char*>(texts[i].data()), int(texts[i].size()), "",
                                   from, trial.refusal);
        if (!standIn.empty()) trial.refusal = namingTheTarget(trial.refusal, standIn, path);
        return trial;
    }

    // The documents the maps `chosen` read of the archive judged: their texts, and what they
    // reach in their own archives beside it, where a document may name the archive judged.
    vector<string> documents(const vector<size_t>& chosen) const {
        vector<string> found;
        std::map<Archive*, vector<string>> beside;
        for (const size_t i : chosen) {
            if (!ready(i)) continue;
            found.push_back(texts[i]);
            if (!maps[i].archive.empty()) beside[holders[i]].push_back(texts[i]);
        }
        for (auto& [holder, reached] : beside) {
            readNamedDocuments(*holder, reached);
            found.insert(found.end(), reached.begin(), reached.end());
        }
        return found;
    }

    // Holds the archive judged open read-only while maps load from it as they stand, as a game
    // opens it. False when it cannot be opened so.
    bool readOwnArchive() {
        if (ownReader <= 0) ownReader = openArchiveQuietly(path, archive);
        return ownReader > 0;
    }

    Archive& archive;
    const string path;

private:
    Archive* holderOf(const StoredItemQuestion::User& map, Trial& failure) {
        if (map.archive.empty()) return &archive;
        const string file = normalizeArchivePath(map.archive);
        auto at = opened.find(file);
        if (at == opened.end()) at = opened.emplace(file, openArchiveQuietly(file, archive)).first;
        Archive* holder = at->second > 0 ? Main::instance().archiveMgr().get(at->second) : nullptr;
        if (!holder) {
            const int code = at->second < 0 ? at->second : EC_NOT_OPEN;
            failure = {code, false,
                       "Its archive \"" + archiveFileName(map.archive) + "\" could not be read: " + getErrorString(code) +
                           "."};
        }
        return holder;
    }

    const vector<StoredItemQuestion::User>& maps;
    vector<string> texts;
    vector<Archive*> holders;
    vector<Trial> failures;
    std::map<string, int> opened;
    int ownReader = 0;
};

// A scratch archive beside the archive judged holding what the maps `chosen` read of it and
// what `change` writes (when given), closed again: its path; empty when it could not be made or
// filled, with `failure` saying why (it is removed again then).
string scratchFor(MapsAtHand& hand, const vector<size_t>& chosen, const std::function<int(int)>* change,
                  Trial& failure) {
    const string scratchPath = freeScratchPath(hand.path, "map-trial");
    const int scratchId = Main::instance().archiveMgr().create(scratchPath);
    if (scratchId < 0) {
        failure = {scratchId, false,
                   "No scratch archive could be made beside the archive \"" + archiveFileName(hand.path) +
                       "\" to try it in: " + scratchFailure(scratchId) + "."};
        return string();
    }
    ++scratchesMade();
    Archive& scratch = *Main::instance().archiveMgr().get(scratchId);
    vector<string> documents = hand.documents(chosen);
    int result = copyNamedBlocks(hand.archive, scratch, documents);
    if (result == 0 && change) {
        result = (*change)(scratchId);
        if (result < 0) {
            failure = {result, false,
                       "What would be stored could not be written into the scratch archive: " + scratchFailure(result) +
                           "."};
        } else {
            result = copyNamedBlocks(hand.archive, scratch, documents);
        }
    }
    if (result < 0 && failure.refusal.empty())
        failure = {result, false,
                   "A block of the archive \"" + archiveFileName(hand.path) +
                       "\" that the map names could not be copied into the scratch archive: " + scratchFailure(result) +
                       "."};
    Main::instance().archiveMgr().close(scratchId);
    if (result >= 0) return scratchPath;
    Main::instance().tool().fileRemove(scratchPath);
    return string();
}

// The loads of the maps `chosen`, in their order, with `change` written in one scratch archive
// standing in for the archive judged, or as they stand (no change) from where they are stored.
// An archive with encrypted blocks is read through a scratch archive even as it stands, as a
// load by its path has no key for them. `loaded` hears of each map done.
vector<Trial> loadMaps(MapsAtHand& hand, const vector<size_t>& chosen, const std::function<int(int)>* change,
                       const std::function<void()>& loaded) {
    vector<Trial> trials(chosen.size());
    if (chosen.empty()) return trials;
    const bool plain = !hand.archive.isEncrypted() && !hand.archive.isEncryptedBlocks();
    const bool inPlace = !change && plain && hand.readOwnArchive();
    Trial failure;
    const string scratch = inPlace ? string() : scratchFor(hand, chosen, change, failure);
    {
        std::optional<ArchiveStandIn> standIn;
        if (!scratch.empty()) standIn.emplace(hand.path, scratch);
        for (size_t k = 0; k < chosen.size(); ++k) {
            const size_t i = chosen[k];
            trials[k] = !hand.ready(i)                ? hand.failure(i)
                        : !inPlace && scratch.empty() ? failure
                                                      : hand.load(i, scratch);
            if (loaded) loaded();
        }
    }
    if (!scratch.empty()) Main::instance().tool().fileRemove(scratch);
    return trials;
}

StoredMapVerdict verdictAsItStands(const Trial& trial) {
    StoredMapVerdict verdict;
    verdict.code = trial.code;
    verdict.kind = !trial.made       ? StoredMapVerdict::NOT_TRIED
                   : trial.code == 0 ? StoredMapVerdict::LOADS
                                     : StoredMapVerdict::BROKEN_BEFORE;
    if (verdict.kind != StoredMapVerdict::LOADS) verdict.reason = trial.refusal;
    return verdict;
}

vector<size_t> everyIndex(size_t count) {
    vector<size_t> all(count);
    for (size_t i = 0; i < count; ++i) all[i] = i;
    return all;
}

}  // namespace

vector<StoredMapVerdict> judgeStoredMapsChange(Archive& archive, const vector<StoredItemQuestion::User>& maps,
                                               const std::function<int(int)>& change,
                                               const StoredMapsProgress& progress) {
    MapsAtHand hand(archive, maps);
    size_t done = 0, toLoad = maps.size();
    const auto loaded = [&] {
        if (progress) progress(++done, toLoad);
    };
    const vector<Trial> with = loadMaps(hand, everyIndex(maps.size()), &change, loaded);
    vector<StoredMapVerdict> verdicts(maps.size());
    // Only the maps that would not load with the change are loaded as they stand: one that
    // loads costs a single load.
    vector<size_t> failing;
    for (size_t i = 0; i < maps.size(); ++i) {
        verdicts[i].code = with[i].code;
        if (!with[i].made) {
            verdicts[i].kind = StoredMapVerdict::NOT_TRIED;
            verdicts[i].reason = with[i].refusal;
        } else if (with[i].code != 0) {
            failing.push_back(i);
        }
    }
    toLoad += failing.size();
    const vector<Trial> before = loadMaps(hand, failing, nullptr, loaded);
    for (size_t k = 0; k < failing.size(); ++k) {
        StoredMapVerdict& verdict = verdicts[failing[k]];
        verdict = verdictAsItStands(before[k]);
        if (verdict.kind != StoredMapVerdict::LOADS) continue;
        verdict.kind = StoredMapVerdict::BREAKS;
        verdict.code = with[failing[k]].code;
        verdict.reason = with[failing[k]].refusal;
    }
    return verdicts;
}

vector<StoredMapVerdict> judgeStoredMapsAsTheyStand(Archive& archive, const vector<StoredItemQuestion::User>& maps,
                                                    const StoredMapsProgress& progress) {
    MapsAtHand hand(archive, maps);
    size_t done = 0;
    const vector<Trial> trials = loadMaps(hand, everyIndex(maps.size()), nullptr, [&] {
        if (progress) progress(++done, maps.size());
    });
    vector<StoredMapVerdict> verdicts;
    for (const Trial& trial : trials) verdicts.push_back(verdictAsItStands(trial));
    return verdicts;
}

int tryStoredMapWith(Archive& archive, const StoredItemQuestion::User& map, const std::function<int(int)>& change,
                     string& refusal) {
    const vector<StoredItemQuestion::User> one{map};
    MapsAtHand hand(archive, one);
    const Trial trial = loadMaps(hand, {0}, &change, {}).front();
    refusal = trial.code == 0 ? string() : trial.refusal;
    return trial.code;
}

int tryStoredMapWith(int archiveId, const StoredItemQuestion::User& map, const std::function<int(int)>& change,
                     string& refusal) {
    refusal.clear();
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    return archive ? tryStoredMapWith(*archive, map, change, refusal) : EC_NOT_OPEN;
}

StoredMapVerdict judgeStoredMapAsItStands(Archive& archive, const StoredItemQuestion::User& map) {
    return judgeStoredMapsAsTheyStand(archive, {map}).front();
}

StoredMapVerdict judgeStoredMapChange(Archive& archive, const StoredItemQuestion::User& map,
                                      const std::function<int(int)>& change) {
    return judgeStoredMapsChange(archive, {map}, change).front();
}

StoredMapVerdict judgeStoredMapChange(int archiveId, const StoredItemQuestion::User& map,
                                      const std::function<int(int)>& change) {
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (archive) return judgeStoredMapChange(*archive, map, change);
    StoredMapVerdict verdict;
    verdict.kind = StoredMapVerdict::NOT_TRIED;
    verdict.code = EC_NOT_OPEN;
    verdict.reason = string("The archive is not open: ") + getErrorString(EC_NOT_OPEN);
    return verdict;
}

unsigned storedMapTrialCount() { return trialsMade(); }

unsigned scratchArchivesMadeCount() { return scratchesMade(); }

}  // namespace Kestrova
