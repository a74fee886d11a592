// The image family's panel, its item bookkeeping and the tab switches.
#include "tabs/ctrl_images.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>

#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"
#include "tabs/hex_color.h"
#include "tabs/panel_widgets.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Builds the image panel that the image tab shares with the tabs derived from it, and keeps the
// shown picture's handles, zoom and pan. itemHandle is the open item and displayImageId the
// picture on screen: the same id for an image, different ones for a cursor or font. Opening sets
// both, validateDisplayImage checks the picture and fills the labels, and showItemInfo copies its
// colours into the widgets. Leaving the tab remembers name, zoom and pan before closing, and
// coming back reopens the selected entry.
Main& kit() { return Main::instance(); }

// The label is placed again after each new text to keep it centred. The parameter top hides the
// placement function of that name, hence the qualified call.
void setLabel(Panel* panel, int id, const string& text, float top) {
    WidgetLabel* label = panel ? panel->getLabel(id) : nullptr;
    if (!label) return;
    label->setText(text, centre(0), centre(0));
    label->setPosition(centre(0), Placement::top(top));
}

void setField(Panel* panel, int id, const string& text) {
    if (WidgetTextEdit* field = panel ? panel->getTextEdit(id) : nullptr) field->setText(text);
}

void paintSwatch(Panel* panel, int id, uint8_t r, uint8_t g, uint8_t b) {
    if (WidgetFrame* swatch = panel ? panel->getFrame(id) : nullptr) swatch->setBackgroundColor(r, g, b, -1);
}

}  // namespace

CtrlImages::CtrlImages(ResourceManager* resources, GlobalStatus* status) : CtrlImages("Images", TAB_ID, resources, status) {}

// While this constructor runs, virtual calls reach only this class, so a derived tab sets its own
// block type and runs its own newItem afterwards.
CtrlImages::CtrlImages(const string& tabName, int id, ResourceManager* resources, GlobalStatus* status)
    : CtrlBase(tabName, id, resources, status) {
    buildImagePanel();
}

// A derived tab has already closed its item and zeroed itemHandle by now; for a plain image this
// call does the closing.
CtrlImages::~CtrlImages() { CtrlImages::closeItem(); }

void CtrlImages::buildImagePanel() {
    kit().tool().szCopy(blockType, "ZOV_IMAGE", sizeof blockType);
    ResourceManager& resources = *resourceManager;
    const int font = editorFont();
    addSpriteButton(*panel, resources, "ImportImg", ID_IMPORT, ResourceManager::kWgtImportImg,
                    "Import an image file", left(10), top(240));
    addSpriteButton(*panel, resources, "ExportImg", ID_EXPORT, ResourceManager::kWgtExportImg,
                    "Export the current image", right(-10), top(240));
    addGreyLabel(*panel, font, "ResolutionImg", ID_RESOLUTION, "No image", centre(0), top(241));
    addGreyLabel(*panel, font, "ZoomImg", ID_ZOOM_LABEL, "Zoom: 1.00", centre(0), top(257));
    addSpriteButton(*panel, resources, "ZoomOutImg", ID_ZOOM_OUT, ResourceManager::kWgtZoomOutImg, "Zoom out",
                    left(15), top(275));
    addSpriteButton(*panel, resources, "ZoomInImg", ID_ZOOM_IN, ResourceManager::kWgtZoomInImg, "Zoom in", left(46),
                    top(275));
    addSpriteCheckBox(*panel, resources, "BlackyImg", ID_BG_BLACK, ResourceManager::kWgtBlackyImg,
                      "Use a black background", right(-15), top(275));
    addSpriteCheckBox(*panel, resources, "WhiteyImg", ID_BG_WHITE, ResourceManager::kWgtWhiteyImg,
                      "Use a white background", right(-46), top(275));
    addSpriteCheckBox(*panel, resources, "BlockyImg", ID_BG_CHECKER, ResourceManager::kWgtBlockyImg,
                      "Use a checkerboard background", right(-77), top(275));
    addGreyLabel(*panel, font, "ColorKeyImg", ID_KEY_LABEL, "ColorKey:", left(5), top(313));
    // The fields start clear of the labels' colons and are wide enough for "#000000".
    addColorSwatch(panel, resourceManager, "ColorKeyField", ID_KEY_ICON, ID_KEY_FIELD, ID_KEY_SWATCH, 67, 310,
                   "Color key in #RRGGBB hex", "#000000", 63, [this](Widget&) { colorKeySwatchChanged(); });
    if (WidgetCheckBox* on = panel->createCheckBox("ColorKeyUseImg", ID_KEY_ON)) {
        // Without an editor font the widget keeps the one it was created with.
        if (font > 0) on->setFont(font, -1);
        on->setSize(21, 19);
        on->setText("On", centre(0), centre(0));
        on->setTooltip("Enable color key when the image has no alpha channel");
        on->setPosition(left(177), top(310));
    }
    addGreyLabel(*panel, font, "ColorModImg", ID_MOD_LABEL, "ColorMod:", left(5), top(340));
    addColorSwatch(panel, resourceManager, "ColorModField", ID_MOD_ICON, ID_MOD_FIELD, ID_MOD_SWATCH, 67, 337,
                   "Color modulation in #RRGGBB hex (#FFFFFF = no effect)", "#FFFFFF", 63,
                   [this](Widget&) { colorModSwatchChanged(); });
    addGreyLabel(*panel, font, "AlphaModImg", ID_ALPHA_LABEL, "AlphaMod:", left(5), top(367));
    addNumberField(*panel, font, "Alpha_Box_Img", ID_ALPHA, 32, 0, 255, "Alpha modulation", left(67), top(364));

    // Runs after the widgets are made, because it fills them with their empty-item values.
    CtrlImages::newItem();
    colorKeyEnabled = colorModEnabled = alphaModEnabled = zoomEnabled = true;
    // The ticked box and the checkerboard picture are set as a pair, so the panel agrees with what
    // is drawn from the start.
    if (WidgetCheckBox* checker = panel->getCheckBox(ID_BG_CHECKER)) checker->setChecked(true);
    checkerImageId = resourceManager->getResource(ResourceManager::kBgBlocky);
    zoom = 1.0f;
    zoomText = "Zoom: 1.00";
    panX = panY = 0;
    lastMouseX = lastMouseY = 0;
    dragging = false;
    rememberedName.clear();
    rememberedZoom = 1.0f;
    rememberedPanX = rememberedPanY = 0;
}

