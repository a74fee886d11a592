// The colour picker dialog: built fresh for every call, kept in step with one shared state by
// its widgets' callbacks, and run through the tool box's modal message box.
#include "tabs/color_picker.h"

#include <Kestrova/Cursor.h>
#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "shell/placement.h"
#include "tabs/color_images.h"
#include "tabs/hex_color.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 266;
// Widget ids of the dialog. Sliders, value fields and row labels take four in a row each and the
// swatches twenty, so a new id has to keep clear of those runs.
constexpr int kWheelId = 17152;
constexpr int kMarkerId = 17153;
constexpr int kPreviewId = 17154;
constexpr int kHexFieldId = 17155;
constexpr int kFirstSliderId = 17156;
constexpr int kFirstValueId = 17160;
constexpr int kFirstRowLabelId = 17184;
constexpr int kHexLabelId = 17188;
constexpr int kFirstSwatchId = 17216;
// Left and top corner of the wheel and half its 150 pixel image; together they put the centre at
// 93, 139 in the panel.
constexpr int kWheelLeft = 18, kWheelTop = 64, kWheelHalf = 75;
// Has to equal the radius the wheel image is drawn with, or the marker and the picked saturation
// would not match the picture.
constexpr double kWheelRadius = 74.0;
constexpr int kMarkerSize = 7;

struct Component {
    const char* name;
    const char* shortText;
    int rowY;
};
// The order is that of component(): a row's index selects the channel, the slider and field ids
// and the bar image.
constexpr Component kComponents[] = {{"Red", "R", 48}, {"Green", "G", 78}, {"Blue", "B", 108}, {"Alpha", "A", 138}};

struct NamedColor {
    const char* name;
    uint8_t r, g, b;
};
// swatches() runs over exactly twenty entries, so its loop has to change along with this table.
constexpr NamedColor kSwatches[] = {
    {"Black", 0, 0, 0},         {"White", 255, 255, 255},   {"Gray", 128, 128, 128},  {"Red", 255, 0, 0},
    {"Orange", 255, 128, 0},    {"Yellow", 255, 255, 0},    {"Green", 0, 255, 0},     {"Cyan", 0, 255, 255},
    {"Blue", 0, 0, 255},        {"Magenta", 255, 0, 255},   {"Dark gray", 64, 64, 64}, {"Light gray", 192, 192, 192},
    {"Brown", 128, 64, 0},      {"Tan", 192, 128, 64},      {"Pink", 255, 128, 192},  {"Purple", 128, 0, 255},
    {"Navy", 0, 0, 128},        {"Sky", 128, 192, 255},     {"Olive", 128, 128, 0},   {"Lime", 128, 255, 0},
};

// Process-wide, so that every picker's panel and widgets have names of their own.
int pickerCounter = 0;

// What every callback of one dialog shares; the panel outlives them, since they go with its
// widgets.
struct PickerDialog {
    // Every callback copies this struct and thereby shares the state, which openColorPicker still
    // reads after the wait.
    std::shared_ptr<ColorPickerState> state;
    Panel* panel;
};

// Returns a reference, so callers can write through it. An index other than 0 to 2 means alpha.
uint8_t& component(ColorPickerState& state, int index) {
    switch (index) {
        case 0: return state.red;
        case 1: return state.green;
        case 2: return state.blue;
        default: return state.alpha;
    }
}

