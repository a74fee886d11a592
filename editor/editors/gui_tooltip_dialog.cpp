// The GUI tab's tooltip settings dialog: the tooltip font and the tooltip background and border
// colours of the edited widget, or back to the theme's tooltip style.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_keycode.h>

#include <algorithm>
#include <memory>
#include <string>

#include "editors/ctrl_gui.h"
#include "editors/gui_form.h"
#include "editors/gui_resource_lists.h"
#include "editors/gui_tab_ids.h"
#include "shell/placement.h"
#include "tabs/hex_color.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

// Goes into each dialog's name and is then raised by one, so the first three openings use
// "TooltipSettingsDialog0", "TooltipSettingsDialog1" and "TooltipSettingsDialog2" and no name
// repeats during a run.
int dialogCounter = 0;

GUIMgr& gui() { return Main::instance().guiMgr(); }

// A colour field that takes only "#RRGGBBAA" and otherwise shows its last valid text again.
void keepValidColour(Panel& dialog, int fieldId, int swatchId, Kestrova::string& lastValid) {
    WidgetTextEdit* field = dialog.getTextEdit(fieldId);
    if (!field) return;
    Kestrova::string text;
    field->getText(text);
    uint8_t r = 0, g = 0, b = 0, a = 0;
    if (parseHexColorRGBA(text, r, g, b, a)) {
        // Formatting the parsed channels again gives accepted text the one spelling the formatter
        // uses, whatever the user typed.
        lastValid = formatHexColorRGBA(r, g, b, a);
    } else {
        // The swatch below is painted from the four channels, so after rejected text they have to
        // come from the last valid one.
        parseHexColorRGBA(lastValid, r, g, b, a);
    }
    field->setText(lastValid);
    // The alpha is not passed on, so "#F4F2DCEC" and "#F4F2DCFF" give the same swatch.
    if (WidgetFrame* swatch = dialog.getFrame(swatchId)) swatch->setBackgroundColor(r, g, b, -1);
}

}  // namespace

