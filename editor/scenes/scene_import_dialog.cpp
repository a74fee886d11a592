// The import dialog's panel: built afresh for every showing, filled from the command's record
// and read back into it when the user leaves with OK or a tips button.
#include "scenes/scene_import_dialog.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <SDL3/SDL_keycode.h>

#include <cstdio>

#include "scenes/ctrl_scenes.h"
#include "scenes/scene_import_checks.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"
#include "shell/spaces_around.h"
#include "tabs/color_swatch.h"
#include "tabs/hex_color.h"
#include "tabs/panel_widgets.h"

using namespace Kestrova;
using namespace Placement;
using namespace SceneImportIds;

namespace {

// The section frames start at x 12 and are 426 wide, so they end at 438 and leave the same 12
// pixels on the right of a 450 panel. A new width needs the frame width in addSection changed with
// it.
constexpr int PANEL_WIDTH = 450;
// Set by the tallest section: the Universal VTT frame ends at 203 + 300 = 503, and the 21-pixel
// buttons, 15 above the bottom edge, start at 551 - 15 - 21 = 515.
constexpr int PANEL_HEIGHT = 551;
constexpr uint8_t GREY = 225;

// Process-wide, in either mode, so every build has a panel name of its own.
int dialogCounter = 0;

Main& kit() { return Main::instance(); }

// Positions are pixels from the panel's top left corner, as in the other helpers here. The result
// can be null, so callers that go on to use the label test it first.
WidgetLabel* addLabel(Panel& panel, int font, const char* name, int id, const char* text, int x, int y) {
    return addGreyLabel(panel, font, name, id, text, left(float(x)), top(float(y)));
}

// Returns null when the panel cannot create the box. A font of 0 means that none is at hand, and
// the widget then keeps the font it was made with.
WidgetCheckBox* addTextCheck(Panel& panel, int font, const char* name, int id, const char* text, const char* tooltip,
                             int x, int y, int width, int height) {
    WidgetCheckBox* box = panel.createCheckBox(name, id);
    if (!box) return nullptr;
    if (font > 0) box->setFont(font, -1);
    box->setSize(width, height);
    box->setText(text, centre(0), centre(0));
    box->setTooltip(tooltip);
    box->setPosition(left(float(x)), top(float(y)));
    return box;
}

// Entries are numbered from 1 in the order of `items`, and the read and fill code relies on those
// numbers, so reordering a list changes what a choice means. `tooltip` may be empty but not null,
// since its first character is read.
WidgetComboBox* addCombo(Panel& panel, int font, const char* name, int id, const char* tooltip, int x, int y, int width,
                         std::initializer_list<const char*> items) {
    WidgetComboBox* combo = panel.createComboBox(name, id);
    if (!combo) return nullptr;
    if (font > 0) combo->setFont(font, -1);
    combo->setSize(width, 19);
    for (const char* item : items) combo->addItem(item);
    if (*tooltip) combo->setTooltip(tooltip);
    combo->setPosition(left(float(x)), top(float(y)));
    return combo;
}

WidgetTextEdit* addTextField(Panel& panel, int font, const char* name, int id, const char* tooltip, int x, int y,
                             int width) {
    WidgetTextEdit* field = panel.createTextEdit(name, id);
    if (!field) return nullptr;
    if (font > 0) field->setFont(font, -1);
    field->setSize(width, 19);
    field->setTooltip(tooltip);
    field->setPosition(left(float(x)), top(float(y)));
    return field;
}

// The caption sits 6 pixels above the frame's top edge, so that it lies across the border line.
// `captionWidth` is fitted to the text by the caller and must follow a changed caption.
void addSection(Panel& panel, int font, const char* frameName, int frameId, const char* captionName, int captionId,
                const char* caption, int y, int height, int captionWidth) {
    createSectionFrame(panel, frameName, frameId, 12, y, 426, height);
    if (WidgetLabel* label = addLabel(panel, font, captionName, captionId, caption, 24, y - 6))
        styleSectionHeader(*label, font, caption, captionWidth, GREY, GREY, GREY);
}

// A field that was never created is passed over. Whole numbers survive the trip through float: it
// is exact up to 16,777,216, and the largest limit among these fields is 3,600,000.
void setNumber(Panel& panel, int id, float value) {
    if (WidgetNumberEdit* field = panel.getNumberEdit(id)) field->setValue(value);
}
// The fraction is cut off, not rounded: 16.9 is read as 16. Without the field the fallback comes
// back, so the record keeps the value it had when the caller passes that.
int readNumber(Panel& panel, int id, int fallback) {
    WidgetNumberEdit* field = panel.getNumberEdit(id);
    return field ? int(field->getValue()) : fallback;
}
// The fallback matters for the padding boxes, which do not exist when the dialog has no resource
// manager.
bool isChecked(Panel& panel, int id, bool fallback) {
    WidgetCheckBox* box = panel.getCheckBox(id);
    return box ? box->isChecked() : fallback;
}
// Unlike the number and box readers this one has no fallback: a missing field reads as empty text
// and so clears what the record held.
Kestrova::string readText(Panel& panel, int id) {
    Kestrova::string text;
    if (WidgetTextEdit* field = panel.getTextEdit(id)) field->getText(text);
    return text;
}

}  // namespace

