/*
 * Rebuilds a GUI panel from its element: a temporary panel is created in the GUI manager, filled
 * widget by widget, saved to the archive and closed again. The panel is saved only when each
 * widget and state image was read, so one bad widget drops the whole panel. The document cursor
 * goes down from panel to widget to state image, and each level moves it back up before returning,
 * even on failure, because the caller goes on from there.
 */
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Widget.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <climits>

#include "importers/bix_elements.h"
#include "importers/bix_import.h"

namespace EditorZov {

using Kestrova::LL_WARNING;
using Kestrova::Position;
using Kestrova::string;

namespace {

struct WidgetKind {
    const char* text;
    Kestrova::eWidgetType type;
};

// Both slider texts map to the same widget type; the axis is decided later from the text itself.
constexpr WidgetKind kWidgetKinds[] = {
    {"button", Kestrova::WT_BUTTON},     {"hslider", Kestrova::WT_SLIDER},   {"vslider", Kestrova::WT_SLIDER},
    {"progressbar", Kestrova::WT_PROGRESS}, {"checkbox", Kestrova::WT_CHECKBOX}, {"inputbox", Kestrova::WT_TEXTEDIT},
    {"label", Kestrova::WT_LABEL},       {"image", Kestrova::WT_IMAGE},      {"listbox", Kestrova::WT_LIST},
};

// The position in this list is passed to the kit as the state number, so the order matters:
// "pressed" becomes 2 and "action" 3. Reordering the list would put images on the wrong states.
constexpr const char* kStates[] = {"normal", "hovered", "pressed", "action", "deactivated"};

Position absolute(int value) { return Position{float(value), Position::ABSOLUTE}; }
Position centred() { return Position{0.0f, Position::CENTER}; }

// range + 1 of the document, kept within an int.
int rangeEnd(int range) { return int(std::min<int64_t>(int64_t(range) + 1, INT_MAX)); }

bool isNamed(Kestrova::XML& document, const char* expected) {
    string name;
    return document.nodeGetName(name) && name == expected;
}

// One state image of a widget, the cursor on its element.
bool readStateImage(BIXContext& context, Kestrova::Widget& widget, const string& widgetName, bool horizontalSlider) {
    Kestrova::XML& document = context.document;
    string element;
    document.nodeGetName(element);
    if (element == "sprite") {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: 'sprite' tag is not supported yet.\n");
        return false;
    }
    if (element != "image") {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: neither 'image' nor 'sprite' tags found.\n");
        return false;
    }
    string state;
    if (!bixString(document, "state", state)) {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: no 'state' attribute found.\n");
        return false;
    }
    // The pressed image of a horizontal slider goes to the action state. The replacement happens
    // before the lookup, so the image is also named with "_action".
    if (horizontalSlider && state == "pressed") state = "action";
    const auto* found = std::find_if(std::begin(kStates), std::end(kStates), [&](const char* s) { return state == s; });
    if (found == std::end(kStates)) {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: 'state' attribute value is not supported('%s').\n",
                        state.c_str());
        return false;
    }
    const int stateValue = int(found - std::begin(kStates));
    // The image is named after the widget and its state: widget "volume" with state "normal" loads
    // as "volume_normal".
    const int imageId = loadBIXImage(document, widgetName + "_" + state);
    if (imageId < 1) return false;
    if (widget.setBackgroundImage(imageId, stateValue) < 0) {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: could not assign the image '%s' to the widget state.\n",
                        document.getAttributeString("source", "").c_str());
        // The image is closed only when the widget refused it; once assigned, it has to stay open
        // for the panel to be saved with it.
        Kestrova::Main::instance().imageMgr().close(imageId);
        return false;
    }
    // Since a horizontal slider's own pressed image is sent to the action state, its normal image
    // fills the pressed state as well.
    if (horizontalSlider && stateValue == Kestrova::WS_NORMAL) widget.setBackgroundImage(imageId, Kestrova::WS_PRESSED);
    return true;
}

// The kind's own settings: caption, axis, key, value and range.
bool setUpKind(BIXContext& context, Kestrova::Panel& panel, Kestrova::eWidgetType type, int id, bool vertical) {
    Kestrova::XML& document = context.document;
    int key = 0, value = 0, range = 0;
    // All three attributes must be present for each kind, even one that uses none of them, such as
    // a label.
    if (!bixInt(document, "key", key) || !bixInt(document, "value", value) || !bixInt(document, "range", range))
        return false;
    switch (type) {
    case Kestrova::WT_SLIDER: {
        Kestrova::WidgetSlider* slider = panel.getSlider(id);
        if (!slider) return false;
        slider->setAxis(vertical ? Kestrova::SA_VERTICAL : Kestrova::SA_HORIZONTAL);
        slider->setValue(value);
        // Negative ranges become 0 and others pass unchanged: -1 gives 0, 5 gives 5. The sum is
        // done in 64 bits, so the largest int doesn't overflow and is kept.
        slider->setRange(0, int64_t(range) + 1 > 0 ? range : 0);
        return true;
    }
    case Kestrova::WT_LABEL: {
        Kestrova::WidgetLabel* label = panel.getLabel(id);
        return label && (label->setText("", centred(), centred()), true);
    }
    case Kestrova::WT_BUTTON: {
        Kestrova::WidgetButton* button = panel.getButton(id);
        if (!button) return false;
        button->setText("", centred(), centred());
        button->setKey(uint32_t(key));
        return true;
    }
    case Kestrova::WT_CHECKBOX: {
        Kestrova::WidgetCheckBox* box = panel.getCheckBox(id);
        if (!box) return false;
        box->setText("", centred(), centred());
        box->setKey(uint32_t(key));
        box->setChecked(value != 0);
        return true;
    }
    case Kestrova::WT_PROGRESS: {
        Kestrova::WidgetProgress* progress = panel.getProgress(id);
        if (!progress) return false;
        progress->setValue(value);
        // Unlike the slider, the progress bar ends one past the document's range, so 100 becomes
        // 101.
        progress->setRange(0, rangeEnd(range));
        return true;
    }
    case Kestrova::WT_TEXTEDIT: {
        Kestrova::WidgetTextEdit* edit = panel.getTextEdit(id);
        return edit && edit->setText("");
    }
    case Kestrova::WT_LIST: {
        Kestrova::WidgetList* list = panel.getList(id);
        if (!list) return false;
        list->clearItems();
        list->setSelectedIndex(value);
        return true;
    }
    // An image widget has no settings of its own, so it succeeds with just the shared attributes.
    default:
        return true;
    }
}

