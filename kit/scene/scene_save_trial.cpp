// A save into an archive is first made into a scratch archive beside it and loaded back from
// there: a level that would not load from the archive is never written into it. The scratch
// archive holds what the trial wrote and the blocks of the target the level reaches, so the
// trial costs what the level costs, whatever else the target holds. Scene::trySave is the
// trial alone, for callers that store the map text themselves.
#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "scene/scene_log.h"
#include "scene/tmx_writer.h"

#include <cstring>
#include <string>

namespace Kestrova {

namespace {

// The trial's scratch archive takes a file name nothing holds.
unsigned trialCounter = 0;

// "<dir>/.<file>.save-trial-N.kdc" beside the target, free of files and of their locks.
string freeTrialPath(const string& target) {
    Tool& tool = Main::instance().tool();
    const size_t slash = target.find_last_of("/\\");
    const string directory = slash == string::npos ? string() : target.substr(0, slash + 1);
    const string file = slash == string::npos ? target : target.substr(slash + 1);
    for (;;) {
        const string path = directory + "." + file + ".save-trial-" + std::to_string(trialCounter++).c_str() + ".kdc";
        if (!tool.fileExists(path) && !tool.fileExists(path + ".lock")) return path;
    }
}

bool isQuote(char c) { return c == '"' || c == '\''; }

// Whether a document names the block `name` as an attribute's whole value ("name") or as the
// entry of an archive address (".../name"): the ways a map, tile set or template refers to one.
bool documentNames(const string& text, const char* name) {
    const size_t length = std::strlen(name);
    if (length == 0) return false;
    for (size_t at = text.find(name); at != string::npos; at = text.find(name, at + 1)) {
        const size_t end = at + length;
        if (at == 0 || end >= text.size() || !isQuote(text[end])) continue;
        if (isQuote(text[at - 1]) || text[at - 1] == '/') return true;
    }
    return false;
}

bool anyNames(const vector<string>& documents, const char* name) {
    for (const string& text : documents)
        if (documentNames(text, name)) return true;
    return false;
}

// Copies one block of the target into the scratch archive; an encrypted one is stored
// compressed there, as the scratch archive has no key and lives only as long as the trial.
// Its text joins `documents` when it is a document. 0 or the archive's code.
int copyBlock(Archive& target, Archive& scratch, Archive::Block& block, vector<string>& documents) {
    Archive::Block copy;
    std::memcpy(copy.name, block.name, sizeof copy.name);
    std::memcpy(copy.type, block.type, sizeof copy.type);
    int result = target.blockLoad(copy);
    if (result != 0) return result;
    copy.store = copy.store == ABS_ENCRYPTED ? ABS_ZLIB : copy.store;
    result = scratch.blockAdd(copy);
    if (result >= 0 && std::strcmp(copy.type, "ZOV_XML") == 0)
        documents.emplace_back(reinterpret_cast<const char*>(copy.data), size_t(copy.size));
    target.blockFree(copy);
    return result < 0 ? result : 0;
}

// The documents the trial wrote into the scratch archive (tile sets, templates), which name
// blocks of their own. 0 or the archive's code.
int readWrittenDocuments(Archive& scratch, vector<string>& documents) {
    for (unsigned i = 0; i < scratch.getIndexCount(); ++i) {
        Archive::Block block;
        if (scratch.blockAt(i, block) != 0 || block.deleted || std::strcmp(block.type, "ZOV_XML") != 0) continue;
        const int loaded = scratch.blockLoad(block);
        if (loaded != 0) return loaded;
        documents.emplace_back(reinterpret_cast<const char*>(block.data), size_t(block.size));
        scratch.blockFree(block);
    }
    return 0;
}

// Gives the scratch archive every block of the target that the map text or a document the
// trial wrote names and that the trial did not write itself, then those the copied documents
// name, until none is missing. Blocks nothing names are never read. 0 or the code of the
// first block that failed.
int copyWhatTheLevelNames(const SceneSaveContext& trial, const unsigned char* text, int length) {
    vector<string> documents;
    documents.emplace_back(reinterpret_cast<const char*>(text), size_t(length));
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int scratchId = archives.load(trial.archivePath, AOM_READWRITE);
    if (scratchId < 0) return scratchId;
    Archive& scratch = *archives.get(scratchId);
    int result = readWrittenDocuments(scratch, documents);
    if (result == 0) visitStoredArchive(trial, [&](Archive& target) {
        vector<bool> handled(target.getIndexCount(), false);
        for (bool grew = true; grew && result == 0;) {
            grew = false;
            for (unsigned i = 0; i < handled.size() && result == 0; ++i) {
                Archive::Block block;
                if (handled[i] || target.blockAt(i, block) != 0 || block.deleted) continue;
                if (!anyNames(documents, block.name)) continue;
                handled[i] = true;
                if (scratch.blockSearch(block) >= 0) continue;
                result = copyBlock(target, scratch, block, documents);
                grew = true;
            }
        }
        return true;
    });
    archives.close(scratchId);
    return result;
}

// Writes the level into the scratch archive of `trial`, gives it what the level names in the
// target, and loads the map text back from it as the kit loads a map stored there. 0, or the
// code; `refusal` holds the loader's reason.
int saveAndLoadBack(Scene& scene, SceneSaveContext& trial, string& refusal) {
    unsigned char* text = nullptr;
    int length = 0;
    const int saved = runSceneSave(scene, trial, &text, &length);
    if (!text) return saved < 0 ? saved : EC_NO_DATA;
    const int copied = copyWhatTheLevelNames(trial, text, length);
    if (copied < 0) {
        CMem::free(text);
        refusal = string("A block of the archive that the level names could not be read: ") + getErrorString(copied);
        return copied;
    }
    const int loaded = loadLevelBack(text, length, "", trial.archivePath, refusal);
    CMem::free(text);
    // What failed on the way but did not keep the level from loading is the real save's to say.
    if (loaded == 0) return 0;
    return saved < 0 ? saved : loaded;
}

}  // namespace

int trySaveIntoScratchArchive(Scene& scene, const SceneSaveContext& context, string* reason) {
    Tool& tool = Main::instance().tool();
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const string target = normalizeArchivePath(context.archivePath);
    const string scratch = freeTrialPath(target);
    string refusal;
    const int created = archives.create(scratch);
    int result = created;
    if (created >= 0) {
        archives.close(created);
        SceneSaveContext trial = context;
        trial.archivePath = scratch;
        trial.targetArchive = target;
        result = saveAndLoadBack(scene, trial, refusal);
    }
    tool.fileRemove(scratch);
    if (result == 0) return 0;
    if (reason)
        *reason = created < 0 ? string("It could not be tried in a scratch archive beside the archive: ") +
                                    getErrorString(created)
                              : refusal;
    const string level = context.levelName.empty() ? scene.getName() : context.levelName;
    if (created < 0) {
        sceneLog(LL_ERROR, "[Scene] Error: level '%s' was not saved to '%s': it could not be tried in a scratch archive beside it (%s).\n",
                 level.c_str(), target.c_str(), getErrorString(created));
    } else if (!refusal.empty()) {
        sceneLog(LL_ERROR, "[Scene] Error: level '%s' was not saved to '%s': it would not load from it. %s\n",
                 level.c_str(), target.c_str(), refusal.c_str());
    } else {
        sceneLog(LL_ERROR, "[Scene] Error: level '%s' was not saved to '%s': it would not load from it (code %d).\n",
                 level.c_str(), target.c_str(), result);
    }
    return result;
}

int Scene::trySave(const string& filePath, const string& levelName, const string& archivePath, bool forceConsolidation,
                   string& reason) {
    reason.clear();
    SceneSaveContext context;
    context.scene = this;
    context.filePath = filePath;
    context.levelName = levelName;
    context.archivePath = archivePath;
    context.forceConsolidation = forceConsolidation;
    if (!context.archiveMode()) return EC_BAD_ARGUMENT;
    return trySaveIntoScratchArchive(*this, context, &reason);
}

}  // namespace Kestrova