// The record is the caller's own: readBack writes straight into it, and so the choices outlive the
// dialog and fill the next one. No panel exists until build succeeds.
SceneImportDialog::SceneImportDialog(CtrlScenes& tab, ResourceManager* resources, SceneImportSettings& settings,
                                     bool newScene)
    : tab(tab), resources(resources), settings(settings), newScene(newScene) {}

// The panel's handlers hold a pointer to this dialog, so the panel must not outlive it. This also
// covers the paths on which the command leaves without calling close itself.
SceneImportDialog::~SceneImportDialog() { close(); }

// Clearing the id makes a second call do nothing, which the destructor relies on after an explicit
// close. Clearing the pointer makes readBack and setLabel do nothing from then on, so values must
// be read before closing.
void SceneImportDialog::close() {
    if (panelId > 0) kit().guiMgr().close(panelId);
    panelId = 0;
    panel = nullptr;
}

// Returns false, with nothing left open, when the panel cannot be made. The order counts: the
// widgets must exist before they are filled, and installCallbacks comes after the filling so that
// its handlers cannot run on half-filled fields. The source is dealt with last, when the whole
// panel is in place.
bool SceneImportDialog::build(Scene* scene) {
    close();
    char name[48];
    std::snprintf(name, sizeof name, "%s%d", newScene ? "NewSceneImport" : "AddLayer", dialogCounter++);
    GUIMgr& gui = kit().guiMgr();
    panelId = gui.create(name, GUIMgr::KIND_PANEL);
    panel = panelId > 0 ? gui.getPanel(panelId) : nullptr;
    // An id whose panel cannot be fetched is closed at once, and the id is zeroed so that close
    // does not try the same one again.
    if (!panel) {
        if (panelId > 0) gui.close(panelId);
        panelId = 0;
        return false;
    }
    Widget& base = panel->baseWidget();
    base.setSize(PANEL_WIDTH, PANEL_HEIGHT);
    base.setBackgroundColor(GREY, GREY, GREY, -1);
    base.setBorderColor(116, 126, 140, 255, -1);
    base.setBorderCorner(4, -1);
    base.setFeatures(WF_DRAGDROP, true);
    base.setPosition(centre(0), centre(0));
    panel->setPanelType(PT_MODAL, 0);

    // 0 stands for no font; the helpers and buttons then leave the widgets' own font alone.
    const int font = resources ? resources->getResource(ResourceManager::kEditorFont) : 0;
    buildGeneral(font);
    buildImage(font);
    buildVideo(font);
    buildUvtt(font);
    if (WidgetButton* ok = panel->createButton("OK", OK)) {
        if (font > 0) ok->setFont(font, -1);
        ok->setSize(54, 21);
        ok->setText("OK", centre(0), centre(0));
        ok->setKey(SDLK_O);
        ok->setPosition(right(-15), bottom(-15));
    }
    if (WidgetButton* cancel = panel->createButton("Cancel", CANCEL)) {
        if (font > 0) cancel->setFont(font, -1);
        cancel->setSize(60, 21);
        cancel->setText("Cancel", centre(0), centre(0));
        cancel->setKey(SDLK_C);
        // OK takes the strip from 15 to 15 + 54 = 69 pixels from the right edge, so 78 leaves a
        // gap of 9 between the two buttons.
        cancel->setPosition(right(-78), bottom(-15));
    }
    fillTargetLayers(scene);
    fillFromSettings();
    installCallbacks();
    // When the dialog comes back after a tips box or a refused check, the record already names a
    // source. The panel is new and its labels hold just their starting texts, so the source is
    // probed again.
    if (!settings.sourcePath.empty())
        probeImportSource(settings.sourcePath);
    else
        applySourceKindLayout(false, SceneImportSettings::SOURCE_NONE);
    return true;
}

