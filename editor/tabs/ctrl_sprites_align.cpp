// The Sprites tab's Align: the current animation's frames moved onto a common reference point,
// in place, as far as the cells allow, or with larger cells, as the user chooses.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>

#include <cstdio>

#include "shell/editor_note.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/sprite_alignment.h"

using namespace Kestrova;

namespace {

constexpr const char* TITLE = "Sprite alignment";
// Row ids for the choice box; an answer that is neither of the two counts as cancelling.
constexpr int CHOICE_RESIZE = 4;
constexpr int CHOICE_BEST_FIT = 8;

Main& kit() { return Main::instance(); }

void warn(const string& text) { kit().tool().messageBox(TITLE, text, MB_BUTTON_OK, MB_TYPE_WARNING); }

// The text states margins, limits and what clears the snapshot, so it has to be changed along with
// the tools it describes.
const char* const ALIGNMENT_HELP =
    "Body modes use the weighted core.\nThin parts such as swords affect it less.\nBody: ground: align X and the "
    "ground line.\nUse for grounded walk, run and idle.\nBody: X: align X. Keep Y for jumps.\nBody: Y: align Y. Keep "
    "X.\nBody: XY: align X and Y for floating objects.\n\nBounds modes include all visible pixels.\nBounds: center: "
    "align center X and Y.\nBounds: bottom / top: align the edge on Y.\nAlso align the bounds center on X.\nBounds: "
    "left / right: align the edge on X.\nAlso align the bounds center on Y.\nMoving limbs can shift the bounds "
    "center.\nAlign frames to a common reference position.\n\nAlign: move pixels in the current start/end "
    "range.\nCheck the result in the preview.\nResize and align: larger cells with 2 px margins.\nBest fit: keep "
    "the grid and limit movement.\nOther animations keep their appearance and settings.\n\nCompact: crop unused "
    "borders from the whole sheet.\nApply the same crop to every cell.\nMargin per side: default 2 px, minimum 1 "
    "px.\nKeep frame order, movement and animation settings.\nNo enlargement or loss of visible pixels.\n\nRestore: "
    "undo the last Align or Compact.\nRestore pixels, cell dimensions and hotspots.\nCleared on sprite, image, grid "
    "or color key changes.";

}  // namespace

void CtrlSprites::showAlignmentHelp() {
    kit().tool().messageBox("Sprite alignment help", ALIGNMENT_HELP, MB_BUTTON_OK, MB_TYPE_INFO);
}

