// The resource tabs' widget kinds in the editor's look.
#include "tabs/panel_widgets.h"

#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetTextEdit.h>

#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Creates the tabs' controls in one common look. The makers that return a widget give null at once
// if the panel refuses it, and otherwise set its appearance first and its position last. Sprite
// controls share showWidgetSprite for their picture, and addTitledFrame builds its heading with
// addGreyLabel before resizing it.
constexpr uint8_t PANEL_GREY = 225;

// A sprite the widget does not accept is closed here, since nothing else would hold its id; an
// accepted one stays open for the widget. A code that yields no sprite leaves the background as it
// was.
void showWidgetSprite(Widget& widget, ResourceManager& resources, int code) {
    const int sprite = resources.getSpriteChild(code);
    if (sprite > 0 && widget.setBackgroundSprite(sprite, -1, 0) != 0) Main::instance().spriteMgr().close(sprite);
}

}  // namespace

WidgetButton* addSpriteButton(Panel& panel, ResourceManager& resources, const char* name, int id, int spriteCode,
                              const char* tooltip, const Position& x, const Position& y) {
    WidgetButton* button = panel.createButton(name, id);
    if (!button) return nullptr;
    button->setText("", centre(0), centre(0));
    showWidgetSprite(*button, resources, spriteCode);
    button->setTooltip(tooltip);
    button->setPosition(x, y);
    return button;
}

WidgetCheckBox* addSpriteCheckBox(Panel& panel, ResourceManager& resources, const char* name, int id, int spriteCode,
                                  const char* tooltip, const Position& x, const Position& y) {
    WidgetCheckBox* box = panel.createCheckBox(name, id);
    if (!box) return nullptr;
    box->setText("", centre(0), centre(0));
    showWidgetSprite(*box, resources, spriteCode);
    box->setTooltip(tooltip);
    box->setPosition(x, y);
    return box;
}

WidgetImage* addSpriteIcon(Panel& panel, ResourceManager& resources, const char* name, int id, int spriteCode,
                           const char* tooltip, const Position& x, const Position& y) {
    WidgetImage* icon = panel.createImage(name, id);
    if (!icon) return nullptr;
    showWidgetSprite(*icon, resources, spriteCode);
    // Unlike the button and the check box, the image has its events switched on explicitly.
    icon->setFeatures(WF_EVENTS, true);
    icon->setTooltip(tooltip);
    icon->setPosition(x, y);
    return icon;
}

WidgetLabel* addGreyLabel(Panel& panel, int font, const char* name, int id, const char* text, const Position& x,
                          const Position& y) {
    WidgetLabel* label = panel.createLabel(name, id);
    if (!label) return nullptr;
    // A font of 0 or less keeps the font the label was created with.
    if (font > 0) label->setFont(font, -1);
    label->setBackgroundColor(PANEL_GREY, PANEL_GREY, PANEL_GREY, -1);
    label->setText(text, centre(0), centre(0));
    label->setPosition(x, y);
    return label;
}

WidgetNumberEdit* addNumberField(Panel& panel, int font, const char* name, int id, int width, float minimum,
                                 float maximum, const char* tooltip, const Position& x, const Position& y) {
    WidgetNumberEdit* field = panel.createNumberEdit(name, id);
    if (!field) return nullptr;
    if (font > 0) field->setFont(font, -1);
    field->setTextAlign(WTA_RIGHT);
    field->setSize(width, 19);
    field->setRange(minimum, maximum);
    field->setTooltip(tooltip);
    // Asks for an event when the field loses focus, so that a typed value can be taken up at that
    // moment.
    field->setFeatures(WF_LOSTFOCUS_EVENT, true);
    field->setPosition(x, y);
    return field;
}

// The title sits 12 to the right of the frame's corner and 6 above its top edge: for a frame at
// 20, 100 it starts at 32, 94 and, being 9 high, lies across the border line. The title is still
// made when the frame could not be.
void addTitledFrame(Panel& panel, int font, const char* frameName, int frameId, const char* titleName, int titleId,
                    const char* title, int x, int y, int width, int height, int fallbackWidth) {
    if (WidgetFrame* frame = panel.createFrame(frameName, frameId)) {
        frame->setFilled(false);
        frame->setBorderColor(110, 110, 110, 255, -1);
        frame->setBorderWidth(1, -1);
        frame->setSize(width, height);
        frame->setPosition(left(static_cast<float>(x)), top(static_cast<float>(y)));
    }
    WidgetLabel* label = addGreyLabel(panel, font, titleName, titleId, title, left(static_cast<float>(x + 12)),
                                      top(static_cast<float>(y - 6)));
    if (!label) return;
    // Clearing the disable flag turns the label's background on, so its grey covers the border
    // line behind the title.
    label->setFeatures(WF_BGDISABLE, false);
    const Font* drawn = font > 0 ? Main::instance().fontMgr().get(font) : nullptr;
    // The extra 10 leaves a little grey beside the text: a title 60 wide gets a label of 70. When
    // no font is given or found there is nothing to measure with, and the caller's fallbackWidth
    // is used.
    label->setSize(drawn ? drawn->getWidth(title) + 10 : fallbackWidth, 9);
    // The text is set again because addGreyLabel centred it before the label had this size.
    label->setText(title, centre(0), centre(0));
}

// A null panel or an id without a check box is ignored, so callers need not test for either.
void setBoxChecked(Panel* panel, int id, bool checked) {
    if (WidgetCheckBox* box = panel ? panel->getCheckBox(id) : nullptr) box->setChecked(checked);
}