// The frame runs from y 34 to 194, which leaves 9 pixels before the sections at 203. The mode
// alters the tooltips, the name's caption and width, and whether a target layer can be chosen.
void SceneImportDialog::buildGeneral(int font) {
    Panel& p = *panel;
    addSection(p, font, "GeneralFrame", GENERAL_FRAME, "GeneralSection", GENERAL_SECTION, "General", 34, 160, 62);
    if (WidgetButton* load = p.createButton("LoadSource", LOAD_SOURCE)) {
        if (font > 0) load->setFont(font, -1);
        load->setSize(70, 25);
        load->setText("Load", centre(0), centre(0));
        load->setTooltip(newScene ? "Select a TMX, UVTT, image, or video file"
                                  : "Select a UVTT, image, or video source to import as layers");
        load->setPosition(left(24), top(55));
    }
    // readBack takes the source path from this field. Typing here would change the path without
    // the source being examined, so the field is read-only.
    if (WidgetTextEdit* file = addTextField(p, font, "LayerFile", LAYER_FILE, "Selected source file", 104, 58, 325))
        file->setReadOnly(true);
    addLabel(p, font, "TypeLabel", TYPE_LABEL, "Type:", 24, 92);
    addLabel(p, font, "SourceType", SOURCE_TYPE, "none", 62, 92);
    addLabel(p, font, "ResolutionLabel", RESOLUTION_LABEL, "Resolution:", 148, 92);
    addLabel(p, font, "Resolution", RESOLUTION, "-", 218, 92);
    addLabel(p, font, "DurationLabelValue", DURATION_LABEL_VALUE, "Duration:", 296, 92);
    addLabel(p, font, "DurationValue", DURATION_VALUE, "0 ms", 352, 92);
    addLabel(p, font, "LayerNameLabel", LAYER_NAME_LABEL, newScene ? "Scene:" : "Layer:", 24, 124);
    // One field serves both modes and ends up in `settings.name`. Beside the target list it must
    // be short: 84 + 150 = 234 stays clear of the label at 252, while the wide form would reach
    // 290.
    addTextField(p, font, "LayerName", LAYER_NAME, newScene ? "New TMX resource name" : "Optional layer name", 84, 121,
                 newScene ? 206 : 150);
    WidgetLabel* targetLabel = addLabel(p, font, "TargetLabel", TARGET_LABEL, "Target:", 252, 124);
    WidgetComboBox* target = addCombo(p, font, "TargetLayer", TARGET_LAYER, "", 304, 121, 126, {});
    // A new scene has no slots to choose from. The list is still created, but hidden and disabled,
    // and readBack uses slot 1 without looking at it.
    if (newScene) {
        if (targetLabel) targetLabel->hide();
        if (target) {
            target->disable();
            target->hide();
        }
    }
    addLabel(p, font, "TileSizeLabel", TILE_SIZE_LABEL, "Tile size:", 24, 160);
    if (resources) {
        addSpriteIcon(p, *resources, "TileWidthIcon", TILE_WIDTH_ICON, ResourceManager::kWgtWidthIcon, "Tile width",
                      left(84), top(157));
        addSpriteIcon(p, *resources, "TileHeightIcon", TILE_HEIGHT_ICON, ResourceManager::kWgtHeightIcon,
                      "Tile height", left(148), top(157));
    }
    // The upper limit is the constant the import checks share, so raising it there raises it here
    // too. The field itself lets 0 through.
    addNumberField(p, font, "TileSizeX", TILE_SIZE_X, 38, 0, SCENE_IMPORT_MAX_TILE_SIZE,
                   "Tile width used for image tiles or video tiles", left(106), top(157));
    addNumberField(p, font, "TileSizeY", TILE_SIZE_Y, 38, 0, SCENE_IMPORT_MAX_TILE_SIZE,
                   "Tile height used for image tiles or video tiles", left(170), top(157));
    addLabel(p, font, "MatchLabel", MATCH_LABEL, "Match%:", 212, 160);
    if (WidgetNumberEdit* match =
            addNumberField(p, font, "Match", MATCH, 40, 1, 100,
                           "Percentage of pixels that must match; 100 reuses only identical tiles", left(265), top(157))) {
        // Fractions are kept all the way: readBack takes this value without the cut to a whole
        // number that the other number fields get, so 99.5 stays 99.5.
        match->allowFloat(true);
        match->setStep(0.1f);
    }
    addTextCheck(p, font, "PadToTile", PAD_TO_TILE, "Pad", "Pad edge pixels to the next full tile", 310, 155, 30, 22);
    // The three boxes act as one choice: selectPaddingRadio gets the id of the one to pick. They
    // need sprites, so without a resource manager none is made and readBack falls back to
    // transparent padding.
    if (resources) {
        addSpriteCheckBox(p, *resources, "PadTransparent", PAD_TRANSPARENT, ResourceManager::kWgtBlockyImg,
                          "Transparent padding", left(344), top(153));
        addSpriteCheckBox(p, *resources, "PadWhite", PAD_WHITE, ResourceManager::kWgtWhiteyImg, "White padding",
                          left(372), top(153));
        addSpriteCheckBox(p, *resources, "PadBlack", PAD_BLACK, ResourceManager::kWgtBlackyImg, "Black padding",
                          left(400), top(153));
    }
}

