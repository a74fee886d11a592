// Making and switching the widgets of the media tabs.
#include "tabs/media_tab_widgets.h"

#include <Kestrova/WidgetTextEdit.h>

#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr uint8_t PANEL_GREY = 225;

void setSprite(Widget& widget, ResourceManager& resources, int spriteCode) {
    const int sprite = resources.getSpriteChild(spriteCode);
    if (sprite > 0) widget.setBackgroundSprite(sprite, -1, 0);
}

}  // namespace

WidgetButton* addSpriteButton(Panel& panel, ResourceManager& resources, const char* name, int id, int spriteCode,
                              const Position& x, const Position& y, const char* tooltip) {
    WidgetButton* button = panel.createButton(name, id);
    if (!button) return nullptr;
    button->setText("", centre(0), centre(0));
    setSprite(*button, resources, spriteCode);
    button->setTooltip(tooltip);
    button->setPosition(x, y);
    return button;
}

WidgetCheckBox* addSpriteCheckBox(Panel& panel, ResourceManager& resources, const char* name, int id, int spriteCode,
                                  const Position& x, const Position& y, const char* tooltip) {
    WidgetCheckBox* box = panel.createCheckBox(name, id);
    if (!box) return nullptr;
    box->setText("", centre(0), centre(0));
    setSprite(*box, resources, spriteCode);
    box->setTooltip(tooltip);
    box->setPosition(x, y);
    return box;
}

WidgetCheckBox* addCaptionCheckBox(Panel& panel, int font, const char* name, int id, const char* caption, int width,
                                   const Position& x, const Position& y, const char* tooltip) {
    WidgetCheckBox* box = panel.createCheckBox(name, id);
    if (!box) return nullptr;
    if (font > 0) box->setFont(font, -1);
    box->setSize(width, 22);
    box->setText(caption, centre(0), centre(0));
    box->setTooltip(tooltip);
    box->setPosition(x, y);
    return box;
}

void placeLabel(Panel* panel, int id, const Kestrova::string& text, const Position& x, const Position& y) {
    WidgetLabel* label = panel ? panel->getLabel(id) : nullptr;
    if (!label) return;
    label->setText(text, centre(0), centre(0));
    label->setPosition(x, y);
}

WidgetTextEdit* addNumberBox(Panel& panel, int font, const char* name, int id, const Position& x, const Position& y) {
    WidgetTextEdit* box = panel.createTextEdit(name, id);
    if (!box) return nullptr;
    if (font > 0) box->setFont(font, -1);
    box->setTextAlign(WTA_RIGHT);
    box->setSize(64, 19);
    box->setReadOnly(true);
    box->setPosition(x, y);
    return box;
}

void setWidgetsEnabled(Panel* panel, std::initializer_list<int> ids, bool enabled) {
    if (!panel) return;
    for (int id : ids) {
        Widget* widget = panel->getWidgetByID(id);
        if (!widget) continue;
        const bool disabled = widget->getState() == WS_DEACTIVATED;
        if (enabled && disabled) widget->enable();
        if (!enabled && !disabled) widget->disable();
    }
}

void setFieldText(Panel* panel, int id, const Kestrova::string& text) {
    if (WidgetTextEdit* field = panel ? panel->getTextEdit(id) : nullptr) field->setText(text);
}
