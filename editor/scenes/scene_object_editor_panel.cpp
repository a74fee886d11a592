// The Scenes tab's object editor dialog: built once and hidden, laid out for the kind of object
// and the mode it is opened in, closed, and the scrolling of its particle source lists.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <string>

#include "scenes/ctrl_scenes.h"
#include "scenes/scene_object_editor_ids.h"
#include "shell/placement.h"

using namespace Kestrova;
using namespace Placement;
using namespace SceneObjectEditId;

namespace {

// Frames are 340 wide and stand at x 10, so this width leaves a margin of 10 on either side (10 +
// 340 + 10).
constexpr int DIALOG_WIDTH = 360;
// Shows "#RRGGBBAA" whole.
constexpr int COLOUR_FIELD_WIDTH = 80;
// Shared by the dialog's background and the frame captions' background. The two have to match,
// because a caption hides the piece of border behind it by painting over it in the dialog's
// colour.
constexpr uint8_t DIALOG_GREY = 240;

GUIMgr& gui() { return Main::instance().guiMgr(); }

// Update checks the colours and says which one does not read; a field that put back its last
// good colour on leaving would hide the mistake and let the rest be applied. The swatch still
// follows every colour typed that reads.
void keepTypedColour(WidgetTextEdit* field) {
    // The result of addColorSwatch is passed straight in, so a null field is simply passed over.
    if (!field) return;
    field->setOnValueCommitted([](Widget&) {});
    field->setOnFocusLost([](Widget&) {});
}

// A widget id with its position in pixels from the dialog's left and top edges. Tables that are
// indexed by row instead of searched by id, such as SOURCE_LABELS, put 0 in the id.
struct Place {
    int id;
    int x;
    int y;
};

// The widgets of the Object, Placement, Behavior and Collision groups, which move down under
// the particle source rows, at their places without those rows.
constexpr Place MOVING[] = {
    // The values stand a space's width clear of "Object layer:", the longest caption before them.
    {INFO_FRAME, 10, 38}, {INFO_TITLE, 22, 33}, {NAME_LABEL, 22, 52}, {NAME, 112, 52}, {ADD_NAME, 112, 49},
    {LAYER_LABEL, 22, 71}, {LAYER, 112, 71}, {VISIBLE, 224, 56},
    {PLACEMENT_FRAME, 10, 104}, {PLACEMENT_TITLE, 22, 99}, {POSITION_LABEL, 22, 118}, {X_LABEL, 98, 118},
    {X, 115, 115}, {Y_LABEL, 217, 118}, {Y, 234, 115}, {COLOR_LABEL, 22, 144}, {COLOR_ICON, 100, 140},
    {COLOR, 122, 141}, {COLOR_SWATCH, 207, 142}, {Z_LABEL, 228, 144}, {Z, 280, 141},
    {BEHAVIOR_FRAME, 10, 177}, {BEHAVIOR_TITLE, 22, 172}, {AUTOPLAY, 22, 188}, {FOLLOW, 217, 188},
    {OFFSET_X_LABEL, 22, 218}, {OFFSET_X, 92, 215}, {OFFSET_Y_LABEL, 200, 218}, {OFFSET_Y, 262, 215},
    {OFFSCREEN_LABEL, 22, 244}, {OFFSCREEN, 174, 241},
    {COLLISION_FRAME, 10, 276}, {COLLISION_TITLE, 22, 271}, {TILE_LABEL, 22, 291}, {TILE, 128, 288},
    {COLLISION_OBJECT_LABEL, 22, 317}, {COLLISION_OBJECT, 128, 314},
};

// Accepts null, so callers can hand over the result of a create or lookup call unchecked.
void place(Widget* widget, int x, int y) {
    if (widget) widget->setPosition(left(float(x)), top(float(y)));
}

// Walks the numeric range with both ends included and skips ids that have no widget. Groups are
// therefore shown and hidden by how their ids are numbered: a new id placed between first and last
// joins that group, and one numbered outside it is left as it was.
void setShown(Panel& dialog, int first, int last, bool shown) {
    for (int id = first; id <= last; ++id)
        if (Widget* widget = dialog.getWidgetByID(id)) shown ? widget->show() : widget->hide();
}

// Creates the dialog's widgets with one shared font and places them in the same step. A font id of
// 0 or less leaves the widget's own font in place. The dialog is held by reference, so a builder
// must not outlive it; buildObjectEditor keeps its builder as a local. Methods that return a
// widget return null when it could not be created.
class DialogBuilder {
public:
    DialogBuilder(Panel& dialog, int font) : dialog(dialog), font(font) {}