// The Image, Video and Universal VTT sections all start at y 203 and would lie on top of one
// another if shown together. Which of them is visible is left to applySourceKindLayout.
void SceneImportDialog::buildImage(int font) {
    Panel& p = *panel;
    addSection(p, font, "ImageFrame", IMAGE_FRAME, "ImageSection", IMAGE_SECTION, "Image", 203, 62, 52);
    addTextCheck(p, font, "ImageLayer", IMAGE_LAYER, "Image layer", "Import the image as one image layer and ignore tile size",
                 24, 223, 105, 22);
    addLabel(p, font, "ColorKeyLabel", COLOR_KEY_LABEL, "ColorKey:", 150, 226);
    const int icon = resources ? resources->getSpriteChild(ResourceManager::kWgtColorIcon) : 0;
    addColorSwatch(&p, font, icon, "ColorKey", COLOR_KEY_ICON, COLOR_KEY, COLOR_KEY_SWATCH, 212, 224,
                   "Transparent RGB color in #RRGGBB hex", "#000000", 63, {});
    // A mistyped key stays as typed, for the checks to refuse by name; the field's own way of
    // putting back the last colour would silently import another one.
    if (WidgetTextEdit* key = p.getTextEdit(COLOR_KEY)) {
        // The handler captures this dialog, not the local panel reference, and tests `panel`
        // because close sets it to null.
        const auto keepTyped = [this](Widget&) {
            if (panel) syncColorKeySwatch(*panel, true);
        };
        key->setOnValueCommitted(keepTyped);
        key->setOnFocusLost(keepTyped);
    }
    addTextCheck(p, font, "UseColorKey", USE_COLOR_KEY, "On",
                 "Use RGB color as transparent color for images without alpha", 322, 223, 25, 19);
    // The tips buttons carry the Info sprite, as in every other tab.
    if (resources)
        if (WidgetButton* help = addSpriteButton(p, *resources, "ImageHelp", IMAGE_HELP, ResourceManager::kWgtInfoKDC,
                                                 "Image import tips", left(400), top(218)))
            help->setSize(24, 24);
}