// One widget element, the cursor on it; name receives the widget's name once read.
bool readWidget(BIXContext& context, Kestrova::Panel& panel, string& name) {
    Kestrova::XML& document = context.document;
    if (!isNamed(document, "widget")) {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: no 'widget' tag found.\n");
        return false;
    }
    string typeText;
    int id = 0, x = 0, y = 0, border = 0;
    // The name is read first so that a failure on the type or id can still be reported under it.
    if (!bixName(document, name) || !bixString(document, "type", typeText) || !bixInt(document, "id", id))
        return false;
    const auto* kind = std::find_if(std::begin(kWidgetKinds), std::end(kWidgetKinds),
                                    [&](const WidgetKind& k) { return typeText == k.text; });
    if (kind == std::end(kWidgetKinds)) return false;
    // From here on the widget belongs to the panel. The failures below don't remove it; the caller
    // gives up on the panel, which is then closed unsaved.
    Kestrova::Widget* widget = panel.createWidgetByType(name, kind->type, id);
    if (!widget) return false;
    const bool vertical = typeText == "vslider";
    if (!bixInt(document, "xposition", x) || !bixInt(document, "yposition", y)) return false;
    widget->setPosition(absolute(x), absolute(y));
    if (!bixInt(document, "selectboxRGB", border)) return false;
    if (!setUpKind(context, panel, kind->type, id, vertical)) return false;
    // The color is packed as red, green, blue from the high byte down: 0xFF8000 gives 255, 128, 0.
    // Zero means no border color is set, so black can't be asked for this way.
    if (border != 0)
        widget->setBorderColor(uint8_t(border >> 16), uint8_t(border >> 8), uint8_t(border), 255, Kestrova::WS_HOVERED);
    // A widget without state images is complete at this point, and the cursor hasn't moved.
    if (!document.nodeChild()) return true;
    const bool horizontalSlider = kind->type == Kestrova::WT_SLIDER && !vertical;
    bool ok = true;
    // Stops at the first image that fails. The return to the parent follows in either case,
    // leaving the cursor on the widget for the panel's own loop.
    do ok = readStateImage(context, *widget, name, horizontalSlider);
    while (ok && document.nodeNext());
    document.nodeParent();
    return ok;
}

// The names and the id go out through references, so the caller can close the panel and word its
// warning whichever step failed. The id stays 0 when the panel's name is missing, as nothing was
// created yet.
bool readPanel(BIXContext& context, string& panelName, string& widgetName, int& panelId) {
    Kestrova::XML& document = context.document;
    if (!bixName(document, panelName)) return false;
    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    panelId = gui.create(panelName, Kestrova::GUIMgr::KIND_PANEL);
    Kestrova::Panel* panel = panelId > 0 ? gui.getPanel(panelId) : nullptr;
    int x = 0, y = 0, width = 0, height = 0, alpha = 0;
    if (!panel || !bixInt(document, "xposition", x) || !bixInt(document, "yposition", y)) return false;
    Kestrova::Widget& base = panel->baseWidget();
    base.setPosition(absolute(x), absolute(y));
    if (!bixInt(document, "width", width) || !bixInt(document, "height", height)) return false;
    base.setSize(width, height);
    if (!bixInt(document, "alphamod", alpha)) return false;
    // An alpha of 0 is taken as "no background": the background and border are turned off and the
    // alpha itself is set to 255, so 0 never reaches the base widget.
    if (alpha == 0) {
        base.setFeatures(Kestrova::WF_BGDISABLE, true);
        base.setBorderColor(0, 0, 0, 0, -1);
        alpha = 255;
    }
    base.setAlphaMod(uint8_t(alpha));
    if (document.nodeChild()) {
        bool ok = true;
        do {
            // Counted before reading, so a widget that fails is included in the total. Clearing
            // the name keeps a warning from blaming the previous widget when this one fails before
            // its name is read.
            ++context.summary.widgets;
            widgetName.clear();
            ok = readWidget(context, *panel, widgetName);
        } while (ok && document.nodeNext());
        document.nodeParent();
        if (!ok) return false;
    }
    return panel->save(context.archiveId) == 0;
}

}  // namespace

bool importBIXPanel(BIXContext& context, string& name) {
    string& panelName = name;
    string widgetName;
    int panelId = 0;
    const bool stored = readPanel(context, panelName, widgetName, panelId);
    // The panel is only a means of writing the block, so it is closed whether or not it was saved.
    // The id is tested because creation may not have been reached or may have failed.
    if (panelId > 0) Kestrova::Main::instance().guiMgr().close(panelId);
    if (stored) {
        ++context.summary.imported;
        return true;
    }
    // The widget part names the last widget started. It is empty when the failure came before the
    // first widget.
    context.log.msg(LL_WARNING, "  [XML2KDC] Warning: could not import '%s/%s' panel/widget.\n", panelName.c_str(),
                    widgetName.c_str());
    return false;
}

}  // namespace EditorZov
