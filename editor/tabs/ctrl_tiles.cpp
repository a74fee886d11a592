// The Tiles tab: tile sets cut from one image, their fields, count and grid.
#include "tabs/ctrl_tiles.h"

#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>

#include "shell/editor_note.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"
#include "shell/stored_level_guard.h"
#include "tabs/missing_item_parts.h"
#include "tabs/panel_widgets.h"
#include "tabs/tab_fields.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Keeps one tile open at a time, held by itemHandle, with displayImageId naming the picture the
// preview shows. Both are filled by an import, by loadItem or by openItem, and closeItem gives the
// tile back to the kit. The width and height fields are the master copy while the user works:
// applyTileFields pushes them into the tile after an action, then reads the tile count back for
// the label, and drawGrid asks the tile for its size again at render time. Because of this,
// showItemInfo must put a newly loaded tile's values into the fields before the next action runs.
constexpr unsigned RECORD_VERSION = 10;
constexpr int MAX_TILE_SIDE = 4096;

Main& kit() { return Main::instance(); }

// Handle 0 stands for no open tile, so callers can pass itemHandle unchecked and test the returned
// pointer.
Tile* tileOf(int id) { return id > 0 ? kit().tileMgr().get(id) : nullptr; }

// Compares with the current state first, so that enable or disable is called just on a real
// change; applyTileFields runs this for six widgets after nearly every action. A missing panel or
// widget is skipped.
void setEnabled(Panel* panel, int id, bool enabled) {
    Widget* widget = panel ? panel->getWidgetByID(id) : nullptr;
    if (!widget) return;
    const bool disabled = widget->getState() == WS_DEACTIVATED;
    if (enabled && disabled) widget->enable();
    if (!enabled && !disabled) widget->disable();
}

void setNumber(Panel* panel, int id, int value) {
    if (WidgetNumberEdit* field = panel ? panel->getNumberEdit(id) : nullptr) field->setValue(static_cast<float>(value));
}

}  // namespace

CtrlTiles::CtrlTiles(ResourceManager* resources, GlobalStatus* status)
    : CtrlImages("Tiles", TAB_ID, resources, status) {
    kit().tool().szCopy(blockType, "ZOV_TILE", sizeof blockType);
    const int font = editorFont();
    addTitledFrame(*panel, font, "OffsetFrame", ID_FRAME, "OffsetTitle", ID_TITLE, "Offset", 5, 397, 190, 54, 60);
    addSpriteIcon(*panel, *resourceManager, "OffsetWidthIcon", ID_WIDTH_ICON, ResourceManager::kWgtWidthIcon,
                  "Tile width in pixels", left(12), top(407));
    addNumberField(*panel, font, "OffsetX", ID_TILE_WIDTH, 45, 0, MAX_TILE_SIDE, "Tile width in pixels", left(37),
                   top(408));
    addSpriteIcon(*panel, *resourceManager, "OffsetHeightIcon", ID_HEIGHT_ICON, ResourceManager::kWgtHeightIcon,
                  "Tile height in pixels", left(87), top(407));
    addNumberField(*panel, font, "OffsetY", ID_TILE_HEIGHT, 45, 0, MAX_TILE_SIDE, "Tile height in pixels", left(112),
                   top(408));
    addGreyLabel(*panel, font, "NumTiles", ID_COUNT, "Number of tiles: 0", left(12), top(434));
    if (WidgetButton* help = addSpriteButton(*panel, *resourceManager, "OffsetHelp", ID_HELP,
                                             ResourceManager::kWgtInfoKDC, "How tile width and height create tiles",
                                             left(164), top(403)))
        help->setSize(24, 24);
    if (WidgetCheckBox* grid = addSpriteCheckBox(*panel, *resourceManager, "ShowGrid", ID_SHOW_GRID,
                                                 ResourceManager::kWgtGrid, "Show or hide the tile grid", centre(0),
                                                 bottom(-10)))
        grid->setChecked(true);
    showGrid = true;
    // Runs after the widgets exist, because newItem writes 0 into the width and height fields.
    CtrlTiles::newItem();
}

// The open tile has to be closed here: once this destructor ends, the base class can no longer
// reach this class's closeItem.
CtrlTiles::~CtrlTiles() { CtrlTiles::closeItem(); }