// Times are in milliseconds, and 3,600,000 of them make one hour. The duration and the frame count
// start at 1, so neither field can ask for an empty sequence.
void SceneImportDialog::buildVideo(int font) {
    Panel& p = *panel;
    addSection(p, font, "VideoFrame", VIDEO_FRAME, "VideoSection", VIDEO_SECTION, "Video", 203, 88, 50);
    addLabel(p, font, "StartLabel", START_LABEL, "Start:", 24, 231);
    addNumberField(p, font, "StartMS", START_MS, 65, 0, 3600000, "Start time in milliseconds", left(84), top(228));
    addLabel(p, font, "DurationLabel", DURATION_LABEL, "Duration:", 164, 231);
    addNumberField(p, font, "DurationMS", DURATION_MS, 65, 1, 3600000, "Duration in milliseconds", left(236), top(228));
    addLabel(p, font, "FramesLabel", FRAMES_LABEL, "Frames:", 316, 231);
    addNumberField(p, font, "MaxFrames", MAX_FRAMES, 45, 1, 256, "Maximum sampled frames", left(374), top(228));
    addLabel(p, font, "MatchModeLabel", MATCH_MODE_LABEL, "Mode:", 24, 260);
    // The order is fixed by the record: entry 1 is stored as match mode 0 and entry 2 as 1.
    // fillFromSettings and readBack both spell this out and must change with the list.
    addCombo(p, font, "MatchMode", MATCH_MODE, "Video tile matching algorithm", 70, 257, 160,
             {"Pixel deviation", "Average color"});
    if (resources)
        if (WidgetButton* help = addSpriteButton(p, *resources, "VideoHelp", VIDEO_HELP, ResourceManager::kWgtInfoKDC,
                                                 "Video import tips", left(236), top(252)))
            help->setSize(24, 24);
}

// The tallest of the three sections that share this place; adding a row means a taller frame and a
// taller panel. Its boxes are read back just for a Universal VTT source.
void SceneImportDialog::buildUvtt(int font) {
    Panel& p = *panel;
    addSection(p, font, "UVTTFrame", UVTT_FRAME, "UVTTSection", UVTT_SECTION, "Universal VTT", 203, 300, 92);
    addLabel(p, font, "UVTTMetadata", UVTT_METADATA, "Select a .dd2vtt, .df2vtt, or .uvtt file", 24, 220);
    addLabel(p, font, "UVTTDetails", UVTT_DETAILS, "", 24, 238);
    addLabel(p, font, "UVTTMapLabel", UVTT_MAP_LABEL, "Map layer:", 24, 263);
    // readBack stores the entry less one: 0 for tiles, 1 for an image, 2 for no map. A new entry
    // belongs at the end, or these numbers shift.
    if (WidgetComboBox* mode = addCombo(p, font, "UVTTMapMode", UVTT_MAP_MODE, "Import map as tiles, image, or neither",
                                        88, 260, 142, {"Tile layer", "Image layer", "Do not import"}))
        mode->setSelectedIndex(1);
    addLabel(p, font, "UVTTOccludersLabel", UVTT_OCCLUDERS_LABEL, "Occluders", 24, 290);
    addTextCheck(p, font, "UVTTLOS", UVTT_LOS, "Line-of-sight walls", "Import UVTT wall occluders", 24, 305, 160, 22);
    addTextCheck(p, font, "UVTTObjectLOS", UVTT_OBJECT_LOS, "Object occluders", "Import UVTT object occluders", 202, 305,
                 160, 22);
    addLabel(p, font, "UVTTPortalsLabel", UVTT_PORTALS_LABEL, "Portals", 24, 337);
    addTextCheck(p, font, "UVTTPortals", UVTT_PORTALS, "Doors and windows", "Import doors and windows as portals", 24, 352,
                 160, 22);
    addTextCheck(p, font, "UVTTMergePortals", UVTT_MERGE_PORTALS, "Merge consecutive", "Merge connected portal segments",
                 202, 352, 160, 22);
    addLabel(p, font, "UVTTMovementLabel", UVTT_MOVEMENT_LABEL, "Blocking", 24, 385);
    // Easily confused with the Point lights box below: this one is stored as whether the imported
    // geometry blocks light, the other as whether the file's lights are imported.
    addTextCheck(p, font, "UVTTBlockLights", UVTT_BLOCK_LIGHTS, "Light", "Make imported geometry block light", 24, 400,
                 160, 22);
    addTextCheck(p, font, "UVTTBlockParticles", UVTT_BLOCK_PARTICLES, "Particles",
                 "Make imported geometry block particles", 202, 400, 160, 22);
    addTextCheck(p, font, "UVTTMovement", UVTT_MOVEMENT, "Movement", "Set movement cost to 255", 24, 426, 160, 22);
    addLabel(p, font, "UVTTLightsLabel", UVTT_LIGHTS_LABEL, "Lights", 24, 459);
    addTextCheck(p, font, "UVTTLights", UVTT_LIGHTS, "Point lights", "Import UVTT point lights", 24, 474, 160, 22);
}

