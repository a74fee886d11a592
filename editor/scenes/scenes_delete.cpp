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

#include "scenes/ctrl_scenes.h"
#include "scenes/full_delete_scan.h"
#include "shell/global_status.h"
#include "shell/stored_level_guard.h"

using namespace Kestrova;

namespace {

constexpr const char* XML_TYPE = "ZOV_XML";
constexpr int FULL = 4;
constexpr int SINGLE = 8;

Main& kit() { return Main::instance(); }

void warn(const string& title, const string& text) {
    kit().tool().messageBox(title, text, MB_BUTTON_OK, MB_TYPE_WARNING);
}

bool ask(const string& title, const string& text, eMsgBoxType icon) {
    return kit().tool().messageBox(title, text, MB_BUTTON_YES | MB_BUTTON_NO, icon) == MB_BUTTON_YES;
}

// Every box of one delete carries the name of the kind of document it takes.
const char* deleteTitle(const string& extension) {
    if (extension == "tmx") return "Delete Tiled Map";
    if (extension == "tsx") return "Delete Tiled TileSet";
    return "Delete Tiled Template";
}

}  // namespace

int CtrlScenes::deleteItem() {
    string name;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&name);
    if (name.empty()) return -1;
    const string extension = getLowerExtension(name);
    const char* title = deleteTitle(extension);
    int row = -1;
    if (extension == "tmx") {
        row = showChoiceBox(title, "Choose the delete mode.",
                            {{FULL, "Full Map Delete",
                              "Delete the TMX and TileSets used only by it.\n"
                              "Images only it shows go on request; others are listed.",
                              "Delete Full"},
                             {SINGLE, "TMX Only", "Delete only the TMX file. Referenced resources are preserved.",
                              "Delete TMX"}},
                            "Cancel");
    } else if (extension == "tsx") {
        row = showChoiceBox(title, "Choose the delete mode.",
                            {{FULL, "Full TileSet Delete",
                              "Delete the TSX only if no map or template uses it.\nReview linked images for optional deletion.",
                              "Delete Full"},
                             {SINGLE, "TSX Only",
                              "Delete only the TSX; refused while a stored map or template uses it.\n"
                              "Referenced images are kept.",
                              "Delete TSX"}},
                            "Cancel");
    } else {
        row = SINGLE;
    }
    if (row != FULL && row != SINGLE) return -1;
    // A full delete weighs who uses what itself; a single one goes only where no level needs it,
    // and a tile set or template only after the user's word (a map's TMX Only pick is that word).
    string unloadableUsers;
    if (row == SINGLE && (refusedAsNeededByLevels(title, globalStatus->archiveId, name, XML_TYPE, unloadableUsers) ||
                          (extension != "tmx" && !ask(title, "Are you sure you want to delete \"" + name + "\"?" +
                                                                 unloadableUsers,
                                                      MB_TYPE_INFO))))
        return -1;

    int result = -1;
    if (row == FULL) {
        result = deleteFull(name);
    } else if (Archive* archive = kit().archiveMgr().get(globalStatus->archiveId)) {
        closeItem();
        prepareSceneBlock(name);
        if (const int removed = archive->blockDelete(block); removed != 0)
            return finishDeleteRefused(title, "The selected resource could not be deleted.", name, removed);
        result = 0;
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
        if (!scan.scanArchive(*archive, archiveId)) return -1;
        scan.weighTileSets(*archive, archiveId);
    }
    if (!scan.proceed) {
        scan.showKeptResources(false);
        return -1;
    }
    if (scan.deletingTileSet())
        scan.chooseImages(*archive, archiveId);
    else if (!scan.chooseLayerImages(*archive, archiveId))
        return -1;

    closeItem();
    Archive::Block selected = namedBlock(name, XML_TYPE);
    if (const int removed = archive->blockDelete(selected); removed != 0)
        return finishDeleteRefused("Full delete", "The selected resource could not be deleted. Nothing else was removed.",
                                   name, removed);
    for (const string& tileSet : scan.tileSetsToDelete) {
        Archive::Block companion = namedBlock(tileSet, XML_TYPE);
        const bool deleted = archive->blockDelete(companion) == 0;
        if (!deleted) scan.keptReport.insert("TileSet " + tileSet + " - deletion failed after the map was removed");
        scan.reportImagesOf(tileSet, deleted);
    }
    for (const string& image : scan.imagesToDelete)
        if (kit().imageMgr().remove(archiveId, image) != 0)
            scan.keptReport.insert("Image " + image + " - deletion failed after the " +
                                   (scan.deletingTileSet() ? "TileSet" : "map") + " was removed");
    scan.showKeptResources(true);
    return 0;
}