// The picker writes its colour into the field; the tab then applies it as if it was typed.
void CtrlImages::colorKeySwatchChanged() { onAction(ID_KEY_FIELD, 0); }

// onAction is virtual, so a derived tab's handling, such as applying a hot spot, runs for a picked
// colour too.
void CtrlImages::colorModSwatchChanged() { onAction(ID_MOD_FIELD, 0); }

// Makes the same three checks as validateDisplayImage but touches no widget and shows no box, so a
// load can test a candidate while the old item is still open.
bool CtrlImages::hasUsableSurface(int imageId) {
    Image* image = imageId > 0 ? kit().imageMgr().get(imageId) : nullptr;
    SDL_Surface* surface = image ? image->getSurface() : nullptr;
    return surface && SDL_GetPixelFormatDetails(surface->format) != nullptr;
}

// Follows image, surface and pixel format in turn. Success returns 0 with a new preview rectangle
// and a size label such as "64x32 32bits"; a failure shows a box and returns -1, leaving the
// handles as they are for the caller.
int CtrlImages::validateDisplayImage() {
    Image* image = displayImageId > 0 ? kit().imageMgr().get(displayImageId) : nullptr;
    SDL_Surface* surface = image ? image->getSurface() : nullptr;
    const SDL_PixelFormatDetails* details = surface ? SDL_GetPixelFormatDetails(surface->format) : nullptr;
    int result = 0;
    if (details) {
        updatePreviewRect();
        char text[64];
        std::snprintf(text, sizeof text, "%dx%d %dbits", image->getWidth(), image->getHeight(),
                      static_cast<int>(details->bits_per_pixel));
        setLabel(panel, ID_RESOLUTION, text, 241);
    } else {
        // Names the first step that failed, as each later one depends on those before it.
        const char* why = !image     ? "Resource could not be loaded."
                          : !surface ? "Image surface could not be loaded."
                                     : "Image pixel format is not supported.";
        kit().tool().messageBox("Loading resource", why, MB_BUTTON_OK, MB_TYPE_ERROR);
        setLabel(panel, ID_RESOLUTION, "No image", 241);
        result = -1;
    }
    // Needed on both paths: closeItem changes zoomText without redrawing the label.
    setLabel(panel, ID_ZOOM_LABEL, zoomText, 257);
    return result;
}

// Returns true only if the image has a colour key. Without an image the widgets are left alone;
// without a key they go back to off and black.
bool CtrlImages::showColorKey() {
    Image* image = displayImageId > 0 ? kit().imageMgr().get(displayImageId) : nullptr;
    if (!image) return false;
    // Signed shorts leave room for negative values, which stand for no key. Only after that test
    // are they narrowed to bytes.
    short kr = 0, kg = 0, kb = 0;
    image->getColorKey(kr, kg, kb);
    WidgetCheckBox* on = panel->getCheckBox(ID_KEY_ON);
    if (kr < 0 || kg < 0 || kb < 0) {
        if (on) on->setChecked(false);
        setField(panel, ID_KEY_FIELD, "#000000");
        paintSwatch(panel, ID_KEY_SWATCH, 0, 0, 0);
        return false;
    }
    const uint8_t r = static_cast<uint8_t>(kr), g = static_cast<uint8_t>(kg), b = static_cast<uint8_t>(kb);
    if (on) on->setChecked(true);
    setField(panel, ID_KEY_FIELD, formatHexColor(r, g, b));
    paintSwatch(panel, ID_KEY_SWATCH, r, g, b);
    return true;
}

