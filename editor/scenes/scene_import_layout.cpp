// Which of the import dialog's widgets a source kind needs: the others are disabled or hidden,
// so the user only meets the settings that the picked file uses.
#include <Kestrova/GUI.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetSimple.h>

#include "scenes/scene_import_dialog.h"
#include "shell/placement.h"

using namespace Kestrova;
using namespace Placement;
using namespace SceneImportIds;

namespace {

// Widgets the panel does not hold are skipped.
void setEnabled(Panel& panel, int id, bool on) {
    if (Widget* widget = panel.getWidgetByID(id)) on ? widget->enable() : widget->disable();
}
void setShown(Panel& panel, int id, bool on) {
    if (Widget* widget = panel.getWidgetByID(id)) on ? widget->show() : widget->hide();
}
// A box the panel does not hold reads as unchecked, so the settings that depend on it stay closed.
bool checked(Panel& panel, int id) {
    WidgetCheckBox* box = panel.getCheckBox(id);
    return box && box->isChecked();
}
void setCaption(Panel& panel, int id, const char* text) {
    if (WidgetLabel* label = panel.getLabel(id)) label->setText(text, centre(0), centre(0));
}

}  // namespace

// Draws only an outline: unfilled, and with events switched off. When the panel hands back no
// frame the section goes without one and the rest of the build can carry on.
void createSectionFrame(Panel& panel, const char* name, int id, int x, int y, int width, int height) {
    WidgetFrame* frame = panel.createFrame(name, id);
    if (!frame) return;
    frame->setFilled(false);
    frame->setSize(width, height);
    frame->setPosition(left(float(x)), top(float(y)));
    frame->setBorderWidth(1, -1);
    frame->setFeatures(WF_EVENTS, false);
}

void styleSectionHeader(WidgetLabel& label, int fontId, const char* text, int width, uint8_t red, uint8_t green,
                        uint8_t blue) {
    // A font id of zero or below leaves the label with the font it already has.
    if (fontId > 0) label.setFont(fontId, -1);
    label.setFeatures(WF_BGDISABLE, false);
    label.setBackgroundColor(red, green, blue, -1);
    label.setText(text, centre(0), centre(0));
    label.setSize(width, 16);
}

void enableLabel(Panel& panel, int labelId, bool on) {
    if (WidgetLabel* label = panel.getLabel(labelId)) on ? label->enable() : label->disable();
}