    WidgetLabel* label(const char* name, int id, const char* text, int x, int y) {
        WidgetLabel* label = dialog.createLabel(name, id);
        if (!label) return nullptr;
        if (font > 0) label->setFont(font, -1);
        label->setText(text, centre(0), centre(0));
        place(label, x, y);
        return label;
    }
    // A frame 340 wide with the caption drawn over its top border.
    void frame(const char* frameName, int frameId, const char* captionName, int captionId, const char* caption, int y,
               int height, const char* tooltip) {
        if (WidgetFrame* frame = dialog.createFrame(frameName, frameId)) {
            frame->setFilled(false);
            frame->setSize(340, height);
            frame->setBorderColor(116, 129, 147, 255, -1);
            frame->setBorderWidth(1, -1);
            frame->setTooltip(tooltip);
            place(frame, 10, y);
        }
        // The caption is 12 high and starts 5 above the frame, so it straddles the border: a frame
        // at y 38 gets its caption at 33. Frames listed in MOVING repeat this offset in their
        // caption's entry (104 and 99, 177 and 172), and a change here has to be made there too.
        WidgetLabel* title = label(captionName, captionId, caption, 22, y - 5);
        if (!title) return;
        // Switching the background on is what interrupts the border line behind the text.
        title->setFeatures(WF_BGDISABLE, false);
        title->setBackgroundColor(DIALOG_GREY, DIALOG_GREY, DIALOG_GREY, -1);
        const Font* drawing = font > 0 ? Main::instance().fontMgr().get(font) : nullptr;
        // The measured text plus 10 pixels leaves a little grey around the caption. Without a font
        // there is nothing to measure with, and 60 is used.
        title->setSize(drawing ? drawing->getWidth(caption) + 10 : 60, 12);
        title->setText(caption, centre(0), centre(0));
    }
    // Builds a number field wide enough for its own limits. Fractions, range and step are set
    // first because the width is worked out from the range as the field itself prints it.
    WidgetNumberEdit* number(const char* name, int id, bool fractions, float minimum, float maximum, float step,
                             const char* tooltip, int x, int y) {
        WidgetNumberEdit* edit = dialog.createNumberEdit(name, id);
        if (!edit) return nullptr;
        if (font > 0) edit->setFont(font, -1);
        edit->setTextAlign(static_cast<eWidgetTextAlign>(2));
        edit->allowFloat(fractions);
        edit->setRange(minimum, maximum);
        edit->setStep(step);
        // At least 60 wide, so short ranges such as 0 to 1 still give fields of a common width,
        // while a range of -1000000 to 1000000 can widen the field.
        edit->setSize(std::max(60, widestBound(*edit)), 19);
        // Measuring writes both bounds into the field and leaves the upper one there, so the
        // starting value has to be set after the size.
        edit->setValue(0);
        edit->setFeatures(WF_LOSTFOCUS_EVENT, true);
        edit->setTooltip(tooltip);
        place(edit, x, y);
        return edit;
    }
    // The width is fixed at 115. The check box furthest right, VISIBLE at x 224, ends at 339,
    // still inside the frame's right edge at 350; a longer caption or a place further right has to
    // respect that edge.
    WidgetCheckBox* check(const char* name, int id, const char* text, const char* tooltip, int x, int y) {
        WidgetCheckBox* box = dialog.createCheckBox(name, id);
        if (!box) return nullptr;
        if (font > 0) box->setFont(font, -1);
        box->setSize(115, 22);
        box->setText(text, centre(0), centre(0));
        box->setTooltip(tooltip);
        place(box, x, y);
        return box;
    }
    WidgetComboBox* combo(const char* name, int id, int width, const char* tooltip, int x, int y) {
        WidgetComboBox* combo = dialog.createComboBox(name, id);
        if (!combo) return nullptr;
        if (font > 0) combo->setFont(font, -1);
        combo->setSize(width, 19);
        combo->setTooltip(tooltip);
        place(combo, x, y);
        return combo;
    }
    WidgetButton* button(const char* name, int id, const char* text, const char* tooltip, int width, int x, int y) {
        WidgetButton* button = dialog.createButton(name, id);
        if (!button) return nullptr;
        if (font > 0) button->setFont(font, -1);
        button->setSize(width, 21);
        button->setText(text, centre(0), centre(0));
        button->setTooltip(tooltip);
        place(button, x, y);
        return button;
    }

private:
    // The width that shows either bound of the field whole inside its margins.
    int widestBound(WidgetNumberEdit& edit) const {
        // Returning 0 lets the caller's minimum of 60 decide the width.
        const Font* drawing = font > 0 ? Main::instance().fontMgr().get(font) : nullptr;
        if (!drawing) return 0;
        float minimum = 0, maximum = 0;
        edit.getRange(&minimum, &maximum);
        int top = 0, right = 0, bottom = 0, left = 0;
        edit.getMargin(&top, &right, &bottom, &left);
        int widest = 0;
        // Both bounds are tried because the lower one can be the longer text through its minus
        // sign. The text is read back from the field, so its own formatting of whole numbers and
        // fractions is what gets measured.
        for (const float bound : {minimum, maximum}) {
            edit.setValue(bound);
            Kestrova::string shown;
            edit.getText(shown);
            widest = std::max(widest, drawing->getWidth(shown));
        }
        return widest + left + right;
    }