// Works in stages: analyse the frames, build the result in a separate surface, and only then
// change the sheet and store the snapshot. Until that last stage every exit leaves the sheet as it
// was. True also covers a cancelled choice and an animation that needs no movement; false means
// that a warning was shown.
bool CtrlSprites::alignAnimation() {
    Sprite* sprite = itemHandle > 0 ? kit().spriteMgr().get(itemHandle) : nullptr;
    Image* image = displayImageId > 0 ? kit().imageMgr().get(displayImageId) : nullptr;
    SDL_Surface* sheet = image ? image->getSurface() : nullptr;
    int first = 0, last = 0;
    if (!sprite || !sheet || sprite->getAnimRangeIndex(currentAnimation, &first, &last) != 0) {
        warn("Select a sprite with a valid image and animation before aligning.");
        return false;
    }
    int cellWidth = 0, cellHeight = 0;
    sprite->getOffset(&cellWidth, &cellHeight);
    WidgetComboBox* modes = panel->getComboBox(ID_ALIGN_MODE);
    // Combo entries count from 1, so 0 stands for no selection and also serves when the box is
    // missing. Entry 1 maps to SPRITE_ALIGNMENT_MODES[0].
    const int entry = modes ? modes->getSelectedIndex() : 0;
    if (entry < 1 || entry > static_cast<int>(std::size(SPRITE_ALIGNMENT_MODES))) {
        warn("Select an alignment mode.");
        return false;
    }
    AlignmentPlan plan;
    string message;
    // The enlargement is planned only after a successful analysis that asks for larger cells; it
    // supplies the new cell size that the choice box quotes.
    if (!analyzeAnimationFrames(sheet, cellWidth, cellHeight, currentAnimation, first, last,
                                SPRITE_ALIGNMENT_MODES[entry - 1], plan, message) ||
        (plan.needsEnlarge && !planEnlargement(plan, message))) {
        warn(message);
        return false;
    }

    eAlignmentApply how = ALIGN_IN_PLACE;
    SDL_Surface* aligned = nullptr;
    int moved = 0;
    string limited;
    // The first try keeps the cells as they are. Its failure is final only if larger cells would
    // not help; otherwise its message becomes the question in the choice box.
    if (!applyAlignmentPlan(plan, how, &aligned, moved, limited, message)) {
        if (!plan.needsEnlarge) {
            warn(message);
            return false;
        }
        vector<ChoiceBoxItem> rows;
        // Resizing is offered only when the enlarged sheet stays within the limits; best fit is
        // offered either way.
        if (plan.enlargeFits) {
            char description[320];
            std::snprintf(description, sizeof description,
                          "Cells: %d x %d -> %d x %d px. Image: %d x %d -> %lld x %lld px. Repack the whole sheet "
                          "with 2 px margins on every side and align the selected animation.",
                          cellWidth, cellHeight, plan.newCellWidth, plan.newCellHeight, sheet->w, sheet->h,
                          enlargedSheetWidth(plan), enlargedSheetHeight(plan));
            rows.push_back({CHOICE_RESIZE, "Resize and align", description, "Resize and align"});
        } else {
            message += "\nThe proposed image dimensions exceed supported limits. Best fit preserves the current image.";
        }
        rows.push_back({CHOICE_BEST_FIT, "Best fit",
                        "Keep the current grid and preserve all pixels. Frames limited by cell boundaries may retain "
                        "some offset.",
                        "Best fit"});
        const int chosen = showChoiceBox(TITLE, message, rows, "Cancel");
        // Cancelling is not an error, and nothing has been changed yet.
        if (chosen != CHOICE_RESIZE && chosen != CHOICE_BEST_FIT) return true;
        how = chosen == CHOICE_RESIZE ? ALIGN_RESIZE : ALIGN_BEST_FIT;
        if (!applyAlignmentPlan(plan, how, &aligned, moved, limited, message)) {
            warn(message);
            return false;
        }
    }
    // Nothing to apply, but the surface still has to be freed. An empty limited list means that
    // the frames already line up; otherwise the cell edges held them back.
    if (moved == 0) {
        SDL_DestroySurface(aligned);
        const string text = limited.empty()
                                ? string("No alignment changes are needed. Empty frames are left unchanged.")
                                : "No safe alignment movement is possible within the current cells. Limited frames:" +
                                      limited;
        showNote(TITLE, text, MB_TYPE_INFO, 3000);
        return true;
    }
    // Made before the sheet is touched, because a failure here can then still be answered by
    // simply stopping.
    if (!createPreviewPanel()) {
        SDL_DestroySurface(aligned);
        warn("Could not create the alignment preview.");
        return false;
    }
    if (how == ALIGN_RESIZE) {
        // The callee works with a copy and takes care of the snapshot itself, so aligned is still
        // freed here, after success as after failure.
        if (!replaceSheetKeepingHotSpots(aligned, plan.newCellWidth, plan.newCellHeight, plan.rowOffsets, message)) {
            SDL_DestroySurface(aligned);
            warn(message);
            return false;
        }
    } else {
        // The sheet is about to be overwritten in place, so undo needs a full copy of its pixels.
        SDL_Surface* backup = SDL_DuplicateSurface(sheet);
        // One row of cells from first to last, both included. With 32 x 48 cells, animation 2 and
        // frames 1 to 4 this is x 32, y 96, width 128, height 48.
        const SDL_Rect changed{cellWidth * first, cellHeight * currentAnimation, (last - first + 1) * cellWidth,
                               cellHeight};
        stopPreviewSprite();
        if (!backup || !copySheetRegion(aligned, sheet, changed)) {
            // SDL_DestroySurface accepts null, so this also covers a backup that could not be
            // made.
            SDL_DestroySurface(backup);
            SDL_DestroySurface(aligned);
            warn("Could not apply the alignment. No pixels were changed.");
            return false;
        }
        // The previous undo state is dropped only once the copy has succeeded, so a failed Align
        // can still be followed by Restore. It has to happen before the new backup is stored, or
        // the backup would be freed with it.
        clearSnapshot();
        snapshot = backup;
        snapshotRect = changed;
        // The pixels were written straight into the surface, so the image has to be told which
        // part changed.
        image->markDirty(&snapshotRect);
    }
    SDL_DestroySurface(aligned);
    showOperationResult();
    char text[160];
    if (how == ALIGN_RESIZE) {
        std::snprintf(text, sizeof text, "Alignment applied. Cells enlarged to %d x %d px with 2 px margins on every side.",
                      plan.newCellWidth, plan.newCellHeight);
    } else {
        std::snprintf(text, sizeof text, "Alignment applied. Review the result in the sprite preview.");
    }
    string note = text;
    // Frames are listed here when the alignment was applied but some could not move the whole way.
    if (!limited.empty()) note += "\nBest fit preserved all pixels. Frames limited by cell boundaries:" + limited;
    showNote(TITLE, note, MB_TYPE_INFO, 3000);
    return true;
}
