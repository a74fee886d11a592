// Making and switching the widgets of the media tabs.
#include "tabs/media_tab_widgets.h"

#include <Kestrova/GFX.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>

#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Builds the transport buttons, caption boxes and number boxes of the media tabs, and changes
// widgets later through their ids. The makers hand back null when the panel gives no widget; the
// functions that take a panel pointer look the id up on each call and do nothing for a null panel
// or an id not found. The progress bar is not a widget but is drawn directly on each call, so
// nothing about it is remembered here.
constexpr uint32_t BAR_COLOUR = 0x303030FF;
constexpr uint32_t PROGRESS_COLOUR = 0x0000AAFF;
constexpr uint32_t MARK_COLOUR = 0xFFFFFFFF;
constexpr float BAR_GAP = 10;
constexpr float BAR_HEIGHT = 20;

}  // namespace

// The makers' results are dropped, so a control that could not be made leaves the others in place.
// Pause is a check box, so its tick can be set by id with setBoxChecked.
void addMediaTransport(Panel& panel, ResourceManager& resources, int firstId, const MediaTransportTips& tips) {
    addSpriteButton(panel, resources, "Import", firstId, ResourceManager::kWgtImportAudio, tips.importTip, left(10),
                    top(240));
    addSpriteButton(panel, resources, "Export", firstId + 1, ResourceManager::kWgtExportAudio, tips.exportTip,
                    right(-10), top(240));
    addSpriteButton(panel, resources, "Play", firstId + 2, ResourceManager::kWgtPlayAudio, tips.playTip, left(30),
                    bottom(-10));
    addSpriteCheckBox(panel, resources, "Pause", firstId + 3, ResourceManager::kWgtPauseAudio,
                      "Pause or resume playback", centre(0), bottom(-10));
    addSpriteButton(panel, resources, "Stop", firstId + 4, ResourceManager::kWgtStopAudio, "Stop playback",
                    right(-30), bottom(-10));
}

// With boxBottom 200 the bar spans 210 to 230; a fraction of 0.25 and a width of 400 put the mark
// at x + 100.
void drawMediaProgressBar(float x, float boxBottom, float width, std::optional<float> fraction) {
    GFX& gfx = Main::instance().gfx();
    const float top = boxBottom + BAR_GAP;
    const float bottom = top + BAR_HEIGHT;
    gfx.rectFilled(x, top, x + width, bottom, BAR_COLOUR, 0);
    // No fraction leaves the bar bare, whereas a fraction of 0 still gets its mark at the left
    // edge.
    if (!fraction) return;
    const float played = std::clamp(*fraction, 0.0f, 1.0f) * width;
    if (played > 0) gfx.rectFilled(x, top, x + played, bottom, PROGRESS_COLOUR, 0);
    gfx.line(x + played, top, x + played, bottom, MARK_COLOUR, 0);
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
    // The text goes first because it decides the label's size, which a centred or right-hand
    // position depends on.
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
        // Only a real change is passed on: a widget in any state but WS_DEACTIVATED counts as
        // enabled and is left alone, so repeating a call does nothing.
        const bool disabled = widget->getState() == WS_DEACTIVATED;
        if (enabled && disabled) widget->enable();
        if (!enabled && !disabled) widget->disable();
    }
}

void setFieldText(Panel* panel, int id, const Kestrova::string& text) {
    if (WidgetTextEdit* field = panel ? panel->getTextEdit(id) : nullptr) field->setText(text);
}