// Builds a modal panel, lets messageBox run it until a button answers, and only then writes to the
// widget. Up to that point the widget is merely read, so Cancel has nothing to undo.
void CtrlGUI::runTooltipSettingsDialog() {
    Widget* widget = editedWidget();
    if (!widget) return;
    // The combo's entries, its first selection and the lookup after OK all count along this
    // vector, built-in fonts first, so its order must stay fixed while the dialog is open.
    vector<Kestrova::string> fonts = builtinFontNames();
    const vector<Kestrova::string> archiveFonts = archiveBlockNames(archiveId(), "ZOV_FONT");
    fonts.insert(fonts.end(), archiveFonts.begin(), archiveFonts.end());

    const int dialogId =
        gui().create(("TooltipSettingsDialog" + std::to_string(dialogCounter++)).c_str(), GUIMgr::KIND_PANEL);
    Panel* dialog = dialogId > 0 ? gui().getPanel(dialogId) : nullptr;
    if (!dialog) return;
    dialog->setPanelType(PT_MODAL, 0);
    dialog->attachTo(0);
    Widget& base = dialog->baseWidget();
    base.setSize(300, 170);
    base.setBackgroundColor(240, 240, 240, -1);
    base.setBorderColor(116, 129, 147, 255, -1);
    base.setBorderCorner(4, -1);
    base.setFeatures(WF_DRAGDROP, true);
    base.setPosition(Placement::centre(0), Placement::centre(0));

    GuiForm form(*dialog, resourceManager, editorFont(), 240);
    form.label("TooltipFontLabel", TOOLTIP_FONT_LABEL, "Font:", 30, 45);
    if (WidgetComboBox* combo = form.combo("TooltipFont", TOOLTIP_FONT, 165, {}, "Tooltip font", 96, 42)) {
        // The entries show display names; the vector keeps the names that fontIdByName needs.
        for (const Kestrova::string& font : fonts) combo->addItem(fontDisplayName(font));
        const int fontId = widget->getTooltipFont();
        const Font* font = fontId >= 1 ? Main::instance().fontMgr().get(fontId) : nullptr;
        const auto listed = font ? std::find(fonts.begin(), fonts.end(), font->getName()) : fonts.end();
        // Combo entries count from 1 and 0 means none: a font at fonts[2] selects entry 3, and a
        // missing or unlisted font selects nothing.
        combo->setSelectedIndex(listed == fonts.end() ? 0 : static_cast<int>(listed - fonts.begin()) + 1);
    }

    uint8_t r = 244, g = 242, b = 220, a = 236;
    widget->getTooltipBackgroundColor(&r, &g, &b, &a);
    auto lastBackground = std::make_shared<Kestrova::string>(formatHexColorRGBA(r, g, b, a));
    // The variables are reused, so they get the border's own starting colour first; otherwise the
    // background's values would be the ones handed to the getter.
    r = 120, g = 136, b = 160, a = 255;
    widget->getTooltipBorderColor(&r, &g, &b, &a);
    auto lastBorder = std::make_shared<Kestrova::string>(formatHexColorRGBA(r, g, b, a));
    struct ColourRow {
        const char* labelName;
        int labelId;
        const char* caption;
        const char* rowName;
        int iconId, fieldId, swatchId, y;
        const char* tooltip;
        // Shared because the row is copied into the callbacks: each copy must see the text that
        // another one accepted last.
        std::shared_ptr<Kestrova::string> lastValid;
    };
    const ColourRow rows[] = {
        {"TooltipBgTextLabel", TOOLTIP_BG_LABEL, "Background:", "TooltipBgColor", TOOLTIP_BG_ICON, TOOLTIP_BG_COLOR,
         TOOLTIP_BG_SWATCH, 72, "Tooltip background color in #RRGGBBAA hex", lastBackground},
        {"TooltipBorderTextLabel", TOOLTIP_BORDER_LABEL, "Border:", "TooltipBorderColor", TOOLTIP_BORDER_ICON,
         TOOLTIP_BORDER_COLOR, TOOLTIP_BORDER_SWATCH, 99, "Tooltip border color in #RRGGBBAA hex", lastBorder},
    };
    for (const ColourRow& row : rows) {
        form.label(row.labelName, row.labelId, row.caption, 30, row.y + 3);
        // The row is captured by value, so the callback does not depend on the local array. The
        // dialog is captured as a bare pointer, which ties the callback to the time before the
        // panel is closed.
        const Widget::Callback keep = [dialog, row](Widget&) {
            keepValidColour(*dialog, row.fieldId, row.swatchId, *row.lastValid);
        };
        if (WidgetTextEdit* field = addColorSwatch(dialog, resourceManager, row.rowName, row.iconId, row.fieldId,
                                                   row.swatchId, 96, row.y, row.tooltip, *row.lastValid, 92, keep)) {
            field->setOnValueCommitted(keep);
            field->setOnFocusLost(keep);
        }
    }
    form.dialogButton("Ok", DIALOG_OK, 54, "OK", SDLK_O, 15);
    form.dialogButton("Cancel", DIALOG_CANCEL, 60, "Cancel", SDLK_C, 78);
    form.dialogButton("UseTheme", DIALOG_USE_THEME, 76, "Use theme", SDLK_T, 157,
                      "Remove custom tooltip font and colors");

    // No standard buttons are requested: the answer is compared with the ids of the dialog's own
    // buttons.
    const eMsgBoxButton answer =
        Main::instance().tool().messageBox("Tooltip settings", "", MB_BUTTON_NONE, MB_TYPE_NONE, 0, dialogId, 0);
    // Looked up again, since the pointer from before the dialog need not hold after the wait; with
    // no widget left, nothing is written.
    widget = editedWidget();
    if (widget && answer == DIALOG_USE_THEME) widget->resetTooltipStyle();
    if (widget && answer == DIALOG_OK) {
        WidgetComboBox* combo = dialog->getComboBox(TOOLTIP_FONT);
        const int entry = combo ? combo->getSelectedIndex() : 0;
        // Entry 0 leaves the widget's font as it was; entry 1 stands for fonts[0].
        if (entry >= 1 && entry <= static_cast<int>(fonts.size())) {
            const int fontId = fontIdByName(fonts[entry - 1], archiveId());
            if (fontId > 0) widget->setTooltipFont(fontId);
        }
        Kestrova::string text;
        if (WidgetTextEdit* field = dialog->getTextEdit(TOOLTIP_BG_COLOR)) field->getText(text);
        // Text that does not parse leaves this colour of the widget unchanged, without holding
        // back the font or the other colour.
        if (parseHexColorRGBA(text, r, g, b, a)) widget->setTooltipBackgroundColor(r, g, b, a);
        // Without this, a missing border field would leave the background's text here to be parsed
        // as the border colour.
        text.clear();
        if (WidgetTextEdit* field = dialog->getTextEdit(TOOLTIP_BORDER_COLOR)) field->getText(text);
        if (parseHexColorRGBA(text, r, g, b, a)) widget->setTooltipBorderColor(r, g, b, a);
    }
    // Comes last, because the code above still reads the combo and the fields of this panel.
    gui().close(dialogId);
}
