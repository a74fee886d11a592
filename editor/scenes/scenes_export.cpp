// The Scenes tab's Export command: the selected map, tile set or template as Tiled files
// beside the open KDC file, alone or with the tile sets, templates and pictures it uses.
// Names come from the archive, which may have been made elsewhere: a name that would write
// outside the archive's directory is refused, and every file lands below that directory.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/XML.h>

#include "core/uri/archive_uri.h"
#include "scenes/archive_particle_effects.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/map_export_questions.h"
#include "scenes/map_viewport_scope.h"
#include "scenes/scene_import_dialog.h"
#include "shell/editor_log.h"
#include "shell/editor_note.h"
#include "shell/global_status.h"
#include "tabs/export_file_name.h"
#include "tabs/overwrite_question.h"

#include <set>

using namespace Kestrova;

namespace {

constexpr const char* NOUN = "TileMap";
constexpr const char* TITLE = "TileMap export";
constexpr int NOTE_LIFETIME = 2000;
constexpr int FULL = 4;
constexpr int SINGLE = 8;

Main& kit() { return Main::instance(); }

void note(const string& text, eMsgBoxType icon) { showNote(TITLE, text, icon, NOTE_LIFETIME); }

void refuseName(const string& name) {
    note("Could not export the TileMap.\nThe name \"" + name + "\" would write outside the folder of the KDC file.",
         MB_TYPE_WARNING);
}

// The directory part of a path with its trailing '/', or empty.
string directoryOf(const string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == string::npos ? string() : path.substr(0, slash + 1);
}

// The last word of an export: every file it wrote, the map or tile set first, each by its path
// below the folder of the first, and what of the map stayed in the archive. A list this long
// is not read in a moment, so the box waits for the user.
void tellWhatWasWritten(const string& target, const vector<string>& written, const vector<string>& leftInArchive) {
    string text = string(NOUN) + " saved to \"" + target + "\".";
    const string directory = directoryOf(target);
    bool first = true;
    for (const string& path : written) {
        if (path == target) continue;
        if (first) text += "\nWritten with it:";
        first = false;
        const bool below = !directory.empty() && path.compare(0, directory.size(), directory) == 0;
        text += "\n" + (below ? path.substr(directory.size()) : path);
    }
    if (!leftInArchive.empty()) {
        text += "\nLeft out, as a map file cannot load an effect kept in a KDC (their objects are not written):";
        for (const string& part : leftInArchive) text += "\n" + part;
    }
    kit().tool().messageBox(string(NOUN) + ": export", text, MB_BUTTON_OK, MB_TYPE_INFO);
}

// Where the scene writer puts a map saved to `target`: its directory, the file name cut at
// its first dot, ".tmx".
string writtenMapPath(const string& target) {
    const string directory = directoryOf(target);
    string file = target.substr(directory.size());
    file = file.substr(0, file.find('.'));
    return directory + file + ".tmx";
}

// The PNG file a picture block is exported to: its name without directory, a picture format's
// extension replaced by ".png" and any other kept with ".png" added, as the scene writer names
// pictures ("vault.tmx_crypt Map" is "vault.tmx_crypt Map.png"). False for a name that leaves
// nothing, or one a file system would read as a drive.
bool pictureFileName(const string& blockName, string& out) {
    string last;
    if (!exportFileName(blockName, last)) return false;
    string stem = last;
    if (isStillImageExtension(CtrlScenes::getLowerExtension(last))) kit().tool().fileGetName(last, stem);
    const string file = stem + ".png";
    return file != ".png" && confinedExportName(file, out);
}

// `file`, or when this export wrote that file already for another picture, its stem with
// "_2", "_3"... before the extension.
string unwrittenFileName(const string& file, const std::set<string>& written) {
    const size_t dot = file.find_last_of('.');
    const string stem = dot == string::npos ? file : file.substr(0, dot);
    const string extension = dot == string::npos ? string() : file.substr(dot);
    string name = file;
    for (int counter = 2; written.count(name); ++counter)
        name = stem + "_" + std::to_string(counter).c_str() + extension;
    return name;
}

// Writes the tab's text as it stands to `target`. A template goes through the XML writer's
// ".xml" name and is then moved to the name the user was told.
int writeText(const uint8_t* text, int length, const string& name, const string& target) {
    const int id = kit().xmlMgr().loadFromBuffer(text, length, name);
    XML* xml = id > 0 ? kit().xmlMgr().get(id) : nullptr;
    if (!xml) {
        if (id > 0) kit().xmlMgr().close(id);
        note("Error parsing XML for export.", MB_TYPE_ERROR);
        return -1;
    }
    const int saved = xml->saveToFile(target);
    kit().xmlMgr().close(id);
    if (saved < 0) return -1;
    // The XML writer's own test, letter case included: "Level.TMX" is written as "Level.TMX.xml".
    Tool& tool = kit().tool();
    if (tool.fileCheckExtension(target, "tmx") || tool.fileCheckExtension(target, "tsx") ||
        tool.fileCheckExtension(target, "xml"))
        return 0;
    const string written = target + ".xml";
    if (tool.fileExists(target)) tool.fileRemove(target);
    if (tool.fileRename(written, target)) return 0;
    tool.fileRemove(written);
    return -1;
}

}  // namespace

