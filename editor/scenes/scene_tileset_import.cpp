// Tiled tile sets and templates from disk: as plain text into the tab, or, for a tile set,
// integrated into the archive with every picture stored once as an image block and the tile
// set's references rewritten to kdc:// addresses of the open archive.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetTextEdit.h>
#include <Kestrova/XML.h>

#include <climits>
#include <cstring>
#include <map>

#include "importers/read_whole_file.h"
#include "importers/tiled_file_names.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/tileset_load_back.h"
#include "shell/editor_note.h"
#include "shell/file_choice.h"
#include "shell/global_status.h"
#include "shell/stored_level_guard.h"
#include "tabs/effect_companion_note.h"
#include "tabs/xml_text_utf8.h"

using namespace Kestrova;

namespace {

constexpr const char* TILESET_TITLE = "TileSet import";
// File sizes are handed on as int, so a file longer than an int can count is not accepted.
constexpr int64_t TILESET_FILE_LIMIT = INT_MAX;
constexpr uint64_t LARGEST_DOCUMENT = 1073741824;
constexpr int NOTICE_LIFETIME = 2000;
// One less than the field, for the terminating zero; a longer name would not fit whole when copied
// into a block.
constexpr size_t LONGEST_BLOCK_NAME = sizeof(Archive::Block::name) - 1;
// Label and pattern alternate, each ended by a zero, and an additional zero ends the list.
constexpr const char* IMPORT_FILTERS =
    "Tiled TileSets and Templates\0*.tsx;*.tx\0Tiled TileSets (*.tsx)\0*.tsx\0Tiled Templates (*.tx)\0*.tx\0"
    "All Files\0*.*\0\0";

Main& kit() { return Main::instance(); }

void showBox(const string& title, const string& text, eMsgBoxType type) {
    kit().tool().messageBox(title, text, MB_BUTTON_OK, type);
}

// True only for the Yes button; any other result counts as no.
bool askYesNo(const string& title, const string& text, eMsgBoxType icon) {
    return kit().tool().messageBox(title, text, static_cast<eMsgBoxButton>(MB_BUTTON_YES | MB_BUTTON_NO), icon) ==
           MB_BUTTON_YES;
}

// "Forest.tsx" for C:/maps/Forest.TSX: the file's name and its lower-case extension.
string documentName(const string& path) {
    string name;
    kit().tool().fileGetName(path, name);
    const string extension = CtrlScenes::getLowerExtension(path.substr(path.find_last_of("\\/") + 1));
    return extension.empty() ? name : name + "." + extension;
}

// What one integration has met so far; each distinct picture is stored once, in the order the
// tile set first names it.
struct TileSetIntegration {
    string directory;
    string archiveFileName;
    // The address already given to each resolved path, so a picture named again reuses it without
    // another file comparison.
    std::map<std::string, std::string> pathToUri;
    // The first path that claimed each block name; a later path may share the name only if it is
    // the same file.
    std::map<std::string, std::string> nameToPath;
    // Runs in step with `imageNames`: entry i of both belongs to the same picture.
    vector<string> imagePaths;
    vector<string> imageNames;
    // Set only when two different files claim one name; integrateTileSet then shows the message
    // that names it.
    string duplicateName;
};

// One image element: its source resolved on disk and rewritten to its archive address.
bool integrateTileSetImage(TileSetIntegration& state, XML& reader) {
    const string source = reader.getAttributeString("source", "");
    // An element without a source has nothing to store and counts as success, so it does not fail
    // the import.
    if (source.empty()) return true;
    string path, name;
    // A name the archive cannot hold is refused here, before anything is written.
    if (!resolveRelativePath(state.directory, source, path) || !kit().tool().fileExists(path) ||
        !makeImageResourceName(path, name) || name.size() > LONGEST_BLOCK_NAME)
        return false;
    const auto known = state.pathToUri.find(path.c_str());
    if (known != state.pathToUri.end()) return reader.setAttributeString("source", known->second.c_str());
    const auto claimed = state.nameToPath.find(name.c_str());
    // Two paths can lead to one block name. That is accepted only when both are the same file; the
    // second path then gets the same address and is not queued for storing again.
    if (claimed != state.nameToPath.end()) {
        bool same = false;
        if (kit().tool().fileIsSame(claimed->second.c_str(), path, same) != 0 || !same) {
            state.duplicateName = name;
            return false;
        }
    } else {
        state.nameToPath.emplace(name.c_str(), path.c_str());
        state.imagePaths.push_back(path);
        state.imageNames.push_back(name);
    }
    const string reference = "kdc://" + state.archiveFileName + "/" + name;
    state.pathToUri.emplace(path.c_str(), reference.c_str());
    return reader.setAttributeString("source", reference);
}

}  // namespace

