// The Sprites tab's settings: the frame size and the current animation's status, type, hot
// spot, frame range and frame times, applied to the sprite and shown back from it.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>

#include "shell/editor_note.h"
#include "shell/placement.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/packed_position.h"
#include "tabs/tab_fields.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Routes the tab's actions and moves values between the fields and the sprite. Preview and sheet
// tool actions go to their own handlers; the others run through applySettingsAction(), which lets
// the base class act first, then handles the widget, reads the fields and stores what that widget
// stands for. In the other direction showItemInfo() fills the fields from the sprite, also to put
// back a frame size or hot spot that was refused. The current animation and frame are the tab's
// copies of the sprite's indexes and are read back after changes. Indexes count from 0 in the
// sprite and from 1 in the fields.
constexpr unsigned RECORD_VERSION = 10;
// An anchored hot spot shares its word with the mode, so its offset gets the range of 13 signed
// bits, while a plain one gets that of 16.
constexpr int ANCHORED_MIN = -4096;
constexpr int ANCHORED_MAX = 4095;
constexpr int PLAIN_MIN = -32768;
constexpr int PLAIN_MAX = 32767;
constexpr int MAX_FRAME_TIME = 20000;
// The order is that of the rows in the Type list, where row n stands for entry n - 1. Both
// applySettingsAction() and showItemInfo() rely on it, so reordering would change what the rows
// mean.
constexpr eSpriteType TYPES[] = {ST_LOOP, ST_PINGPONG, ST_ONESHOT, ST_ONESHOTREVERSE, ST_RANDOM};

const char* const SETTINGS_HELP =
    "Width and Height divide the spritesheet into animation frames.\n\nAnimations select the current animation. "
    "Status identifies its direction or state, while Type controls playback.\n\nHotSpot sets the per-frame anchor "
    "point using Manual, Center, or Size.\n\nFrames selects the start and end frames for the animation. Frame time "
    "sets how long each frame is shown in milliseconds.";

Main& kit() { return Main::instance(); }

Sprite* spriteOf(int id) { return id > 0 ? kit().spriteMgr().get(id) : nullptr; }

// Takes current as the user counts it, from 1; callers pass 0 of 0 when there is no sprite.
void showCounter(Panel* panel, int id, const char* word, int current, int count, float y) {
    WidgetLabel* label = panel->getLabel(id);
    if (!label) return;
    char text[64];
    std::snprintf(text, sizeof text, "%s %d/%d", word, current, count);
    label->setText(text, centre(0), centre(0));
    label->setPosition(centre(0), top(y));
}

// Has to run before the field's value is read or shown, because the allowed range depends on the
// axis's mode.
void setHotSpotRange(Panel* panel, int id, bool anchored) {
    if (WidgetNumberEdit* field = panel->getNumberEdit(id))
        field->setRange(static_cast<float>(anchored ? ANCHORED_MIN : PLAIN_MIN),
                        static_cast<float>(anchored ? ANCHORED_MAX : PLAIN_MAX));
}

// Rows count from 1 and the first is the plain mode, so only rows from 2 up carry an offset. A
// missing combo box counts as plain.
bool comboAnchored(Panel* panel, int id) {
    WidgetComboBox* combo = panel->getComboBox(id);
    return combo && combo->getSelectedIndex() > 1;
}

void setEnabled(Panel* panel, int id, bool enabled) {
    Widget* widget = panel->getWidgetByID(id);
    if (!widget) return;
    const bool disabled = widget->getState() == WS_DEACTIVATED;
    if (enabled && disabled) widget->enable();
    if (!enabled && !disabled) widget->disable();
}

}  // namespace

// Tells whether a packed hot spot lands inside a cell. For a cell of 32, a plain word must be 0 to
// 31; a centred one starts from 16, so offsets -16 to 15 fit; the remaining mode starts from 31,
// so -31 to 0 fit. With a cell size of 0 nothing fits.
bool spriteHotSpotFits(int word, int cellSize) {
    const int mode = packedPositionMode(word);
    if (mode == 0) return word >= 0 && word < cellSize;
    const int offset = packedPositionOffset(word);
    if (offset < ANCHORED_MIN || offset > ANCHORED_MAX) return false;
    const int at = (mode == PACKED_CENTER ? cellSize / 2 : cellSize - 1) + offset;
    return at >= 0 && at < cellSize;
}

