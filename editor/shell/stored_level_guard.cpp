// Which stored levels need a block, and the boxes that refuse to delete it or to write over it
// with what they would not load with.
#include "shell/stored_level_guard.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "scene/stored_levels_needing.h"
#include "scene/stored_map_trial.h"
#include "shell/guard_working_note.h"
#include "shell/stored_users_note.h"

#include <cstring>
#include <optional>
#include <string_view>

using namespace Kestrova;

StoredUsers levelsNeeding(int archiveId, const string& blockName, const char* blockType, const string& exceptName,
                          UnsearchedAround* unsearched) {
    Archive* archive = archiveId > 0 ? Main::instance().archiveMgr().get(archiveId) : nullptr;
    return archive ? storedLevelsNeeding(*archive, blockName, blockType, exceptName, unsearched) : StoredUsers();
}

string levelsNeedingPhrase(int archiveId, const string& blockName, const char* blockType, string& unsearchedNote) {
    UnsearchedAround unsearched;
    const string phrase = storedUsersPhrase(levelsNeeding(archiveId, blockName, blockType, string(), &unsearched));
    unsearchedNote = unsearchedArchivesNote(unsearched);
    return phrase;
}

namespace {

// The maps among `levels` as each change judges them, against the map as it stands before it:
// a map that does not load already is not the change's to answer for.
struct JudgedMaps {
    StoredUsers breaking, brokenBefore, untried;
    string breakingReason, brokenBeforeReason, untriedReason;

    void add(const StoredItemQuestion::User& map, const StoredMapVerdict& verdict) {
        const auto into = [&](StoredUsers& maps, string& firstReason) {
            if (maps.empty()) firstReason = verdict.reason;
            maps.push_back(map);
        };
        if (verdict.kind == StoredMapVerdict::BREAKS) into(breaking, breakingReason);
        if (verdict.kind == StoredMapVerdict::BROKEN_BEFORE) into(brokenBefore, brokenBeforeReason);
        if (verdict.kind == StoredMapVerdict::NOT_TRIED) into(untried, untriedReason);
    }
    // The line that says which maps were left out of the judgement, and why the first does not load.
    string brokenBeforeNote() const { return notLoadingLine(" does", " do", "already"); }
    // The line a delete's question adds when only maps that do not load now need the block.
    string unloadableUsersNote() const { return notLoadingLine(", which uses it, does", ", which use it, do", "now"); }
    string notLoadingLine(const char* one, const char* many, const char* when) const {
        if (brokenBefore.empty()) return string();
        string note("\n");
        note += capitalized(storedUsersPhrase(brokenBefore));
        note += brokenBefore.size() == 1 ? one : many;
        note += string(" not load ") + when + ", with it or without it";
        note += brokenBeforeReason.empty() ? string(".") : ": " + brokenBeforeReason;
        return note;
    }
    static string capitalized(string text) {
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
        return text;
    }
};

bool isMap(const StoredItemQuestion::User& level) { return level.kind == "map"; }

StoredUsers mapsAmong(const StoredUsers& levels) {
    StoredUsers maps;
    for (const StoredItemQuestion::User& level : levels)
        if (isMap(level)) maps.push_back(level);
    return maps;
}

// Whether the stored document `name` is a template: the Scenes tab edits no object's template,
// so what takes one out of a map is an edit of the map's text.
bool isStoredTemplate(Archive& archive, const string& name) {
    Archive::Block block;
    Main::instance().tool().szCopy(block.name, name.c_str(), sizeof block.name);
    Main::instance().tool().szCopy(block.type, "ZOV_XML", sizeof block.type);
    if (archive.blockLoad(block) != 0) return false;
    const bool found = std::string_view(reinterpret_cast<const char*>(block.data), size_t(block.size)).find("<template") !=
                       std::string_view::npos;
    archive.blockFree(block);
    return found;
}

// What the user can do about the levels that keep a block: where to take it out of them.
string remedy(int archiveId, const string& blockName, const char* blockType) {
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (archive && std::strcmp(blockType, "ZOV_XML") == 0 && isStoredTemplate(*archive, blockName))
        return "In the Scenes tab, take the objects placed from it out of the text of those maps (or delete "
               "the maps) first; nothing was deleted.";
    return "Remove it from there in the Scenes tab first; nothing was deleted.";
}

}  // namespace

