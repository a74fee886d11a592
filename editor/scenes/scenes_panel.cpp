// The Scenes tab's own widgets: document information, the rendering, viewport, lighting and
// effects switches, the layer and object lists, and the text editor with its slider.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include "scenes/ctrl_scenes.h"
#include "shell/edit_scroll.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// One value serves for red, green and blue, so frame captions and information lines share the same
// shade.
constexpr uint8_t GREY = 225;

// Ids of the captions and frames nobody acts on.
constexpr int ID_RENDERING_FRAME = 1189;
constexpr int ID_RENDERING_LABEL = 1190;
constexpr int ID_RENDER_ENABLE_LABEL = 1191;
constexpr int ID_LIGHTING_LABEL = 1111;
constexpr int ID_VIEWPORT_LABEL = 1112;
constexpr int ID_VIEWPORT_WIDTH_ICON = 1113;
constexpr int ID_VIEWPORT_HEIGHT_ICON = 1114;
constexpr int ID_INTENSITY_LABEL = 1197;
constexpr int ID_AMBIENT_LABEL = 1199;
constexpr int ID_EFFECTS_LABEL = 1223;
constexpr int ID_LAYERS_FRAME = 1195;
constexpr int ID_LAYERS_LABEL = 1196;
constexpr int ID_CONTENTS_LABEL = 1853;

// Creates widgets on one panel with a common font and common defaults. When the panel returns no
// widget, a method leaves early or returns null, so one failed creation costs that widget alone
// and the rest of the panel is still built. The panel and the resource manager are held by
// reference and must outlive the builder, which buildPanel() keeps as a local.
class PanelBuilder {
public:
    PanelBuilder(Panel& panel, ResourceManager& resources, int font) : panel(panel), resources(resources), font(font) {}

