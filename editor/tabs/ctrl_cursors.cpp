// The Cursors tab: cursors from one image, their hot spot and its marker over the preview.
#include "tabs/ctrl_cursors.h"

#include <Kestrova/Cursor.h>
#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include "shell/editor_note.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "tabs/missing_item_parts.h"
#include "tabs/packed_position.h"
#include "tabs/panel_widgets.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Edits cursors that pair an image with a hot spot, on top of the inherited image panel. Import
// gives the shown image to the open cursor, or to one created on the spot, while a load proves the
// new cursor usable before it closes the old one. itemHandle holds the cursor and displayImageId
// its image. Each action the base accepts writes the hot-spot widgets into the open cursor, so
// they must be filled from a cursor as soon as it is opened.
constexpr unsigned RECORD_VERSION = 10;
// The arm length is in window pixels and is not scaled, so the marker spans 10 pixels at every
// zoom.
constexpr float MARKER_REACH = 5;

Main& kit() { return Main::instance(); }

// Zero and negative ids give null, so the result of create or load can be passed in unchecked.
Cursor* cursorOf(int id) { return id > 0 ? kit().cursorMgr().get(id) : nullptr; }

// The entry order fixes the indexes: 0 Manual, 1 Center, 2 Size. newItem selects Center by its
// index.
void addModeCombo(Panel& panel, int font, const char* name, int id, const char* tooltip, float y) {
    WidgetComboBox* combo = panel.createComboBox(name, id);
    if (!combo) return;
    if (font > 0) combo->setFont(font, -1);
    combo->setSize(75, 19);
    for (const char* entry : {"Manual", "Center", "Size"}) combo->addItem(entry);
    combo->setTooltip(tooltip);
    combo->setPosition(left(35), top(y));
}

}  // namespace

// With origin 100, scaledSize 64 and zoom 2, a CENTER word with offset 3 gives 100 + 32 + 6 = 138,
// and a plain word 5 gives 100 + 10 = 110.
float hotSpotToScreen(int word, float origin, float scaledSize, float zoom) {
    const float offset = static_cast<float>(packedPositionOffset(word)) * zoom;
    switch (packedPositionMode(word)) {
    case PACKED_CENTER: return origin + scaledSize * 0.5f + offset;
    // One image pixel covers zoom screen pixels, so the last one starts at scaledSize - zoom: with
    // origin 100, size 64, zoom 2 and offset -1 that is 100 + 64 - 2 - 2 = 160.
    case PACKED_SIZE: return origin + scaledSize - zoom + offset;
    default: return origin + static_cast<float>(word) * zoom;
    }
}

CtrlCursors::CtrlCursors(ResourceManager* resources, GlobalStatus* status)
    : CtrlImages("Cursors", TAB_ID, resources, status) {
    // Replaces the image block type that the base constructor has just written.
    kit().tool().szCopy(blockType, "ZOV_CURSOR", sizeof blockType);
    const int font = editorFont();
    addTitledFrame(*panel, font, "HotSpotFrame", ID_FRAME, "HotSpotTitle", ID_TITLE, "HotSpot", 5, 397, 190, 61, 60);
    addGreyLabel(*panel, font, "HotSpotXLabel", ID_X_LABEL, "X:", left(12), top(411));
    addModeCombo(*panel, font, "HotSpotXMode", ID_X_MODE, "Cursor hotspot X mode", 408);
    addNumberField(*panel, font, "HotSpotXVal", ID_X_VALUE, 48, -256, 256, "Cursor hotspot X value", left(115),
                   top(408));
    addGreyLabel(*panel, font, "HotSpotYLabel", ID_Y_LABEL, "Y:", left(12), top(434));
    addModeCombo(*panel, font, "HotSpotYMode", ID_Y_MODE, "Cursor hotspot Y mode", 431);
    addNumberField(*panel, font, "HotSpotYVal", ID_Y_VALUE, 48, -256, 256, "Cursor hotspot Y value", left(115),
                   top(431));
    // The base constructor ran its own newItem before the hot-spot widgets existed, so this second
    // pass gives them their starting values.
    CtrlCursors::newItem();
}

// The cursor has to be closed here: the base destructor runs only the image version of closeItem,
// which would take a leftover cursor id for an image id.
CtrlCursors::~CtrlCursors() { CtrlCursors::closeItem(); }