// Help, preview and sheet tool actions return before the preview child is stopped, so they skip
// the settings pass. Help shows its text only if the base class did not fail.
int CtrlSprites::onAction(int widgetId, int value) {
    if (widgetId == ID_HELP) {
        const int result = CtrlImages::onAction(widgetId, value);
        if (result < 0) return -1;
        kit().tool().messageBox("Sprite settings", SETTINGS_HELP, MB_BUTTON_OK, MB_TYPE_INFO);
        return result;
    }
    switch (widgetId) {
    case ID_ALIGN_HELP: showAlignmentHelp(); return 0;
    case ID_PLAY:
    case ID_PAUSE:
    case ID_STOP:
    case ID_CLOSE_PREVIEW:
    case ID_PREVIEW: return previewAction(widgetId);
    case ID_ALIGN:
    case ID_COMPACT:
    case ID_RESTORE:
    case ID_MARGIN: return sheetToolAction(widgetId);
    default: break;
    }
    // The preview follows the settings once, after the action, on a fresh child.
    const bool wasBusy = busy;
    // While this is set, refreshPreview() returns at once, so nothing called in between can build
    // a child from half-applied settings. The former value is put back afterwards, not false, so
    // that a nested call does not end the outer one's hold.
    busy = true;
    stopPreviewSprite();
    // Drops the frame just saved by stopPreviewSprite(), so that the new type begins at its own
    // start, for example at the last frame when reversed.
    if (widgetId == ID_TYPE) rememberedAnimation = rememberedFrame = -1;
    if (widgetId == ID_KEY_ON || widgetId == ID_KEY_FIELD) clearSnapshot();
    const int result = applySettingsAction(widgetId, value);
    busy = wasBusy;
    if (!refreshPreview()) closePreview();
    return result;
}