// Fills the list and `targetValues` in step, so that entry n of the list means `targetValues[n -
// 1]`. With four slots of which slot 3 is empty, the values are 5 and 3, and a record that targets
// slot 3 selects entry 2.
void SceneImportDialog::fillTargetLayers(Scene* scene) {
    WidgetComboBox* combo = panel->getComboBox(TARGET_LAYER);
    targetValues.clear();
    const int count = scene ? scene->getLayerCount(SLT_NONE) : 0;
    // The first value is the slot just past the last, which makes a new layer. Without a scene it
    // is -1, which names no slot.
    targetValues.push_back(scene ? count + 1 : -1);
    if (combo) combo->addItem("New layer");
    for (int slot = 1; !newScene && scene && slot <= count; ++slot) {
        // SLT_NONE has two uses here: given to getLayerCount it yields the number of slots, while
        // as a slot's type it marks the slot as empty. Occupied slots are not offered.
        if (scene->getLayerType(slot) != SLT_NONE) continue;
        targetValues.push_back(slot);
        if (combo) combo->addItem(("Empty layer " + std::to_string(slot)).c_str());
    }
    // A target that is not in the list, such as the -1 that readBack stores for no selection,
    // falls back to entry 1, the new layer.
    int selected = 1;
    for (size_t i = 0; !newScene && i < targetValues.size(); ++i)
        if (targetValues[i] == settings.targetLayer) selected = int(i) + 1;
    if (combo) combo->setSelectedIndex(selected);
}

