// The row builders of the GUI tab and its dialogs.
#include "editors/gui_form.h"

#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetTextEdit.h>

#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Shared by the number, text, combo and check rows, so that fields placed at the same y line up.
constexpr int FIELD_HEIGHT = 19;
// Stands in for the measured text width when no font is set or the font manager has none under the
// id; a section caption is then 50 + 10 = 60 pixels wide.
constexpr int CAPTION_FALLBACK_WIDTH = 50;

// The sprite goes to the widget, which closes it; a sprite the widget refuses is closed here.
void showSprite(Widget& widget, ResourceManager* resources, int spriteCode) {
    // Without a resource manager the code falls to -1, and only a positive sprite goes further, so
    // the widget then simply stays without a picture.
    const int sprite = resources ? resources->getSpriteChild(spriteCode) : -1;
    if (sprite > 0 && widget.setBackgroundSprite(sprite, -1, 0) != 0) Main::instance().spriteMgr().close(sprite);
}

}  // namespace

// Whole pixels become absolute coordinates here, for every builder except dialogButton, which
// anchors to the right and bottom edges instead.
void GuiForm::place(Widget& widget, int x, int y) {
    widget.setPosition(absolute(static_cast<float>(x)), absolute(static_cast<float>(y)));
}

WidgetLabel* GuiForm::label(const char* name, int id, const char* text, int x, int y) {
    WidgetLabel* label = panel.createLabel(name, id);
    if (!label) return nullptr;
    // A font id of 0 or below leaves the widget with the font the kit gave it; the other builders
    // test it the same way.
    if (font > 0) label->setFont(font, -1);
    label->setBackgroundColor(labelGrey, labelGrey, labelGrey, -1);
    label->setText(text, centre(0), centre(0));
    place(*label, x, y);
    return label;
}

WidgetNumberEdit* GuiForm::number(const char* name, int id, int width, float min, float max, float value,
                                  const char* tooltip, int x, int y, bool fractions) {
    WidgetNumberEdit* field = panel.createNumberEdit(name, id);
    if (!field) return nullptr;
    if (font > 0) field->setFont(font, -1);
    // Whether fractions are allowed and the range are settled before the value is set, so the
    // initial value meets the field's final limits.
    field->allowFloat(fractions);
    field->setRange(min, max);
    field->setValue(value);
    field->setSize(width, FIELD_HEIGHT);
    field->setFeatures(WF_LOSTFOCUS_EVENT, true);
    if (tooltip) field->setTooltip(tooltip);
    place(*field, x, y);
    return field;
}

WidgetTextEdit* GuiForm::text(const char* name, int id, int width, const char* tooltip, int x, int y, bool readOnly) {
    WidgetTextEdit* field = panel.createTextEdit(name, id);
    if (!field) return nullptr;
    if (font > 0) field->setFont(font, -1);
    field->setMultiline(false);
    field->setReadOnly(readOnly);
    field->setText("");
    field->setSize(width, FIELD_HEIGHT);
    field->setFeatures(WF_LOSTFOCUS_EVENT, true);
    if (tooltip) field->setTooltip(tooltip);
    place(*field, x, y);
    return field;
}

WidgetComboBox* GuiForm::combo(const char* name, int id, int width, std::initializer_list<const char*> items,
                               const char* tooltip, int x, int y) {
    WidgetComboBox* box = panel.createComboBox(name, id);
    if (!box) return nullptr;
    if (font > 0) box->setFont(font, -1);
    box->clearItems();
    for (const char* item : items) box->addItem(item);
    // Entries count from 1, so 1 picks the first item; an empty list gets 0 because it has no
    // entry to pick. The items must be added before this.
    box->setSelectedIndex(items.size() > 0 ? 1 : 0);
    box->setSize(width, FIELD_HEIGHT);
    if (tooltip) box->setTooltip(tooltip);
    place(*box, x, y);
    return box;
}