// A negative result from the base class ends the pass. Past the switch the fields are read
// whichever widget acted, but a setting is stored only for its own widget, so a call with id 0
// serves as a plain refresh.
int CtrlSprites::applySettingsAction(int widgetId, int value) {
    const int result = CtrlImages::onAction(widgetId, value);
    if (result < 0) return -1;
    Sprite* sprite = spriteOf(itemHandle);
    bool refreshFields = false;
    switch (widgetId) {
    case ID_IMPORT:
        // The import was undone, so one more pass without a widget brings the counters and
        // controls into line with the item that was kept.
        if (!takeImportedSheet(refreshFields)) return applySettingsAction(0, 0);
        // Looked up again because the import may have created the sprite and changed the handle.
        sprite = spriteOf(itemHandle);
        break;
    case ID_SHOW_GRID:
        if (WidgetCheckBox* grid = panel->getCheckBox(ID_SHOW_GRID)) showGrid = grid->isChecked();
        break;
    case ID_ANIM_PREVIOUS:
    case ID_ANIM_NEXT: {
        if (!sprite) break;
        const int step = widgetId == ID_ANIM_NEXT ? 1 : -1;
        const int next = currentAnimation + step;
        // Stepping stops at the ends and does not wrap: with four animations, Next on index 3
        // changes nothing.
        if (next < 0 || next >= sprite->getAnimCount()) break;
        currentAnimation = next;
        sprite->selectAnimIndex(currentAnimation);
        refreshFields = true;
        break;
    }
    case ID_FRAME_PREVIOUS:
    case ID_FRAME_NEXT: {
        if (!sprite) break;
        const int step = widgetId == ID_FRAME_NEXT ? 1 : -1;
        const int next = currentFrame + step;
        if (next < 0 || next >= sprite->getFrameCountIndex(currentAnimation)) break;
        sprite->selectFrameIndex(currentAnimation, next);
        // Taken from the sprite and not from next, so that the tab shows the frame the sprite
        // really stands on.
        currentFrame = sprite->getFrameCurrent();
        refreshFields = true;
        break;
    }
    case ID_STATUS:
        if (!sprite) return result;
        // Rows 1 to 9 become directions 0 to 8 in the high byte, with the low byte zero: row 3 is
        // stored as 0x0200. showItemInfo() does the reverse.
        if (value >= 1 && value <= 9) sprite->setAnimStateIndex(currentAnimation, static_cast<unsigned short>((value - 1) << 8));
        setModified(true);
        break;
    case ID_TYPE:
        if (!sprite) return result;
        if (value >= 1 && value <= 5) sprite->setAnimTypeIndex(currentAnimation, TYPES[value - 1]);
        sprite->selectAnimIndex(currentAnimation);
        setModified(true);
        break;
    default: break;
    }

    // Negative results have already returned, so it is a positive one that disables these
    // controls.
    for (int id : {ID_ALIGN, ID_COMPACT, ID_SHOW_GRID, ID_FRAME_WIDTH, ID_FRAME_HEIGHT, 729, 710, ID_HELP, ID_HOT_X_MODE, ID_HOT_Y_MODE,
                   ID_HOT_X, ID_HOT_Y, ID_FIRST_FRAME, ID_LAST_FRAME, ID_FRAME_TIME, ID_TIME_TO_ALL, 719,
                   ID_ANIM_PREVIOUS, ID_ANIM_NEXT, ID_FRAME_PREVIOUS, ID_FRAME_NEXT, ID_STATUS, ID_TYPE})
        setEnabled(panel, id, result == 0);

    // The sheet's size bounds the frame size; 0 stands for the whole sheet.
    int sheetWidth = 1, sheetHeight = 1;
    // The sprite's own sheet goes before the displayed image. With neither, the size stays 1 by 1,
    // so the frame fields still have a usable upper limit.
    Image* sheet = nullptr;
    if (sprite) {
        sprite->pause();
        sheet = kit().imageMgr().get(sprite->getImage());
    } else if (displayImageId > 0) {
        sheet = kit().imageMgr().get(displayImageId);
    }
    if (sheet) {
        sheetWidth = sheet->getWidth();
        sheetHeight = sheet->getHeight();
    }
    int frameWidth = readIntField(ID_FRAME_WIDTH, 0, sheetWidth, 0, widgetId == ID_FRAME_WIDTH);
    int frameHeight = readIntField(ID_FRAME_HEIGHT, 0, sheetHeight, 0, widgetId == ID_FRAME_HEIGHT);
    if (frameWidth == 0) frameWidth = sheetWidth;
    if (frameHeight == 0) frameHeight = sheetHeight;
    if (sprite && (widgetId == ID_FRAME_WIDTH || widgetId == ID_FRAME_HEIGHT)) {
        int oldWidth = 0, oldHeight = 0;
        sprite->getOffset(&oldWidth, &oldHeight);
        // Compared after 0 has been replaced, so on a sheet 256 wide, typing 0 over a width of 256
        // changes nothing and does not mark the item modified.
        if (frameWidth != oldWidth || frameHeight != oldHeight) {
            if (sprite->setOffset(frameWidth, frameHeight)) {
                clearSnapshot();
                setModified(true);
            } else {
                kit().tool().messageBox("Sprite settings",
                                        "Could not change the frame dimensions. The current grid was kept.",
                                        MB_BUTTON_OK, MB_TYPE_WARNING);
            }
        }
        // Needed after both outcomes: it shows the new grid, or puts the old size back into the
        // fields after a refusal.
        showItemInfo();
    } else if (refreshFields) {
        showItemInfo();
    }

    // Read back because the steps above can change the selected animation, and the frame limits
    // below come from it.
    if (sprite) currentAnimation = sprite->getAnimCurrentIndex();
    showCounter(panel, ID_ANIM_COUNTER, "Animations", sprite ? currentAnimation + 1 : 0,
                sprite ? sprite->getAnimCount() : 0, 438);
    if (sprite)
        for (int id : {ID_STATUS, ID_TYPE})
            if (WidgetList* list = panel->getList(id); list && list->getSelectedIndex() <= 0) list->setSelectedIndex(1);

    if (sprite && (widgetId == ID_HOT_X_MODE || widgetId == ID_HOT_Y_MODE || widgetId == ID_HOT_X ||
                   widgetId == ID_HOT_Y)) {
        // After a refusal the fields already show the stored hot spot again, so the rest of the
        // pass is skipped.
        if (!applyHotSpot()) return result;
    }

    const int frames = sprite ? sprite->getFrameCountIndex(currentAnimation) : 1;
    const int first = readIntField(ID_FIRST_FRAME, 1, frames, 1, widgetId == ID_FIRST_FRAME);
    // The first frame is read before the last because it is the last one's lower limit, which
    // keeps the range from turning round.
    const int last = readIntField(ID_LAST_FRAME, frames, frames, first, widgetId == ID_LAST_FRAME);
    if (sprite && (widgetId == ID_FIRST_FRAME || widgetId == ID_LAST_FRAME)) {
        // Fields 3 and 6 are stored as 2 and 5.
        sprite->setAnimRangeIndex(currentAnimation, first - 1, last - 1);
        setModified(true);
    }
    // Read after the range is stored, since applyFrameTime() writes to this frame.
    if (sprite) currentFrame = sprite->getFrameCurrent();
    showCounter(panel, ID_FRAME_COUNTER, "Frames", sprite ? currentFrame + 1 : 0, sprite ? frames : 0, 661);
    applyFrameTime(widgetId);
    return result;
}