bool refusedAsNeededByLevels(const string& title, int archiveId, const string& blockName, const char* blockType,
                             string& questionNote, const char* how) {
    questionNote.clear();
    std::optional<GuardWorkingNote> note(std::in_place);
    UnsearchedAround around;
    const StoredUsers levels = levelsNeeding(archiveId, blockName, blockType, string(), &around);
    const string unsearched = unsearchedArchivesNote(around);
    if (levels.empty()) {
        questionNote = unsearched;
        return false;
    }
    // A delete takes the block from each map as it stands: a map that does not load already
    // loses nothing by it.
    JudgedMaps maps;
    if (Archive* archive = Main::instance().archiveMgr().get(archiveId)) {
        const StoredUsers judged = mapsAmong(levels);
        const vector<StoredMapVerdict> verdicts = judgeStoredMapsAsTheyStand(*archive, judged, note->progress());
        for (size_t i = 0; i < judged.size(); ++i) maps.add(judged[i], verdicts[i]);
    }
    StoredUsers counted;
    for (const StoredItemQuestion::User& level : levels)
        if (!isListed(maps.brokenBefore, level))
            counted.push_back(level);
    if (counted.empty()) {
        questionNote = maps.unloadableUsersNote() + unsearched;
        return false;
    }
    note.reset();
    Main::instance().tool().messageBox(title,
                                       "\"" + blockName + "\" cannot be deleted: it is " + how + " " +
                                           storedUsersPhrase(counted) +
                                           ", which would no longer load without it.\n" +
                                           remedy(archiveId, blockName, blockType) + maps.brokenBeforeNote(),
                                       MB_BUTTON_OK, MB_TYPE_WARNING);
    return true;
}

bool refusedAsBreakingMaps(const string& title, int archiveId, const string& blockName, const char* blockType,
                           const std::function<int(int)>& store) {
    std::optional<GuardWorkingNote> note(std::in_place);
    JudgedMaps maps;
    const StoredUsers judged = mapsAmong(levelsNeeding(archiveId, blockName, blockType));
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (archive && !judged.empty()) {
        const vector<StoredMapVerdict> verdicts = judgeStoredMapsChange(*archive, judged, store, note->progress());
        for (size_t i = 0; i < judged.size(); ++i) maps.add(judged[i], verdicts[i]);
    } else {
        for (const StoredItemQuestion::User& map : judged) maps.add(map, judgeStoredMapChange(archiveId, map, store));
    }
    string text;
    if (!maps.breaking.empty()) {
        text = "\"" + blockName + "\" was not stored: " + storedUsersPhrase(maps.breaking) +
               (maps.breaking.size() == 1 ? " uses" : " use") + " it and would no longer load with the new one" +
               (maps.breakingReason.empty() ? string(".") : ": " + maps.breakingReason) + maps.brokenBeforeNote();
    } else if (!maps.untried.empty()) {
        // Unknown is no leave: what cannot be tried is not stored.
        text = "\"" + blockName + "\" was not stored: whether " + storedUsersPhrase(maps.untried) + " that " +
               (maps.untried.size() == 1 ? "uses" : "use") + " it would still load with the new one could not be tried. " +
               maps.untriedReason;
    } else {
        return false;
    }
    note.reset();
    Main::instance().tool().messageBox(title, text + "\nNothing was written.", MB_BUTTON_OK, MB_TYPE_WARNING);
    return true;
}

bool refusedAsBreakingMaps(const string& title, int archiveId, const Archive::Block& block) {
    const string name(block.name, strnlen(block.name, sizeof block.name));
    const string type(block.type, strnlen(block.type, sizeof block.type));
    return refusedAsBreakingMaps(title, archiveId, name, type.c_str(),
                                 [&block](int scratchId) { return writeIntoScratch(scratchId, block); });
}

int writeIntoScratch(int scratchId, const Archive::Block& block) {
    Archive* scratch = Main::instance().archiveMgr().get(scratchId);
    if (!scratch) return -1;
    Archive::Block copy = block;
    if (copy.store == ABS_ENCRYPTED) copy.store = ABS_ZLIB;
    const int added = scratch->blockAdd(copy);
    return added < 0 ? added : 0;
}