// Puts the record into the fresh widgets, the counterpart of readBack for the general, image and
// video fields. The target layer is handled by fillTargetLayers.
void SceneImportDialog::fillFromSettings() {
    Panel& p = *panel;
    if (WidgetTextEdit* file = p.getTextEdit(LAYER_FILE)) file->setText(settings.sourcePath);
    if (WidgetTextEdit* name = p.getTextEdit(LAYER_NAME)) name->setText(settings.name);
    setNumber(p, TILE_SIZE_X, float(settings.tileWidth));
    setNumber(p, TILE_SIZE_Y, float(settings.tileHeight));
    setNumber(p, MATCH, settings.matchPercent);
    setNumber(p, START_MS, float(settings.videoStartMs));
    setNumber(p, DURATION_MS, float(settings.videoDurationMs));
    setNumber(p, MAX_FRAMES, float(settings.maxFrames));
    if (WidgetComboBox* mode = p.getComboBox(MATCH_MODE)) mode->setSelectedIndex(settings.matchMode == 0 ? 1 : 2);
    setBoxChecked(&p, IMAGE_LAYER, settings.imageLayer);
    setBoxChecked(&p, USE_COLOR_KEY, settings.useColorKey);
    setBoxChecked(&p, PAD_TO_TILE, settings.padToTile);
    const int32_t key = settings.colorKey;
    // A negative key means that no colour was taken from the text, either because it did not parse
    // or because the key was off. The text as typed is shown then, so the user can correct it.
    // Otherwise the three bytes are split out: 0xFF8000 gives 255, 128 and 0.
    const Kestrova::string keyText =
        key < 0 ? settings.colorKeyText : formatHexColor(uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key));
    if (WidgetTextEdit* field = p.getTextEdit(COLOR_KEY)) field->setText(keyText);
    syncColorKeySwatch(p, false);
    // The transparent flag wins over any colour. White and black have boxes of their own; another
    // colour, say 0x808080, has none and is shown as transparent, which the next readBack then
    // stores.
    int padding = PAD_BLACK;
    if (settings.padTransparent)
        padding = PAD_TRANSPARENT;
    else if (settings.padColor == 0xFFFFFF)
        padding = PAD_WHITE;
    else if (settings.padColor != 0)
        padding = PAD_TRANSPARENT;
    selectPaddingRadio(p, padding);
}

void SceneImportDialog::installCallbacks() {
    Panel& p = *panel;
    // The kind is looked up when the handler runs, not when it is installed, so the same handler
    // still fits after another source has been loaded into the open panel.
    const auto layout = [this](Widget&) {
        applySourceKindLayout(settings.sourceKind != SceneImportSettings::SOURCE_NONE, settings.sourceKind);
    };
    for (int id : {IMAGE_LAYER, USE_COLOR_KEY, PAD_TO_TILE, UVTT_PORTALS})
        if (Widget* box = p.getWidgetByID(id)) box->setOnToggled(layout);
    if (Widget* mode = p.getWidgetByID(UVTT_MAP_MODE)) mode->setOnSelectionChanged(layout);
    // The box that was toggled becomes the choice whatever its new state, so clicking the one
    // already ticked does not leave the group without a choice.
    for (int id : {PAD_TRANSPARENT, PAD_WHITE, PAD_BLACK})
        if (Widget* box = p.getWidgetByID(id))
            box->setOnToggled([this, id](Widget&) {
                if (panel) selectPaddingRadio(*panel, id);
            });
    const auto summary = [this](Widget&) { refreshUvttSummary(); };
    for (int id : {TILE_SIZE_X, TILE_SIZE_Y})
        if (Widget* field = p.getWidgetByID(id)) {
            field->setOnValueChanged(summary);
            field->setOnValueCommitted(summary);
            field->setOnFocusLost(summary);
        }
    if (Widget* load = p.getWidgetByID(LOAD_SOURCE)) load->setOnAction([this](Widget&) { browseImportSource(); });
}