int CtrlTiles::onAction(int widgetId, int value) {
    // The image family handles the action first; a negative result ends it before the tile is
    // touched, and the result otherwise decides in applyTileFields whether the tile widgets are
    // enabled.
    const int result = CtrlImages::onAction(widgetId, value);
    if (result < 0) return -1;
    switch (widgetId) {
    case ID_IMPORT:
        // After a refused import the state may be that of a new item or of the old picture.
        // Running the handler again with widget id 0 computes a fresh result for that state and
        // applies the fields without repeating the import.
        if (!takeImportedImage()) return onAction(0, 0);
        break;
    case ID_SHOW_GRID:
        if (WidgetCheckBox* grid = panel->getCheckBox(ID_SHOW_GRID)) showGrid = grid->isChecked();
        break;
    case ID_HELP:
        kit().tool().messageBox(
            "Tile offsets",
            "Width and Height divide the image into tiles.\n\nSet Width to the tile width and Height to the tile height.",
            MB_BUTTON_OK, MB_TYPE_INFO);
        // The help box changes nothing, so the fields are not applied again.
        return result;
    default: break;
    }
    // Comes after the switch so that a tile just made by an import also receives the width and
    // height standing in the fields.
    applyTileFields(widgetId, result);
    return result;
}

bool CtrlTiles::takeImportedImage() {
    string tileName = typedName();
    if (tileName.empty()) tileName = "defaultTile";
    // Remembered before a tile is made, because a refusal further down discards a tile made here
    // but keeps one that was already open.
    const bool createdNow = itemHandle == 0;
    if (createdNow) {
        const int created = kit().tileMgr().create(tileName, RECORD_VERSION);
        // A failed create is stored as 0, not as its error code, which keeps the tests for 0 and
        // for above 0 in this class valid.
        itemHandle = created > 0 ? created : 0;
    }
    Tile* tile = tileOf(itemHandle);
    if (tile && tile->assignImage(displayImageId, 1) == 0) {
        setModified(true);
        return true;
    }
    showNote("Tile: import image", tile ? "The image could not be converted to a tile." : "Could not create the tile.",
             MB_TYPE_WARNING, 2000);
    // A tile that was open keeps its picture and stays shown; a new one goes.
    if (createdNow || !tile || tile->getImage() <= 0) {
        newItem();
    } else {
        // The refused import had replaced the displayed image, so the preview goes back to the
        // picture the tile still owns.
        restoreItemImage(tile->getImage());
    }
    return false;
}

// A familyResult of 0 enables the tile widgets and other values disable them. The fields are then
// read within the picture's size, written to the tile, and the count label is rebuilt from what
// the tile reports.
void CtrlTiles::applyTileFields(int widgetId, int familyResult) {
    for (int id : {ID_SHOW_GRID, ID_TILE_WIDTH, ID_TILE_HEIGHT, ID_WIDTH_ICON, ID_HEIGHT_ICON, ID_HELP})
        setEnabled(panel, id, familyResult == 0);
    Tile* tile = tileOf(itemHandle);
    Image* image = tile ? kit().imageMgr().get(tile->getImage()) : nullptr;
    // Without an open tile the limits come from the displayed image, and with no image at all they
    // fall back to 1 by 1.
    if (!image && displayImageId > 0) image = kit().imageMgr().get(displayImageId);
    const int width = image ? image->getWidth() : 1;
    const int height = image ? image->getHeight() : 1;
    int tileWidth = readIntField(ID_TILE_WIDTH, 0, width, 0, widgetId == ID_TILE_WIDTH);
    int tileHeight = readIntField(ID_TILE_HEIGHT, 0, height, 0, widgetId == ID_TILE_HEIGHT);
    // Both fields must be non-zero for the image to be cut. On a 128x64 image, 32 and 32 give
    // setOffset(1, 32, 32), while 32 and 0 give setOffset(0, 32, 64): the zero is replaced by the
    // full height and the tile is drawn whole.
    const bool tileSet = tileWidth != 0 && tileHeight != 0;
    if (tileWidth == 0) tileWidth = width;
    if (tileHeight == 0) tileHeight = height;

    string count = "Number of tiles: 0";
    if (tile) {
        tile->setOffset(tileSet ? 1 : 0, tileWidth, tileHeight);
        // Other actions write the same fields to the tile again, so just an edit of one of the two
        // fields counts as a change.
        if (widgetId == ID_TILE_WIDTH || widgetId == ID_TILE_HEIGHT) setModified(true);
        int across = 0, down = 0;
        const int total = tile->getTileCount(&across, &down);
        char text[64];
        // Four across and two down with a total of 8 reads "Number of tiles: 4x2=8". Three ints of
        // the greatest length still fit in the 64 bytes.
        std::snprintf(text, sizeof text, "Number of tiles: %dx%d=%d", across, down, total);
        count = text;
    }
    if (WidgetLabel* label = panel->getLabel(ID_COUNT)) label->setText(count, centre(0), centre(0));
}

