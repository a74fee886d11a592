// The Scenes tab's two import commands: Import Scene makes a new scene resource (from a source
// or empty), AddLayer adds a source's layers to the open scene. Both ask through the import
// dialog until the record passes the checks or the user cancels, run the importer for the
// source kind, store the scene and open the stored block.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetTextEdit.h>

#include <SDL3/SDL_error.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "scenes/ctrl_scenes.h"
#include "scenes/map_viewport_scope.h"
#include "scenes/scene_frame_sources.h"
#include "scenes/scene_image_import.h"
#include "scenes/scene_import_dialog.h"
#include "scenes/scene_import_settings.h"
#include "scenes/replaced_map_losses.h"
#include "scenes/scene_load_back.h"
#include "scenes/stored_document_replace.h"
#include "scenes/tmx_image_layer_placement.h"
#include "shell/global_status.h"

using namespace Kestrova;

namespace {

constexpr int QUITTING = -1948;
constexpr uint64_t MAX_SCENE_TEXT = 0x40000000;
constexpr const char* NEW_SCENE = "New Scene";
constexpr const char* UVTT_LAYERS = "Import UVTT layers";
constexpr const char* EMPTY_SCENE_LAYER = "Objects";

// Copies of the open map that Add layer works on load under names of their own.
unsigned copyCounter = 0;

Main& kit() { return Main::instance(); }

void showBox(const string& title, const string& text, eMsgBoxType type) {
    kit().tool().messageBox(title, text, MB_BUTTON_OK, type);
}

// The words of a frame sequence's messages: "Video", or the animated picture's format.
string sequenceWord(const SceneImportSettings& settings) {
    return settings.sourceSubKind == SceneImportSettings::SUB_ANIMATION ? animatedFormatName(settings.sourcePath)
                                                                         : "Video";
}

// The kit makes a layer without features, which the map would store hidden: an object layer
// the user adds is there to show its objects, lights and effects.
bool createShownObjectLayer(Scene& scene, const string& name, int slot) {
    return scene.createLayer(name, SLT_OBJECT, slot, 0, 0) == slot && scene.setLayerFeatures(slot, SLF_RENDER, true);
}

}  // namespace

bool CtrlScenes::runImportDialog(SceneImportSettings& settings, Scene* scene, bool newScene) {
    for (;;) {
        SceneImportDialog dialog(*this, resourceManager, settings, newScene);
        if (!dialog.build(scene)) return false;
        const int answer = kit().tool().messageBox(newScene ? "New Scene" : "Add Scene Layer", "", MB_BUTTON_NONE,
                                                   MB_TYPE_NONE, 0, dialog.getPanelId(), 0);
        const bool tips = answer == SceneImportIds::VIDEO_HELP || answer == SceneImportIds::IMAGE_HELP;
        if (answer == SceneImportIds::OK || tips) dialog.readBack();
        dialog.close();
        if (answer == SceneImportIds::VIDEO_HELP) {
            showVideoImportTips();
        } else if (answer == SceneImportIds::IMAGE_HELP) {
            if (settings.sourceKind == SceneImportSettings::SOURCE_UVTT)
                showUvttImportTips();
            else
                showImageImportTips();
        } else {
            return answer == SceneImportIds::OK;
        }
    }
}