// Puts the displayed image on the current sprite, or on a new one if the tab has none. Success
// starts at animation 0 and asks the caller to refill the fields. Failure undoes it all: the image
// and a sprite created here are closed, and the former handle, picture and modified flag return.
bool CtrlSprites::takeImportedSheet(bool& refreshFields) {
    const int previousItem = itemHandle;
    string spriteName = typedName();
    if (spriteName.empty()) spriteName = "defaultSprite";
    const bool createdNow = itemHandle == 0;
    if (createdNow) {
        const int created = kit().spriteMgr().create(spriteName, RECORD_VERSION);
        // A failed creation leaves the handle at 0, so the lookup gives null and the method goes
        // on to the undo steps.
        itemHandle = created > 0 ? created : 0;
    }
    Sprite* sprite = spriteOf(itemHandle);
    if (sprite && sprite->assignImage(displayImageId, 1) == 0) {
        clearSnapshot();
        currentAnimation = 0;
        int first = 0, last = 0;
        currentFrame = sprite->getAnimRangeIndex(0, &first, &last) >= 0 ? first : 0;
        refreshFields = true;
        setModified(true);
        return true;
    }
    ImageMgr& images = kit().imageMgr();
    // Has to come before displayImageId is overwritten below, as the refused image is found
    // through that id.
    if (Image* refused = images.get(displayImageId)) images.closeEx(displayImageId, refused->getOwner());
    // Only a sprite made by this call is closed; one that was there before keeps its sheet and is
    // shown again.
    if (createdNow && itemHandle > 0) kit().spriteMgr().close(itemHandle);
    itemHandle = previousItem;
    Sprite* kept = spriteOf(itemHandle);
    displayImageId = kept && kept->getImage() > 0 ? kept->getImage() : 0;
    showItemInfo();
    if (displayImageId > 0) validateDisplayImage();
    setModified(modifiedBeforeImport);
    kit().tool().messageBox("Sprite: import image",
                            "The image could not be converted to a sprite. The current sprite was kept. Check the "
                            "image and frame dimensions.",
                            MB_BUTTON_OK, MB_TYPE_WARNING);
    return false;
}

// The caller must have checked that the sprite exists. Returns true for an unchanged hot spot
// without marking the item modified, and false after a refusal.
bool CtrlSprites::applyHotSpot() {
    Sprite* sprite = spriteOf(itemHandle);
    setHotSpotRange(panel, ID_HOT_X, comboAnchored(panel, ID_HOT_X_MODE));
    setHotSpotRange(panel, ID_HOT_Y, comboAnchored(panel, ID_HOT_Y_MODE));
    const int x = readPackedPosition(panel, ID_HOT_X_MODE, ID_HOT_X);
    const int y = readPackedPosition(panel, ID_HOT_Y_MODE, ID_HOT_Y);
    int frameWidth = 0, frameHeight = 0;
    sprite->getOffset(&frameWidth, &frameHeight);
    int storedX = 0, storedY = 0;
    const bool stored = sprite->getAnimHotSpotIndex(currentAnimation, &storedX, &storedY) == 0;
    if (stored && x == storedX && y == storedY) return true;
    // A sheet tool may carry a hot spot outside the new cell to keep it on its artwork pixel;
    // such a value stays as long as its axis is left alone, and only a changed axis must fit.
    const bool xAccepted = (stored && x == storedX) || spriteHotSpotFits(x, frameWidth);
    // With a cell of 32 and a stored plain x of 40, changing y from 5 to 8 is accepted, as x was
    // left alone. Changing that x to 41 is refused, since 41 lies outside the cell.
    const bool yAccepted = (stored && y == storedY) || spriteHotSpotFits(y, frameHeight);
    // Success is true for this setter but 0 for the getter above, so the two tests must not be
    // written alike.
    if (xAccepted && yAccepted && sprite->setAnimHotSpotIndex(currentAnimation, x, y)) {
        setModified(true);
        return true;
    }
    showItemInfo();
    kit().tool().messageBox("Sprite settings",
                            "The hotspot cannot be stored. Use a smaller value or a Center/Size offset. The previous "
                            "hotspot was kept.",
                            MB_BUTTON_OK, MB_TYPE_WARNING);
    return false;
}

