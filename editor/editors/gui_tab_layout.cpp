// The GUI tab's panel: its rows of panel properties, widget list, common widget properties,
// skin editor and kind-specific "Special" rows, top to bottom.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include "editors/ctrl_gui.h"
#include "editors/gui_feature_boxes.h"
#include "editors/gui_form.h"
#include "editors/gui_hotkeys.h"
#include "editors/gui_tab_ids.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace GuiTabIds;
using namespace Placement;

namespace {

constexpr uint8_t LABEL_GREY = 225;
// A widget's record holds its text and its tooltip in 63 bytes each: the fields take no more
// than is stored.
constexpr int STORED_TEXT_BYTES = 63;

// Describes one skin-state check box: the id that the action handler sees, the name the widget is
// created under, and the two texts shown to the user.
struct StateBox {
    int id;
    const char* name;
    const char* caption;
    const char* tooltip;
};

// The order here is the order down the panel, as buildSkinRows steps through the table.
// isSkinAction tests for the range SKIN_NORMAL to SKIN_DEACTIVATED, so the id of a state added
// here must lie inside it for its clicks to reach onSkinAction.
const StateBox STATE_BOXES[] = {
    {SKIN_NORMAL, "SkinNormal", "N", "Normal skin state"},
    {SKIN_HOVERED, "SkinHovered", "H", "Hovered skin state"},
    {SKIN_PRESSED, "SkinPressed", "P", "Pressed skin state"},
    {SKIN_ACTION, "SkinAction", "A", "Action skin state"},
    {SKIN_DEACTIVATED, "SkinDeact", "D", "Deactivated skin state"},
};

}  // namespace

// The callback given to the preview places the live panel again, and does nothing while no panel
// is loaded. The four build calls come before resetEditorFields because that writes to their
// widgets by id.
CtrlGUI::CtrlGUI(ResourceManager* resources, GlobalStatus* status)
    : CtrlBase("GUI", TAB_ID, resources, status), preview(editorFont(), [this] { placeInPreview(); }) {
    Main::instance().tool().szCopy(blockType, "ZOV_GUIPANEL", sizeof blockType);
    // The framed sections start at x 5 and are 190 wide, which leaves 5 free on each side of the
    // 200.
    panel->baseWidget().setSize(200, 1290);
    if (WidgetLabel* title = panel->getLabel(ID_TITLE)) {
        title->setText(name + " (Panels)", centre(0), centre(0));
        title->setPosition(centre(0), top(5));
    }
    buildPanelRows();
    buildWidgetRows();
    buildSkinRows();
    buildSpecialRows();
    resetEditorFields();
    // The same argument that onAction passes while livePanelId is 0, since no panel is loaded yet.
    updateEnabledStates(4);
}

// The live panel is held by the GUI manager under its id, so it has to be closed there or it would
// outlive the tab. closeItem neither saves nor asks, and a second call finds livePanelId at 0 and
// closes nothing.
CtrlGUI::~CtrlGUI() { closeItem(); }

