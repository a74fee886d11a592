// The Scenes tab's Delete command. A map or tile set can go alone or with what only it uses;
// before a full delete removes anything, every other stored map, template and (for a tile
// set) tile set is read, and one that cannot be read stops the command with nothing deleted.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/XML.h>

#include <cstring>

#include "scenes/ctrl_scenes.h"
#include "scenes/full_delete_scan.h"
#include "scenes/scene_references.h"
#include "shell/global_status.h"

using namespace Kestrova;

namespace {

constexpr const char* XML_TYPE = "ZOV_XML";
constexpr const char* IMAGE_TYPE = "ZOV_IMAGE";
constexpr int FULL = 4;
constexpr int SINGLE = 8;

Main& kit() { return Main::instance(); }

void warn(const string& title, const string& text) {
    kit().tool().messageBox(title, text, MB_BUTTON_OK, MB_TYPE_WARNING);
}

bool ask(const string& title, const string& text, eMsgBoxType icon) {
    return kit().tool().messageBox(title, text, MB_BUTTON_YES | MB_BUTTON_NO, icon) == MB_BUTTON_YES;
}

Archive::Block blockNamed(const string& name, const char* type) {
    Archive::Block block;
    kit().tool().szCopy(block.name, name.c_str(), sizeof block.name);
    kit().tool().szCopy(block.type, type, sizeof block.type);
    return block;
}

bool isStored(Archive& archive, const string& name, const char* type) {
    Archive::Block block = blockNamed(name, type);
    return archive.blockSearch(block) >= 0;
}

// Runs `read` on the stored document `name`, closed again right after; false when it cannot
// be loaded or `read` fails.
template <class Read>
bool readStoredDocument(int archiveId, const string& name, Read read) {
    const int id = kit().xmlMgr().load(archiveId, name);
    XML* xml = id > 0 ? kit().xmlMgr().get(id) : nullptr;
    const bool ok = xml && read(*xml);
    if (id > 0) kit().xmlMgr().close(id);
    return ok;
}

// Every other stored map and template, and for a tile set delete every other tile set, into
// the scan. False after the box that says which document stopped it.
bool scanArchive(Archive& archive, int archiveId, FullDeleteScan& scan) {
    for (unsigned index = 0; index < archive.getIndexCount(); ++index) {
        Archive::Block entry;
        if (archive.blockAt(index, entry) != 0) {
            warn("Full delete", "The archive index could not be inspected. Nothing was deleted.");
            return false;
        }
        if (entry.deleted || std::strncmp(entry.type, XML_TYPE, sizeof entry.type) != 0) continue;
        const string name(entry.name, strnlen(entry.name, sizeof entry.name));
        if (name == scan.selectedName) continue;
        const string extension = CtrlScenes::getLowerExtension(name);
        bool read = true;
        const char* kind = "Map";
        if (extension == "tsx" && scan.deletingTileSet()) {
            kind = "TileSet";
            read = readStoredDocument(archiveId, name, [&](XML& xml) {
                return CtrlScenes::forEachTileSetImage(&xml, [&](XML& image) {
                    const string source = image.getAttributeString("source", "");
                    if (source.empty()) return true;
                    string resolved;
                    bool external = false;
                    if (!resolveSceneReference(source, scan.archivePath, resolved, external)) return false;
                    if (!external) scan.imageUsers.emplace(resolved, name);
                    return true;
                });
            });
        } else if (extension == "tmx" || extension == "tx") {
            read = readStoredDocument(archiveId, name, [&](XML& xml) { return scan.scanDocument(xml, name, false); });
        }
        if (!read) {
            warn("Full delete", string(kind) + " \"" + name + "\" could not be inspected. Nothing was deleted.");
            return false;
        }
    }
    return true;
}

// Decides for each tile set the delete touches whether it stays, and gathers the report
// lines of its pictures.
void weighTileSets(Archive& archive, int archiveId, FullDeleteScan& scan) {
    for (const string& tileSet : scan.selectedTileSets) {
        const bool isSelected = tileSet == scan.selectedName;
        bool kept = false;
        auto user = scan.tileSetUsers.find(tileSet);
        if (user != scan.tileSetUsers.end()) {
            scan.keptReport.insert("TileSet " + tileSet + " - still used by " + user->second);
            kept = true;
        }
        if (!isStored(archive, tileSet, XML_TYPE)) {
            scan.keptReport.insert("TileSet " + tileSet + " - not found in this KDC; referenced by " + scan.selectedName);
            if (isSelected) scan.proceed = false;
            continue;
        }
        SortedNames gathered;
        const bool inspected = readStoredDocument(archiveId, tileSet, [&](XML& xml) {
            return CtrlScenes::forEachTileSetImage(&xml, [&](XML& image) {
                const string source = image.getAttributeString("source", "");
                if (source.empty()) return true;
                string resolved;
                bool external = false;
                if (!resolveSceneReference(source, scan.archivePath, resolved, external)) return false;
                if (scan.deletingTileSet() && isSelected && !external)
                    scan.selectedImages.insert(resolved);
                else
                    gathered.insert("Image " + (external ? source : resolved) + " - referenced by TileSet " + tileSet);
                return true;
            });
        });
        scan.keptReport.insert(gathered.begin(), gathered.end());
        if (!inspected) {
            scan.keptReport.insert("TileSet " + tileSet + " - its image references could not be inspected");
            kept = true;
        }
        if (kept && isSelected) scan.proceed = false;
        if (!kept && !isSelected) scan.tileSetsToDelete.push_back(tileSet);
    }
}

// The pictures of a deleted tile set that nothing else in the archive names go with it when
// the user agrees.
void chooseImages(Archive& archive, FullDeleteScan& scan) {
    vector<string> candidates;
    for (const string& image : scan.selectedImages) {
        auto user = scan.imageUsers.find(image);
        if (user != scan.imageUsers.end())
            scan.keptReport.insert("Image " + image + " - still used by " + user->second);
        else if (!isStored(archive, image, IMAGE_TYPE))
            scan.keptReport.insert("Image " + image + " - not stored in this KDC");
        else
            candidates.push_back(image);
    }
    if (candidates.empty()) return;
    string question = "Delete these images linked to the TileSet?";
    for (const string& image : candidates) question += "\n- " + image;
    question += "\n\nNo other TSX or map image layer was found using them. Other resources may still use them. "
                "Delete the images?";
    if (ask("Full TileSet Delete", question, MB_TYPE_WARNING)) {
        scan.imagesToDelete = candidates;
    } else {
        for (const string& image : candidates) scan.keptReport.insert("Image " + image + " - kept by choice");
    }
}

}  // namespace