// The open archive's name without its directory, so C:/games/Demo.kdc becomes Demo.kdc; a file
// without an extension gets no trailing dot.
string CtrlScenes::archiveFileName() const {
    string name, extension;
    kit().tool().fileGetName(globalStatus->filePath, name);
    kit().tool().fileGetExtension(globalStatus->filePath, extension);
    return extension.empty() ? name : name + "." + extension;
}

// Loads the picture into the image manager, saves it as a block of `archiveId` and closes it again
// whether or not the save worked. The block name comes from the same function that
// integrateTileSetImage uses, so the block matches the address written into the tile set.
// `reference` is set only on success.
int CtrlScenes::importImageBlock(const string& path, const string& archiveName, string& reference, int archiveId) {
    string name;
    if (!makeImageResourceName(path, name)) return -1;
    const int id = kit().imageMgr().loadFromFile(path, "");
    if (id <= 0) return -1;
    Image* image = kit().imageMgr().get(id);
    const bool saved = image && image->save(archiveId, name) == 0;
    kit().imageMgr().close(id);
    if (!saved) return -1;
    reference = "kdc://" + archiveName + "/" + name;
    return 0;
}

// Rewrites the picture references in a loaded copy of the tile set, then goes through the name
// clashes, the user's consent and the trial stores; the direct store into the open archive comes
// last. Returns 0 only when the tile set and its pictures were all stored.
int CtrlScenes::integrateTileSet(const string& path, const string& name) {
    uint8_t* data = nullptr;
    int size = 0;
    if (readWholeFile(path, data, size, TILESET_FILE_LIMIT) != 0) {
        showBox(TILESET_TITLE, "Failed to read TSX file.", MB_TYPE_ERROR);
        return -1;
    }
    if (!importedAsUTF8(data, size, TILESET_TITLE, path)) return -1;
    const int documentId = kit().xmlMgr().loadFromBuffer(data, size, name);
    XML* document = documentId > 0 ? kit().xmlMgr().get(documentId) : nullptr;
    if (!document) {
        // A positive id without a document behind it still has to be closed.
        if (documentId > 0) kit().xmlMgr().close(documentId);
        CMem::free(data);
        showBox(TILESET_TITLE, "Failed to parse TSX file.", MB_TYPE_ERROR);
        return -1;
    }
    // Closes the document before freeing the buffer it was loaded from. Each way out below calls
    // it exactly once, and a new early return must do so too.
    auto finish = [&] {
        kit().xmlMgr().close(documentId);
        CMem::free(data);
    };

    TileSetIntegration state;
    kit().tool().fileGetDir(path, state.directory);
    state.archiveFileName = archiveFileName();
    if (!forEachTileSetImage(document, [&state](XML& reader) { return integrateTileSetImage(state, reader); })) {
        // Fetched before finish() closes the document it comes from.
        const string leftOut = document->refusedValue();
        finish();
        // A name clash is reported first, then a value the document refused, and the general
        // message only when neither is known.
        showBox(TILESET_TITLE,
                !state.duplicateName.empty()
                    ? "Different image files use the same resource name: \"" + state.duplicateName +
                          "\". Rename one of them before importing."
                : !leftOut.empty() ? "The tile set was not imported: " + leftOut + "."
                                   : string("Failed to resolve a TSX image dependency."),
                MB_TYPE_ERROR);
        return -1;
    }
    Archive* archive = kit().archiveMgr().get(globalStatus->archiveId);
    if (globalStatus->archiveId <= 0 || !archive) {
        finish();
        showBox(TILESET_TITLE, "Could not get the KDC archive.", MB_TYPE_ERROR);
        return -1;
    }
    string existing;
    for (const string& imageName : state.imageNames) {
        const string companion = effectCompanionNote(globalStatus->archiveId, imageName, false);
        if (!companion.empty()) {
            finish();
            showBox(TILESET_TITLE, companion + " Give the image file another name before importing.", MB_TYPE_ERROR);
            return -1;
        }
        // A search result of 0 or more counts as found. The names are gathered into one list so
        // that the user is asked once for all of them.
        Archive::Block probe;
        kit().tool().szCopy(probe.name, imageName.c_str(), sizeof probe.name);
        kit().tool().szCopy(probe.type, "ZOV_IMAGE", sizeof probe.type);
        if (archive->blockSearch(probe) >= 0) existing += "\n- " + imageName;
    }
    if (!existing.empty() &&
        !askYesNo(TILESET_TITLE,
                  "The following image resources already exist and will be replaced:" + existing + "\n\nContinue?",
                  MB_TYPE_QUESTION)) {
        finish();
        return -1;
    }

    // The pictures, then the tile set that names them, into the archive `into`.
    const auto storeAll = [&](int into) {
        // The first picture that fails ends the store before the tile set is saved, so the
        // document is not written after a missing picture. The archive is a parameter because the
        // checks below and the final store share these steps.
        for (const string& imagePath : state.imagePaths) {
            // Not used further: the document already holds this address.
            string reference;
            if (importImageBlock(imagePath, state.archiveFileName, reference, into) != 0) return -1;
        }
        return document->save(into, name) == 0 ? 0 : -1;
    };
    // A stored map that needs a picture or the tile set written over is tried with all of them.
    bool refused = refusedAsBreakingMaps(TILESET_TITLE, globalStatus->archiveId, name, "ZOV_XML", storeAll);
    // The tile set's own name was tried first; the pictures follow one by one, and the first
    // refusal ends the loop.
    for (size_t i = 0; i < state.imageNames.size() && !refused; ++i)
        refused = refusedAsBreakingMaps(TILESET_TITLE, globalStatus->archiveId, state.imageNames[i], "ZOV_IMAGE",
                                        storeAll);
    if (refused) {
        finish();
        return -1;
    }
    // The tile set is stored only as the kit would load it from the archive.
    string reason;
    if (loadBackTileSet(*document, name, globalStatus->filePath, state.archiveFileName, storeAll, reason) != 0) {
        finish();
        showBox(TILESET_TITLE, "The tile set was not imported: it would not load as stored.\n\n" + reason, MB_TYPE_ERROR);
        return -1;
    }
    const bool stored = storeAll(globalStatus->archiveId) == 0;
    finish();
    // Some pictures may have been stored before the failure, so this is a warning and the list is
    // refreshed in both cases.
    if (!stored) showBox(TILESET_TITLE, "Some errors occurred during import. Check log for details.", MB_TYPE_WARNING);
    refreshList();
    return stored ? 0 : -1;
}