// Ends early without an image, so the widgets keep what they showed before.
int CtrlImages::showItemInfo() {
    Image* image = displayImageId > 0 ? kit().imageMgr().get(displayImageId) : nullptr;
    if (!image) return 0;
    showColorKey();
    // Starts from white, the value that leaves the picture's colours unchanged.
    uint8_t r = 255, g = 255, b = 255;
    image->getColorMod(r, g, b);
    setField(panel, ID_MOD_FIELD, formatHexColor(r, g, b));
    paintSwatch(panel, ID_MOD_SWATCH, r, g, b);
    if (WidgetNumberEdit* alpha = panel->getNumberEdit(ID_ALPHA)) alpha->setValue(image->getAlphaMod());
    return 0;
}

int CtrlImages::newItem() {
    if (CtrlBase::newItem() != 0) return -1;
    // Named with its class on purpose: a derived newItem has closed its own object already, and
    // only the image part is left to clear.
    CtrlImages::closeItem();
    setLabel(panel, ID_RESOLUTION, "No image", 241);
    // Has to follow closeItem, which sets the zoom text back to 1.00.
    setLabel(panel, ID_ZOOM_LABEL, zoomText, 257);
    if (WidgetCheckBox* on = panel->getCheckBox(ID_KEY_ON)) on->setChecked(false);
    setField(panel, ID_KEY_FIELD, "#000000");
    setField(panel, ID_MOD_FIELD, "#FFFFFF");
    paintSwatch(panel, ID_KEY_SWATCH, 0, 0, 0);
    paintSwatch(panel, ID_MOD_SWATCH, 255, 255, 255);
    if (WidgetNumberEdit* alpha = panel->getNumberEdit(ID_ALPHA)) alpha->setValue(255);
    previewRect = SDL_FRect{};
    panX = panY = 0;
    return 0;
}

// Closes the item, then the shown picture if that is a separate image. In a derived tab itemHandle
// must already be 0 here, because any positive value is closed as an image id.
int CtrlImages::closeItem() {
    ImageMgr& images = kit().imageMgr();
    if (itemHandle > 0) images.close(itemHandle);
    // The comparison keeps an image that is both item and picture from being closed twice.
    if (displayImageId > 0 && displayImageId != itemHandle) {
        // Looked up afresh and closed only if nobody owns it, as with an import not yet assigned.
        // An owned picture is left to its owner.
        Image* image = images.get(displayImageId);
        if (image && image->getOwner() == UNOWNED) images.close(displayImageId);
    }
    itemHandle = 0;
    displayImageId = 0;
    // The zoom is reset with the item, so a caller that wants to keep it must save it first.
    zoom = 1.0f;
    zoomText = "Zoom: 1.00";
    return 0;
}

int CtrlImages::reset() {
    CtrlBase::reset();
    // Clears only the image part; derived tabs with an object of their own replace this method.
    return CtrlImages::newItem();
}

// For an image, item and picture are one id. Derived tabs with their own kind of item override
// this, since onActivate opens entries through it.
int CtrlImages::openItem(const string& itemName) {
    const int id = kit().imageMgr().load(globalStatus->archiveId, itemName);
    itemHandle = displayImageId = id > 0 ? id : 0;
    return id > 0 ? 0 : -1;
}

int CtrlImages::onDeactivate() {
    WidgetList* list = panel->getList(ID_LIST);
    // Cleared first, so leaving with no picture shown remembers nothing.
    rememberedName.clear();
    if (displayImageId > 0 && list) {
        list->getSelectedText(&rememberedName);
        rememberedZoom = zoom;
        rememberedPanX = panX;
        rememberedPanY = panY;
    }
    // Comes after the zoom has been stored, because closing resets it to 1.
    closeItem();
    // The item is gone, so no unsaved mark may stay behind for it.
    setModified(false);
    return 0;
}

int CtrlImages::onActivate() {
    string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    // The checks stop at the first failure: an empty selection opens nothing, and a picture that
    // fails validation gets no zoom, pan or colours.
    if (!selected.empty() && openItem(selected) == 0 && validateDisplayImage() == 0) {
        // If "logo" was left at zoom 2 and is still selected, it returns at zoom 2 with its pan;
        // another entry starts at zoom 1, unpanned.
        const bool same = selected == rememberedName;
        zoom = same ? rememberedZoom : 1.0f;
        panX = same ? rememberedPanX : 0;
        panY = same ? rememberedPanY : 0;
        showZoomLabel();
        // validateDisplayImage computed the rectangle before zoom and pan were restored, so it is
        // computed again.
        updatePreviewRect();
        showItemInfo();
    }
    // Cleared on every path, so the remembered view serves one return to the tab only.
    rememberedName.clear();
    return 0;
}