WidgetCheckBox* GuiForm::check(const char* name, int id, int width, const char* caption, const char* tooltip, int x,
                               int y) {
    WidgetCheckBox* box = panel.createCheckBox(name, id);
    if (!box) return nullptr;
    if (font > 0) box->setFont(font, -1);
    box->setSize(width, FIELD_HEIGHT);
    box->setText(caption, centre(0), centre(0));
    box->setChecked(false);
    if (tooltip) box->setTooltip(tooltip);
    place(*box, x, y);
    return box;
}

WidgetImage* GuiForm::icon(const char* name, int id, int spriteCode, const char* tooltip, int x, int y) {
    WidgetImage* icon = panel.createImage(name, id);
    if (!icon) return nullptr;
    // The picture is the widget's background sprite, so an icon whose sprite is missing is still
    // created, placed and returned.
    showSprite(*icon, resources, spriteCode);
    icon->setFeatures(WF_EVENTS, true);
    if (tooltip) icon->setTooltip(tooltip);
    place(*icon, x, y);
    return icon;
}

WidgetButton* GuiForm::spriteButton(const char* name, int id, int spriteCode, const char* tooltip, int x, int y) {
    WidgetButton* button = panel.createButton(name, id);
    if (!button) return nullptr;
    button->setText("", centre(0), centre(0));
    showSprite(*button, resources, spriteCode);
    if (tooltip) button->setTooltip(tooltip);
    place(*button, x, y);
    return button;
}

WidgetButton* GuiForm::dialogButton(const char* name, int id, int width, const char* caption, uint32_t key, int right,
                                    const char* tooltip) {
    WidgetButton* button = panel.createButton(name, id);
    if (!button) return nullptr;
    if (font > 0) button->setFont(font, -1);
    button->setSize(width, 21);
    button->setText(caption, centre(0), centre(0));
    button->setKey(key);
    if (tooltip) button->setTooltip(tooltip);
    // The qualifier is needed because the parameter named right hides the helper of that name.
    // Offsets from the right and bottom edges are negative towards the inside: right = 20 becomes
    // -20, and the button follows the edge if the panel's size changes.
    button->setPosition(Placement::right(static_cast<float>(-right)), bottom(-15));
    return button;
}

WidgetFrame* GuiForm::section(const char* frameName, int frameId, const char* captionName, int captionId,
                              const char* caption, int x, int y, int width, int height, bool outlined,
                              int captionHeight) {
    WidgetFrame* frame = panel.createFrame(frameName, frameId);
    // A refused frame does not stop the caption from being built, so a null return here does not
    // mean that nothing was added to the panel.
    if (frame) {
        frame->setFilled(false);
        frame->setSize(width, height);
        // Both the line and the background colour are set only for an outlined section; the frame
        // stays unfilled either way.
        if (outlined) {
            frame->setBorderColor(110, 110, 110, 255, -1);
            frame->setBorderWidth(1, -1);
            frame->setBackgroundColor(110, 110, 110, -1);
        }
        place(*frame, x, y);
    }
    // The caption is created after the frame and straddles its top line: a frame at (10, 100) gets
    // its caption at (22, 94).
    if (WidgetLabel* title = label(captionName, captionId, caption, x + 12, y - 6)) {
        // Clearing the disable bit makes the label draw its background, without which the frame
        // line would run through the text.
        title->setFeatures(WF_BGDISABLE, false);
        const Font* measured = font > 0 ? Main::instance().fontMgr().get(font) : nullptr;
        // The extra 10 pixels leave a gap in the frame line beside the text: a caption measuring
        // 80 gives a label 90 wide.
        const int captionWidth = (measured ? measured->getWidth(caption) : CAPTION_FALLBACK_WIDTH) + 10;
        title->setSize(captionWidth, captionHeight);
        title->setText(caption, centre(0), centre(0));
    }
    return frame;
}