namespace {

// Runs the dialog until the record passes the checks; false when the user cancelled. A
// refusal without a message (the user declined a question) shows no box.
template <class Validate, class Run>
bool askUntilValid(Validate validate, Run run) {
    if (!run()) return false;
    string title, error;
    while (!validate(title, error)) {
        if (!error.empty()) showBox(title, error, MB_TYPE_WARNING);
        if (!run()) return false;
    }
    return true;
}

// The note of a replace whose losses cannot be told, and why: Yes may drop anything the stored
// map holds.
string untoldLosses(const string& why) {
    string note = "\nWhat Yes drops of the stored map could not be told, as " + why;
    if (note.back() != '.') note += ".";
    return note;
}

// Why the last load refused, as the loader says it, else as a code.
string loadRefusal(int code) {
    const string& said = kit().sceneMgr().getLoadError();
    return said.empty() ? "error " + string(std::to_string(code).c_str()) : said;
}

// What the stored map `name` holds that the new scene from `settings` will not (replacedMapLosses):
// a Tiled file brings its own objects back, a picture, video or empty scene none. Empty when
// there is no such map, or for a Universal VTT file, so that nothing is claimed that may not be
// so; when either map cannot be read, a note that says why what Yes drops cannot be told.
string lossesOfReplacing(Archive& archive, const string& archivePath, const string& name,
                         const SceneImportSettings& settings) {
    Archive::Block stored;
    stored.data = nullptr;
    kit().tool().szCopy(stored.name, name.c_str(), sizeof stored.name);
    kit().tool().szCopy(stored.type, "ZOV_XML", sizeof stored.type);
    if (archive.blockSearch(stored) < 0) return string();
    if (stored.size > MAX_SCENE_TEXT) return untoldLosses("it is too large to read");
    if (const int read = archive.blockLoad(stored))
        return untoldLosses("it could not be read from the archive (error " + string(std::to_string(read).c_str()) + ")");
    SceneMgr& scenes = kit().sceneMgr();
    // The file first, under its own name; the stored copy then goes by a name of its own.
    const bool tiled = settings.sourceKind == SceneImportSettings::SOURCE_TMX;
    const int incoming = tiled ? scenes.loadFromFile(settings.sourcePath, nullptr) : 0;
    const string incomingRefusal = tiled && incoming <= 0 ? loadRefusal(incoming) : string();
    const int storedId =
        scenes.loadFromBuffer(stored.data, int(stored.size), "__replaced_map.tmx", archivePath, nullptr);
    const string storedRefusal = storedId <= 0 ? loadRefusal(storedId) : string();
    archive.blockFree(stored);
    Scene* storedMap = storedId > 0 ? scenes.get(storedId) : nullptr;
    Scene* incomingMap = incoming > 0 ? scenes.get(incoming) : nullptr;
    string losses;
    if (!storedMap)
        losses = untoldLosses("it does not load: " + storedRefusal);
    else if (tiled && !incomingMap)
        losses = untoldLosses("the new map does not load: " + incomingRefusal);
    // A Universal VTT file builds lights and walls of its own, which no id ties to the stored ones.
    else if (settings.sourceKind != SceneImportSettings::SOURCE_UVTT)
        losses = replacedMapLosses(*storedMap, incomingMap);
    if (storedId > 0) scenes.close(storedId);
    if (incoming > 0) scenes.close(incoming);
    return losses;
}

// The resource name of a new scene: the name typed, with ".tmx" unless it ends so already.
string newSceneName(const SceneImportSettings& settings) {
    string name = settings.name;
    if (!kit().tool().fileCheckExtension(name, "tmx")) name += ".tmx";
    return name;
}

}  // namespace

bool CtrlScenes::mayReplaceScene(const SceneImportSettings& settings, const string& name) {
    Archive* archive = globalStatus->archiveId > 0 ? kit().archiveMgr().get(globalStatus->archiveId) : nullptr;
    // The new scene belongs to no block yet: any stored map of its name would be replaced.
    return mayReplaceStoredDocument(archive, name, string(),
                                    archive ? lossesOfReplacing(*archive, globalStatus->filePath, name, settings) : string());
}