    Panel& dialog;
    int font;
};

// Lets buildObjectEditor take its coordinates from the table that layoutObjectEditor uses later,
// so a group's place is written down once. An id missing from MOVING gives 0, 0, which would put
// the widget in the dialog's top left corner.
Place movingPlace(int id) {
    for (const Place& entry : MOVING)
        if (entry.id == id) return entry;
    return Place{id, 0, 0};
}

}  // namespace

// Gives null until buildObjectEditor has stored an id. The panel is looked up afresh on each call
// instead of being kept as a pointer, and the methods below check the result before they use it.
Panel* CtrlScenes::getObjectEditPanel() const {
    return objectEditPanelId > 0 ? gui().getPanel(objectEditPanelId) : nullptr;
}

// Creates the widgets for all kinds of object together, and layoutObjectEditor later picks those
// to show. Groups that are not shown together share the same space: Blocking roles, Light and
// Behavior all start at y 177, and Animation and Collision both start at 276.
void CtrlScenes::buildObjectEditor() {
    const std::string panelName = "SceneObjectEdit" + std::to_string(PANEL_NUMBER);
    const int id = gui().create(panelName.c_str(), GUIMgr::KIND_PANEL);
    Panel* dialog = id > 0 ? gui().getPanel(id) : nullptr;
    if (!dialog) return;
    // Stored only after the panel itself has been found, so a failed creation leaves the member as
    // it was.
    objectEditPanelId = id;
    dialog->setPanelType(PT_MODELESS, 0);
    dialog->attachTo(0);
    Widget& base = dialog->baseWidget();
    base.setSize(DIALOG_WIDTH, HEIGHT_OTHER);
    base.setBackgroundColor(DIALOG_GREY, DIALOG_GREY, DIALOG_GREY, -1);
    base.setBorderColor(116, 129, 147, 255, -1);
    base.setBorderCorner(4, -1);
    base.setPosition(centre(0), centre(0));
    // The user can drag the dialog away from the centre, which is why isOverObjectEditor reads its
    // position at the time of the call.
    base.setFeatures(WF_DRAGDROP, true);

    const int font = editorFont();
    DialogBuilder build(*dialog, font);
    if (WidgetLabel* title = dialog->createLabel("SceneObjectEditTitle", TITLE)) {
        const int titleFont = Main::instance().fontMgr().getBuiltin("Arial10White");
        if (titleFont > 0) title->setFont(titleFont, -1);
        title->setFeatures(WF_BGDISABLE, false);
        title->setBackgroundColor(104, 118, 138, -1);
        title->setPosition(absolute(0), absolute(0));
    }

    // Ends at 38 + 149 = 187. SOURCE_ROWS_SHIFT moves the Object frame from 38 to 195, which keeps
    // the gap of 8 that the other groups have between them. Changing this height means changing
    // the shift and HEIGHT_PARTICLE_ADDING as well.
    build.frame("SceneObjectEditSourceFrame", SOURCE_FRAME, "SceneObjectEditSourceTitle", SOURCE_TITLE, "Source", 38,
                149, "Particle preset and resource source");
    static constexpr const char* SOURCE_CAPTIONS[] = {"Presets", "Current KDC", "External KDC"};
    static constexpr Place SOURCE_LABELS[] = {{0, 22, 52}, {0, 190, 52}, {0, 190, 118}};
    static constexpr Place SOURCE_LISTS[] = {{0, 19, 67}, {0, 187, 67}, {0, 187, 133}};
    for (int row = 0; row < 3; ++row) {
        const std::string digit = std::to_string(row);
        // Row 2 gives 1947, 1948 and 1949, the ids named SOURCE_EXTERNAL_LABEL, SOURCE_EXTERNAL
        // and SOURCE_EXTERNAL_SCROLL. followAllSourceScrolls relies on the slider's id being the
        // list's id plus one.
        const int labelId = SOURCE_LABEL0 + 3 * row, listId = labelId + 1, sliderId = labelId + 2;
        build.label(("SceneObjectEditSourceLabel" + digit).c_str(), labelId, SOURCE_CAPTIONS[row],
                    SOURCE_LABELS[row].x, SOURCE_LABELS[row].y);
        if (WidgetList* list = dialog->createList(("SceneObjectEditSource" + digit).c_str(), listId)) {
            if (font > 0) list->setFont(font, -1);
            list->setSize(140, 45);
            list->setTooltip("Particle effect source");
            place(list, SOURCE_LISTS[row].x, SOURCE_LISTS[row].y);
        }
        if (WidgetSlider* slider =
                dialog->createSlider(("SceneObjectEditSourceScroll" + digit).c_str(), sliderId, SA_VERTICAL)) {
            slider->setSize(15, 45);
            // There is nothing to scroll while the list is empty; resetSourceScroll sets the real
            // range from the number of items.
            slider->setRange(0, 0);
            slider->setMargin(15, 0, 15, 0);
            slider->setTooltip("Particle effect source scroll");
            // The list is 140 wide, so the slider stands directly against its right edge and has
            // the same height of 45.
            place(slider, SOURCE_LISTS[row].x + 140, SOURCE_LISTS[row].y);
            // Captures the two ids by value and no widget pointers, so scrollSourceList looks both
            // widgets up when the slider moves. It also captures this, so the tab has to live as
            // long as the slider can call back.
            slider->setOnValueChanged([this, listId, sliderId](Widget&) { scrollSourceList(listId, sliderId); });
        }
    }
    build.button("SceneObjectEditSourceBrowse", SOURCE_BROWSE, "Open external KDC...",
                 "Open an external KDC containing particle effects", 140, 19, 145);

    const auto at = [](int widgetId) { return movingPlace(widgetId); };
    build.frame("SceneObjectEditInfoFrame", INFO_FRAME, "SceneObjectEditInfoTitle", INFO_TITLE, "Object",
                at(INFO_FRAME).y, 58, "Selected object information");
    build.label("SceneObjectEditNameLabel", NAME_LABEL, "Name:", at(NAME_LABEL).x, at(NAME_LABEL).y);
    build.label("SceneObjectEditName", NAME, "-", at(NAME).x, at(NAME).y);
    // Shares its place with the NAME label, which shows an existing object's name.
    // layoutObjectEditor shows one of the two, and this one starts hidden to match the editing
    // mode the dialog is built in.
    if (WidgetTextEdit* name = dialog->createTextEdit("SceneObjectAddName", ADD_NAME)) {
        if (font > 0) name->setFont(font, -1);
        name->setSize(105, 19);
        name->setTooltip("Name for the new object");
        place(name, at(ADD_NAME).x, at(ADD_NAME).y);
        name->hide();
    }
    build.label("SceneObjectEditLayerLabel", LAYER_LABEL, "Object layer:", at(LAYER_LABEL).x, at(LAYER_LABEL).y);
    build.label("SceneObjectEditLayer", LAYER, "-", at(LAYER).x, at(LAYER).y);
    build.check("SceneObjectEditVisible", VISIBLE, "Visible", "Show or hide this object", at(VISIBLE).x, at(VISIBLE).y);

    build.frame("SceneObjectEditPlacementFrame", PLACEMENT_FRAME, "SceneObjectEditPlacementTitle", PLACEMENT_TITLE,
                "Placement", at(PLACEMENT_FRAME).y, 65, "Object position and render placement");
    build.label("SceneObjectEditPositionLabel", POSITION_LABEL, "Position:", at(POSITION_LABEL).x, at(POSITION_LABEL).y);
    build.label("SceneObjectEditXLabel", X_LABEL, "X:", at(X_LABEL).x, at(X_LABEL).y);
    build.number("SceneObjectEditX", X, true, -1000000, 1000000, 0.1f, "Object world X coordinate", at(X).x, at(X).y);
    build.label("SceneObjectEditYLabel", Y_LABEL, "Y:", at(Y_LABEL).x, at(Y_LABEL).y);
    build.number("SceneObjectEditY", Y, true, -1000000, 1000000, 0.1f, "Object world Y coordinate", at(Y).x, at(Y).y);
    build.label("SceneObjectEditColorLabel", COLOR_LABEL, "Shape color:", at(COLOR_LABEL).x, at(COLOR_LABEL).y);
    // One x and one y go in for the icon, field and swatch together. Their separate places in
    // MOVING are applied when layoutObjectEditor runs.
    keepTypedColour(addColorSwatch(dialog, resourceManager, "SceneObjectEditColor", COLOR_ICON, COLOR, COLOR_SWATCH,
                                   at(COLOR_ICON).x, at(COLOR).y, "Geometric debug overlay colour", "#808080FF", COLOUR_FIELD_WIDTH,
                                   nullptr));
    build.label("SceneObjectEditZLabel", Z_LABEL, "Z order:", at(Z_LABEL).x, at(Z_LABEL).y);
    build.number("SceneObjectEditZ", Z, false, -1000000, 1000000, 1, "Integer object render order used by z modes",
                 at(Z).x, at(Z).y);

    // The Blocking roles, Light and Animation groups use fixed coordinates and are absent from
    // MOVING, because the source rows are shown for particles alone and these groups are hidden
    // then.
    build.frame("SceneObjectEditRolesFrame", ROLES_FRAME, "SceneObjectEditRolesTitle", ROLES_TITLE, "Blocking roles",
                177, 71, "Particle, light, portal, and movement blocking roles");
    build.check("SceneObjectEditBlocks", BLOCKS, "Blocks particles", "Compile this object's shape for particle collision",
                22, 188);
    build.check("SceneObjectEditPortalClosed", PORTAL_CLOSED, "Portal closed",
                "Enable the portal's configured blocking roles", 170, 188);
    build.check("SceneObjectEditOccludes", OCCLUDES, "Occludes light", "Use this object's shape as a light occluder", 22,
                217);
    build.label("SceneObjectEditMovementLabel", MOVEMENT_LABEL, "Movement cost:", 170, 221);
    build.number("SceneObjectEditMovement", MOVEMENT, false, 0, 255, 1, "Reserved pathfinding cost from 0 to 255", 272,
                 217);

    build.frame("SceneObjectEditLightFrame", LIGHT_FRAME, "SceneObjectEditLightTitle", LIGHT_TITLE, "Light", 177, 91,
                "Light appearance and shadow settings");
    build.label("SceneObjectEditLightRangeLabel", RANGE_LABEL, "Range:", 22, 192);
    build.number("SceneObjectEditLightRange", RANGE, true, 1, 1000000, 1, "Light radius in pixels", 92, 189);
    build.label("SceneObjectEditLightIntensityLabel", INTENSITY_LABEL, "Intensity:", 217, 192);
    build.number("SceneObjectEditLightIntensity", INTENSITY, true, 0, 1, 0.01f, "Light brightness from 0 to 1", 278, 189);
    build.label("SceneObjectEditLightColorLabel", LIGHT_COLOR_LABEL, "Color:", 22, 218);
    keepTypedColour(addColorSwatch(dialog, resourceManager, "SceneObjectEditLightColor", LIGHT_COLOR_ICON,
                                   LIGHT_COLOR, LIGHT_COLOR_SWATCH, 92, 215, "Primary light colour", "#FFFFFFFF", COLOUR_FIELD_WIDTH,
                                   nullptr));
    build.check("SceneObjectEditLightShadows", SHADOWS, "Cast shadows", "Allow this light to cast shadows", 222, 213);
    build.label("SceneObjectEditLightAngleLabel", ANGLE_LABEL, "Angle:", 22, 244);
    build.number("SceneObjectEditLightAngle", ANGLE, true, 1, 360, 1, "Light cone angle in degrees", 92, 241);
    build.label("SceneObjectEditLightDirectionLabel", DIRECTION_LABEL, "Direction:", 217, 244);
    build.number("SceneObjectEditLightDirection", DIRECTION, true, -360, 360, 1, "Light cone direction in degrees", 278,
                 241);

    build.frame("SceneObjectEditAnimationFrame", ANIMATION_FRAME, "SceneObjectEditAnimationTitle", ANIMATION_TITLE,
                "Animation", 276, 143, "Optional light animation settings");
    build.label("SceneObjectEditAnimationModeLabel", MODE_LABEL, "Mode:", 22, 291);
    if (WidgetComboBox* mode = build.combo("SceneObjectEditAnimationMode", MODE, 109, "Light animation mode", 142, 288)) {
        for (const char* row : {"None", "Pulse", "Flicker", "Candle"}) mode->addItem(row);
        mode->setSelectedIndex(1);
    }
    build.label("SceneObjectEditAnimationRateLabel", RATE_LABEL, "Rate:", 22, 317);
    build.number("SceneObjectEditAnimationRate", RATE, true, 0, 1000, 0.1f, "Animation cycles per second", 142, 314);
    build.label("SceneObjectEditAnimationAmountLabel", AMOUNT_LABEL, "Intensity variation:", 22, 343);
    build.number("SceneObjectEditAnimationAmount", AMOUNT, true, 0, 1, 0.01f, "Maximum animated intensity variation",
                 142, 340);
    build.label("SceneObjectEditAnimationRadiusLabel", RADIUS_LABEL, "Radius variation:", 22, 369);
    build.number("SceneObjectEditAnimationRadius", RADIUS, true, 0, 1, 0.01f, "Maximum animated radius variation", 142,
                 366);
    build.label("SceneObjectEditAnimationSecondaryLabel", SECONDARY_LABEL, "Secondary color:", 22, 395);
    // The starting colour has an alpha of 00, so it is fully transparent, unlike the opaque
    // defaults of the other two colour fields.
    keepTypedColour(addColorSwatch(dialog, resourceManager, "SceneObjectEditAnimationSecondary", SECONDARY_ICON,
                                   SECONDARY, SECONDARY_SWATCH, 142, 392, "Secondary animation colour", "#00000000", COLOUR_FIELD_WIDTH,
                                   nullptr));

    // From here on the coordinates come from MOVING again, since the Behavior and Collision groups
    // slide down when the source rows appear.
    build.frame("SceneObjectEditBehaviorFrame", BEHAVIOR_FRAME, "SceneObjectEditBehaviorTitle", BEHAVIOR_TITLE,
                "Behavior", at(BEHAVIOR_FRAME).y, 91, "Particle playback and emitter behavior");
    build.check("SceneObjectEditAutoplay", AUTOPLAY, "Autoplay", "Start the effect automatically when the Scene loads",
                at(AUTOPLAY).x, at(AUTOPLAY).y);
    build.check("SceneObjectEditFollow", FOLLOW, "Follow object",
                "Keep the emitter attached to the particle object position", at(FOLLOW).x, at(FOLLOW).y);
    build.label("SceneObjectEditOffsetXLabel", OFFSET_X_LABEL, "Offset X:", at(OFFSET_X_LABEL).x, at(OFFSET_X_LABEL).y);
    build.number("SceneObjectEditOffsetX", OFFSET_X, true, -1000000, 1000000, 0.1f,
                 "Horizontal emitter offset from the particle object", at(OFFSET_X).x, at(OFFSET_X).y);
    build.label("SceneObjectEditOffsetYLabel", OFFSET_Y_LABEL, "Offset Y:", at(OFFSET_Y_LABEL).x, at(OFFSET_Y_LABEL).y);
    build.number("SceneObjectEditOffsetY", OFFSET_Y, true, -1000000, 1000000, 0.1f,
                 "Vertical emitter offset from the particle object", at(OFFSET_Y).x, at(OFFSET_Y).y);
    build.label("SceneObjectEditOffscreenLabel", OFFSCREEN_LABEL, "Off-screen update rate:", at(OFFSCREEN_LABEL).x,
                at(OFFSCREEN_LABEL).y);
    build.number("SceneObjectEditOffscreen", OFFSCREEN, false, 0, 1000000, 1,
                 "Updates per second when the emitter is outside the viewport", at(OFFSCREEN).x, at(OFFSCREEN).y);

    build.frame("SceneObjectEditCollisionFrame", COLLISION_FRAME, "SceneObjectEditCollisionTitle", COLLISION_TITLE,
                "Collision", at(COLLISION_FRAME).y, 66, "Optional tile and object layers used for particle collision");
    build.label("SceneObjectEditTileLabel", TILE_LABEL, "Tile layer:", at(TILE_LABEL).x, at(TILE_LABEL).y);
    // Created without entries, as is the object layer list below; the choices depend on the scene
    // and are not known when the dialog is built.
    build.combo("SceneObjectEditTile", TILE, 150, "Tile layer used for particle collision", at(TILE).x, at(TILE).y);
    build.label("SceneObjectEditCollisionObjectLabel", COLLISION_OBJECT_LABEL, "Object layer:",
                at(COLLISION_OBJECT_LABEL).x, at(COLLISION_OBJECT_LABEL).y);
    build.combo("SceneObjectEditCollisionObject", COLLISION_OBJECT, 150,
                "Object layer containing zovscn_blocks_particles objects", at(COLLISION_OBJECT).x,
                at(COLLISION_OBJECT).y);

    for (const auto& [name, widgetId, text, tooltip, x] :
         {std::tuple{"SceneObjectEditUpdate", UPDATE, "Update", "Apply the edited object properties", 105},
          std::tuple{"SceneObjectEditClose", CLOSE, "Close", "Close the object editor", 185}}) {
        // The y of 0 is a stand-by value, replaced at once by an anchor to the bottom edge. With a
        // width of 70 the buttons span 105 to 175 and 185 to 255, which leaves 105 free on both
        // sides of the 360 wide dialog.
        if (WidgetButton* button = build.button(name, widgetId, text, tooltip, 70, x, 0))
            button->setPosition(left(float(x)), bottom(-11));
    }
    if (WidgetLabel* title = dialog->getLabel(TITLE)) {
        title->setText("Edit object", centre(0), centre(2));
        title->setSize(DIALOG_WIDTH, 25);
    }
    base.hide();
}