void CtrlGUI::buildPanelRows() {
    GuiForm form(*panel, resourceManager, editorFont(), LABEL_GREY);
    form.label("TypeLabel", TYPE_LABEL, "Type:", 5, 240);
    // The entries must keep the order of ePanelType, because the index is cast straight to it when
    // the panel is saved. Combo entries count from 1: "Ephemeral" is entry 3, zeroBased(3, 2)
    // makes it 2, and showItemInfo adds the 1 back.
    form.combo("PanelTypeCombo", PANEL_TYPE, 83, {"Modeless", "Modal", "Ephemeral"}, "Type of the selected panel", 42,
               237);
    const char* ttlTip = "Time to live in seconds for ephemeral panels";
    form.icon("TTLIcon", TTL_ICON, ResourceManager::kWgtTimeIcon, ttlTip, 127, 237);
    // Seconds here, milliseconds in the panel: saveItem multiplies by 1000, and capturePanelState
    // divides and lifts the result to at least 1, so a stored 400 ms shows as 1. onAction reads
    // the field with the same limits, so change both together.
    form.number("TTLSeconds", TTL_SECONDS, 45, 1, 86400, 1, ttlTip, 150, 237);

    form.label("ScreenLabel", SCREEN_LABEL, "Screen:", 5, 264);
    // The number goes to setScreenDesired only; the live panel itself stays attached to screen 0
    // while it is edited. onAction and saveItem repeat the limits 0 to 16.
    form.number("ScreenBox", SCREEN_BOX, 30, 0, 16, 0, "Target screen index for the selected panel", 53, 261);
    const char* themeTip = "Theme skin of the selected panel";
    form.icon("ThemeIcon", THEME_ICON, ResourceManager::kWgtThemeIcon, themeTip, 86, 260);
    // applyThemeAndLayout and showItemInfo match these entries by position: 1 is dark, 2 is flat,
    // and the rest counts as default. A new theme needs a case in both.
    form.combo("ThemeCombo", THEME, 84, {"Default", "Dark", "Flat"}, themeTip, 109, 261);

    form.label("LayoutLabel", LAYOUT_LABEL, "Layout:", 5, 288);
    // The zero-based index is compared with PL_HORIZONTAL and PL_VERTICAL and cast to
    // ePanelLayout, so the order is fixed. Going from the first entry to a flow remembers the
    // widgets' positions, and going back restores them.
    form.combo("LayoutCombo", LAYOUT, 117, {"Standard", "Horizontal flow", "Vertical flow"},
               "Layout mode of the selected panel", 53, 285);
    const char* alignTip = "Cross-axis alignment for horizontal and vertical flow layouts";
    form.icon("AlignIcon", ALIGN_ICON, ResourceManager::kWgtAlignIcon, alignTip, 5, 308);
    // The index is cast to eLayoutAlign, as the one below is to eLayoutJustify, so neither list
    // may be reordered. Both values reach the live panel only under a flow layout; under
    // "Standard" a pick is just kept in alignIndex or justifyIndex.
    form.combo("AlignCombo", ALIGN, 68, {"Start", "Center", "End", "Stretch"}, alignTip, 28, 309);
    const char* justifyTip = "Main-axis distribution for horizontal and vertical flow layouts";
    form.icon("JustifyIcon", JUSTIFY_ICON, ResourceManager::kWgtJustifyIcon, justifyTip, 100, 308);
    form.combo("JustifyCombo", JUSTIFY, 64, {"Start", "Center", "End", "Space"}, justifyTip, 123, 309);
}

