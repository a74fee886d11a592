#pragma once
// The colour picker: a modal dialog with a hue and saturation wheel, red, green, blue and
// alpha sliders with number fields, twenty named swatches and a hex field.
#include <cstdint>

namespace Kestrova {
class Panel;
}

// The one state of an open picker, shared by every callback of its dialog.
struct ColorPickerState {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    // The field is in alpha mode; without it alpha stays 255 and its controls are disabled.
    bool hasAlpha = false;
    // Set while the dialog's widgets are being written, so that their own change callbacks
    // ignore those writes.
    bool updating = false;
};

// Runs the picker "ColorPicker<n>" for hex text field `fieldId` of `panel` and its swatch
// frame `swatchId`, drawing its texts in font `fontId` (none when it is not a font). Waits
// for the user: OK (or Return) writes the colour into the field (eight digits when `alpha`)
// and the swatch, and gives true; Cancel, Escape or a quit request (pushed again for the
// application's loop) change nothing and give false, as do a missing, disabled or hidden
// field and a dialog that cannot be made.
bool openColorPicker(Kestrova::Panel* panel, int fieldId, int swatchId, bool alpha, int fontId);