// Fits the one dialog to the object's class and to adding or editing. It reads addLayerId, so that
// has to be set before the call. Whatever one layout switches on, another switches off, so nothing
// remains from the previous opening. Portals, occluders and plain objects share the layout that is
// neither light nor particle.
void CtrlScenes::layoutObjectEditor(const Kestrova::string& objectClass, const Kestrova::string& title) {
    Panel* dialog = getObjectEditPanel();
    if (!dialog) return;
    const bool light = objectClass == "ZovLight";
    const bool particle = objectClass == "ZovParticle";
    const bool adding = addLayerId >= 1;
    // An existing particle effect is edited without the source lists; they appear while a new one
    // is being added.
    const bool sourceRows = particle && adding;

    if (WidgetLabel* label = dialog->getLabel(TITLE)) {
        label->setText(title, centre(0), centre(2));
        label->setSize(DIALOG_WIDTH, 25);
    }
    const int height = light ? HEIGHT_LIGHT : particle ? (sourceRows ? HEIGHT_PARTICLE_ADDING : HEIGHT_PARTICLE)
                                                       : HEIGHT_OTHER;
    // The new height has to be in place before the children are moved. With the source rows,
    // COLLISION_OBJECT goes to 314 + 157 = 471, which lies outside a dialog still 292 high.
    dialog->baseWidget().setSize(DIALOG_WIDTH, height);
    if (WidgetButton* update = dialog->getButton(UPDATE)) {
        // The same button and id serve both modes, so the action handler has to tell adding from
        // editing by the tab's state and not by the id.
        update->setText(adding ? "Add" : "Update", centre(0), centre(0));
        update->setTooltip(adding ? "Add the configured object" : "Apply the edited object properties");
        update->setSize(70, 21);
        update->setPosition(left(105), bottom(-11));
    }
    // Update and Close hang from the bottom edge, so they are anchored again after the height has
    // changed.
    if (Widget* close = dialog->getWidgetByID(CLOSE)) close->setPosition(left(185), bottom(-11));

    const int shift = sourceRows ? SOURCE_ROWS_SHIFT : 0;
    // Positions are computed from the table and not from where the widgets are now, so opening the
    // dialog repeatedly does not add the shift up.
    for (const Place& entry : MOVING) place(dialog->getWidgetByID(entry.id), entry.x, entry.y + shift);
    // Children are kept inside the dialog when they are placed, so a taller layout places every
    // one of them again at the position it was given.
    vector<Panel::WidgetInfo> children;
    dialog->getWidgetInfoList(children);
    // This also reaches widgets that are not in MOVING. RADIUS, for example, belongs at y 366 but
    // was first placed while the dialog was 292 high.
    for (const Panel::WidgetInfo& child : children)
        if (Widget* widget = dialog->getWidgetByID(child.id))
            widget->setPosition(widget->getPositionX(), widget->getPositionY());

    if (Widget* name = dialog->getWidgetByID(NAME)) adding ? name->hide() : name->show();
    if (Widget* name = dialog->getWidgetByID(ADD_NAME)) adding ? name->show() : name->hide();
    // The ranges rest on the numbering in SceneObjectEditId. ADD_NAME, 1938, lies between the
    // Collision and Source ranges and so is switched separately above.
    setShown(*dialog, SOURCE_FRAME, SOURCE_BROWSE, sourceRows);
    setShown(*dialog, BLOCKS, PORTAL_CLOSED, !light && !particle);
    setShown(*dialog, LIGHT_FRAME, LIGHT_COLOR_SWATCH, light);
    // Covers the rest of the Light group and the whole Animation group, 1903 to 1921. The light
    // ids take two calls because 1902 has no name in the header and is left alone.
    setShown(*dialog, SHADOWS, SECONDARY_SWATCH, light);
    setShown(*dialog, BEHAVIOR_FRAME, COLLISION_OBJECT, particle);
    // Lights keep the Z order field in view but greyed out. The enabling branch matters as much,
    // since the same widgets serve the next object.
    for (int id : {Z_LABEL, Z})
        if (Widget* widget = dialog->getWidgetByID(id)) light ? widget->disable() : widget->enable();
}