// These rows serve the panel's own frame as well as its widgets: with selectedWidgetId at 0,
// showItemInfo fills them from the base widget and applyPanelPass reads them back.
void CtrlGUI::buildWidgetRows() {
    GuiForm form(*panel, resourceManager, editorFont(), LABEL_GREY);
    form.label("WidgetsLabel", WIDGETS_LABEL, "Widgets:", 5, 335);
    if (WidgetList* list = panel->createList("WidgetsList", WIDGET_LIST)) {
        if (editorFont() > 0) list->setFont(editorFont(), -1);
        list->clearItems();
        // Rows stay in the order in which they are added.
        list->setAutoSort(false);
        // Six rows, so that the rows of every widget kind fit above the smallest window's bottom.
        list->setSize(150, 84);
        list->setTooltip("Widgets of the selected GUI panel");
        list->setPosition(absolute(5), absolute(350));
    }
    // The bar stands against the list's right edge (5 + 150 = 155) and has the same height.
    // onAction turns its value into a relative scroll: with the list's first row at 3 and the bar
    // at 5, the list scrolls by 2.
    if (WidgetSlider* slider = panel->createSlider("WidgetListSlider", WIDGET_LIST_SLIDER, SA_VERTICAL)) {
        slider->setSize(15, 84);
        slider->setRange(0, 0);
        slider->setMargin(15, 0, 15, 0);
        slider->setTooltip("Scroll the widget list");
        slider->setPosition(absolute(155), absolute(350));
    }
    // The x of 0 does not last: setPosition ties the button to the panel's right edge straight
    // away. The delete button below works the same way.
    if (WidgetButton* add = form.spriteButton("AddWidget", ADD_WIDGET, ResourceManager::kWgtNewItem,
                                              "Add a new widget to the panel", 0, 350))
        add->setPosition(right(-1), absolute(350));
    if (WidgetButton* remove = form.spriteButton("DelWidget", DELETE_WIDGET, ResourceManager::kWgtDeleteItem,
                                                 "Delete the selected widget", 0, 385))
        remove->setPosition(right(-1), absolute(385));

    // "Disabled" and "AlphaMod:" with their fields are wider than one line together, so the
    // alpha goes beside the name and the id beside the status.
    form.label("NameLabel", NAME_LABEL, "Name:", 5, 445);
    form.text("WidgetName", WIDGET_NAME, 57, "Name of the selected widget", 43, 442, true);
    form.label("AlphaModLabel", ALPHA_LABEL, "AlphaMod:", 103, 445);
    // applyPanelPass casts the value to uint8_t, so the limits must stay within 0 to 255.
    form.number("WidgetAlphaMod", ALPHA, 28, 0, 255, 255, "Alpha modulation of the selected widget", 165, 442);
    form.label("StatusLabel", STATUS_LABEL, "Status:", 5, 469);
    form.combo("WidgetStatus", STATUS, 71, {"Shown", "Hidden", "Disabled"}, "Status of the selected widget", 51, 466);
    form.label("IDLabel", ID_LABEL, "ID:", 126, 469);
    form.text("WidgetIDBox", WIDGET_ID, 49, "ID of the selected widget", 142, 466, true);

    // Each framed section starts 8 below the end of the one before: this one ends at 496 + 75 =
    // 571 and the next starts at 579. A change of height here moves every section below it, and
    // the rows inside them, whose positions are absolute.
    form.section("SizePosFrame", SIZE_FRAME, "SizeLabel", SIZE_LABEL, "Size", 5, 496, 190, 75, true, 9);
    const char* widthTip = "Width of the selected widget";
    form.icon("WidthIcon", WIDTH_ICON, ResourceManager::kWgtWidthIcon, widthTip, 10, 502);
    form.number("WidgetWidth", WIDTH, 37, 1, 3840, 15, widthTip, 32, 503);
    const char* heightTip = "Height of the selected widget";
    form.icon("HeightIcon", HEIGHT_ICON, ResourceManager::kWgtHeightIcon, heightTip, 76, 502);
    form.number("WidgetHeight", HEIGHT, 37, 1, 3840, 15, heightTip, 98, 503);
    // Only applyPanelPass reads this box, and while it is checked the width and height fields are
    // not applied. The live panel stays in PSM_MANUAL during editing; saveItem sets PSM_SCREEN
    // just before it stores the panel.
    if (WidgetCheckBox* fit = panel->createCheckBox("FitScreen", FIT_SCREEN)) {
        fit->setText("", centre(0), centre(0));
        const int sprite = resourceManager->getSpriteChild(ResourceManager::kWgtFitCheck);
        // A sprite that the check box refuses has no other user, so it is closed here. One that it
        // accepts must stay open.
        if (sprite > 0 && fit->setBackgroundSprite(sprite, -1, 0) != 0) Main::instance().spriteMgr().close(sprite);
        fit->setChecked(false);
        fit->setTooltip("Fit the panel to the attached screen size");
        fit->setPosition(absolute(145), absolute(502));
    }
    form.label("PosXLabel", POS_X_LABEL, "X:", 10, 528);
    // xAnchorOfEntry takes the entry number as the combo counts it, from 1, so the order here and
    // the cases there go together. The vertical list depends on yAnchorOfEntry in the same way.
    form.combo("WidgetPosXMode", POS_X_MODE, 76, {"Abs", "Left", "Center", "Right"},
               "Horizontal position helper for the selected widget", 28, 525);
    // For the panel's own frame this value goes to capturedPosX, not to the live panel, which the
    // preview places itself. restorePanelState puts it on the panel when it is saved.
    form.number("WidgetPosXOffset", POS_X_OFFSET, 48, -3840, 3840, 0,
                "Horizontal position or offset for the selected widget", 110, 525);
    form.label("PosYLabel", POS_Y_LABEL, "Y:", 10, 551);
    form.combo("WidgetPosYMode", POS_Y_MODE, 76, {"Abs", "Top", "Center", "Bottom"},
               "Vertical position helper for the selected widget", 28, 548);
    form.number("WidgetPosYOffset", POS_Y_OFFSET, 48, -3840, 3840, 0,
                "Vertical position or offset for the selected widget", 110, 548);

    form.section("FeaturesFrame", FEATURES_FRAME, "FeaturesLabel", FEATURES_LABEL, "Features", 5, 579, 190, 100, true,
                 13);
    // The table gives positions within the whole tab, so they must fall inside the frame above. A
    // new box also needs its id in changesPanel, or toggling it leaves the panel unmarked as
    // changed, and in resetEditorFields.
    for (const GuiFeatureBox& box : GUI_FEATURE_BOXES)
        form.check(box.name, box.id, 54, box.caption, box.tooltip, box.x, box.y);
    form.label("TooltipLabel", TOOLTIP_LABEL, "Tooltip:", 10, 658);
    if (WidgetTextEdit* tooltip =
            form.text("WidgetTooltip", TOOLTIP, 102, "Tooltip text of the selected widget", 59, 655))
        tooltip->setMaxLength(STORED_TEXT_BYTES);
    form.spriteButton("TooltipSettings", TOOLTIP_SETTINGS, ResourceManager::kWgtSettings,
                      "Tooltip settings of the selected widget", 165, 653);
}