int CtrlScenes::importNewScene() {
    SceneImportSettings settings(true);
    if (!askUntilValid(
            [&](string& title, string& error) {
                return validateImportSettings(nullptr, settings, true, title, error) &&
                       mayReplaceScene(settings, newSceneName(settings));
            },
            [&] { return runImportDialog(settings, nullptr, true); }))
        return -1;
    const string sceneName = newSceneName(settings);
    // The new scene takes the tab's place, and with it what is unsaved there.
    if (!confirmLoseChanges("importing the Scene \"" + sceneName + "\"")) return -1;
    replacingStoredMap = sceneName;
    struct ReplaceEnds {
        string& name;
        ~ReplaceEnds() { name.clear(); }
    } replaceEnds{replacingStoredMap};
    WidgetTextEdit* nameField = panel->getTextEdit(ID_NAME_FIELD);

    if (settings.sourceKind == SceneImportSettings::SOURCE_TMX) {
        string report;
        if (importTmxScene(settings.sourcePath, sceneName, report) != 0) return -1;
        closeItem();
        if (selectListItem(sceneName)) currentName = sceneName;
        Archive* archive = globalStatus->archiveId > 0 ? kit().archiveMgr().get(globalStatus->archiveId) : nullptr;
        prepareSceneBlock(sceneName);
        Archive::Block loaded = block;
        if (!archive || archive->blockLoad(loaded) != 0) return -1;
        uint8_t* copy = loaded.size >= 1 && loaded.size <= MAX_SCENE_TEXT
                            ? static_cast<uint8_t*>(CMem::alloc(size_t(loaded.size), EDITOR_MEMORY_MODULE))
                            : nullptr;
        if (copy) std::memcpy(copy, loaded.data, size_t(loaded.size));
        archive->blockFree(loaded);
        if (!copy) {
            sceneTextLength = 0;
            return -1;
        }
        // As stored: the status line gives the block's size.
        block.store = loaded.store;
        block.storedSize = loaded.storedSize;
        sceneText = copy;
        sceneTextLength = int(loaded.size);
        if (nameField) nameField->setText(sceneName);
        refreshDocument();
        showItemInfo();
        setModified(false);
        showBox(NEW_SCENE, report, MB_TYPE_INFO);
        return 0;
    }

    closeItem();
    const int created = kit().sceneMgr().create(sceneName);
    sceneId = created > 0 ? created : 0;
    Scene* scene = loadedScene();
    if (!scene) {
        discardNewScene();
        showBox(NEW_SCENE, "Could not create the Scene.", MB_TYPE_ERROR);
        return -1;
    }
    string layerName;
    kit().tool().fileGetName(settings.sourcePath, layerName);
    settings.targetLayer = 1;
    string report;
    string title = NEW_SCENE;
    switch (settings.sourceKind) {
    case SceneImportSettings::SOURCE_NONE:
        // The scene writer stores no map without a layer, and no such map would load again,
        // so an empty scene starts with one empty object layer.
        if (!createShownObjectLayer(*scene, EMPTY_SCENE_LAYER, 1)) {
            discardNewScene();
            showBox(NEW_SCENE, "Could not create the Scene.", MB_TYPE_ERROR);
            return -1;
        }
        report = "Empty Scene was created.";
        break;
    case SceneImportSettings::SOURCE_IMAGE: {
        // The kit says why it refuses a picture (its format, its size, damage) in SDL's error
        // text; a text left from an earlier call must not pass for that reason.
        SDL_ClearError();
        const int imported = settings.sourceSubKind == SceneImportSettings::SUB_ANIMATION
                                 ? importAnimatedImageFrame(scene, settings, layerName)
                                 : importImageLayer(scene, settings, layerName);
        if (imported != 0) {
            const string why = SDL_GetError();
            discardNewScene();
            showBox(NEW_SCENE,
                    "Image could not be imported as the first Scene layer." + (why.empty() ? string() : "\n\n" + why),
                    MB_TYPE_ERROR);
            return -1;
        }
        buildImageImportReport(report, scene, settings, layerName);
        break;
    }
    case SceneImportSettings::SOURCE_FRAMES: {
        const bool animated = settings.sourceSubKind == SceneImportSettings::SUB_ANIMATION;
        const string word = sequenceWord(settings);
        if (nameField) nameField->setText(sceneName);
        // Checked again now that the scene exists; the first check had none to look at.
        string error;
        if (!(animated ? validateAnimatedImageImport(scene, settings, error) : validateVideoImport(scene, settings, error))) {
            if (error.empty())
                error = animated ? "Animated image import settings are invalid." : "Video import settings are invalid.";
            discardNewScene();
            showBox(NEW_SCENE, error, MB_TYPE_WARNING);
            return -1;
        }
        settings.name = layerName;
        ImportProgress progress = openImportProgress(kit(), resourceManager,
                                                     animated ? "Creating " + word + " Scene" : "Creating video Scene",
                                                     settings.maxFrames);
        const int converted = animated ? importAnimatedImageLayer(scene, settings, progress.bar, &report)
                                       : importVideoLayer(scene, settings, progress.bar, &report);
        closeImportProgress(kit(), progress);
        if (converted != 0) {
            discardNewScene();
            if (converted != QUITTING) showBox(NEW_SCENE, word + " could not be converted to an animated tile layer.", MB_TYPE_ERROR);
            return -1;
        }
        if (report.empty()) report = word + " was converted to an animated tile layer.";
        break;
    }
    case SceneImportSettings::SOURCE_UVTT: {
        string error;
        if (importUvtt(scene, settings, true, report, error) != 0) {
            discardNewScene();
            showBox("New UVTT Scene", error.empty() ? string("UVTT could not be converted into a Scene.") : error,
                    MB_TYPE_ERROR);
            return -1;
        }
        // The builder may hand back a scene of its own in place of the one made here.
        if (scene && scene != loadedScene()) {
            if (sceneId > 0) kit().sceneMgr().close(sceneId);
            sceneId = scene->getID();
        }
        title = "New UVTT Scene";
        break;
    }
    default:
        discardNewScene();
        showBox(NEW_SCENE, "Unsupported source type.", MB_TYPE_WARNING);
        return -1;
    }
    if (nameField) nameField->setText(sceneName);
    if (saveImportedScene(scene, sceneName, 1, NEW_SCENE) != 0) {
        // Without a stored text nothing was stored, and the text view cannot show this scene:
        // the tab goes back to holding no document rather than one it cannot show.
        if (!sceneText) discardNewScene();
        return -1;
    }
    showBox(title, report, MB_TYPE_INFO);
    return 0;
}