// Tells whether a point lies on the open dialog. The open flag is needed because a closed dialog
// is merely hidden and still has a position and size. The left and top edges count as inside and
// the right and bottom ones do not: a dialog at x 100 covers 100 up to, but not including, 460.
bool CtrlScenes::isOverObjectEditor(float x, float y) const {
    Panel* dialog = getObjectEditPanel();
    if (!dialog || !objectEditorOpen) return false;
    const Widget& base = dialog->baseWidget();
    return x >= float(base.getX()) && y >= float(base.getY()) && x < float(base.getX() + base.getWidth()) &&
           y < float(base.getY() + base.getHeight());
}

// Drops whatever has not been applied; leaveObjectEditor applies a pending edit first and then
// calls this. The state is reset even when the dialog was never built.
void CtrlScenes::closeObjectEditor() {
    if (Panel* dialog = getObjectEditPanel()) dialog->baseWidget().hide();
    // Has to be tested before addLayerId is cleared on the next line. Closing after a plain edit
    // leaves the pan state untouched.
    if (addLayerId > 0) panActive = panMoved = false;
    addLayerId = 0;
    objectEditorOpen = false;
    addingParticle = false;
    // With the id at 0, editedObject returns null and hasPendingObjectEdit reports nothing to
    // apply.
    editedObjectId = editedLayer = 0;
    objectEditorFilled.clear();
}