    // A font id of 0 or less leaves the label with the font it was created with. The label is
    // returned so that frameCaption() and infoLine() can add their background.
    WidgetLabel* label(const char* name, int id, const char* text, const Position& x, const Position& y) {
        WidgetLabel* label = panel.createLabel(name, id);
        if (!label) return nullptr;
        if (font > 0) label->setFont(font, -1);
        label->setText(text, centre(0), centre(0));
        label->setPosition(x, y);
        return label;
    }
    // A grey caption on the top edge of a frame.
    void frameCaption(const char* name, int id, const char* text, float x, float y) {
        WidgetLabel* caption = label(name, id, text, left(x), top(y));
        if (!caption) return;
        caption->setBackgroundColor(GREY, GREY, GREY, -1);
        // This feature turns the background off, so it is cleared for the grey to show. The grey
        // then interrupts the frame's line behind the text: the caption at 291 is 16 high and
        // covers the line at 297.
        caption->setFeatures(WF_BGDISABLE, false);
        // With a known font the caption is as wide as its text plus 10, about 5 pixels of grey on
        // either side, so a text of 58 pixels gives 68. Without one the width falls back to 60.
        const Font* drawing = font > 0 ? Main::instance().fontMgr().get(font) : nullptr;
        caption->setSize(drawing ? drawing->getWidth(text, -1) + 10 : 60, 16);
        // label() set this text before the caption had its fixed size, so it is set again against
        // the final box.
        caption->setText(text, centre(0), centre(0));
    }
    // A grey information line centred across the panel.
    void infoLine(const char* name, int id, const char* text, float y) {
        if (WidgetLabel* info = label(name, id, text, centre(0), top(y))) {
            info->setBackgroundColor(GREY, GREY, GREY, -1);
            info->setFeatures(WF_BGDISABLE, false);
        }
    }
    void frame(const char* name, int id, float y, int height) {
        WidgetFrame* frame = panel.createFrame(name, id);
        if (!frame) return;
        // With its left edge at 5, a width of 190 leaves the same margin of 5 on the right of the
        // 200 pixel panel.
        frame->setSize(190, height);
        frame->setFilled(false);
        frame->setBorderWidth(1, -1);
        frame->setBorderColor(110, 110, 110, 255, -1);
        // The frame spans the widgets placed inside it, so it takes no events that are meant for
        // them.
        frame->setFeatures(WF_EVENTS, false);
        frame->setPosition(left(5), top(y));
    }
    // Passes null through, so callers need no check of their own. When the resource manager has no
    // positive sprite id for the code, the widget simply keeps its plain look.
    Widget* withSprite(Widget* widget, int spriteCode) {
        if (!widget) return nullptr;
        const int sprite = resources.getSpriteChild(spriteCode);
        if (sprite > 0) widget->setBackgroundSprite(sprite, -1, 0);
        return widget;
    }
    // The horizontal place comes as a Position, not a number, so that a button can hang on either
    // edge of the panel, as Import and Export do.
    void button(const char* name, int id, int spriteCode, const Position& x, float y, const char* tooltip) {
        WidgetButton* button = panel.createButton(name, id);
        if (!button) return;
        button->setText("", centre(0), centre(0));
        withSprite(button, spriteCode);
        button->setTooltip(tooltip);
        button->setPosition(x, top(y));
    }
    WidgetCheckBox* spriteCheck(const char* name, int id, int spriteCode, float x, float y, const char* tooltip) {
        WidgetCheckBox* box = panel.createCheckBox(name, id);
        if (!box) return nullptr;
        box->setText("", centre(0), centre(0));
        withSprite(box, spriteCode);
        box->setTooltip(tooltip);
        box->setPosition(left(x), top(y));
        return box;
    }
    // Unlike spriteCheck(), this hands the box back disabled, so other code has to enable it
    // before the user can tick it.
    WidgetCheckBox* textCheck(const char* name, int id, const char* text, float y, const char* tooltip) {
        WidgetCheckBox* box = panel.createCheckBox(name, id);
        if (!box) return nullptr;
        if (font > 0) box->setFont(font, -1);
        box->setSize(110, 22);
        box->setText(text, centre(0), centre(0));
        box->setTooltip(tooltip);
        box->setPosition(centre(0), top(y));
        box->disable();
        return box;
    }
    WidgetNumberEdit* number(const char* name, int id, int width, float x, float y, const char* tooltip) {
        WidgetNumberEdit* edit = panel.createNumberEdit(name, id);
        if (!edit) return nullptr;
        if (font > 0) edit->setFont(font, -1);
        edit->setSize(width, 20);
        edit->setTextAlign(static_cast<eWidgetTextAlign>(2));
        // Leaving the field raises an event too, so a number typed and then left by a click
        // elsewhere can still be acted on.
        edit->setFeatures(WF_LOSTFOCUS_EVENT, true);
        edit->setTooltip(tooltip);
        edit->setPosition(left(x), top(y));
        return edit;
    }
    void icon(const char* name, int id, int spriteCode, float x, float y, const char* tooltip) {
        WidgetImage* image = panel.createImage(name, id);
        if (!image) return;
        withSprite(image, spriteCode);
        // The frames have their events off; an icon has them on because it carries a tooltip.
        image->setFeatures(WF_EVENTS, true);
        image->setTooltip(tooltip);
        image->setPosition(left(x), top(y));
    }
    // The left edge is fixed at 18, so a width of 118 ends at 136 and leaves room for the buttons
    // at 151. The list starts disabled.
    WidgetList* list(const char* name, int id, int width, int height, float y, const char* tooltip) {
        WidgetList* list = panel.createList(name, id);
        if (!list) return nullptr;
        if (font > 0) list->setFont(font, -1);
        list->setSize(width, height);
        list->setTooltip(tooltip);
        list->setPosition(left(18), top(y));
        list->disable();
        return list;
    }

private:
    Panel& panel;
    ResourceManager& resources;
    int font;
};

}  // namespace