int CtrlScenes::importLayer() {
    Scene* scene = loadedScene();
    if (!scene) return -1;
    SceneImportSettings settings(false);
    settings.targetLayer = scene->getLayerCount(SLT_NONE) + 1;
    if (!askUntilValid(
            [&](string& title, string& error) { return validateImportSettings(scene, settings, false, title, error); },
            [&] { return runImportDialog(settings, scene, false); }))
        return -1;
    // A copy of the map as the tab shows it waits aside: an addition that stores nothing puts
    // it back, so that the tab shows the map as it was, unsaved changes and all, and not half a
    // layer. A map that would not load refuses the addition before anything changes.
    string reason;
    Scene* kept = copyOfOpenScene(reason);
    if (!kept) {
        showBox(settings.addedLayerTitle(), "The Scene was not stored: it would not load again.\n\n" + reason,
                MB_TYPE_ERROR);
        return -1;
    }
    const int keptId = kept->getID();
    const int editedId = sceneId;
    const int layer = validSelectedLayer();
    const int added = addImportedLayers(scene, settings);
    // Stored, the tab shows the stored map in a scene of its own.
    if (added != 0 && sceneId == editedId && sceneText)
        putBackKeptScene(keptId, layer);
    else
        kit().sceneMgr().close(keptId);
    return added;
}

