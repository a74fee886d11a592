// The Sprites tab: its panel, its items (ZOV_SPRITE blocks) and the grid over the sheet.
#include "tabs/ctrl_sprites.h"

#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"
#include "tabs/missing_item_parts.h"
#include "tabs/panel_widgets.h"
#include "tabs/sprite_alignment.h"

using namespace Kestrova;
using namespace Placement;

namespace {

Main& kit() { return Main::instance(); }

// Ids of zero and below mean no sprite, so callers need a single null test for both an unset
// handle and a failed lookup.
Sprite* spriteOf(int id) { return id > 0 ? kit().spriteMgr().get(id) : nullptr; }

void addArrowButton(Panel& panel, const char* name, int id, const char* caption, const char* tooltip,
                    const Position& x, float y) {
    WidgetButton* button = panel.createButton(name, id);
    if (!button) return;
    button->setSize(20, 19);
    button->setText(caption, centre(0), centre(0));
    button->setTooltip(tooltip);
    button->setPosition(x, top(y));
}

// Both choice lists share one height and one top position, so they stand side by side; the caller
// picks only the left edge and the width.
void addChoiceList(Panel& panel, int font, const char* name, int id, std::initializer_list<const char*> entries,
                   const char* tooltip, float x, int width) {
    WidgetList* list = panel.createList(name, id);
    if (!list) return;
    if (font > 0) list->setFont(font, -1);
    list->setBackgroundColor(200, 200, 195, WS_HOVERED);
    list->setBackgroundColor(200, 200, 195, WS_PRESSED);
    list->setSize(width, 71);
    // A new list holds a placeholder row of its own; left in, it would shift every entry by one.
    list->clearItems();
    for (const char* entry : entries) list->addItem(entry);
    list->setTooltip(tooltip);
    list->setPosition(left(x), top(477));
}

void addModeCombo(Panel& panel, int font, const char* name, int id, float y) {
    WidgetComboBox* combo = panel.createComboBox(name, id);
    if (!combo) return;
    if (font > 0) combo->setFont(font, -1);
    combo->setSize(70, 19);
    // The order matters: combo entries count from 1, so newItem's index 1 selects "Manual".
    for (const char* entry : {"Manual", "Center", "Size"}) combo->addItem(entry);
    combo->setPosition(left(57), top(y));
}

}  // namespace

CtrlSprites::CtrlSprites(ResourceManager* resources, GlobalStatus* status)
    : CtrlImages("Sprites", TAB_ID, resources, status) {
    kit().tool().szCopy(blockType, "ZOV_SPRITE", sizeof blockType);
    panel->baseWidget().setSize(200, 974);
    // The panel's widgets must exist before newItem runs, since newItem writes the default values
    // into them by id.
    buildSpritePanel();
    showGrid = true;
    CtrlSprites::newItem();
}

CtrlSprites::~CtrlSprites() {
    // The preview is closed before the sprite, because it plays on a child of that sprite. The
    // panel itself goes last, once nothing is being drawn on its canvas.
    closePreview();
    CtrlSprites::closeItem();
    clearSnapshot();
    if (previewPanelId <= 0) return;
    // The canvas is the preview's own image: it goes with the panel.
    GUIMgr& gui = kit().guiMgr();
    Panel* preview = gui.getPanel(previewPanelId);
    WidgetImage* canvasWidget = preview ? preview->getImage(ID_CANVAS) : nullptr;
    // The canvas id is read while the widget still exists; after the panel is closed there is no
    // widget left to ask.
    const int canvas = canvasWidget ? canvasWidget->getBackgroundImage(0) : 0;
    gui.close(previewPanelId);
    if (canvas > 0) kit().imageMgr().close(canvas);
}