int CtrlScenes::importTileSet() {
    string path;
    if (!chooseFileToOpen("Import a Tiled TileSet/Template", IMPORT_FILTERS, path)) return -1;
    const string extension = getLowerExtension(path);
    // The filter's All Files entry lets a map be picked here, so it gets a message pointing to the
    // right command.
    if (extension == "tmx") {
        showBox("Scene Import", "Use Create or import Scene for TMX files.", MB_TYPE_WARNING);
        return -1;
    }
    if (extension != "tsx" && extension != "tx") {
        showBox("Scene Import", "Only TSX TileSet and TX Template files are supported here.", MB_TYPE_WARNING);
        return -1;
    }
    // A template goes in as text (8) without a question; only a tile set can be given mode 4.
    int mode = 8;
    if (extension == "tsx") {
        mode = showChoiceBox(
            "Import Tiled TileSet", "Choose the import mode.",
            {{4, "Full Integration", "Import the TSX together with referenced TileSets and images.", "Import Full"},
             {8, "TSX Only", "Import only the TSX file content. Referenced resources are not added.", "Import TSX"}},
            "Cancel");
        // 2 is neither of the offered modes 4 and 8 and ends the import without a message.
        if (mode == 2) return -1;
    }
    // Either way the imported document takes the tab's place, and with it what is unsaved there.
    if (!confirmLoseChanges("importing \"" + documentName(path) + "\"")) return -1;
    return mode == 4 ? integrateTileSetFully(path) : importTileSetText(path);
}