// Each widget gets a fixed id, and the other methods find it again by that id, so an id changed
// here must change for them as well. Frames are created before the captions and widgets that lie
// on them. Vertical places are absolute within the panel: making one block taller means moving
// everything below it.
void CtrlScenes::buildPanel() {
    // The height has to hold the lowest frame, which ends at 632 + 323 = 955. The width of 200 is
    // also where the preview area begins.
    panel->baseWidget().setSize(200, 960);
    PanelBuilder build(*panel, *resourceManager, editorFont());

    build.button("Import", ID_IMPORT, ResourceManager::kWgtImportFile, left(10), 240,
                 "Import Scenes, Universal VTT maps, TileSets, or templates");
    build.button("Export", ID_EXPORT, ResourceManager::kWgtExportFile, right(-10), 240, "Export the current scene");
    build.infoLine("Type", ID_TYPE, "No file", 241);
    build.infoLine("Size", ID_SIZE, "Size: 0 B", 257);
    build.infoLine("Blocksize", ID_BLOCKSIZE, "KDC Blocksize: 0 B", 273);

    build.frame("RenderingFrame", ID_RENDERING_FRAME, 297, 322);
    build.frameCaption("RenderingFrameLabel", ID_RENDERING_LABEL, "Rendering", 17, 291);
    build.label("RenderSceneEnableLabel", ID_RENDER_ENABLE_LABEL, "Enable render scene:", left(12), top(312));
    build.spriteCheck("Render", ID_RENDER, ResourceManager::kWgtTileMapImg, 144, 305, "Render the selected scene");
    build.label("FPSLabel", ID_FPS, "FPS: 0", left(12), top(339));
    build.label("RendererLabel", ID_RENDERER, "Render: n/a", left(12), top(359));
    // Of the three backgrounds only the checkerboard starts ticked; render() passes the ids of all
    // three boxes to drawPreviewBackground().
    if (WidgetCheckBox* checker =
            build.spriteCheck("BlockyTM", ID_BG_CHECKER, ResourceManager::kWgtBlockyImg, 92, 341,
                              "Use a checkerboard background"))
        checker->setChecked(true);
    build.spriteCheck("WhiteyTM", ID_BG_WHITE, ResourceManager::kWgtWhiteyImg, 124, 341, "Use a white background");
    build.spriteCheck("BlackyTM", ID_BG_BLACK, ResourceManager::kWgtBlackyImg, 155, 341, "Use a black background");

    build.label("ViewportLabel", ID_VIEWPORT_LABEL, "Viewport:", left(11), top(385));
    build.icon("ViewportWidthIcon", ID_VIEWPORT_WIDTH_ICON, ResourceManager::kWgtWidthIcon, 19, 402, "Viewport width");
    build.icon("ViewportHeightIcon", ID_VIEWPORT_HEIGHT_ICON, ResourceManager::kWgtHeightIcon, 89, 402,
               "Viewport height");
    // Both tuples must have exactly the same types to share one braced list, hence the f on every
    // number.
    for (const auto& [name, id, x, value, tooltip] :
         {std::tuple{"Width", ID_VIEWPORT_WIDTH, 44.0f, 640.0f, "Viewport width"},
          std::tuple{"Height", ID_VIEWPORT_HEIGHT, 114.0f, 480.0f, "Viewport height"}}) {
        if (WidgetNumberEdit* edit = build.number(name, id, 37, x, 402, tooltip)) {
            // The limits match those readViewportFields() applies, and the lowest value of 1 rules
            // out an empty viewport. Both fields stay disabled until other code enables them.
            edit->setRange(1, 3840);
            edit->setValue(value);
            edit->disable();
        }
    }
    build.textCheck("SetViewport", ID_SET_VIEWPORT, "Set viewport", 430, "Set custom viewport size");

    build.label("LightingLabel", ID_LIGHTING_LABEL, "Lighting:", left(11), top(468));
    build.label("LightingIntensityLabel", ID_INTENSITY_LABEL, "Intensity:", left(19), top(489));
    if (WidgetNumberEdit* intensity =
            build.number("LightingIntensity", ID_LIGHTING_INTENSITY, 48, 81, 485, "Ambient lighting intensity")) {
        // The range runs from 0 to 1 in steps of 0.01, which is of use only once fractions are
        // allowed.
        intensity->allowFloat(true);
        intensity->setRange(0, 1);
        intensity->setStep(0.01f);
        intensity->setValue(1);
        intensity->disable();
    }
    build.label("LightingAmbientLabel", ID_AMBIENT_LABEL, "Ambient:", left(19), top(517));
    // A colour change is passed on to onAction() under the id of the ambient field, so it is
    // handled with the tab's other actions. The callback captures this, so the controller must
    // outlive the swatch.
    addColorSwatch(panel, resourceManager, "LightingAmbient", ID_AMBIENT_ICON, ID_AMBIENT, ID_AMBIENT_SWATCH, 81, 513,
                   "Ambient lighting colour", "#FFFFFF", 63, [this](Widget&) { onAction(ID_AMBIENT, 0); });
    build.textCheck("LightingPreview", ID_LIGHTING_PREVIEW, "Enable lighting", 540,
                    "Enable Scene lights and light occluders in the preview");
    build.label("EffectsLabel", ID_EFFECTS_LABEL, "Effects:", left(11), top(572));
    build.textCheck("EffectsPreview", ID_EFFECTS_PREVIEW, "Enable effects", 588, "Enable ZovParticle objects");

    build.frame("LayersFrame", ID_LAYERS_FRAME, 632, 323);
    build.frameCaption("LayersLabel", ID_LAYERS_LABEL, "Layers", 17, 626);
    // The list ends at 645 + 90 = 735, just above the type label at 738.
    build.list("Layers", ID_LAYERS, 118, 90, 645, "Layers of the selected scene");
    build.button("AddLayer", ID_ADD_LAYER, ResourceManager::kWgtNewItem, left(151), 644,
                 "Add image, video, Universal VTT or empty object layers");
    build.button("RemoveLayer", ID_REMOVE_LAYER, ResourceManager::kWgtDeleteItem, left(151), 676,
                 "Remove the selected layer");
    build.spriteCheck("Show", ID_SHOW_LAYER, ResourceManager::kWgtLayerVisible, 151, 708,
                      "Show or hide the selected layer");
    build.label("LayerType", ID_LAYER_TYPE, "Type: -", left(18), top(738));
    build.label("ObjectLayerContentsLabel", ID_CONTENTS_LABEL, "Object layer contents", left(18), top(758));
    // The builder has no method for combo boxes, so the font check, the placing and the initial
    // disabling are repeated here.
    if (WidgetComboBox* filter = panel->createComboBox("LayerContentsFilter", ID_CONTENTS_FILTER)) {
        if (editorFont() > 0) filter->setFont(editorFont(), -1);
        filter->setSize(158, 19);
        filter->setTooltip("Filter objects in the selected layer");
        filter->setPosition(left(18), top(775));
        filter->disable();
    }
    build.list("LayerContents", ID_CONTENTS, 118, 139, 801, "Objects in the selected layer");
    build.button("AddLayerContent", ID_ADD_CONTENT, ResourceManager::kWgtNewItem, left(151), 801,
                 "Add an item of the selected content type");
    build.button("RemoveLayerContent", ID_REMOVE_CONTENT, ResourceManager::kWgtDeleteItem, left(151), 833,
                 "Remove the selected object");
    build.button("EditLayerContent", ID_EDIT_CONTENT, ResourceManager::kWgtSettings, left(151), 865,
                 "Edit the selected object's Zov properties");

    // The editor and the slider are sized from the window as it is now; this method does not
    // follow a later change of the window's size.
    const int width = globalStatus->screenWidth;
    const int height = globalStatus->screenHeight;
    if (WidgetTextEdit* text = panel->createTextEdit("ASCIIBox", ID_TEXT)) {
        if (editorFont() > 0) text->setFont(editorFont(), -1);
        text->setMultiline(true);
        text->setFeatures(WF_ENCLOSE | WF_DETACH, true);
        // The editor fills the window right of the panel and meets the slider exactly. In a window
        // of 1280 by 720 it is 1057 by 672 and runs from 204 to 1261, where the 15 pixel slider
        // starts and ends at 1276.
        text->setSize(width - 223, height - 48);
        text->setPosition(absolute(204), absolute(4));
        text->setText("");
    }
    if (WidgetSlider* slider = panel->createSlider("TextScroll", ID_TEXT_SCROLL, SA_VERTICAL)) {
        slider->setFeatures(WF_DETACH, true);
        slider->setSize(15, height - 48);
        slider->setPosition(absolute(width - 19), absolute(4));
        // Moving the slider scrolls the text; render() keeps the opposite direction with
        // syncEditScrollSlider(). Both widgets are looked up by id on each call, so no widget
        // pointer is kept in the callback.
        slider->setOnValueChanged([this](Widget&) {
            applySliderToEditScroll(panel->getTextEdit(ID_TEXT), panel->getSlider(ID_TEXT_SCROLL));
        });
        // Hidden until render() finds a text document to scroll.
        slider->hide();
    }
}