// Lays the widgets out at fixed pixel positions on the 200 pixel wide panel. A widget that cannot
// be made is skipped and the rest are still built, which is why other methods look widgets up by
// id and test the result for null.
void CtrlSprites::buildSpritePanel() {
    const int font = editorFont();
    ResourceManager& resources = *resourceManager;
    addTitledFrame(*panel, font, "OffsetFrame", 699, "OffsetTitle", 709, "Settings", 5, 397, 190, 323, 60);
    addSpriteIcon(*panel, resources, "OffsetWidthIcon", 729, ResourceManager::kWgtWidthIcon,
                  "Sprite frame width in pixels", left(12), top(407));
    addNumberField(*panel, font, "OffsetX", ID_FRAME_WIDTH, 45, 0, 4096, "Sprite frame width in pixels", left(37),
                   top(408));
    addSpriteIcon(*panel, resources, "OffsetHeightIcon", 710, ResourceManager::kWgtHeightIcon,
                  "Sprite frame height in pixels", left(87), top(407));
    addNumberField(*panel, font, "OffsetY", ID_FRAME_HEIGHT, 45, 0, 4096, "Sprite frame height in pixels",
                   left(112), top(408));
    if (WidgetButton* help = addSpriteButton(*panel, resources, "OffsetHelp", ID_HELP, ResourceManager::kWgtInfoKDC,
                                             "Sprite settings help", left(164), top(403)))
        help->setSize(24, 24);
    addArrowButton(*panel, "AnimMinus", ID_ANIM_PREVIOUS, "<-", "Select previous animation", left(16), 435);
    addGreyLabel(*panel, font, "NumAnim", ID_ANIM_COUNTER, "Animations 0/0", centre(0), top(438));
    addArrowButton(*panel, "AnimPlus", ID_ANIM_NEXT, "->", "Select next animation", right(-16), 435);
    // The type list is as wide as "OneShotReverse"; the status list takes what the frame leaves.
    addGreyLabel(*panel, font, "Status", 712, "Status", left(25), top(462));
    addChoiceList(*panel, font, "SprStatus", ID_STATUS,
                  {"Normal", "Up", "Down", "Left", "Right", "UpLeft", "UpRight", "DownLeft", "DownRight"},
                  "Animation status", 8, 70);
    addGreyLabel(*panel, font, "Type", 713, "Type", left(123), top(462));
    addChoiceList(*panel, font, "SprType", ID_TYPE, {"Loop", "PingPong", "OneShot", "OneShotReverse", "Random"},
                  "Animation playback type", 81, 111);
    addGreyLabel(*panel, font, "HotSpotLabel", 714, "HotSpot:", left(18), top(555));
    addGreyLabel(*panel, font, "HotSpotXLabel", 731, "X:", left(26), top(573));
    addModeCombo(*panel, font, "HotSpotXModeSpr", ID_HOT_X_MODE, 570);
    addNumberField(*panel, font, "HotSpotXSpr", ID_HOT_X, 45, -256, 256, "Animation hotspot X", left(131), top(570));
    addGreyLabel(*panel, font, "HotSpotYLabel", 715, "Y:", left(26), top(596));
    addModeCombo(*panel, font, "HotSpotYModeSpr", ID_HOT_Y_MODE, 593);
    addNumberField(*panel, font, "HotSpotYSpr", ID_HOT_Y, 45, -256, 256, "Animation hotspot Y", left(131), top(593));
    addGreyLabel(*panel, font, "FramesLabel", 716, "Frames:", left(18), top(620));
    addGreyLabel(*panel, font, "FramesStartLabel", 732, "Start:", left(26), top(638));
    addNumberField(*panel, font, "FrameStart", ID_FIRST_FRAME, 37, 0, 4096, "First frame of the animation", left(63),
                   top(635));
    addGreyLabel(*panel, font, "FramesEndLabel", 717, "End:", left(110), top(638));
    addNumberField(*panel, font, "FrameEnd", ID_LAST_FRAME, 37, 0, 4096, "Last frame of the animation", left(139),
                   top(635));
    addArrowButton(*panel, "FrameMinus", ID_FRAME_PREVIOUS, "<-", "Select previous frame", left(26), 658);
    addGreyLabel(*panel, font, "NumFrames", ID_FRAME_COUNTER, "Frames 0/0", centre(0), top(661));
    addArrowButton(*panel, "FramePlus", ID_FRAME_NEXT, "->", "Select next frame", right(-24), 658);
    addSpriteIcon(*panel, resources, "FrameTimeIcon", 719, ResourceManager::kWgtTimeIcon, "Frame time in milliseconds",
                  left(46), top(681));
    addNumberField(*panel, font, "FrameMS", ID_FRAME_TIME, 45, 0, 20000, "Frame time in milliseconds", left(71),
                   top(682));
    if (WidgetButton* all = panel->createButton("FrameMSAll", ID_TIME_TO_ALL)) {
        if (font > 0) all->setFont(font, -1);
        all->setSize(35, 19);
        all->setText("All", centre(0), centre(0));
        all->setTooltip("Apply time to Start-End frames");
        all->setPosition(left(122), top(682));
        // Starts disabled, as no sprite is open while the panel is being built.
        all->disable();
    }
    if (WidgetCheckBox* grid = addSpriteCheckBox(*panel, resources, "ShowGrid", ID_SHOW_GRID,
                                                 ResourceManager::kWgtGrid, "Show or hide the sprite grid", centre(0),
                                                 bottom(-67)))
        grid->setChecked(true);
    addTitledFrame(*panel, font, "AlignmentFrame", 742, "AlignmentTitle", 743, "Alignment", 5, 732, 190, 135, 65);
    // Makes the alignment buttons, all of them disabled: at this point there is neither a sheet to
    // align or compact nor a snapshot to restore.
    auto addToolButton = [this, font](const char* name, int id, const char* caption, const char* tooltip, float x,
                                      float y, int width) {
        WidgetButton* button = panel->createButton(name, id);
        if (!button) return;
        if (font > 0) button->setFont(font, -1);
        button->setSize(width, 22);
        button->setText(caption, centre(0), centre(0));
        button->setTooltip(tooltip);
        button->setPosition(left(x), top(y));
        button->disable();
    };
    if (WidgetComboBox* modes = panel->createComboBox("AlignmentMode", ID_ALIGN_MODE)) {
        if (font > 0) modes->setFont(font, -1);
        modes->setSize(140, 19);
        // Entries are added in table order because alignAnimation finds the mode again from the
        // selected index: entry 1 is SPRITE_ALIGNMENT_MODES[0]. Sorting or filtering here would
        // make it run a different mode from the one shown.
        for (const SpriteAlignmentMode& mode : SPRITE_ALIGNMENT_MODES) modes->addItem(mode.name);
        modes->setSelectedIndex(1);
        modes->setTooltip("Body core or visible bounds");
        modes->setPosition(left(15), top(746));
    }
    if (WidgetButton* help = addSpriteButton(*panel, resources, "AlignmentHelp", ID_ALIGN_HELP,
                                             ResourceManager::kWgtInfoKDC, "Alignment help", left(160), top(741)))
        help->setSize(24, 24);
    addToolButton("Align", ID_ALIGN, "Align", "Align current animation", 15, 774, 170);
    addToolButton("Compact", ID_COMPACT, "Compact", "Compact whole sheet", 15, 802, 76);
    if (WidgetLabel* label = panel->createLabel("CompactMarginLabel", 750)) {
        if (font > 0) label->setFont(font, -1);
        label->setText("Margin", centre(0), centre(0));
        label->setSize(38, 19);
        label->setPosition(left(95), top(804));
    }
    if (WidgetNumberEdit* margin =
            addNumberField(*panel, font, "CompactMargin", ID_MARGIN, 37, 1, 4096, "Margin per side", left(137), top(804)))
        margin->setValue(2);
    if (WidgetLabel* label = panel->createLabel("CompactMarginUnit", 751)) {
        if (font > 0) label->setFont(font, -1);
        label->setText("px", centre(0), centre(0));
        label->setSize(14, 19);
        label->setPosition(left(177), top(804));
    }
    addToolButton("RestoreAlignment", ID_RESTORE, "Restore", "Undo last align or compact", 15, 830, 170);
    if (WidgetCheckBox* preview = panel->createCheckBox("Preview", ID_PREVIEW)) {
        if (font > 0) preview->setFont(font, -1);
        preview->setSize(90, 22);
        preview->setText("Preview", centre(0), centre(0));
        preview->setTooltip("Show or hide the sprite preview");
        preview->setPosition(centre(0), bottom(-31));
    }
}