// The state is tested first, so enable and disable are called only when something changes.
void CtrlCursors::enableHotSpotControls() {
    for (int id : {ID_X_MODE, ID_Y_MODE, ID_X_VALUE, ID_Y_VALUE}) {
        Widget* widget = panel->getWidgetByID(id);
        if (!widget) continue;
        if (displayImageId > 0) {
            if (widget->getState() == WS_DEACTIVATED) widget->enable();
        } else if (widget->getState() != WS_DEACTIVATED) {
            widget->disable();
        }
    }
}

int CtrlCursors::applyHotSpot() {
    Cursor* cursor = cursorOf(itemHandle);
    if (!cursor) return 0;
    // Mode and value of an axis become one packed word, which is then unpacked into the Position
    // that the cursor takes.
    const Position x = unpackPosition(readPackedPosition(panel, ID_X_MODE, ID_X_VALUE));
    const Position y = unpackPosition(readPackedPosition(panel, ID_Y_MODE, ID_Y_VALUE));
    return cursor->setHotSpot(x, y) ? 0 : -1;
}

int CtrlCursors::onAction(int widgetId, int value) {
    const int result = CtrlImages::onAction(widgetId, value);
    if (result < 0) return -1;
    if (widgetId == ID_IMPORT) {
        string cursorName = typedName();
        if (cursorName.empty()) cursorName = "defaultCursor";
        // Remembered before the handle changes, because the failure path treats a cursor made here
        // differently from one that was already open.
        const bool createdNow = itemHandle == 0;
        if (createdNow) {
            const int created = kit().cursorMgr().create(cursorName, RECORD_VERSION);
            itemHandle = created > 0 ? created : 0;
        }
        Cursor* cursor = cursorOf(itemHandle);
        if (!cursor || cursor->assignImage(displayImageId, 1) != 0) {
            showNote("Cursor: import image",
                     cursor ? "The image could not be assigned to the cursor." : "Could not create the cursor.",
                     MB_TYPE_WARNING, 2000);
            // A cursor that was open keeps its picture and stays shown; a new one goes.
            if (createdNow || !cursor || cursor->getImage() <= 0) {
                newItem();
            } else {
                restoreItemImage(cursor->getImage());
            }
            // The handling runs once more for no widget, so that the controls and the hot spot fit
            // the item now shown. Id 0 skips the import branch, which ends the recursion.
            return onAction(0, 0);
        }
        setModified(true);
    }
    enableHotSpotControls();
    if (applyHotSpot() != 0) return -1;
    // The mode and value ids run from 502 to 505 without a gap, so the range covers exactly those
    // four. A hot spot the kit refuses has already returned -1 and sets no mark.
    if (widgetId >= ID_X_MODE && widgetId <= ID_Y_VALUE) setModified(true);
    return result;
}

// The marker is drawn after the base's picture so that it lies on top, and its place comes from
// the cursor, not from the widgets.
int CtrlCursors::render(int logicTicked) {
    const int result = CtrlImages::render(logicTicked);
    Cursor* cursor = cursorOf(itemHandle);
    int hotX = 0, hotY = 0;
    if (!cursor || !cursor->getHotSpot(&hotX, &hotY)) return result;
    // Offsets can put the hot spot outside the image, so the lines are clipped to keep them off
    // the panel. restoreClip must follow before returning.
    clipToPreviewArea();
    const float x = hotSpotToScreen(hotX, previewRect.x, previewRect.w, zoom);
    const float y = hotSpotToScreen(hotY, previewRect.y, previewRect.h, zoom);
    GFX& gfx = kit().gfx();
    gfx.lineH(x - MARKER_REACH, x + MARKER_REACH, y, MARKER_COLOR, 0);
    gfx.lineV(x, y - MARKER_REACH, y + MARKER_REACH, MARKER_COLOR, 0);
    restoreClip();
    return result;
}

// The inherited onActivate calls this to reopen the selected entry. A cursor without an image
// still returns 0 with displayImageId 0, and validateDisplayImage then reports it.
int CtrlCursors::openItem(const string& itemName) {
    const int id = kit().cursorMgr().load(globalStatus->archiveId, itemName);
    Cursor* cursor = cursorOf(id);
    if (!cursor) {
        itemHandle = displayImageId = 0;
        return -1;
    }
    itemHandle = id;
    displayImageId = cursor->getImage() > 0 ? cursor->getImage() : 0;
    return 0;
}