int CtrlScenes::exportItem(const string& archivePath) {
    string name;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&name);
    if (name.empty()) {
        note("Could not export the TileMap.\nA TileMap name is required.", MB_TYPE_WARNING);
        return -1;
    }
    string target;
    if (!exportTreePathBesideArchive(archivePath, name, target)) {
        refuseName(name);
        return -1;
    }
    const string extension = getLowerExtension(name);
    int row = SINGLE;
    if (extension == "tmx")
        row = showChoiceBox("Export Tiled Map", "Choose the export mode.",
                            {{FULL, "Full Map Export", "Export the TMX together with its TileSets and images.",
                              "Export Full"},
                             {SINGLE, "TMX Only", "Export only the TMX XML file. Dependencies are not written.",
                              "Export TMX"}},
                            "Cancel");
    else if (extension == "tsx")
        row = showChoiceBox("Export Tiled TileSet", "Choose the export mode.",
                            {{FULL, "Full TileSet Export", "Export the TSX together with referenced images.",
                              "Export Full"},
                             {SINGLE, "TSX Only", "Export only the TSX XML file. Images are not written.", "Export TSX"}},
                            "Cancel");
    int result = -1;
    vector<string> written, leftInArchive;
    if (row == SINGLE) {
        if (confirmOverwriteOfPath(target) != 0) return -1;
        result = writeText(sceneText, sceneTextLength, name, target);
    } else if (row == FULL && extension == "tmx") {
        result = exportMapFull(target, name, written, &leftInArchive);
        target = writtenMapPath(target);
    } else if (row == FULL) {
        result = exportTileSetFull(target, directoryOf(target), written);
    } else {
        return -1;
    }
    if (result == 0) tellWhatWasWritten(target, written, leftInArchive);
    return result == 0 ? 0 : -1;
}

int CtrlScenes::exportMapFull(const string& target, const string& mapName, vector<string>& written,
                              vector<string>* leftInArchive) {
    if (confirmOverwriteOfPath(writtenMapPath(target)) != 0) return -1;
    // The preview's Scene holds the map as the user sees it; without one the stored map is read.
    const bool preview = sceneId > 0 && currentName == mapName;
    const int id = preview ? sceneId : kit().sceneMgr().load(globalStatus->archiveId, mapName, nullptr);
    Scene* scene = id > 0 ? kit().sceneMgr().get(id) : nullptr;
    int saved = -1;
    if (scene) {
        const MapViewportScope ownViewport(preview ? scene : nullptr, mapViewport);
        // Effects of the archive would make the written map one that loads nowhere: a copy
        // without them is written, and the user is told what stayed behind.
        int copyId = 0;
        Scene* exported = scene;
        if (holdsArchiveParticleEffects(*scene)) {
            uint8_t* text = nullptr;
            int length = 0;
            if (scene->serializeToBuffer(text, length, mapName, mapName, globalStatus->filePath, false) == 0 && text)
                copyId = kit().sceneMgr().loadFromBuffer(text, length, "map export copy", globalStatus->filePath, nullptr);
            CMem::free(text);
            exported = copyId > 0 ? kit().sceneMgr().get(copyId) : nullptr;
            if (!exported) {
                note("Could not export the TileMap.\n" + kit().sceneMgr().getLoadError(), MB_TYPE_ERROR);
            } else {
                const vector<string> dropped = dropArchiveParticleEffects(*exported, globalStatus->filePath);
                if (leftInArchive) leftInArchive->insert(leftInArchive->end(), dropped.begin(), dropped.end());
            }
        }
        vector<string> templates;
        if (exported && confirmMapExportReplaces(*exported, target, mapName, written, templates) == 0) {
            saved = exported->save(target, mapName, "", true);
            addTemplatesWrittenUnderFreeNames(writtenMapPath(target), templates, written);
            // The kit loads the written map back before it stores it, and writes nothing of a
            // map that would not load there; its load says why.
            if (saved != 0) {
                const string why = kit().sceneMgr().getLoadError();
                note("Could not export the TileMap whole.\n" +
                         (why.empty() ? string("The kit answered ") + getErrorString(saved) + "." : why),
                     MB_TYPE_ERROR);
            }
        }
        if (copyId > 0) kit().sceneMgr().close(copyId);
    }
    if (!preview && id > 0) kit().sceneMgr().close(id);
    return saved == 0 ? 0 : -1;
}