int CtrlTiles::render(int logicTicked) {
    const int result = CtrlImages::render(logicTicked);
    // Drawn after the family's render so that the lines lie over the image.
    if (itemHandle > 0 && showGrid) drawGrid();
    return result;
}

// Only whole tiles get lines: inner borders two pixels wide (the last column or row of one
// tile and the first of the next), the outer border one pixel, inside the covered area.
void CtrlTiles::drawGrid() {
    Tile* tile = tileOf(itemHandle);
    if (!tile) return;
    int tileWidth = 0, tileHeight = 0;
    if (!tile->getOffset(&tileWidth, &tileHeight)) {
        // A tile drawn whole is one tile of the image's size: the grid is the image's outline.
        Image* image = kit().imageMgr().get(tile->getImage());
        if (!image) return;
        tileWidth = image->getWidth();
        tileHeight = image->getHeight();
    }
    const float cellWidth = static_cast<float>(tileWidth) * zoom;
    const float cellHeight = static_cast<float>(tileHeight) * zoom;
    // A zero size or zoom must stop here, since both values are divisors below.
    if (cellWidth <= 0 || cellHeight <= 0) return;
    const SDL_FRect& area = previewRect;
    // The cast drops a partial tile at the edge: an area 100 wide with cells of 32 gives 3
    // columns, and right lies 96 past the left edge.
    const int columns = static_cast<int>(area.w / cellWidth);
    const int rows = static_cast<int>(area.h / cellHeight);
    const float right = area.x + static_cast<float>(columns) * cellWidth;
    const float bottom = area.y + static_cast<float>(rows) * cellHeight;
    GFX& gfx = kit().gfx();
    for (int column = 0; column <= columns; ++column) {
        const float p = area.x + static_cast<float>(column) * cellWidth;
        // With those 3 columns and area.x at 0, the lines fall at 0, 31 and 32, 63 and 64, and 95.
        // The first border has no tile before it and the last none after it, hence the two
        // conditions.
        if (column > 0) gfx.lineV(p - 1, area.y, bottom - 1, GRID_COLOR, 0);
        if (column < columns) gfx.lineV(p, area.y, bottom - 1, GRID_COLOR, 0);
    }
    for (int row = 0; row <= rows; ++row) {
        const float q = area.y + static_cast<float>(row) * cellHeight;
        if (row > 0) gfx.lineH(area.x, right - 1, q - 1, GRID_COLOR, 0);
        if (row < rows) gfx.lineH(area.x, right - 1, q, GRID_COLOR, 0);
    }
}

// Overwrites itemHandle without closing what it held, so an earlier tile must be closed before
// this is called.
int CtrlTiles::openItem(const string& itemName) {
    const int id = kit().tileMgr().load(globalStatus->archiveId, itemName);
    Tile* tile = tileOf(id);
    if (!tile) {
        // The load gave a handle but no tile can be had from it; it is closed because nothing
        // would hold it afterwards.
        if (id > 0) kit().tileMgr().close(id);
        itemHandle = displayImageId = 0;
        return -1;
    }
    itemHandle = id;
    displayImageId = tile->getImage();
    return 0;
}