int CtrlCursors::loadItem() {
    // Taken before the base's handling so that a failed load can put the mark back.
    const bool wasModified = modified;
    if (CtrlBase::loadItem() != 0) return -1;
    string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    if (selected == currentName) return 0;

    CursorMgr& cursors = kit().cursorMgr();
    const int id = cursors.load(globalStatus->archiveId, selected);
    Cursor* cursor = cursorOf(id);
    if (cursor && hasUsableSurface(cursor->getImage())) {
        // The old cursor is closed only now that the new one has proved usable. closeItem zeroes
        // both handles, so they are assigned after it.
        closeItem();
        itemHandle = id;
        displayImageId = cursor->getImage();
        currentName = selected;
        if (validateDisplayImage() != 0) return -1;
        // Without this the widgets would keep the previous cursor's hot spot, and the next action
        // would write it into this one.
        showItemInfo();
        return 0;
    }
    // A cursor that opened but has no usable image is released here, as nothing else holds its id.
    if (id > 0) cursors.close(id);
    selectListItem(currentName);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(currentName);
    setModified(wasModified);
    kit().tool().messageBox("Loading resource",
                            "Cursor resource could not be loaded." + missingPartsNote(globalStatus->archiveId, selected, "ZOV_CURSOR"),
                            MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

int CtrlCursors::newItem() {
    // Comes first because CtrlImages::newItem closes itemHandle as an image.
    closeItem();
    if (CtrlImages::newItem() != 0) return -1;
    // Center with value 0 puts the hot spot in the middle: 16 for an image 32 pixels wide.
    for (int id : {ID_X_MODE, ID_Y_MODE})
        if (WidgetComboBox* combo = panel->getComboBox(id)) combo->setSelectedIndex(1);
    for (int id : {ID_X_VALUE, ID_Y_VALUE})
        if (WidgetNumberEdit* field = panel->getNumberEdit(id)) field->setValue(0);
    enableHotSpotControls();
    return 0;
}

int CtrlCursors::showItemInfo() {
    CtrlImages::showItemInfo();
    int hotX = 0, hotY = 0;
    if (Cursor* cursor = cursorOf(itemHandle); cursor && cursor->getHotSpot(&hotX, &hotY)) {
        showPackedPosition(panel, hotX, ID_X_MODE, ID_X_VALUE);
        showPackedPosition(panel, hotY, ID_Y_MODE, ID_Y_VALUE);
    }
    enableHotSpotControls();
    return 0;
}

// An open cursor is renamed and an absent one created before the block is written. Each failing
// step ends the save with its own message.
int CtrlCursors::saveItem() {
    string cursorName;
    if (!requireName(cursorName, "Cursor", "Cursor name cannot be empty.")) return -1;
    if (!maySaveUnder("cursor", cursorName)) return -1;
    CursorMgr& cursors = kit().cursorMgr();
    if (itemHandle > 0) {
        if (const int renamed = cursors.setName(itemHandle, cursorName); renamed != 0)
            return refuseRename("Cursor", NameKeeper::CURSORS, renamed, cursorName);
    } else {
        const int created = cursors.create(cursorName, RECORD_VERSION);
        if (created <= 0) {
            showSaveError("Cursor", "Could not create the cursor.", 2000);
            itemHandle = 0;
            return -1;
        }
        itemHandle = created;
    }
    Cursor* cursor = cursorOf(itemHandle);
    if (!cursor) {
        showSaveError("Cursor", "Could not get the cursor.", 2000);
        return -1;
    }
    // A cursor created a few lines above has not received the group's values yet, so they are
    // applied before writing.
    if (applyHotSpot() != 0) {
        showSaveError("Cursor", "Could not apply the cursor hotspot.", 2000);
        return -1;
    }
    const int saved = cursor->save(globalStatus->archiveId, "");
    if (saved != 0) return refuseSave("Cursor", "Could not save the cursor.", saved);
    return finishSave("Cursor", cursorName);
}

int CtrlCursors::deleteItem() {
    return deleteSelected("Cursor", [](int archiveId, const string& name) { return kit().cursorMgr().remove(archiveId, name); });
}

int CtrlCursors::closeItem() {
    if (itemHandle > 0) kit().cursorMgr().close(itemHandle);
    // Must be zero before the base's closeItem runs, which closes a positive itemHandle through
    // the image manager.
    itemHandle = 0;
    return CtrlImages::closeItem();
}

// Goes straight to CtrlBase because CtrlImages::reset would run only the image version of newItem
// and leave the cursor open.
int CtrlCursors::reset() {
    CtrlBase::reset();
    return newItem();
}

int CtrlCursors::onActivate() { return CtrlImages::onActivate(); }