int CtrlScenes::exportTileSetFull(const string& target, const string& directory, vector<string>& written) {
    string name;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&name);
    const int id = kit().xmlMgr().loadFromBuffer(sceneText, sceneTextLength, name);
    XML* xml = id > 0 ? kit().xmlMgr().get(id) : nullptr;
    if (!xml) {
        if (id > 0) kit().xmlMgr().close(id);
        return -1;
    }
    // Each picture is written as a PNG beside the tile set, and the copy of the text being
    // written points at that file; the tab's own text keeps its archive references. A picture
    // named twice is written once, and two pictures never share a file.
    map<string, string> fileOfSource;
    std::set<string> filesWritten;
    const bool imagesWritten = forEachTileSetImage(xml, [&](XML& element) {
        const string source = element.getAttributeString("source", "");
        if (source.empty()) return true;
        const auto done = fileOfSource.find(source);
        if (done != fileOfSource.end()) {
            element.setAttributeString("source", done->second);
            return true;
        }
        int archiveId = -1;
        string blockName;
        bool opened = false;
        if (!resolveImageSource(source, archiveId, blockName, opened)) return false;
        string file;
        bool saved = false;
        if (!pictureFileName(blockName, file)) {
            refuseName(blockName);
        } else {
            file = unwrittenFileName(file, filesWritten);
            const int image = kit().imageMgr().load(archiveId, blockName);
            Image* picture = image > 0 ? kit().imageMgr().get(image) : nullptr;
            if (picture && confirmOverwriteOfPath(directory + file) == 0) saved = picture->saveToPNG(directory + file);
            if (image > 0) kit().imageMgr().close(image);
        }
        if (opened) kit().archiveMgr().close(archiveId);
        if (saved) {
            element.setAttributeString("source", file);
            fileOfSource[source] = file;
            filesWritten.insert(file);
            written.push_back(directory + file);
        }
        return saved;
    });
    int result = -1;
    if (const string left = xml->refusedValue(); !left.empty())
        note("The tile set was not exported: " + left + ".", MB_TYPE_ERROR);
    else if (imagesWritten && confirmOverwriteOfPath(target) == 0)
        result = xml->saveToFile(target) < 0 ? -1 : 0;
    kit().xmlMgr().close(id);
    return result;
}

bool CtrlScenes::resolveImageSource(const string& reference, int& archiveId, string& blockName, bool& opened) {
    opened = false;
    archiveId = globalStatus->archiveId;
    blockName = reference;
    if (!isArchiveUri(reference)) return true;
    string archivePath, entry;
    bool sameFile = false;
    if (parseArchiveUri(reference, globalStatus->filePath, archivePath, entry, &sameFile) != 0) {
        editorLog().msg(LL_WARNING, "[TileMap] Invalid KDC URI '%s'. Expected kdc://path/file.kdc/resource\n",
                        reference.c_str());
        archiveId = -1;
        return false;
    }
    blockName = entry;
    if (sameFile) return true;
    const int id = kit().archiveMgr().load(archivePath, AOM_READONLY);
    if (id < 1) {
        editorLog().msg(LL_WARNING, "[TileMap] Could not load external KDC archive: %s\n", archivePath.c_str());
        archiveId = -1;
        return false;
    }
    archiveId = id;
    opened = true;
    return true;
}
