// The Sprites tab's sheet tools: compaction of the sheet and Restore of the sheet as it was
// before the last tool, with every animation's hot spot kept on its artwork pixel.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>

#include <cstdio>

#include "tabs/ctrl_sprites.h"
#include "tabs/sheet_compaction.h"
#include "tabs/sprite_sheet.h"

using namespace Kestrova;

namespace {

constexpr int DEFAULT_MARGIN = 2;
constexpr int MAX_MARGIN = 4096;

Main& kit() { return Main::instance(); }

// Ids of 0 and below stand for no sprite, so the manager is not asked; callers must test the
// result for null.
Sprite* spriteOf(int id) { return id > 0 ? kit().spriteMgr().get(id) : nullptr; }

void warn(const char* title, const string& text) {
    kit().tool().messageBox(title, text, MB_BUTTON_OK, MB_TYPE_WARNING);
}

}  // namespace

// Drops the undo state as a unit: pixels, cell size, region and hot spots describe one operation
// and must not outlive each other. It is harmless without a snapshot, because SDL_DestroySurface
// ignores null.
void CtrlSprites::clearSnapshot() {
    SDL_DestroySurface(snapshot);
    snapshot = nullptr;
    snapshotCellWidth = snapshotCellHeight = 0;
    snapshotRect = SDL_Rect{};
    snapshotHotSpots.clear();
    if (Widget* restore = panel->getWidgetByID(ID_RESTORE); restore && restore->getState() != WS_DEACTIVATED)
        restore->disable();
}

// Runs after a tool has changed the sheet and stored a snapshot. Enabling Restore here matters
// because clearSnapshot, called while that snapshot was being set up, has just disabled it.
void CtrlSprites::showOperationResult() {
    if (Widget* restore = panel->getWidgetByID(ID_RESTORE); restore && restore->getState() == WS_DEACTIVATED)
        restore->enable();
    setModified(true);
    // A preview that is already open keeps its play state; only one opened here starts out
    // playing.
    if (!previewOpen) {
        playState = PLAYING;
        previewOpen = true;
    }
    if (WidgetCheckBox* box = panel->getCheckBox(ID_PREVIEW)) box->setChecked(true);
    if (previewPanelId > 0) kit().guiMgr().setPanelFocus(previewPanelId);
}

// Works in two phases: everything that can refuse comes before or in replaceSheet, and the stored
// state changes only after that has succeeded. The caller keeps ownership of the sheet passed in
// and destroys it on both outcomes.
bool CtrlSprites::replaceSheetKeepingHotSpots(SDL_Surface* sheet, int cellWidth, int cellHeight,
                                              const vector<std::pair<int, int>>& rowShifts, string& message) {
    Sprite* sprite = spriteOf(itemHandle);
    Image* current = sprite ? kit().imageMgr().get(sprite->getImage()) : nullptr;
    const int animations = sprite ? sprite->getAnimCount() : 0;
    // The shifts are indexed by animation below, so a list shorter than the animation count is
    // refused here. Five animations with four shifts would read past the end.
    if (!current || !current->getSurface() || static_cast<int>(rowShifts.size()) < animations) {
        message = "The animation rows do not fit the image grid. No pixels were changed.";
        return false;
    }
    int oldWidth = 0, oldHeight = 0;
    sprite->getOffset(&oldWidth, &oldHeight);
    vector<std::pair<int, int>> oldHotSpots, newHotSpots;
    for (int i = 0; i < animations; ++i) {
        int x = 0, y = 0, newX = 0, newY = 0;
        // Each hot spot is carried from the old cell size to the new one with its row's shift, x
        // and y separately. One that cannot be carried refuses the whole operation, while nothing
        // has been changed yet.
        if (sprite->getAnimHotSpotIndex(i, &x, &y) != 0 ||
            !carryHotSpot(x, oldWidth, cellWidth, rowShifts[static_cast<size_t>(i)].first, newX) ||
            !carryHotSpot(y, oldHeight, cellHeight, rowShifts[static_cast<size_t>(i)].second, newY)) {
            message = "The new cells cannot preserve an animation hotspot. No pixels were changed.";
            return false;
        }
        oldHotSpots.emplace_back(x, y);
        newHotSpots.emplace_back(newX, newY);
    }
    // The copy has to be taken before replaceSheet, as the old pixels are needed for Restore.
    SDL_Surface* backup = SDL_DuplicateSurface(current->getSurface());
    stopPreviewSprite();
    // Without a backup the replacement is not attempted, so no sheet is replaced that Restore
    // could not bring back.
    if (!backup || sprite->replaceSheet(sheet, cellWidth, cellHeight) != 0) {
        SDL_DestroySurface(backup);
        message = "Could not replace the sprite sheet. No pixels were changed.";
        return false;
    }
    // The previous snapshot is dropped only now, so a tool that fails leaves the earlier Restore
    // usable.
    clearSnapshot();
    snapshot = backup;
    // A cell width above 0 marks the snapshot as a whole sheet; restoreSnapshot chooses its branch
    // by this value.
    snapshotCellWidth = oldWidth;
    snapshotCellHeight = oldHeight;
    snapshotHotSpots = oldHotSpots;
    // The image id is read from the sprite again after the replacement, so that the display
    // follows the image the sprite now uses.
    displayImageId = sprite->getImage();
    for (int i = 0; i < animations; ++i)
        sprite->setAnimHotSpotIndex(i, newHotSpots[static_cast<size_t>(i)].first,
                                    newHotSpots[static_cast<size_t>(i)].second);
    validateDisplayImage();
    showItemInfo();
    return true;
}