// Asks before replacing a stored tile set, integrates the file, then loads the stored block back
// into the tab. The tab therefore shows the text with the rewritten addresses, not the text of the
// file on disk.
int CtrlScenes::integrateTileSetFully(const string& path) {
    const string name = documentName(path);
    // Without an archive the question is skipped, and integrateTileSet reports the lack of one.
    Archive* archive = globalStatus->archiveId > 0 ? kit().archiveMgr().get(globalStatus->archiveId) : nullptr;
    if (archive) {
        Archive::Block existing;
        kit().tool().szCopy(existing.name, name.c_str(), sizeof existing.name);
        kit().tool().szCopy(existing.type, "ZOV_XML", sizeof existing.type);
        // Loading serves only as a test of existence, so the block is freed again at once.
        if (archive->blockLoad(existing) == 0) {
            archive->blockFree(existing);
            if (!askYesNo("File exists",
                          "The file \"" + name +
                              "\" already exists in the KDC.\n\nFull integration will overwrite the existing file "
                              "and all its dependencies.\n\nDo you want to continue?",
                          MB_TYPE_WARNING))
                return -1;
        }
    }
    if (integrateTileSet(path, name) != 0) return -1;

    // The open item is closed only after the integration succeeded, so a failure or a refusal
    // leaves it in the tab.
    closeItem();
    if (selectListItem(name)) currentName = name;
    prepareSceneBlock(name);
    archive = globalStatus->archiveId > 0 ? kit().archiveMgr().get(globalStatus->archiveId) : nullptr;
    // The tile set is already in the archive by now; -1 from here on means only that the tab could
    // not show it.
    if (!archive || archive->blockLoad(block) != 0) return -1;
    uint8_t* text = nullptr;
    // An empty or oversized block leaves `text` null. The upper bound also guarantees that the
    // size fits the int used for the length below.
    if (block.size >= 1 && block.size <= LARGEST_DOCUMENT)
        text = static_cast<uint8_t*>(CMem::alloc(size_t(block.size), EDITOR_MEMORY_MODULE));
    // The tab needs its own copy, because blockFree releases the loaded data.
    if (text) std::memcpy(text, block.data, size_t(block.size));
    const int length = int(block.size);
    archive->blockFree(block);
    block.data = nullptr;
    if (!text) {
        sceneTextLength = 0;
        return -1;
    }
    // The buffer is handed over here; this method does not free it.
    replaceSceneText(text, length);
    showNote("Import successful", "TileSet and its pictures successfully integrated into KDC.", MB_TYPE_INFO,
             NOTICE_LIFETIME);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(name);
    globalStatus->listsChanged = true;
    refreshDocument();
    showItemInfo();
    // The tile set shown is the one just stored: nothing of it is unsaved.
    setModified(false);
    return 0;
}

// Puts the file's text into the tab without rewriting references or storing a block, and marks it
// modified because it exists nowhere in the archive yet.
int CtrlScenes::importTileSetText(const string& path) {
    // Named after its file: the name field still shows the item open before, which a save
    // under that name would replace.
    const string name = documentName(path);
    uint8_t* data = nullptr;
    int size = 0;
    if (readWholeFile(path, data, size, TILESET_FILE_LIMIT) != 0) {
        showBox("TileMap import", "TileMap could not be imported.", MB_TYPE_ERROR);
        return -1;
    }
    // The tab shows and stores the text as the kit reads it, or nothing.
    if (!importedAsUTF8(data, size, getLowerExtension(path) == "tx" ? "Template import" : TILESET_TITLE, path))
        return -1;
    // Reading and the encoding check come before this, so a file that fails either leaves the open
    // item in place.
    closeItem();
    replaceSceneText(data, size);
    // The document belongs to no block until the user saves it.
    currentName.clear();
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(name);
    globalStatus->listsChanged = true;
    refreshDocument();
    showItemInfo();
    setModified(true);
    return 0;
}