// Copies the widgets into the record. The command calls it for OK and the tips buttons, before
// close; after a cancel the record stays as it was. The source kind has no widget here: it is
// taken from the record and decides which options count.
void SceneImportDialog::readBack() {
    if (!panel) return;
    Panel& p = *panel;
    settings.sourcePath = readText(p, LAYER_FILE);
    settings.name = trimSpaces(readText(p, LAYER_NAME));
    settings.targetLayer = 1;
    if (!newScene) {
        // -1 stays when nothing is selected or the entry lies outside the list. Entries count from
        // 1 and the vector from 0, so entry 2 reads `targetValues[1]`.
        settings.targetLayer = -1;
        WidgetComboBox* combo = p.getComboBox(TARGET_LAYER);
        const int entry = combo ? combo->getSelectedIndex() : 0;
        if (entry >= 1 && entry <= int(targetValues.size())) settings.targetLayer = targetValues[size_t(entry) - 1];
    }
    settings.tileWidth = readNumber(p, TILE_SIZE_X, settings.tileWidth);
    settings.tileHeight = readNumber(p, TILE_SIZE_Y, settings.tileHeight);
    if (WidgetNumberEdit* match = p.getNumberEdit(MATCH)) settings.matchPercent = match->getValue();
    settings.padToTile = isChecked(p, PAD_TO_TILE, false);
    settings.padTransparent = isChecked(p, PAD_TRANSPARENT, true);
    settings.padColor = readPaddingColor(p);
    settings.imageLayer = isChecked(p, IMAGE_LAYER, false);
    // The box may still be ticked from an earlier picture, so it counts just for an image source.
    settings.useColorKey = settings.sourceKind == SceneImportSettings::SOURCE_IMAGE && isChecked(p, USE_COLOR_KEY, false);
    // Reset before parsing, so that a mistyped key leaves `useColorKey` set with a key of -1, a
    // pair the checks can tell from a real colour. "#FF8000" becomes 255 * 65536 + 128 * 256 + 0 =
    // 16744448.
    settings.colorKey = -1;
    settings.colorKeyText = readText(p, COLOR_KEY);
    uint8_t r = 0, g = 0, b = 0;
    if (settings.useColorKey && parseHexColor(settings.colorKeyText, r, g, b)) {
        settings.colorKey = int32_t(r) << 16 | int32_t(g) << 8 | int32_t(b);
        syncColorKeySwatch(p, true);
    }
    settings.videoStartMs = readNumber(p, START_MS, settings.videoStartMs);
    settings.videoDurationMs = readNumber(p, DURATION_MS, settings.videoDurationMs);
    settings.maxFrames = readNumber(p, MAX_FRAMES, settings.maxFrames);
    WidgetComboBox* matchMode = p.getComboBox(MATCH_MODE);
    // Entry 1 gives 0; anything else, a missing list or no selection included, gives 1.
    settings.matchMode = matchMode && matchMode->getSelectedIndex() == 1 ? 0 : 1;
    // For other kinds the Universal VTT options keep their earlier values. Here a missing box
    // keeps its option too, while a missing map list counts as 2, no map.
    if (settings.sourceKind == SceneImportSettings::SOURCE_UVTT) {
        WidgetComboBox* mode = p.getComboBox(UVTT_MAP_MODE);
        settings.uvttMapMode = mode ? mode->getSelectedIndex() - 1 : 2;
        settings.uvttImportWalls = isChecked(p, UVTT_LOS, settings.uvttImportWalls);
        settings.uvttImportObjectOccluders = isChecked(p, UVTT_OBJECT_LOS, settings.uvttImportObjectOccluders);
        settings.uvttImportPortals = isChecked(p, UVTT_PORTALS, settings.uvttImportPortals);
        settings.uvttMergePortals = isChecked(p, UVTT_MERGE_PORTALS, settings.uvttMergePortals);
        settings.uvttImportLights = isChecked(p, UVTT_LIGHTS, settings.uvttImportLights);
        settings.uvttBlockLight = isChecked(p, UVTT_BLOCK_LIGHTS, settings.uvttBlockLight);
        settings.uvttBlockParticles = isChecked(p, UVTT_BLOCK_PARTICLES, settings.uvttBlockParticles);
        settings.uvttBlockMovement = isChecked(p, UVTT_MOVEMENT, settings.uvttBlockMovement);
        // Must come after the general reading above: the map choice replaces the Image layer box,
        // and the colour key is dropped, as neither belongs to this kind of source.
        settings.imageLayer = settings.uvttMapMode == 1;
        settings.useColorKey = false;
        settings.colorKey = -1;
    }
}

// Does nothing without an open panel or when the label was not created, so callers need not test
// for either.
void SceneImportDialog::setLabel(int id, const Kestrova::string& text) {
    if (WidgetLabel* label = panel ? panel->getLabel(id) : nullptr) label->setText(text, centre(0), centre(0));
}