int CtrlScenes::addImportedLayers(Scene* scene, SceneImportSettings& settings) {
    const string sceneName = itemName();
    // A picture or video taken into a new slot goes under the object layers.
    const bool underObjects = settings.targetLayer > scene->getLayerCount(SLT_NONE);
    string report;
    if (settings.sourcePath.empty()) {
        const string title = settings.addedLayerTitle();
        if (!createShownObjectLayer(*scene, settings.name, settings.targetLayer)) {
            showBox(title, "The object layer could not be created.", MB_TYPE_ERROR);
            return -1;
        }
        if (saveImportedScene(scene, sceneName, settings.targetLayer, title) != 0) return -1;
        showBox(title, "Object layer \"" + settings.name + "\" was added.", MB_TYPE_INFO);
        return 0;
    }
    if (settings.sourceKind == SceneImportSettings::SOURCE_FRAMES) {
        const bool animated = settings.sourceSubKind == SceneImportSettings::SUB_ANIMATION;
        const string word = sequenceWord(settings);
        const string title = animated ? "Import " + word + " layer" : string("Import video layer");
        ImportProgress progress = openImportProgress(kit(), resourceManager, title, settings.maxFrames);
        const int converted = animated ? importAnimatedImageLayer(scene, settings, progress.bar, &report)
                                       : importVideoLayer(scene, settings, progress.bar, &report);
        closeImportProgress(kit(), progress);
        if (converted != 0) {
            if (converted != QUITTING) showBox(title, word + " could not be converted to an animated tile layer.", MB_TYPE_ERROR);
            return -1;
        }
        if (saveImportedScene(scene, sceneName, settings.targetLayer, title, underObjects) != 0) return -1;
        showBox(title, report.empty() ? word + " was converted to an animated tile layer." : report, MB_TYPE_INFO);
        return 0;
    }
    if (settings.sourceKind == SceneImportSettings::SOURCE_UVTT) {
        string error;
        if (importUvtt(scene, settings, false, report, error) != 0) {
            showBox(UVTT_LAYERS, error.empty() ? string("UVTT could not be converted into Scene layers.") : error,
                    MB_TYPE_ERROR);
            return -1;
        }
        if (saveImportedScene(scene, sceneName, settings.targetLayer, UVTT_LAYERS) != 0) return -1;
        showBox(UVTT_LAYERS, report, MB_TYPE_INFO);
        return 0;
    }
    const int mapWidth = scene->getWidth(), mapHeight = scene->getHeight();
    const int imported = settings.sourceSubKind == SceneImportSettings::SUB_ANIMATION
                             ? importAnimatedImageFrame(scene, settings, settings.name)
                             : importImageLayer(scene, settings, settings.name);
    const string title = settings.addedLayerTitle();
    if (imported != 0) {
        showBox(title, "Image could not be imported as a Scene layer.", MB_TYPE_ERROR);
        return -1;
    }
    buildImageImportReport(report, scene, settings, settings.name);
    // The layer is as large as the map, the picture at its corner, as a Tiled map's image layers
    // are: a picture larger than the map does not enlarge it, and only the picture's pixels are
    // stored. A map without a size yet takes the picture's.
    if (SceneLayerImage* picture = scene->accessLayerImage(settings.targetLayer)) {
        const float width = picture->getTotalWidth(), height = picture->getTotalHeight();
        placeImageLayerPicture(*scene, settings.targetLayer, mapWidth, mapHeight, 0, 0);
        if (picture->getTotalWidth() != width || picture->getTotalHeight() != height) {
            const bool cut = picture->getTotalWidth() < width || picture->getTotalHeight() < height;
            char layerSize[160];
            std::snprintf(layerSize, sizeof layerSize, "\nLayer size: %dx%d, the map's, the picture at its top left%s",
                          int(picture->getTotalWidth()), int(picture->getTotalHeight()),
                          cut ? "; what lies past the map's edges is not drawn" : "");
            report += layerSize;
        }
    }
    if (saveImportedScene(scene, sceneName, settings.targetLayer, title, underObjects) != 0) return -1;
    showBox(title, report, MB_TYPE_INFO);
    return 0;
}

Scene* CtrlScenes::copyOfOpenScene(string& reason) {
    Scene* scene = loadedScene();
    const string name = itemName();
    uint8_t* text = nullptr;
    int length = 0;
    int written = -1;
    if (scene) {
        const MapViewportScope ownViewport(scene, mapViewport);
        written = scene->serializeToBuffer(text, length, name, name, globalStatus->filePath, false);
    }
    if (written != 0 || !text) {
        CMem::free(text);
        reason = "It could not be written out.";
        return nullptr;
    }
    char copyName[48];
    std::snprintf(copyName, sizeof copyName, "__layer_added_%u.tmx", copyCounter++);
    const int id = kit().sceneMgr().loadFromBuffer(text, length, copyName, globalStatus->filePath, nullptr);
    CMem::free(text);
    Scene* copy = id > 0 ? kit().sceneMgr().get(id) : nullptr;
    if (!copy) {
        reason = sceneLoadBackReason(id > 0 ? -1 : id, kit().sceneMgr().getLoadError());
        if (id > 0) kit().sceneMgr().close(id);
        return nullptr;
    }
    // The map's text names the scene as the map: the copy leaves that name to the tab's scene.
    kit().sceneMgr().setName(id, copyName);
    // A loaded map answers the viewport it draws; the map keeps the one it stores.
    copy->setViewport(&mapViewport);
    return copy;
}

void CtrlScenes::putBackKeptScene(int keptId, int layer) {
    const bool changed = sceneChanged;
    Scene* edited = loadedScene();
    const string name = edited ? edited->getName() : string();
    clearObjectLists();
    contentObjects.clear();
    if (sceneId > 0) kit().sceneMgr().close(sceneId);
    sceneId = 0;
    if (!name.empty()) kit().sceneMgr().setName(keptId, name);
    restoreLayerIndex = layer;
    showScene(keptId);
    sceneChanged = changed;
}
