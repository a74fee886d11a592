// What the image panel's widgets do, and what the panel offers for the image shown.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetTextEdit.h>

#include "shell/global_status.h"
#include "tabs/ctrl_images.h"
#include "tabs/hex_color.h"

using namespace Kestrova;

namespace {

// An id of 0 or below means no image, so the manager is not asked and callers test the result for
// null.
Image* imageOf(int id) { return id > 0 ? Main::instance().imageMgr().get(id) : nullptr; }

// A missing panel or widget is passed over, and enable or disable is called only when the state
// has to change, so asking for the same state after each action leaves the widget alone.
void setEnabled(Panel* panel, int id, bool enabled) {
    Widget* widget = panel ? panel->getWidgetByID(id) : nullptr;
    if (!widget) return;
    const bool disabled = widget->getState() == WS_DEACTIVATED;
    if (enabled && disabled) widget->enable();
    if (!enabled && !disabled) widget->disable();
}

bool isChecked(Panel* panel, int id) {
    WidgetCheckBox* box = panel ? panel->getCheckBox(id) : nullptr;
    return box && box->isChecked();
}

// False for a missing field as well as for text that parseHexColor rejects, so r, g and b may be
// used only after true.
bool readColor(Panel* panel, int fieldId, uint8_t& r, uint8_t& g, uint8_t& b) {
    WidgetTextEdit* field = panel ? panel->getTextEdit(fieldId) : nullptr;
    if (!field) return false;
    string text;
    field->getText(text);
    return parseHexColor(text, r, g, b);
}

}  // namespace

// A base failure or a refused import returns before the panel is refreshed. Otherwise the widget's
// own effect comes first, then the controls, then the values, because applyImageValues reads the
// key check box that refreshImageControls may just have cleared.
int CtrlImages::onAction(int widgetId, int value) {
    if (CtrlBase::onAction(widgetId, value) == -1) return -1;
    switch (widgetId) {
    case ID_IMPORT:
        if (importImage() != 0) return -1;
        // Must be read before setModified(true), since restoreItemImage puts this value back when
        // an item refuses the picture.
        modifiedBeforeImport = modified;
        setModified(true);
        break;
    // The result is dropped, so a failed export does not turn the action into a failure.
    case ID_EXPORT: exportImage(globalStatus->filePath); break;
    case ID_ZOOM_OUT: zoomOut(); break;
    case ID_ZOOM_IN: zoomIn(); break;
    case ID_BG_CHECKER:
    case ID_BG_WHITE:
    case ID_BG_BLACK:
        // The three boxes act as radio buttons: the clicked one is set even if the click had just
        // cleared it.
        for (int id : {ID_BG_CHECKER, ID_BG_WHITE, ID_BG_BLACK})
            if (WidgetCheckBox* box = panel->getCheckBox(id)) box->setChecked(id == widgetId);
        break;
    case ID_KEY_ON:
        if (displayImageId > 0) setModified(true);
        break;
    default: break;
    }
    refreshImageControls();
    applyImageValues(widgetId);
    return displayImageId > 0 ? 0 : 4;
}

// The key is offered only for formats without an alpha mask: an RGB24 image gets the group, an
// RGBA32 image does not.
bool CtrlImages::colorKeyOffered() const {
    Image* image = imageOf(displayImageId);
    SDL_Surface* surface = image ? image->getSurface() : nullptr;
    const SDL_PixelFormatDetails* details = surface ? SDL_GetPixelFormatDetails(surface->format) : nullptr;
    return colorKeyEnabled && details && details->Amask == 0;
}

void CtrlImages::refreshImageControls() {
    const bool shown = displayImageId > 0;
    // Save is only switched off here; showing an image does not switch it on.
    if (!shown) setEnabled(panel, ID_SAVE, false);
    setEnabled(panel, ID_EXPORT, shown);
    if (colorKeyOffered()) {
        setEnabled(panel, ID_KEY_ON, true);
        const bool on = isChecked(panel, ID_KEY_ON);
        for (int id : {ID_KEY_ICON, ID_KEY_FIELD, ID_KEY_SWATCH}) setEnabled(panel, id, on);
    } else {
        if (WidgetCheckBox* box = panel->getCheckBox(ID_KEY_ON)) box->setChecked(false);
        for (int id : {ID_KEY_ON, ID_KEY_ICON, ID_KEY_FIELD, ID_KEY_SWATCH}) setEnabled(panel, id, false);
    }
    for (int id : {ID_MOD_ICON, ID_MOD_FIELD, ID_MOD_SWATCH}) setEnabled(panel, id, colorModEnabled && shown);
    setEnabled(panel, ID_ALPHA, alphaModEnabled && shown);
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT}) setEnabled(panel, id, zoomEnabled && shown);
    for (int id : {ID_BG_CHECKER, ID_BG_WHITE, ID_BG_BLACK}) setEnabled(panel, id, shown);
}

// A value that reads is given to the image; the tab counts as changed only when the image's
// value really changed, so that a field put back to its last valid text changes nothing.
void CtrlImages::applyImageValues(int widgetId) {
    Image* image = imageOf(displayImageId);
    if (!image) return;
    uint8_t r = 0, g = 0, b = 0;
    // An import passes through all three groups, so the new image takes the key, modulation and
    // alpha that the panel shows.
    if (widgetId == ID_KEY_ON || widgetId == ID_KEY_FIELD || widgetId == ID_IMPORT) {
        // Signed, because a negative component stands for no key and would not fit in a uint8_t.
        short oldR = 0, oldG = 0, oldB = 0;
        image->getColorKey(oldR, oldG, oldB);
        if (colorKeyOffered() && isChecked(panel, ID_KEY_ON)) {
            if (readColor(panel, ID_KEY_FIELD, r, g, b)) {
                image->setColorKey(r, g, b);
                if (WidgetFrame* swatch = panel->getFrame(ID_KEY_SWATCH)) swatch->setBackgroundColor(r, g, b, -1);
                // Only the field needs this test, as onAction has already set the flag for the
                // check box and the import. Going from #000000 to #0000FF compares oldB 0 with b
                // 255 and marks the tab.
                if (widgetId == ID_KEY_FIELD && (oldR != r || oldG != g || oldB != b)) setModified(true);
            }
        } else {
            image->setColorKey(-1, -1, -1);
        }
    }
    if ((widgetId == ID_MOD_FIELD || widgetId == ID_IMPORT) && readColor(panel, ID_MOD_FIELD, r, g, b)) {
        uint8_t oldR = 255, oldG = 255, oldB = 255;
        image->getColorMod(oldR, oldG, oldB);
        image->setColorMod(r, g, b);
        if (WidgetFrame* swatch = panel->getFrame(ID_MOD_SWATCH)) swatch->setBackgroundColor(r, g, b, -1);
        if (widgetId == ID_MOD_FIELD && (oldR != r || oldG != g || oldB != b)) setModified(true);
    }
    if (widgetId == ID_ALPHA || widgetId == ID_IMPORT) {
        const int alpha = readIntField(ID_ALPHA, 255, 255, 0);
        const int old = image->getAlphaMod();
        image->setAlphaMod(alpha);
        if (widgetId == ID_ALPHA && old != alpha) setModified(true);
    }
}