// Works out the whole layout anew from the kind, the record and the boxes as they stand now, and
// remembers nothing between calls. It therefore has to run again whenever one of those inputs
// changes, and after the probe has written its counts and validity flags into the record, since
// the Universal VTT part reads them.
void SceneImportDialog::applySourceKindLayout(bool known, int kind) {
    if (!panel) return;
    Panel& p = *panel;
    const SceneImportSettings& s = settings;
    const bool image = known && kind == SceneImportSettings::SOURCE_IMAGE;
    const bool video = known && kind == SceneImportSettings::SOURCE_FRAMES;
    const bool uvtt = known && kind == SceneImportSettings::SOURCE_UVTT;
    const bool imageAsLayer = image && checked(p, IMAGE_LAYER);
    WidgetComboBox* mapMode = p.getComboBox(UVTT_MAP_MODE);
    const bool uvttTiles = uvtt && mapMode && mapMode->getSelectedIndex() == 1;
    // Tile settings apply to video, to a still picture not taken as an image layer, and to a
    // Universal VTT map with entry 1 of its map mode selected. Ticking the image layer box for a
    // picture therefore makes this false and closes tile size, matching and padding together.
    const bool tiles = video || (image && !imageAsLayer) || uvttTiles;
    const bool valid = uvtt && s.uvttValid;
    const bool portals = valid && s.uvttPortalsValid && s.uvttMergedPortalCount > 0;

    // Add layer without a source makes an empty object layer: its name and slot are open too.
    const bool objectLayer = !newScene && s.sourcePath.empty();
    // The new scene mode is tested first, so a Universal VTT source reads "Scene:" there and
    // "Prefix:" only when layers are added.
    setCaption(p, LAYER_NAME_LABEL, newScene ? "Scene:" : uvtt ? "Prefix:" : "Layer:");
    enableLabel(p, LAYER_NAME_LABEL, known || newScene || objectLayer);
    setEnabled(p, LAYER_NAME, known || newScene || objectLayer);
    setCaption(p, TARGET_LABEL, uvtt ? "Start:" : "Target:");
    enableLabel(p, TARGET_LABEL, (known || objectLayer) && !newScene);
    setEnabled(p, TARGET_LAYER, (known || objectLayer) && !newScene);

    for (int id : {TILE_SIZE_LABEL, TILE_WIDTH_ICON, TILE_HEIGHT_ICON, TILE_SIZE_X, TILE_SIZE_Y, MATCH_LABEL, MATCH,
                   PAD_TO_TILE})
        setEnabled(p, id, tiles);
    // The three colour choices need both a tiled result and the padding box ticked.
    for (int id : {PAD_TRANSPARENT, PAD_WHITE, PAD_BLACK}) setEnabled(p, id, tiles && checked(p, PAD_TO_TILE));

    for (int id : {IMAGE_FRAME, IMAGE_SECTION, IMAGE_LAYER, COLOR_KEY_LABEL, USE_COLOR_KEY, COLOR_KEY, COLOR_KEY_ICON,
                   COLOR_KEY_SWATCH})
        setShown(p, id, image);
    for (int id : {IMAGE_SECTION, IMAGE_LAYER, COLOR_KEY_LABEL, USE_COLOR_KEY}) setEnabled(p, id, image);
    for (int id : {COLOR_KEY, COLOR_KEY_ICON, COLOR_KEY_SWATCH}) setEnabled(p, id, image && checked(p, USE_COLOR_KEY));

    // One button serves two kinds of source, so its tooltip is switched along with them.
    setShown(p, IMAGE_HELP, image || uvtt);
    setEnabled(p, IMAGE_HELP, image || uvtt);
    if (Widget* help = p.getWidgetByID(IMAGE_HELP))
        help->setTooltip(uvtt ? "Universal VTT import tips" : "Image import tips");

    setShown(p, VIDEO_FRAME, video);
    for (int id : {VIDEO_SECTION, START_LABEL, DURATION_LABEL, FRAMES_LABEL, MATCH_MODE_LABEL, START_MS, DURATION_MS,
                   MAX_FRAMES, MATCH_MODE, VIDEO_HELP}) {
        setShown(p, id, video);
        setEnabled(p, id, video);
    }

    for (int id : {UVTT_FRAME, UVTT_SECTION, UVTT_METADATA, UVTT_DETAILS, UVTT_MAP_LABEL, UVTT_OCCLUDERS_LABEL,
                   UVTT_PORTALS_LABEL, UVTT_MOVEMENT_LABEL, UVTT_LIGHTS_LABEL, UVTT_MAP_MODE, UVTT_LOS, UVTT_OBJECT_LOS,
                   UVTT_PORTALS, UVTT_MERGE_PORTALS, UVTT_LIGHTS, UVTT_BLOCK_LIGHTS, UVTT_BLOCK_PARTICLES, UVTT_MOVEMENT})
        setShown(p, id, uvtt);
    // The section is shown for the kind alone, but its controls open only for what the file holds.
    // An invalid file leaves them visible and disabled.
    setEnabled(p, UVTT_MAP_MODE, valid && s.uvttHasImage);
    setEnabled(p, UVTT_LOS, valid && s.uvttWallCount > 0);
    setEnabled(p, UVTT_OBJECT_LOS, valid && s.uvttObjectOccluderCount > 0);
    setEnabled(p, UVTT_PORTALS, portals);
    // Merging is offered only when it would shorten the list: 6 segments that merge into 4 portals
    // open the box, 4 that stay 4 do not.
    setEnabled(p, UVTT_MERGE_PORTALS,
               portals && s.uvttMergedPortalCount < s.uvttPortalSegmentCount && checked(p, UVTT_PORTALS));
    setEnabled(p, UVTT_LIGHTS, valid && s.uvttLightCount > 0);
    // One kind of blocker is enough: no walls, no object occluders and 3 valid portals still open
    // these boxes.
    const bool blocking = valid && (s.uvttWallCount > 0 || s.uvttObjectOccluderCount > 0 || portals);
    for (int id : {UVTT_BLOCK_LIGHTS, UVTT_BLOCK_PARTICLES, UVTT_MOVEMENT}) setEnabled(p, id, blocking);

    // With a path set but its kind not recognised, Add layer mode closes OK, while a new scene can
    // still be confirmed.
    setEnabled(p, OK, known || newScene || objectLayer);
}