int CtrlScenes::deleteItem() {
    string name;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&name);
    if (name.empty()) return -1;
    const string extension = getLowerExtension(name);
    int row = -1;
    if (extension == "tmx") {
        row = showChoiceBox("Delete Tiled Map", "Choose the delete mode.",
                            {{FULL, "Full Map Delete",
                              "Delete the TMX and TileSets used only by it.\nReferenced images are kept and listed afterward.",
                              "Delete Full"},
                             {SINGLE, "TMX Only", "Delete only the TMX file. Referenced resources are preserved.",
                              "Delete TMX"}},
                            "Cancel");
    } else if (extension == "tsx") {
        row = showChoiceBox("Delete Tiled TileSet", "Choose the delete mode.",
                            {{FULL, "Full TileSet Delete",
                              "Delete the TSX only if no map uses it.\nReview linked images for optional deletion.",
                              "Delete Full"},
                             {SINGLE, "TSX Only",
                              "Force delete the TSX without checking other maps.\nReferenced images are kept.",
                              "Delete TSX"}},
                            "Cancel");
    } else if (ask("Delete TileMap", "Are you sure you want to delete \"" + name + "\"?", MB_TYPE_INFO)) {
        row = SINGLE;
    }
    if (row != FULL && row != SINGLE) return -1;
    if (extension == "tsx" && row == SINGLE &&
        !ask("Force TileSet Delete", "This may break other maps that use the TileSet. Continue?", MB_TYPE_WARNING))
        return -1;

    int result = -1;
    if (row == FULL) {
        result = deleteFull(name);
    } else if (Archive* archive = kit().archiveMgr().get(globalStatus->archiveId)) {
        closeItem();
        prepareSceneBlock(name);
        result = archive->blockDelete(block);
    }
    if (result != 0) return -1;
    globalStatus->listsChanged = true;
    newItem();
    refreshList();
    return 0;
}

int CtrlScenes::deleteFull(const string& name) {
    const int archiveId = globalStatus->archiveId;
    Archive* archive = archiveId > 0 ? kit().archiveMgr().get(archiveId) : nullptr;
    if (!archive) return -1;
    FullDeleteScan scan;
    scan.archivePath = globalStatus->filePath;
    scan.selectedName = name;
    scan.selectedExtension = getLowerExtension(name);
    if (scan.deletingTileSet()) {
        scan.selectedTileSets.insert(name);
    } else if (!readStoredDocument(archiveId, name, [&](XML& xml) { return scan.scanDocument(xml, name, true); })) {
        warn("Full Map Delete", "The selected map could not be inspected. Nothing was deleted.");
        return -1;
    }
    // A map that names no tile set of its own archive shares nothing that could go with it.
    if (!scan.selectedTileSets.empty()) {
        if (!scanArchive(*archive, archiveId, scan)) return -1;
        weighTileSets(*archive, archiveId, scan);
    }
    if (!scan.proceed) {
        scan.showKeptResources(false);
        return -1;
    }
    if (scan.deletingTileSet()) chooseImages(*archive, scan);

    closeItem();
    Archive::Block selected = blockNamed(name, XML_TYPE);
    if (archive->blockDelete(selected) != 0) {
        kit().tool().messageBox("Full delete", "The selected resource could not be deleted. Nothing else was removed.",
                                MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    for (const string& tileSet : scan.tileSetsToDelete) {
        Archive::Block companion = blockNamed(tileSet, XML_TYPE);
        if (archive->blockDelete(companion) != 0)
            scan.keptReport.insert("TileSet " + tileSet + " - deletion failed after the map was removed");
    }
    for (const string& image : scan.imagesToDelete)
        if (kit().imageMgr().remove(archiveId, image) != 0)
            scan.keptReport.insert("Image " + image + " - deletion failed after the TileSet was removed");
    scan.showKeptResources(true);
    return 0;
}