// The base class draws background and sheet first, so that the grid lies on top. The preview is
// brought up to date last, on every call, and is closed when it can't be drawn. The result is 0
// whatever the base returned.
int CtrlSprites::render(int logicTicked) {
    CtrlImages::render(logicTicked);
    if (spriteOf(itemHandle)) {
        // The base render has already put its clip back, so the grid needs a clip of its own;
        // otherwise lines of a zoomed or panned sheet would run over the panel and the menu.
        clipToPreviewArea();
        drawGrid();
        restoreClip();
    }
    if (!refreshPreview()) closePreview();
    return 0;
}

// Every cell gets its own one-pixel outline inside it; the current row and frame are drawn
// over the grid.
void CtrlSprites::drawGrid() {
    Sprite* sprite = spriteOf(itemHandle);
    int frameWidth = 0, frameHeight = 0;
    // getOffset yields the cell size in sheet pixels; it is scaled by the zoom below to match
    // previewRect.
    if (!sprite || !sprite->getOffset(&frameWidth, &frameHeight)) return;
    const float cellWidth = static_cast<float>(frameWidth) * zoom;
    const float cellHeight = static_cast<float>(frameHeight) * zoom;
    // Guards the divisions below: a sprite whose frame size is still zero gets neither grid nor
    // outlines.
    if (cellWidth <= 0 || cellHeight <= 0) return;
    const float x0 = previewRect.x, y0 = previewRect.y;
    GFX& gfx = kit().gfx();
    if (showGrid) {
        // The cast drops a partial cell at the edge. A sheet 100 pixels wide with 32 pixel cells
        // gives 3.125, so 3 columns, and the grid ends at 96; the last 4 pixels stay without
        // lines.
        const int columns = static_cast<int>(previewRect.w / cellWidth);
        const int rows = static_cast<int>(previewRect.h / cellHeight);
        const float xe = x0 + static_cast<float>(columns) * cellWidth;
        const float ye = y0 + static_cast<float>(rows) * cellHeight;
        // Runs to columns inclusive, because each boundary can carry two lines: the right edge of
        // the cell before it at x - 1 and the left edge of the cell after it at x. With 32 pixel
        // cells and x0 = 0, boundary 1 draws at 31 and 32, while the outer boundaries draw only 0
        // and, for 3 columns, 95.
        for (int column = 0; column <= columns; ++column) {
            const float x = x0 + static_cast<float>(column) * cellWidth;
            if (column > 0) gfx.lineV(x - 1, y0, ye - 1, GRID_COLOR, 0);
            if (column < columns) gfx.lineV(x, y0, ye - 1, GRID_COLOR, 0);
        }
        for (int row = 0; row <= rows; ++row) {
            const float y = y0 + static_cast<float>(row) * cellHeight;
            if (row > 0) gfx.lineH(x0, xe - 1, y - 1, GRID_COLOR, 0);
            if (row < rows) gfx.lineH(x0, xe - 1, y, GRID_COLOR, 0);
        }
    }
    // -1 means that no animation is current. The test stands after the grid, so the grid is shown
    // in that case as well.
    if (currentAnimation < 0) return;
    // All four edges are inclusive, so callers subtract 1 from the far sides to stay inside the
    // cell.
    auto outline = [&gfx](float left, float top, float right, float bottom, uint32_t colour) {
        gfx.lineH(left, right, top, colour, 0);
        gfx.lineH(left, right, bottom, colour, 0);
        gfx.lineV(left, top, bottom, colour, 0);
        gfx.lineV(right, top, bottom, colour, 0);
    };
    // The animation index is the sheet row: with 32 pixel high cells at zoom 2, animation 2 starts
    // 128 pixels below the top of the sheet.
    const float rowTop = y0 + static_cast<float>(currentAnimation) * cellHeight;
    const int count = sprite->getFrameCountIndex(currentAnimation);
    // The row outline spans the animation's frame count, not the sheet's width, and an animation
    // without frames gets none.
    if (count > 0)
        outline(x0, rowTop, x0 + static_cast<float>(count) * cellWidth - 1, rowTop + cellHeight - 1, ROW_COLOR);
    // Drawn after the row outline, so the frame's colour wins where both share an edge.
    // currentFrame counts columns from the sheet's left edge.
    if (currentFrame >= 0) {
        const float left = x0 + static_cast<float>(currentFrame) * cellWidth;
        outline(left, rowTop, left + cellWidth - 1, rowTop + cellHeight - 1, FRAME_COLOR);
    }
}

