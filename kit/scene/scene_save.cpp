// Saving a scene: the pass that prepares the context, writes the map with everything it
// needs, and stores the map in a file, an archive or a buffer.
#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <Kestrova/XML.h>

#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"
#include "scene/scene_reference.h"
#include "scene/scene_save_file_trial.h"
#include "scene/tmx_writer.h"

#include <algorithm>

namespace Kestrova {

namespace {

constexpr int kErrNothingToSave = -511;

bool hasAnyLayer(const Scene::PIMPL& s) {
    return std::any_of(s.layers.begin(), s.layers.end(), [](const SceneLayer* layer) { return layer != nullptr; });
}

// Directory up to the last slash or backslash, and the file name after it cut at its first dot.
void splitMapPath(SceneSaveContext& c) {
    const size_t slash = c.filePath.find_last_of("/\\");
    c.directory = slash == string::npos ? string() : c.filePath.substr(0, slash);
    c.baseName = fileStem(c.filePath);
    c.mapPath = joinPath(c.directory, c.baseName + ".tmx");
}

uint64_t elapsedMs(const SceneSaveContext& c) { return Main::instance().timer().getTicksNow() - c.startTime; }

// A map for a file is stored only once it is known to load from there.
int storeMapFile(SceneSaveContext& c) {
    if (c.fileTrial) {
        unsigned char* text = nullptr;
        int length = 0;
        const int printed = c.xml->saveToBuffer(text, length);
        const int tried = printed < 0 ? printed : c.fileTrial->tryMap(c, text, length);
        CMem::free(text);
        if (tried < 0) return tried;
    }
    return c.xml->saveToFile(c.mapPath);
}

// Stores the map and logs the outcome (save only).
void storeMap(SceneSaveContext& c) {
    const char* where = c.archiveMode() ? "KDC" : "TMX";
    const int stored = c.archiveMode() ? c.xml->save(c.archivePath, c.baseName + ".tmx") : storeMapFile(c);
    c.mapStored = stored >= 0;
    sceneLog(LL_INFO, "Assets created: %d TileSets, %d layers, %d imagelayers, %d objectgroups.\n", c.tileSetsWritten,
             c.tileLayersWritten, c.imageLayersWritten, c.objectGroupsWritten);
    if (stored < 0) {
        sceneLog(LL_ERROR, "Error: Failed to save TMX level '%s' to %s (Code: %d).\n\n", c.levelName.c_str(), where,
                 stored);
        c.record(stored);
    } else if (c.firstError == 0) {
        sceneLog(LL_INFO, "Level '%s' successfully saved to %s (%d ms).\n\n", c.levelName.c_str(), where,
                 int(elapsedMs(c)));
    } else {
        sceneLog(LL_WARNING, "Level '%s' saved to %s with errors (%d ms).\n\n", c.levelName.c_str(), where,
                 int(elapsedMs(c)));
    }
}

}  // namespace

int runSceneSave(Scene& scene, SceneSaveContext& c, unsigned char** out, int* size) {
    Scene::PIMPL& s = scenePart(scene);
    if (c.levelName.empty()) c.levelName = scene.getName();
    c.startTime = Main::instance().timer().getTicksNow();
    if (c.filePath.empty()) return kErrNothingToSave;
    sceneLog(LL_INFO, "[Scene] Info: saving level to '%s' %s file%s...\n", c.filePath.c_str(),
             c.archiveMode() ? "KDC/TMX" : "TMX", c.forceConsolidation ? " (forcing consolidation)" : "");
    SceneLogSection logSection;
    s.computeSceneSize(c.pixelWidth, c.pixelHeight, c.tileWidth, c.tileHeight);
    if (!hasAnyLayer(s)) {
        sceneLog(LL_ERROR, "Error: no valid layers found to save.\n");
        return kErrNothingToSave;
    }
    if (c.pixelWidth < 1) c.pixelWidth = c.tileWidth;
    if (c.pixelHeight < 1) c.pixelHeight = c.tileHeight;
    splitMapPath(c);

    const int header = writeTMXMapHeader(c);
    if (header < 0) return header;
    for (const SceneTileSet* set : s.tileSets)
        if (!writeTMXTileSet(c, *set)) c.record(-2046);
    writeTMXLayers(c);
    // A value left out of the map, or of a tile set or template it names, would store a level
    // that only looks whole: nothing is handed back or stored.
    if (!c.holdsEverything(*c.xml, "the map") || !c.refusal.empty()) {
        Main::instance().xmlMgr().close(c.documentId);
        return c.firstError;
    }
    if (out) {
        unsigned char* text = nullptr;
        int length = 0;
        const int converted = c.xml->saveToBuffer(text, length);
        if (converted < 0) {
            CMem::free(text);
            c.record(converted);
        } else {
            *out = text;
            *size = length;
        }
    } else {
        storeMap(c);
    }
    Main::instance().xmlMgr().close(c.documentId);
    return c.firstError;
}

bool SceneSaveContext::holdsEverything(const XML& document, const string& what) {
    const string left = document.refusedValue();
    if (left.empty()) return true;
    if (refusal.empty()) {
        refusal = "The level cannot be saved: in " + what + ", " + left + ".";
        sceneLog(LL_ERROR, "Error: level '%s' was not saved: in %s, %s. Nothing was written.\n", levelName.c_str(),
                 what.c_str(), left.c_str());
    }
    record(EC_BAD_ARGUMENT);
    return false;
}

string SceneSaveContext::referenceTo(const string& name) const {
    // A trial names the target too, as the real save will: what it writes then compares byte for
    // byte with what the target holds, and a block written back unchanged is no write-over.
    return archiveMode() ? buildKdcUri(storedArchive(), name) : name;
}

bool SceneSaveContext::isTargetArchive(const string& path) const {
    return isSameFile(path, storedArchive());
}

bool SceneSaveContext::writesOut(eSceneStorageMode mode, const string& archive) const {
    if (mode == SSM_MEMORY || forceConsolidation) return true;
    if (mode != SSM_ARCHIVE) return archiveMode();
    // The map names an archive by its file name, beside the archive or the file that holds the map.
    const string& home = storedArchive();
    const size_t homeSlash = home.find_last_of("/\\");
    const string beside = !archiveMode() ? directory : homeSlash == string::npos ? string() : home.substr(0, homeSlash);
    const size_t slash = archive.find_last_of("/\\");
    return !isSameFile(joinPath(beside, slash == string::npos ? archive : archive.substr(slash + 1)), archive);
}

namespace {

// The context of one call, from its arguments.
SceneSaveContext saveContext(Scene& scene, const string& filePath, const string& levelName, const string& archivePath,
                             bool forceConsolidation, bool bufferMode) {
    SceneSaveContext context;
    context.scene = &scene;
    context.filePath = filePath;
    context.levelName = levelName;
    context.archivePath = archivePath;
    context.forceConsolidation = forceConsolidation;
    context.bufferMode = bufferMode;
    return context;
}

}  // namespace

int Scene::save(const string& filePath, const string& levelName, const string& archivePath, bool forceConsolidation) {
    SceneSaveContext context = saveContext(*this, filePath, levelName, archivePath, forceConsolidation, false);
    // A stored level must load from where it is stored: one that would not load leaves the
    // archive, or the files, as they were.
    if (!context.archiveMode()) return saveToFilesTried(*this, context);
    const int tried = trySaveIntoScratchArchive(*this, context);
    if (tried < 0) return tried;
    return runSceneSave(*this, context, nullptr, nullptr);
}

namespace {

int saveIntoBuffer(Scene& scene, SceneSaveContext& context, unsigned char*& out, int& size) {
    out = nullptr;
    size = 0;
    const int result = runSceneSave(scene, context, &out, &size);
    // A caller checking only the result must not be left holding a buffer it never frees.
    if (result < 0 && out) {
        CMem::free(out);
        out = nullptr;
        size = 0;
    }
    return result;
}

}  // namespace

int Scene::saveToBuffer(unsigned char*& out, int& size, const string& filePath, const string& levelName,
                        const string& archivePath, bool forceConsolidation) {
    SceneSaveContext context = saveContext(*this, filePath, levelName, archivePath, forceConsolidation, true);
    return saveIntoBuffer(*this, context, out, size);
}

int Scene::serializeToBuffer(unsigned char*& out, int& size, const string& filePath, const string& levelName,
                             const string& archivePath, bool forceConsolidation) {
    SceneSaveContext context = saveContext(*this, filePath, levelName, archivePath, forceConsolidation, true);
    context.textOnly = true;
    return saveIntoBuffer(*this, context, out, size);
}

}  // namespace Kestrova