// Clamps before the cast, because converting a double outside the byte's range is undefined. A
// fraction is cut off: 254.9 gives 254.
uint8_t clampedByte(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

// Writes the shared state into all the widgets that show it. Callbacks change the state first and
// then call this, so that sliders, fields, preview, marker and hex text agree. `refreshHex` is
// false while the user types a hex colour, so that the text is not rewritten under the cursor.
void syncPickerWidgets(const PickerDialog& dialog, bool refreshHex) {
    ColorPickerState& state = *dialog.state;
    if (state.updating) return;
    // Setting a widget's value may call its callback. The callbacks of the sliders and fields
    // return at once while this is set, which stops them from changing the state or starting
    // another round.
    state.updating = true;
    Panel& panel = *dialog.panel;
    for (int c = 0; c < 4; ++c) {
        const uint8_t value = component(state, c);
        if (WidgetSlider* slider = panel.getSlider(kFirstSliderId + c)) slider->setValue(value);
        if (WidgetNumberEdit* field = panel.getNumberEdit(kFirstValueId + c)) field->setValue(value);
    }
    if (WidgetFrame* preview = panel.getFrame(kPreviewId))
        preview->setBackgroundColor(state.red, state.green, state.blue, -1);
    if (WidgetFrame* marker = panel.getFrame(kMarkerId)) {
        // The marker follows hue and saturation alone: a darker shade of the same colour leaves it
        // where it is.
        float hue = 0.0f, saturation = 0.0f, value = 0.0f;
        Main::instance().gfx().rgbToHSV(state.red, state.green, state.blue, &hue, &saturation, &value);
        // Converts degrees to radians; a negative hue counts as 0.
        const double angle = std::max(hue, 0.0f) * 0.017453292;
        const double centreX = kWheelLeft + kWheelHalf, centreY = kWheelTop + kWheelHalf;
        const double half = kMarkerSize / 2.0;
        // The polar position around the wheel's centre, less half the marker, rounded. Full red
        // has hue 0 and saturation 1 and gives 74 + 93 - 3.5 + 0.5 = 164 across and 136 down; any
        // grey has saturation 0 and gives 90 and 136, the middle.
        const int left = static_cast<int>(std::cos(angle) * saturation * kWheelRadius + centreX - half + 0.5);
        const int top = static_cast<int>(std::sin(angle) * saturation * kWheelRadius + centreY - half + 0.5);
        marker->setPosition(absolute(left), absolute(top));
    }
    if (refreshHex)
        if (WidgetTextEdit* hex = panel.getTextEdit(kHexFieldId))
            hex->setText(formatHexColorInMode(state.hasAlpha, state.red, state.green, state.blue, state.alpha));
    state.updating = false;
}

// A valid text is taken over at once; the field is rewritten in its formatted form only on
// commit, when an invalid text is also replaced by the state's.
void applyPickerHex(const PickerDialog& dialog, bool commit) {
    ColorPickerState& state = *dialog.state;
    WidgetTextEdit* hex = dialog.panel->getTextEdit(kHexFieldId);
    // While the widgets are being synchronised, a change of this field comes from the dialog and
    // not from the user.
    if (state.updating || !hex) return;
    string text;
    hex->getText(text);
    // Parsed into locals, so that a text that turns out to be invalid leaves the state as it was.
    uint8_t r = 0, g = 0, b = 0, a = 255;
    if (parseHexColorInMode(state.hasAlpha, text, r, g, b, a)) {
        state.red = r;
        state.green = g;
        state.blue = b;
        state.alpha = a;
        syncPickerWidgets(dialog, commit);
    } else if (commit) {
        // Puts the last valid colour back into the field. Without a commit an invalid text stays,
        // since the user may be halfway through it.
        syncPickerWidgets(dialog, true);
    }
}

// Takes hue and saturation from the cursor's place on the wheel and keeps the brightness. The
// position is worked out from the panel's present place, as the dialog can be dragged.
void pickFromWheel(const PickerDialog& dialog) {
    Main& kit = Main::instance();
    Widget& base = dialog.panel->baseWidget();
    const double dx = kit.cursorMgr().getX() - base.getX() - kWheelLeft - kWheelHalf;
    const double dy = kit.cursorMgr().getY() - base.getY() - kWheelTop - kWheelHalf;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // The image is square, so its corners can be pressed too; they hold no colour and change
    // nothing.
    if (distance > kWheelRadius) return;
    // The same conversion as in createColorWheelImage, so that the hue picked is the one drawn
    // there.
    double turn = std::atan2(dy, dx) / (2.0 * std::numbers::pi);
    if (turn < 0) turn += 1.0;
    ColorPickerState& state = *dialog.state;
    const uint8_t brightest = std::max({state.red, state.green, state.blue});
    // The largest channel is the brightness, so a colour whose largest is 128 keeps about 0.5.
    // Black starts from full brightness, as at 0 every point of the wheel would give black again.
    const float value = brightest == 0 ? 1.0f : static_cast<float>(brightest) / 255.0f;
    kit.gfx().hsvToRGB(static_cast<float>(turn * 360.0), static_cast<float>(distance / kWheelRadius), value,
                       &state.red, &state.green, &state.blue);
    syncPickerWidgets(dialog, true);
}

// Gives an image the dialog made to a widget state, or closes it when the widget refuses it.
void giveImage(Widget& widget, int imageId, int state) {
    // Image ids are positive; 0 or a negative code means that no image was made, and the widget
    // goes without.
    if (imageId <= 0) return;
    if (widget.setBackgroundImage(imageId, state) != 0) Main::instance().imageMgr().close(imageId);
}

// Creates the dialog's widgets and ties their callbacks to the shared state. The values they show
// are not set here but by the first syncPickerWidgets, so the order of most calls does not matter.
class Builder {
public:
    Builder(const PickerDialog& dialog, const string& n, int fontId) : dialog(dialog), n(n), fontId(fontId) {}

    // Gives a new widget its font, size and position. A null widget passes straight through, so
    // the result of a create call can be handed in directly.
    template <class Kind>
    Kind* place(Kind* widget, int width, int height, int x, int y) {
        if (!widget) return nullptr;
        if (fontId > 0) widget->setFont(fontId, -1);
        widget->setSize(width, height);
        widget->setPosition(absolute(x), absolute(y));
        return widget;
    }

    string named(const char* stem) const { return string(stem) + n; }

    void label(const char* stem, int id, const char* text, int x, int y) {
        WidgetLabel* made = dialog.panel->createLabel(named(stem), id);
        if (!made) return;
        if (fontId > 0) made->setFont(fontId, -1);
        made->setBackgroundColor(240, 240, 240, -1);
        made->setText(text, centre(0), centre(0));
        made->setPosition(absolute(x), absolute(y));
    }

    void wheel() {
        WidgetImage* wheel = dialog.panel->createImage(named("ColorPickerWheel"), kWheelId);
        if (!wheel) return;
        // Each state gets an image of its own: giveImage closes a refused image, which would
        // otherwise be taken from the other state as well.
        giveImage(*wheel, createColorWheelImage(), WS_NORMAL);
        giveImage(*wheel, createColorWheelImage(), WS_PRESSED);
        wheel->setFeatures(WF_EVENTS, true);
        wheel->setTooltip("Pick hue and saturation");
        wheel->setSize(150, 150);
        wheel->setPosition(absolute(kWheelLeft), absolute(kWheelTop));
        // The callbacks capture a copy, because the builder's `dialog` is a reference and a
        // callback should not depend on how long that lives.
        const PickerDialog shared = dialog;
        wheel->setOnPressed([shared](Widget&) { pickFromWheel(shared); });
    }

    // The marker's position here is provisional, and the preview has no colour yet;
    // syncPickerWidgets supplies both before the dialog is shown to the user.
    void markerAndPreview() {
        if (WidgetFrame* marker = dialog.panel->createFrame(named("ColorPickerWheelMarker"), kMarkerId)) {
            marker->setFilled(false);
            marker->setBackgroundColor(0, 0, 0, -1);
            marker->setBorderColor(0, 0, 0, 255, -1);
            marker->setBorderCorner(3, -1);
            marker->setTooltip("Current hue and saturation");
            marker->setSize(kMarkerSize, kMarkerSize);
            marker->setPosition(absolute(kWheelLeft), absolute(kWheelTop));
        }
        if (WidgetFrame* preview = dialog.panel->createFrame(named("ColorPickerPreview"), kPreviewId)) {
            preview->setFilled(true);
            preview->setBorderColor(90, 90, 90, 255, -1);
            preview->setTooltip("Selected color");
            preview->setSize(38, 38);
            preview->setPosition(absolute(8), absolute(32));
        }
    }

    // Two rows of ten small frames, each of which sets its colour when pressed. Alpha is left as
    // it is.
    void swatches() {
        for (int i = 0; i < 20; ++i) {
            const NamedColor& colour = kSwatches[i];
            const string name = named("ColorPickerSwatch") + "_" + std::to_string(i).c_str();
            WidgetFrame* swatch = dialog.panel->createFrame(name, kFirstSwatchId + i);
            if (!swatch) continue;
            swatch->setFilled(true);
            swatch->setBackgroundColor(colour.r, colour.g, colour.b, -1);
            swatch->setBorderColor(90, 90, 90, 255, -1);
            swatch->setTooltip(string(colour.name) + " " + formatHexColor(colour.r, colour.g, colour.b));
            swatch->setFeatures(WF_EVENTS, true);
            swatch->setSize(12, 12);
            // Entry 13 has column 3 and row 1, which gives x 18 + 45 = 63 and y 226 + 15 = 241.
            swatch->setPosition(absolute(18 + 15 * (i % 10)), absolute(226 + 15 * (i / 10)));
            const PickerDialog shared = dialog;
            swatch->setOnPressed([shared, colour](Widget&) {
                shared.state->red = colour.r;
                shared.state->green = colour.g;
                shared.state->blue = colour.b;
                syncPickerWidgets(shared, true);
            });
        }
    }

    // Builds one channel's label, slider and number field. Both inputs write the same channel and
    // then synchronise everything, so that each follows the other.
    void componentRow(int c) {
        const Component& row = kComponents[c];
        label((string(row.name) + "Label").c_str(), kFirstRowLabelId + c, row.shortText, 198, row.rowY + 1);
        const PickerDialog shared = dialog;
        // False just for the alpha row of a picker without alpha. Its callbacks then leave the
        // state alone, and the synchronisation puts the old value back.
        const bool counts = c < 3 || dialog.state->hasAlpha;
        WidgetSlider* slider = dialog.panel->createSlider(named((string(row.name) + "Slider").c_str()),
                                                          kFirstSliderId + c, SA_HORIZONTAL);
        if (slider) {
            slider->setRange(0, 255);
            slider->setThumbSize(1);
            slider->setTooltip(string(row.shortText) + " component");
            // The bar is drawn at 112 x 16, the slider's own size, and runs from black to the full
            // channel, white for alpha.
            giveImage(*slider, createColorBarImage(c), WS_NORMAL);
            giveImage(*slider, createColorBarImage(c), WS_PRESSED);
            slider->setBackgroundColor(255, 255, 255, WS_ACTION);
            place(slider, 112, 16, 218, row.rowY);
            slider->setOnValueChanged([shared, c, counts](Widget& widget) {
                // The change came from syncPickerWidgets itself, so there is nothing to take over.
                if (shared.state->updating) return;
                if (counts) component(*shared.state, c) = clampedByte(static_cast<WidgetSlider&>(widget).getValue());
                syncPickerWidgets(shared, true);
            });
        }
        WidgetNumberEdit* field =
            dialog.panel->createNumberEdit(named((string(row.name) + "Value").c_str()), kFirstValueId + c);
        if (field) {
            place(field, 38, 19, 333, row.rowY - 1);
            field->setTextAlign(WTA_RIGHT);
            field->setRange(0, 255);
            field->setStep(1);
            field->setTooltip(string(row.shortText) + " value");
            field->setFeatures(WF_LOSTFOCUS_EVENT, true);
            // Used both for a confirmed value and for leaving the field, so that a number typed
            // and then left by mouse still counts.
            const Widget::Callback commit = [shared, c, counts](Widget& widget) {
                if (shared.state->updating) return;
                // Rounds to the nearest whole number before the clamp: 127.5 gives 128.
                const double value = std::trunc(static_cast<WidgetNumberEdit&>(widget).getValue() + 0.5);
                if (counts) component(*shared.state, c) = clampedByte(value);
                syncPickerWidgets(shared, true);
            };
            field->setOnValueCommitted(commit);
            field->setOnFocusLost(commit);
        }
        // The alpha row stays in view without alpha but cannot be used, so the layout is the same
        // in both modes.
        if (!dialog.state->hasAlpha && c == 3) {
            if (slider) slider->disable();
            if (field) field->disable();
        }
    }

    void hexField() {
        label("ColorPickerHexLabel", kHexLabelId, "Hex:", 198, 170);
        WidgetTextEdit* hex = dialog.panel->createTextEdit(named("ColorPickerHex"), kHexFieldId);
        if (!hex) return;
        hex->setMultiline(false);
        // Wider with alpha, as the text then has two more digits.
        place(hex, dialog.state->hasAlpha ? 86 : 70, 19, 242, 168);
        hex->setTextAlign(WTA_RIGHT);
        hex->setTooltip(dialog.state->hasAlpha ? "Hex color #RRGGBBAA" : "Hex color #RRGGBB");
        hex->setFeatures(WF_LOSTFOCUS_EVENT, true);
        const PickerDialog shared = dialog;
        // Typing takes over a valid colour but leaves the text alone; confirming or leaving the
        // field also rewrites it.
        hex->setOnValueChanged([shared](Widget&) { applyPickerHex(shared, false); });
        hex->setOnValueCommitted([shared](Widget&) { applyPickerHex(shared, true); });
        hex->setOnFocusLost([shared](Widget&) { applyPickerHex(shared, true); });
    }

    // Adds a button whose id is the answer the message box gives when it is pressed. `rightOffset`
    // is a positive distance from the right edge.
    void button(const char* stem, int id, const char* text, uint32_t key, int rightOffset) {
        WidgetButton* made = dialog.panel->createButton(named(stem), id);
        if (!made) return;
        if (fontId > 0) made->setFont(fontId, -1);
        made->setSize(70, 22);
        made->setText(text, centre(0), centre(0));
        made->setKey(key);
        made->setPosition(right(static_cast<float>(-rightOffset)), bottom(-15));
    }

private:
    const PickerDialog& dialog;
    const string& n;
    int fontId;
};

}  // namespace

