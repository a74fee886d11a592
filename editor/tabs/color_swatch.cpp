// The colour field of a tab panel and the way its text, swatch and picker stay in step.
#include "tabs/color_swatch.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetTextEdit.h>

#include <memory>

#include "shell/placement.h"
#include "tabs/color_picker.h"
#include "tabs/hex_color.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// What every callback of one field shares.
struct SwatchField {
    // The panel is held as a plain pointer and not owned, so it has to outlive the callbacks. The
    // widgets are kept by id and looked up again on each call, so one that is gone is skipped.
    Panel* panel;
    int fieldId, swatchId, fontId;
    bool alphaMode;
    // Starts as the text first shown, which may be one that does not read as a colour; after that
    // only normalised colours are stored here.
    string lastValidText;
};

// Alpha never reaches the swatch: a field in alpha mode shows only the red, green and blue of its
// colour.
void paintSwatch(const SwatchField& field, uint8_t r, uint8_t g, uint8_t b) {
    if (WidgetFrame* swatch = field.panel->getFrame(field.swatchId)) swatch->setBackgroundColor(r, g, b, -1);
}

// While the user types, only a valid text counts; on commit an invalid one is replaced by
// the last valid text.
void syncSwatchField(SwatchField& field, bool commit) {
    WidgetTextEdit* edit = field.panel ? field.panel->getTextEdit(field.fieldId) : nullptr;
    if (!edit) return;
    string text;
    edit->getText(text);
    uint8_t r = 0, g = 0, b = 0, a = 255;
    if (parseHexColorInMode(field.alphaMode, text, r, g, b, a)) {
        const string normalised = formatHexColorInMode(field.alphaMode, r, g, b, a);
        paintSwatch(field, r, g, b);
        // The text is rewritten only on commit; doing it on each change would alter the text under
        // the user's cursor. The swatch and the fallback text above and below follow every valid
        // change.
        if (commit) edit->setText(normalised);
        field.lastValidText = normalised;
        return;
    }
    if (!commit) return;
    edit->setText(field.lastValidText);
    // The check matters when the starting text was unreadable and nothing valid followed: that
    // text is put back and the swatch keeps its colour.
    if (parseHexColorInMode(field.alphaMode, field.lastValidText, r, g, b, a)) paintSwatch(field, r, g, b);
}

// The text the field holds when the user takes it is the one to fall back on: the program
// may have written another colour (another key's) since the last text typed into it.
void rememberShownText(SwatchField& field) {
    WidgetTextEdit* edit = field.panel ? field.panel->getTextEdit(field.fieldId) : nullptr;
    if (!edit) return;
    string text;
    edit->getText(text);
    uint8_t r = 0, g = 0, b = 0, a = 255;
    // An unreadable text leaves the earlier fallback in place.
    if (parseHexColorInMode(field.alphaMode, text, r, g, b, a))
        field.lastValidText = formatHexColorInMode(field.alphaMode, r, g, b, a);
}

}  // namespace

WidgetTextEdit* addColorSwatch(Panel* panel, int fontId, int iconSpriteId, const string& name, int iconId,
                               int fieldId, int swatchId, int x, int y, const string& tooltip,
                               const string& colourText, int fieldWidth, const Widget::Callback& onPicked) {
    if (!panel) return nullptr;
    uint8_t r = 0, g = 0, b = 0, a = 255;
    string display = colourText;
    // The eight-digit form is tried first, and its success alone fixes the mode; a six-digit or
    // unreadable text gives a field without alpha.
    const bool alphaMode = parseHexColorRGBA(colourText, r, g, b, a);
    if (alphaMode) {
        display = formatHexColorRGBA(r, g, b, a);
    } else if (parseHexColor(colourText, r, g, b)) {
        display = formatHexColor(r, g, b);
    } else {
        // Makes the swatch black whatever the two failed parses left in the variables.
        r = g = b = 0;
    }

    WidgetImage* icon = panel->createImage(name + "Icon", iconId);
    if (icon) {
        if (icon->setBackgroundSprite(iconSpriteId, -1, 0) != 0 && iconSpriteId > 0)
            Main::instance().spriteMgr().close(iconSpriteId);
        icon->setSize(20, 20);
        icon->setTooltip(tooltip);
        icon->setFeatures(WF_EVENTS, true);
        icon->setPosition(absolute(x), absolute(y - 1));
    }
    WidgetTextEdit* edit = panel->createTextEdit(name, fieldId);
    if (edit) {
        edit->setMultiline(false);
        if (fontId > 0) edit->setFont(fontId, -1);
        edit->setTextAlign(WTA_RIGHT);
        edit->setSize(fieldWidth, 19);
        edit->setText(display);
        edit->setTooltip(tooltip);
        edit->setPosition(absolute(x + 22), absolute(y));
        edit->setFeatures(WF_LOSTFOCUS_EVENT, true);
    }
    WidgetFrame* swatch = panel->createFrame(name + "Swatch", swatchId);
    if (swatch) {
        swatch->setFilled(true);
        swatch->setSize(17, 17);
        swatch->setBorderColor(90, 90, 90, 255, -1);
        swatch->setBackgroundColor(r, g, b, -1);
        swatch->setTooltip(tooltip);
        // The widgets stand in a row: with x = 0 and fieldWidth = 70 the icon covers 0 to 20, the
        // field 22 to 92 and the swatch 97 to 114. The y offsets of -1, 0 and +1 centre their
        // heights of 20, 19 and 17 on nearly the same line.
        swatch->setPosition(absolute(x + fieldWidth + 27), absolute(y + 1));
    }
    // An icon or swatch already made stays on the panel, but without a press callback.
    if (!edit) return nullptr;

    // Each callback below holds a share of this one state, so it lives until the last of them is
    // destroyed.
    auto field = std::make_shared<SwatchField>(SwatchField{panel, fieldId, swatchId, fontId, alphaMode, display});
    edit->setOnPressed([field](Widget&) { rememberShownText(*field); });
    edit->setOnValueChanged([field](Widget&) { syncSwatchField(*field, false); });
    edit->setOnValueCommitted([field](Widget&) { syncSwatchField(*field, true); });
    // Leaving the field after a commit runs the same step again, which finds the normalised text
    // and writes it unchanged.
    edit->setOnFocusLost([field](Widget&) { syncSwatchField(*field, true); });
    const Widget::Callback pick = [field, onPicked](Widget&) {
        if (!openColorPicker(field->panel, field->fieldId, field->swatchId, field->alphaMode, field->fontId)) return;
        // The picker wrote the field itself; this run makes its colour the fallback text, before
        // onPicked sees the field.
        syncSwatchField(*field, true);
        if (!onPicked) return;
        if (WidgetTextEdit* picked = field->panel->getTextEdit(field->fieldId)) onPicked(*picked);
    };
    if (icon) icon->setOnPressed(pick);
    if (swatch) {
        swatch->setFeatures(WF_EVENTS, true);
        swatch->setOnPressed(pick);
    }
    return edit;
}