// Overwrites itemHandle without closing what it held, so an open sprite has to be closed
// beforehand. On failure both ids become 0, which the drawing code takes as nothing to show.
int CtrlSprites::openItem(const string& itemName) {
    const int id = kit().spriteMgr().load(globalStatus->archiveId, itemName);
    Sprite* sprite = spriteOf(id);
    if (!sprite) {
        itemHandle = displayImageId = 0;
        return -1;
    }
    itemHandle = id;
    // A sprite without an image still opens; its image id is brought to 0 and only the background
    // is drawn.
    displayImageId = sprite->getImage() > 0 ? sprite->getImage() : 0;
    return 0;
}

// Switches to the sprite selected in the list. The new sprite is loaded and tested while the old
// one is still open, so a sprite that fails to load costs the user nothing: list, name field and
// modified flag are put back to the item still shown.
int CtrlSprites::loadItem() {
    // Taken before the base call, so that the failure path can put back the flag as it stood when
    // the user made the selection.
    const bool wasModified = modified;
    if (CtrlBase::loadItem() != 0) return -1;
    string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    // Selecting the sprite that is already open must not reload it, as that would drop its unsaved
    // changes.
    if (selected == currentName) return 0;

    SpriteMgr& sprites = kit().spriteMgr();
    const int id = sprites.load(globalStatus->archiveId, selected);
    Sprite* sprite = spriteOf(id);
    // A sprite object alone is not enough: one whose sheet has no usable surface is refused as
    // well, since the tab could neither show nor edit it.
    if (sprite && hasUsableSurface(sprite->getImage())) {
        // Must come before the new handle is stored, because closeItem closes whatever itemHandle
        // holds and then sets it to 0.
        closeItem();
        itemHandle = id;
        displayImageId = sprite->getImage();
        currentName = selected;
        if (validateDisplayImage() != 0) return -1;
        showItemInfo();
        return 0;
    }
    // The load may have given a valid id even though the sheet is unusable; that handle was never
    // stored in itemHandle, so it has to be released here.
    if (id > 0) sprites.close(id);
    selectListItem(currentName);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(currentName);
    setModified(wasModified);
    kit().tool().messageBox("Loading resource",
                            "Sprite resource could not be loaded." + missingPartsNote(globalStatus->archiveId, selected, "ZOV_SPRITE"),
                            MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

// Closes the open sprite, then returns every settings field to its default. No sprite is created
// here: itemHandle stays 0 after closeItem unless the base class sets it.
int CtrlSprites::newItem() {
    closeItem();
    if (CtrlImages::newItem() != 0) return -1;
    auto setNumber = [this](int id, float value) {
        if (WidgetNumberEdit* field = panel->getNumberEdit(id)) field->setValue(value);
    };
    setNumber(ID_FRAME_WIDTH, 0);
    setNumber(ID_FRAME_HEIGHT, 0);
    for (int id : {ID_HOT_X_MODE, ID_HOT_Y_MODE})
        if (WidgetComboBox* combo = panel->getComboBox(id)) combo->setSelectedIndex(1);
    setNumber(ID_HOT_X, 0);
    setNumber(ID_HOT_Y, 0);
    setNumber(ID_FIRST_FRAME, 1);
    setNumber(ID_LAST_FRAME, 1);
    setNumber(ID_FRAME_TIME, 500);
    for (int id : {ID_STATUS, ID_TYPE})
        if (WidgetList* list = panel->getList(id)) list->setSelectedIndex(1);
    if (WidgetLabel* label = panel->getLabel(ID_ANIM_COUNTER)) {
        label->setText("Animations 0/0", centre(0), centre(0));
        // The heights of the two counters, 438 and 661, repeat those in buildSpritePanel; change
        // them in both places or the labels jump on the first new item.
        label->setPosition(centre(0), top(438));
    }
    if (WidgetLabel* label = panel->getLabel(ID_FRAME_COUNTER)) {
        label->setText("Frames 0/0", centre(0), centre(0));
        label->setPosition(centre(0), top(661));
    }
    return 0;
}

// Runs all checks that can refuse the name before the sprite is touched, then renames it and
// writes it. Every refusal returns early, so finishSave is reached only after a successful write.
int CtrlSprites::saveItem() {
    string spriteName;
    if (!requireName(spriteName, "Sprite", "Sprite name cannot be empty.")) return -1;
    if (refusedAsEffectCompanion("Sprite: save to KDC", spriteName, true, SAVE_ELSEWHERE)) return -1;
    if (!maySaveUnder("sprite", spriteName)) return -1;
    Sprite* sprite = spriteOf(itemHandle);
    if (!sprite) {
        showSaveError("Sprite", "Could not get the sprite.", 2000);
        return -1;
    }
    // The rename waits until the name has passed the checks above, so a declined save leaves the
    // sprite's own name as it was.
    if (const int renamed = kit().spriteMgr().setName(itemHandle, spriteName); renamed != 0)
        return refuseRename("Sprite", NameKeeper::SPRITES, renamed, spriteName);
    sprite->orderAnimState(-1);
    const int saved = sprite->save(globalStatus->archiveId, "");
    if (saved != 0) return refuseSave("Sprite", "Could not save the sprite.", saved);
    return finishSave("Sprite", spriteName);
}

// deleteSelected runs the deletion and calls back with the archive and the name; only the removal
// through the sprite manager is particular to this tab.
int CtrlSprites::deleteItem() {
    return deleteSelected("Sprite", [](int archiveId, const string& name) {
        return kit().spriteMgr().remove(archiveId, name);
    });
}

// Releases the sprite and everything that depends on it, from the dependants inwards. It may be
// called with nothing open, as newItem and the destructor do.
int CtrlSprites::closeItem() {
    clearSnapshot();
    for (int id : {ID_ALIGN, ID_COMPACT})
        if (Widget* tool = panel->getWidgetByID(id); tool && tool->getState() != WS_DEACTIVATED) tool->disable();
    // The preview's child belongs to the tab's sprite, so it has to go before the sprite is
    // closed.
    stopPreviewSprite();
    // Must follow stopPreviewSprite, which records where the child stood; the next sprite would
    // otherwise start its preview at the old one's position.
    rememberedAnimation = rememberedFrame = -1;
    if (itemHandle > 0) kit().spriteMgr().close(itemHandle);
    itemHandle = 0;
    CtrlImages::closeItem();
    // With both at -1, drawGrid outlines no row and no frame until an animation is chosen.
    currentAnimation = currentFrame = -1;
    return 0;
}

// The preview is closed before the base resets; newItem then closes the sprite and restores the
// default fields.
int CtrlSprites::reset() {
    closePreview();
    CtrlBase::reset();
    return newItem();
}

int CtrlSprites::onActivate() {
    // While busy is set refreshPreview does nothing, so the preview is not rebuilt halfway through
    // the activation. The old value is put back instead of false: if an action was already
    // running, its flag stays set until that action ends.
    const bool wasBusy = busy;
    busy = true;
    const int result = CtrlImages::onActivate();
    busy = wasBusy;
    // Brings back the preview that onDeactivate hid, if it was open.
    if (!refreshPreview()) closePreview();
    return result;
}

int CtrlSprites::onDeactivate() {
    // Hides the panel only; previewOpen and the child sprite are left alone here, so that
    // onActivate can show the preview again.
    if (Panel* preview = previewPanelId > 0 ? kit().guiMgr().getPanel(previewPanelId) : nullptr)
        preview->baseWidget().hide();
    return CtrlImages::onDeactivate();
}