// Opens the picker on the colour in a text field and waits. True means the user chose OK and the
// field and swatch were given the colour; on any other outcome both stay as they were.
bool openColorPicker(Panel* panel, int fieldId, int swatchId, bool alpha, int fontId) {
    WidgetTextEdit* field = panel ? panel->getTextEdit(fieldId) : nullptr;
    // The field has to exist and be on show, or no dialog is opened.
    if (!field || field->status() != GS_SHOWN) return false;
    auto state = std::make_shared<ColorPickerState>();
    state->hasAlpha = alpha;
    string text;
    field->getText(text);
    // The result is not checked, so a text that is no colour does not keep the dialog from
    // opening.
    parseHexColorInMode(alpha, text, state->red, state->green, state->blue, state->alpha);

    Main& kit = Main::instance();
    GUIMgr& gui = kit.guiMgr();
    const string n = std::to_string(pickerCounter++).c_str();
    const int dialogId = gui.create("ColorPicker" + n, GUIMgr::KIND_PANEL);
    Panel* dialogPanel = dialogId > 0 ? gui.getPanel(dialogId) : nullptr;
    if (!dialogPanel) {
        // The id was handed out although the panel cannot be fetched, so it is closed before
        // giving up.
        if (dialogId > 0) gui.close(dialogId);
        return false;
    }
    Widget& base = dialogPanel->baseWidget();
    base.setBorderCorner(4, -1);
    base.setSize(kWidth, kHeight);
    base.setBackgroundColor(240, 240, 240, -1);
    base.setBorderColor(116, 129, 147, 255, -1);
    base.setFeatures(WF_DRAGDROP, true);
    base.setPosition(centre(0), centre(0));
    dialogPanel->setPanelType(PT_MODAL, 0);

    const PickerDialog dialog{state, dialogPanel};
    // The builder refers to `dialog` and `n`, both of which live until the end of this function.
    Builder builder(dialog, n, fontId);
    builder.wheel();
    builder.markerAndPreview();
    builder.swatches();
    for (int c = 0; c < 4; ++c) builder.componentRow(c);
    builder.hexField();
    // Cancel lies 16 from the right edge and is 70 wide, so an offset of 94 leaves 8 pixels
    // between the two buttons.
    builder.button("ColorPickerOK", MB_BUTTON_OK, "OK", 13, 94);
    builder.button("ColorPickerCancel", MB_BUTTON_CANCEL, "Cancel", 27, 16);
    // Brings the starting colour into all widgets before the user sees them.
    syncPickerWidgets(dialog, true);

    const bool picked =
        kit.tool().messageBox("Color picker", "", MB_BUTTON_NONE, MB_TYPE_NONE, 0, dialogId, 0) == MB_BUTTON_OK;
    // Takes in a hex text that was typed but not yet confirmed. This has to come before the state
    // is used and before the panel closes, since it reads the field. After a cancel it has no
    // effect outside the dialog.
    applyPickerHex(dialog, true);
    if (picked) {
        // Fetched by id again, so that nothing rests on the pointer taken before the wait.
        if (WidgetTextEdit* target = panel->getTextEdit(fieldId))
            target->setText(formatHexColorInMode(alpha, state->red, state->green, state->blue, state->alpha));
        // The swatch shows the colour without its alpha, and a panel without that frame is
        // accepted.
        if (WidgetFrame* swatch = panel->getFrame(swatchId))
            swatch->setBackgroundColor(state->red, state->green, state->blue, -1);
    }
    // Closed last, on both outcomes, because the hex field had to be read first. The images that
    // the widgets accepted are not closed here by hand.
    gui.close(dialogId);
    return picked;
}
