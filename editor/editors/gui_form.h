#pragma once
// Builds the rows of the GUI tab and of its dialogs on one panel: labels, number and text
// fields 19 pixels high, combo boxes, check boxes, sprite icons and buttons and captioned
// section frames, all in the editor font and placed at absolute (x, y) of the panel. Every
// builder returns the new widget, or null when the panel refused it (the row is then missing
// and the tab works without it).
#include <Kestrova/Base.h>

#include <cstdint>
#include <initializer_list>

namespace Kestrova {
class Panel;
class Widget;
class WidgetButton;
class WidgetCheckBox;
class WidgetComboBox;
class WidgetFrame;
class WidgetImage;
class WidgetLabel;
class WidgetNumberEdit;
class WidgetTextEdit;
}  // namespace Kestrova

class ResourceManager;

class GuiForm {
public:
    // labelGrey: the background of every label (225 on the tab, 240 on the dialogs).
    GuiForm(Kestrova::Panel& panel, ResourceManager* resources, int fontId, uint8_t labelGrey)
        : panel(panel), resources(resources), font(fontId), labelGrey(labelGrey) {}

    Kestrova::WidgetLabel* label(const char* name, int id, const char* text, int x, int y);
    // With the lost-focus events feature; `fractions` allows values with a fraction.
    Kestrova::WidgetNumberEdit* number(const char* name, int id, int width, float min, float max, float value,
                                       const char* tooltip, int x, int y, bool fractions = false);
    // One line, with the lost-focus events feature.
    Kestrova::WidgetTextEdit* text(const char* name, int id, int width, const char* tooltip, int x, int y,
                                   bool readOnly = false);
    // On its first entry.
    Kestrova::WidgetComboBox* combo(const char* name, int id, int width, std::initializer_list<const char*> items,
                                    const char* tooltip, int x, int y);
    // A caption centred in the box; unchecked.
    Kestrova::WidgetCheckBox* check(const char* name, int id, int width, const char* caption, const char* tooltip,
                                    int x, int y);
    // An image showing the editor sprite `spriteCode` in every state, with the events feature.
    Kestrova::WidgetImage* icon(const char* name, int id, int spriteCode, const char* tooltip, int x, int y);
    // A button without caption showing the editor sprite `spriteCode`.
    Kestrova::WidgetButton* spriteButton(const char* name, int id, int spriteCode, const char* tooltip, int x, int y);
    // A captioned button of the dialogs, placed `right` pixels from the right and 15 from the
    // bottom edge, pressed also by `key`.
    Kestrova::WidgetButton* dialogButton(const char* name, int id, int width, const char* caption, uint32_t key,
                                         int right, const char* tooltip = nullptr);
    // A section frame with its caption label 12 pixels right of it and 6 above, whose drawn
    // background masks the frame line. outlined: a 1-pixel (110, 110, 110) outline; otherwise an
    // unfilled frame with the kit's border. captionHeight 9 or 16.
    Kestrova::WidgetFrame* section(const char* frameName, int frameId, const char* captionName, int captionId,
                                   const char* caption, int x, int y, int width, int height, bool outlined,
                                   int captionHeight);

private:
    void place(Kestrova::Widget& widget, int x, int y);

    Kestrova::Panel& panel;
    ResourceManager* resources;
    int font;
    uint8_t labelGrey;
};