// Undoes the last operation in one of two ways. A snapshot with cell width 0 is a region copied
// back into the shown image, and one with a positive width is a whole sheet put back with its
// cells and hot spots. Having no snapshot counts as success, and a failure keeps the snapshot for
// another try.
bool CtrlSprites::restoreSnapshot() {
    if (!snapshot) return true;
    stopPreviewSprite();
    Sprite* sprite = spriteOf(itemHandle);
    Image* shown = displayImageId > 0 ? kit().imageMgr().get(displayImageId) : nullptr;
    if (snapshotCellWidth == 0 && shown && copySheetRegion(snapshot, shown->getSurface(), snapshotRect)) {
        // The region must be marked before clearSnapshot, which resets snapshotRect.
        shown->markDirty(&snapshotRect);
        clearSnapshot();
        setModified(true);
        return true;
    }
    if (snapshotCellWidth > 0 && sprite &&
        sprite->replaceSheet(snapshot, snapshotCellWidth, snapshotCellHeight) == 0) {
        // The hot spots go back after the old cells are in place and before clearSnapshot empties
        // their list.
        displayImageId = sprite->getImage();
        for (size_t i = 0; i < snapshotHotSpots.size(); ++i)
            sprite->setAnimHotSpotIndex(static_cast<int>(i), snapshotHotSpots[i].first, snapshotHotSpots[i].second);
        validateDisplayImage();
        showItemInfo();
        clearSnapshot();
        setModified(true);
        return true;
    }
    kit().tool().messageBox("Sprite alignment", "Could not restore the last align or compact operation.", MB_BUTTON_OK,
                            MB_TYPE_ERROR);
    return false;
}

// Plans the new sheet first, then makes sure the preview panel exists, and only then replaces the
// pixels, so each early return leaves the sheet as it was.
bool CtrlSprites::compactSheet() {
    const char* title = "Sprite compaction";
    Sprite* sprite = spriteOf(itemHandle);
    Image* sheet = displayImageId > 0 ? kit().imageMgr().get(displayImageId) : nullptr;
    if (!sprite || !sheet || !sheet->getSurface()) {
        warn(title, "Select a sprite with a valid image before compacting.");
        return false;
    }
    int cellWidth = 0, cellHeight = 0;
    sprite->getOffset(&cellWidth, &cellHeight);
    const int margin = readIntField(ID_MARGIN, DEFAULT_MARGIN, MAX_MARGIN, 1);

    SDL_Surface* compacted = nullptr;
    CompactionPlan plan;
    string message;
    // The plan has three outcomes: false with a message, true with no surface when there is
    // nothing to change, and true with a new surface that this method must destroy.
    if (!planCompaction(sheet->getSurface(), cellWidth, cellHeight, margin, &compacted, plan, message)) {
        warn(title, message);
        return false;
    }
    if (!compacted) {
        kit().tool().messageBox(title,
                                "No compaction changes are needed. The sheet is empty or already compact for this "
                                "margin.",
                                MB_BUTTON_OK, MB_TYPE_INFO);
        return true;
    }
    if (!createPreviewPanel()) {
        SDL_DestroySurface(compacted);
        warn(title, "Could not create the sprite preview. No pixels were changed.");
        return false;
    }
    // The old size is read before the replacement because the closing message reports it. The
    // height also gives the number of shifts: 256 px with cells of 64 px makes four rows.
    const int oldSheetWidth = sheet->getWidth(), oldSheetHeight = sheet->getHeight();
    // Every row of cells moves its artwork by the same shift.
    const vector<std::pair<int, int>> shifts(static_cast<size_t>(oldSheetHeight / cellHeight), {plan.dx, plan.dy});
    if (!replaceSheetKeepingHotSpots(compacted, plan.cellWidth, plan.cellHeight, shifts, message)) {
        SDL_DestroySurface(compacted);
        warn(title, message);
        return false;
    }
    showOperationResult();
    char text[256];
    std::snprintf(text, sizeof text,
                  "Compaction applied. Cells: %d x %d -> %d x %d px. Image: %d x %d -> %d x %d px. Margin: %d px per "
                  "side. Restore undoes this change.",
                  cellWidth, cellHeight, plan.cellWidth, plan.cellHeight, oldSheetWidth, oldSheetHeight, compacted->w,
                  compacted->h, margin);
    // The surface is destroyed only after the text is built, since the text reads its width and
    // height.
    SDL_DestroySurface(compacted);
    kit().tool().messageBox(title, text, MB_BUTTON_OK, MB_TYPE_INFO);
    return true;
}

// Handles the margin field and the tool buttons. Leaving the margin field only re-reads its value;
// an id that is neither Compact nor Align runs Restore.
int CtrlSprites::sheetToolAction(int widgetId) {
    if (widgetId == ID_MARGIN) {
        readIntField(ID_MARGIN, DEFAULT_MARGIN, MAX_MARGIN, 1, true);
        return 0;
    }
    // The former value is put back afterwards instead of false, so a call made while the tab is
    // already busy does not end that state early.
    const bool wasBusy = busy;
    busy = true;
    stopPreviewSprite();
    const bool done = widgetId == ID_COMPACT ? compactSheet() : widgetId == ID_ALIGN ? alignAnimation() : restoreSnapshot();
    busy = wasBusy;
    // The preview was stopped above whatever the tool's result, so it is refreshed after a failure
    // too. A failed refresh does not alter the tool's own result.
    if (!refreshPreview()) {
        closePreview();
        warn("Sprite preview", "Could not render the preview. Applied changes can still be undone with Restore.");
    }
    return done ? 0 : -1;
}