void CtrlGUI::buildSkinRows() {
    GuiForm form(*panel, resourceManager, editorFont(), LABEL_GREY);
    form.section("SkinFrame", SKIN_FRAME, "SkinLabel", SKIN_LABEL, "Skin", 5, 687, 190, 144, false, 16);
    // With a step of 23 the boxes land on 695, 718, 741, 764 and 787, which are also the lines of
    // the rows to their right. The next step, 810, is the font row.
    int y = 695;
    for (const StateBox& box : STATE_BOXES) {
        if (WidgetCheckBox* created = form.check(box.name, box.id, 19, box.caption, box.tooltip, 9, y))
            created->setGroup(SKIN_STATE_GROUP);
        y += 23;
    }
    // Unlike the state boxes, these three are put in no group here; their clicks go through
    // isSkinAction to onSkinAction.
    form.check("SkinTheme", SKIN_THEME, 52, "Theme", "Use the panel theme for this skin state", 36, 695);
    form.check("SkinColors", SKIN_COLORS, 46, "Color",
               "Use custom colors and border values for the selected skin state", 91, 695);
    form.check("SkinAsset", SKIN_ASSET, 46, "Asset", "Use image or sprite resources for the selected skin state", 140,
               695);
    // The font row is the frame's last line, the only one the state boxes leave whole, so that
    // the longest built-in font name shows in full.
    form.label("SkinFontLabel", SKIN_FONT_LABEL, "Font:", 9, 813);
    form.combo("SkinFont", SKIN_FONT, 142, {"Theme"}, "Font used by the selected skin state", 41, 810);

    // Wide enough for any "#RRGGBBAA".
    const Widget::Callback colourCommitted = [this](Widget& field) {
        normalizeColorField(field.getID());
        applySkinState();
        loadSkinState();
    };
    addColorSwatch(panel, resourceManager, "SkinSelectColor", SKIN_SELECT_ICON, SKIN_SELECT_COLOR, SKIN_SELECT_SWATCH,
                   36, 718, "Selection color in #RRGGBBAA hex", "#000000A0", 87, colourCommitted);
    // The background colour has no alpha pair, unlike the other two. resetEditorFields repeats the
    // starting texts of all three, so change them in both places.
    addColorSwatch(panel, resourceManager, "SkinBgColor", SKIN_BG_ICON, SKIN_BG_COLOR, SKIN_BG_SWATCH, 36, 741,
                   "Background color in #RRGGBB hex", "#000000", 87, colourCommitted);
    addColorSwatch(panel, resourceManager, "SkinBorderColor", SKIN_BORDER_ICON, SKIN_BORDER_COLOR, SKIN_BORDER_SWATCH,
                   36, 764, "Border color in #RRGGBBAA hex", "#000000FF", 87, colourCommitted);
    // Focus loss is handled like a commit, so a colour typed and then left by a click elsewhere is
    // applied too.
    for (int id : {SKIN_SELECT_COLOR, SKIN_BG_COLOR, SKIN_BORDER_COLOR}) {
        if (WidgetTextEdit* field = panel->getTextEdit(id)) {
            field->setOnValueCommitted(colourCommitted);
            field->setOnFocusLost(colourCommitted);
        }
    }

    form.label("SkinBorderWidthLabel", SKIN_BORDER_WIDTH_LABEL, "Width:", 36, 790);
    form.number("SkinBorderWidth", SKIN_BORDER_WIDTH, 28, 0, 32, 1, "Border width of the selected skin state", 76, 787);
    form.label("SkinBorderCornerLabel", SKIN_CORNER_LABEL, "Corner:", 108, 790);
    form.number("SkinBorderCorner", SKIN_CORNER, 28, 0, 64, 0, "Border corner radius of the selected skin state", 155,
                787);
    // Number fields need no normalizing, so this only applies the skin state and reads it back.
    const Widget::Callback borderCommitted = [this](Widget&) {
        applySkinState();
        loadSkinState();
    };
    for (int id : {SKIN_BORDER_WIDTH, SKIN_CORNER}) {
        if (WidgetNumberEdit* field = panel->getNumberEdit(id)) {
            field->setOnValueCommitted(borderCommitted);
            field->setOnFocusLost(borderCommitted);
        }
    }

    // The asset rows share the lines of the colour rows; only one group shows at a time.
    form.label("SkinImageLabel", SKIN_IMAGE_LABEL, "Image:", 36, 744);
    // This row lies on the background colour's line, 741, the sprite row on the border colour's,
    // 764, and the animation row on the border width's, 787.
    form.combo("SkinImage", SKIN_IMAGE, 112, {"None"}, "Background image for the selected skin state", 79, 741);
    form.label("SkinSpriteLabel", SKIN_SPRITE_LABEL, "Sprite:", 36, 767);
    form.combo("SkinSprite", SKIN_SPRITE, 112, {"None"}, "Background sprite for the selected skin state", 79, 764);
    form.label("SkinAnimLabel", SKIN_ANIM_LABEL, "Anim:", 36, 790);
    form.combo("SkinAnim", SKIN_ANIM, 44, {"0"}, "Sprite animation used by the selected skin state", 79, 787);
}