int CtrlTiles::loadItem() {
    // Kept so that a failed load can put the modified mark back as it was before the selection
    // changed.
    const bool wasModified = modified;
    if (CtrlBase::loadItem() != 0) return -1;
    string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    // Selecting the item already shown does not reload it, so its unsaved changes stay.
    if (selected == currentName) return 0;

    TileMgr& tiles = kit().tileMgr();
    // The new tile is loaded and checked while the old one is still open, so a tile that fails
    // leaves the old one in place.
    const int id = tiles.load(globalStatus->archiveId, selected);
    Tile* tile = tileOf(id);
    if (tile && hasUsableSurface(tile->getImage())) {
        // Must come before itemHandle is assigned, because closeItem closes whatever handle is
        // stored there.
        closeItem();
        itemHandle = id;
        displayImageId = tile->getImage();
        currentName = selected;
        if (validateDisplayImage() != 0) return -1;
        showItemInfo();
        return 0;
    }
    if (id > 0) tiles.close(id);
    // The old tile is still open, so the list selection and the name field return to it. The
    // modified mark is set last, after the name field has been written.
    selectListItem(currentName);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(currentName);
    setModified(wasModified);
    kit().tool().messageBox("Loading resource",
                            "Tile resource could not be loaded." + missingPartsNote(globalStatus->archiveId, selected, "ZOV_TILE"),
                            MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

int CtrlTiles::newItem() {
    closeItem();
    if (CtrlImages::newItem() != 0) return -1;
    // Zero in both fields means an uncut image, so the next import starts as one whole tile.
    setNumber(panel, ID_TILE_WIDTH, 0);
    setNumber(panel, ID_TILE_HEIGHT, 0);
    return 0;
}

// A tile drawn whole shows 0 and 0, the fields that make it whole again: every action
// re-applies the fields, so they must give back exactly what the tile holds.
int CtrlTiles::showItemInfo() {
    CtrlImages::showItemInfo();
    Tile* tile = tileOf(itemHandle);
    if (!tile) return 0;
    int tileWidth = 0, tileHeight = 0;
    const bool tileSet = tile->getOffset(&tileWidth, &tileHeight);
    // The fields take what this tile's picture allows, not what the last one did.
    if (Image* image = kit().imageMgr().get(tile->getImage())) {
        boundIntField(panel, ID_TILE_WIDTH, 0, image->getWidth());
        boundIntField(panel, ID_TILE_HEIGHT, 0, image->getHeight());
    }
    setNumber(panel, ID_TILE_WIDTH, tileSet ? tileWidth : 0);
    setNumber(panel, ID_TILE_HEIGHT, tileSet ? tileHeight : 0);
    return 0;
}

int CtrlTiles::saveItem() {
    string tileName;
    if (!requireName(tileName, "Tile", "Tile name cannot be empty.")) return -1;
    if (!maySaveUnder("tile", tileName)) return -1;
    Tile* tile = tileOf(itemHandle);
    if (!tile) {
        showSaveError("Tile", "Could not get the tile.", 2000);
        return -1;
    }
    // The kit shares an open tile by its name: the tab's edited one steps aside while the maps
    // are tried, so that they read the stored tile as they stand and the new one as written.
    const string heldName = tile->getName();
    // With a held name "grass" and a new name "rock", the tile is "~trial~grass" during the trial,
    // "grass" again after it, and "rock" once the save goes ahead. The result is kept so that a
    // rename that did not happen is not undone.
    const bool aside = kit().tileMgr().setName(itemHandle, "~trial~" + heldName) == 0;
    // The callback writes the edited tile under its new name into whichever archive id it is
    // handed.
    const bool refused = refusedAsBreakingMaps("Tile: save to KDC", globalStatus->archiveId, tileName, blockType,
                                               [&](int archiveId) { return tile->save(archiveId, tileName); });
    // Restored before the refusal is looked at, so a refused save leaves the tile under the name
    // it had.
    if (aside) kit().tileMgr().setName(itemHandle, heldName);
    if (refused) return -1;
    if (const int renamed = kit().tileMgr().setName(itemHandle, tileName); renamed < 0)
        return refuseRename("Tile", NameKeeper::TILE_SETS, renamed, tileName);
    const int saved = tile->save(globalStatus->archiveId, "");
    if (saved != 0) return refuseSave("Tile", "Could not save the tile.", saved);
    return finishSave("Tile", tileName);
}

int CtrlTiles::deleteItem() {
    return deleteSelected("Tile", [](int archiveId, const string& name) { return kit().tileMgr().remove(archiveId, name); });
}

int CtrlTiles::closeItem() {
    // The handle is zeroed right after, so a second call, as from loadItem followed by newItem,
    // does not close the same tile twice.
    if (itemHandle > 0) kit().tileMgr().close(itemHandle);
    itemHandle = 0;
    return CtrlImages::closeItem();
}

int CtrlTiles::reset() {
    CtrlBase::reset();
    return newItem();
}

int CtrlTiles::onActivate() { return CtrlImages::onActivate(); }