// Runs at the end of each full pass, but stores a time only for the time field and the button that
// applies it to all frames. The upper limit of 20000 fits the unsigned short it is cast to.
void CtrlSprites::applyFrameTime(int widgetId) {
    Sprite* sprite = spriteOf(itemHandle);
    const int ms = readIntField(ID_FRAME_TIME, 0, MAX_FRAME_TIME, 0, widgetId == ID_FRAME_TIME);
    if (!sprite || (widgetId != ID_FRAME_TIME && widgetId != ID_TIME_TO_ALL)) return;
    // Frame -1 addresses all frames of the animation.
    const int frame = widgetId == ID_TIME_TO_ALL ? -1 : currentFrame;
    if (!sprite->setFrameTimeIndex(currentAnimation, frame, static_cast<unsigned short>(ms))) {
        kit().tool().messageBox("Sprite timing", "Could not change the frame time.", MB_BUTTON_OK, MB_TYPE_WARNING);
        return;
    }
    setModified(true);
    if (widgetId != ID_TIME_TO_ALL) return;
    char text[96];
    std::snprintf(text, sizeof text, "Applied %d ms to all frames in the current animation.", ms);
    showNote("Sprite timing", text, MB_TYPE_INFO, 3000);
}

// Returns 0 even when it stops early: at the first value that cannot be read, the fields after it
// keep what they showed. Ranges are set before values, so that a value is not measured against the
// previous sprite's limits.
int CtrlSprites::showItemInfo() {
    CtrlImages::showItemInfo();
    Sprite* sprite = spriteOf(itemHandle);
    if (!sprite) return 0;
    currentAnimation = sprite->getAnimCurrentIndex();
    currentFrame = sprite->getFrameCurrent();
    sprite->pause();
    int frameWidth = 0, frameHeight = 0;
    sprite->getOffset(&frameWidth, &frameHeight);
    Image* sheet = kit().imageMgr().get(sprite->getImage());
    if (!sheet) return 0;
    // The fields take what this sprite allows, as the tab reads them, not what the last one did.
    boundIntField(panel, ID_FRAME_WIDTH, 0, sheet->getWidth());
    boundIntField(panel, ID_FRAME_HEIGHT, 0, sheet->getHeight());
    if (WidgetNumberEdit* field = panel->getNumberEdit(ID_FRAME_WIDTH)) field->setValue(static_cast<float>(frameWidth));
    if (WidgetNumberEdit* field = panel->getNumberEdit(ID_FRAME_HEIGHT)) field->setValue(static_cast<float>(frameHeight));
    unsigned short state = 0;
    if (sprite->getAnimStateIndex(currentAnimation, &state) < 0) return 0;
    // A state of 0x0300 gives direction 3 and so row 4. The low byte is ignored, and a direction
    // above 8 leaves the list as it was.
    const int direction = state >> 8;
    if (direction <= 8)
        if (WidgetList* list = panel->getList(ID_STATUS)) list->setSelectedIndex(direction + 1);
    eSpriteType type = ST_LOOP;
    if (sprite->getAnimTypeIndex(currentAnimation, &type) < 0) return 0;
    for (int entry = 0; entry < 5; ++entry)
        if (TYPES[entry] == type)
            if (WidgetList* list = panel->getList(ID_TYPE)) list->setSelectedIndex(entry + 1);
    int hotX = 0, hotY = 0;
    if (sprite->getAnimHotSpotIndex(currentAnimation, &hotX, &hotY) < 0) return 0;
    // The mode comes from the stored word, because the combo box still shows the previous one
    // until showPackedPosition() runs.
    setHotSpotRange(panel, ID_HOT_X, packedPositionMode(hotX) != 0);
    setHotSpotRange(panel, ID_HOT_Y, packedPositionMode(hotY) != 0);
    showPackedPosition(panel, hotX, ID_HOT_X_MODE, ID_HOT_X);
    showPackedPosition(panel, hotY, ID_HOT_Y_MODE, ID_HOT_Y);
    int first = 0, last = 0;
    if (sprite->getAnimRangeIndex(currentAnimation, &first, &last) < 0) return 0;
    const int frames = sprite->getFrameCountIndex(currentAnimation);
    boundIntField(panel, ID_FIRST_FRAME, 1, frames);
    // For a stored range of 2 to 5 in eight frames, the last frame field accepts 3 to 8 and shows
    // 6.
    boundIntField(panel, ID_LAST_FRAME, first + 1, frames);
    if (WidgetNumberEdit* field = panel->getNumberEdit(ID_FIRST_FRAME)) field->setValue(static_cast<float>(first + 1));
    if (WidgetNumberEdit* field = panel->getNumberEdit(ID_LAST_FRAME)) field->setValue(static_cast<float>(last + 1));
    // Moves only the tab's copy, so that the time shown below belongs to a frame inside the range.
    if (currentFrame < first) currentFrame = first;
    unsigned short ms = 0;
    if (sprite->getFrameTimeIndex(currentAnimation, currentFrame, &ms) >= 0)
        if (WidgetNumberEdit* field = panel->getNumberEdit(ID_FRAME_TIME)) field->setValue(ms);
    return 0;
}