// Carries a slider movement over to its list; followSourceScroll does the opposite.
void CtrlScenes::scrollSourceList(int listId, int sliderId) {
    Panel* dialog = getObjectEditPanel();
    WidgetList* list = dialog ? dialog->getList(listId) : nullptr;
    WidgetSlider* slider = dialog ? dialog->getSlider(sliderId) : nullptr;
    int first = 0;
    // The list scrolls by a distance and not to a position, so its current first item is
    // subtracted. With item 4 on top and the slider at 7, it moves by 3.
    if (list && slider && list->getScroll(&first)) list->setScroll(slider->getValue() - first, nullptr);
}

// Brings a list back to its top and fits the slider to its items. It has to run after the list's
// contents change, or the slider keeps the range of the old contents.
void CtrlScenes::resetSourceScroll(int listId, int sliderId) {
    Panel* dialog = getObjectEditPanel();
    WidgetList* list = dialog ? dialog->getList(listId) : nullptr;
    if (!list) return;
    int first = 0;
    // Scrolling back by the current first item lands on item 0. Doing this before the slider is
    // set means that a change callback finds list and slider in agreement.
    if (list->getScroll(&first)) list->setScroll(-first, nullptr);
    int visible = 0;
    list->getVisibleItems(&visible);
    if (WidgetSlider* slider = dialog->getSlider(sliderId)) {
        // The largest value is the first item that still leaves a full page: 10 items with 3
        // visible give 0 to 7. When everything fits, as with 2 items and 3 visible, the difference
        // is negative and is raised to 0.
        slider->setRange(0, std::max(0, list->getItemCount() - visible));
        slider->setPageSize(visible);
        slider->setValue(0);
    }
}

void CtrlScenes::followAllSourceScrolls() {
    for (int listId : {SOURCE_PRESETS, SOURCE_CURRENT, SOURCE_EXTERNAL}) followSourceScroll(listId, listId + 1);
}

// Moves the slider to where its list now stands, whatever scrolled the list. If setting the value
// calls scrollSourceList in turn, the distance there comes out as 0, so the two do not keep
// pushing each other.
void CtrlScenes::followSourceScroll(int listId, int sliderId) {
    Panel* dialog = getObjectEditPanel();
    WidgetList* list = dialog ? dialog->getList(listId) : nullptr;
    WidgetSlider* slider = dialog ? dialog->getSlider(sliderId) : nullptr;
    int first = 0;
    if (list && slider && list->getScroll(&first)) slider->setValue(first);
}