// The rows of all widget kinds are created once, on top of each other, and a selection only
// decides which are placed and shown.
void CtrlGUI::buildSpecialRows() {
    GuiForm form(*panel, resourceManager, editorFont(), LABEL_GREY);
    form.section("SpecialFrame", SPECIAL_FRAME, "SpecialLabel", SPECIAL_LABEL, "Special", 5, 839, 190, 117, true, 16);
    // Built at the frame's corner; updateEnabledStates places the rows of the selected kind.
    constexpr int X = 13;
    // The corner lies 8 right of and 25 below the frame's own, 5 and 839. Both numbers have to
    // follow if the frame moves.
    constexpr int Y = 864;
    form.label("ValueLabel", VALUE_LABEL, "Value:", X, Y);
    form.number("WidgetValue", VALUE, 39, -8192, 8192, 0, "Current value of the selected widget", X, Y);
    form.label("RangeLabel", RANGE_LABEL, "Range:", X, Y);
    form.number("WidgetRange", RANGE, 35, 1, 8192, 1, "Current range of the selected widget", X, Y);
    form.label("ThumbSizeLabel", THUMB_LABEL, "Thumb:", X, Y);
    form.number("WidgetThumbSize", THUMB, 35, 0, 8192, 0, "Fixed thumb size of the selected slider", X, Y);
    form.label("AxisLabel", AXIS_LABEL, "Axis:", X, Y);
    form.combo("WidgetAxis", AXIS, 83, {"Horizontal", "Vertical"}, "Axis of the selected slider", X, Y);
    form.label("TextValueLabel", TEXT_LABEL, "Text:", X, Y);
    if (WidgetTextEdit* text = form.text("WidgetTextValue", TEXT, 141, "Text value of the selected widget", X, Y))
        text->setMaxLength(STORED_TEXT_BYTES);
    form.check("WidgetFilled", FILLED, 60, "Filled", "Whether the selected frame is filled", X, Y);
    form.label("HotkeyLabel", KEY_LABEL, "Key:", X, Y);
    // The list starts empty and takes its entries from the hotkey table. Both count from 1, so
    // combo entry n is hotkeyEntry(n) and no conversion is needed between them.
    if (WidgetComboBox* keys = form.combo("WidgetHotkey", KEY, 60, {}, "Hotkey of the selected widget", X, Y)) {
        for (int entry = 1; entry <= hotkeyCount(); ++entry) keys->addItem(hotkeyEntry(entry).caption);
        keys->setSelectedIndex(1);
    }
    form.check("WidgetChecked", CHECKED, 74, "Checked", "Checked state of the selected checkbox", X, Y);
    form.label("GroupLabel", GROUP_LABEL, "Group:", X, Y);
    form.number("WidgetGroup", GROUP, 38, 0, 1024, 0, "Group id of the selected checkbox", X, Y);
    form.check("WidgetAutoSort", AUTO_SORT, 62, "AutoSort", "Automatically keep items sorted", X, Y);
    form.check("WidgetMultiline", MULTILINE, 54, "Multiline", "Enable multiline editing", X, Y);
    form.check("WidgetReadOnly", READ_ONLY, 63, "ReadOnly", "Enable read-only mode", X, Y);
    form.label("MinLabel", MIN_LABEL, "Min:", X, Y);
    // Min and Max accept the same span as the Value field, -8192 to 8192; widen all three
    // together.
    form.number("WidgetMin", MIN, 39, -8192, 8192, 0, "Minimum value of the selected number edit", X, Y);
    form.label("MaxLabel", MAX_LABEL, "Max:", X, Y);
    form.number("WidgetMax", MAX, 39, -8192, 8192, 0, "Maximum value of the selected number edit", X, Y);
    form.label("StepLabel", STEP_LABEL, "Step:", X, Y);
    form.number("WidgetStep", STEP, 35, 0, 8192, 0, "Step value of the selected number edit", X, Y, true);
    form.check("WidgetAllowFloat", ALLOW_FLOAT, 60, "Float", "Allow floating point values", X, Y);
    // onAction passes ids from VALUE to MULTI_SELECT to applyKindAction, so a new kind-specific
    // field needs an id within that range, and one in changesPanel's list to mark the panel as
    // changed.
    form.check("WidgetMultiSelect", MULTI_SELECT, 52, "MultiSel", "Enable interactive multi-selection", X, Y);
    form.label("MarginsLabel", MARGINS_LABEL, "Margins:", X, Y);
    // The four fields follow the order in which getMargin returns its values: top, right, bottom,
    // left. showItemInfo fills them for the panel's own frame too.
    form.number("WidgetMarginTop", MARGIN_TOP, 40, 0, 1024, 0, "Top margin of the selected widget", X, Y);
    form.number("WidgetMarginRight", MARGIN_RIGHT, 40, 0, 1024, 0, "Right margin of the selected widget", X, Y);
    form.number("WidgetMarginBottom", MARGIN_BOTTOM, 40, 0, 1024, 0, "Bottom margin of the selected widget", X, Y);
    form.number("WidgetMarginLeft", MARGIN_LEFT, 40, 0, 1024, 0, "Left margin of the selected widget", X, Y);
}
