// Integer fields and check-box groups of the tab panels.
#include "tabs/tab_fields.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cmath>

#include "shell/refused_number_note.h"
#include "shell/spaces_around.h"

using namespace Kestrova;

namespace {

int limited(double value, int max, int min) {
    // Applied in this order, so that max wins when the bounds cross.
    if (value > max) value = max;
    if (value < min) value = min;
    return static_cast<int>(value);
}

}  // namespace

void boundIntField(Panel* panel, int widgetId, int min, int max) {
    WidgetNumberEdit* number = panel ? panel->getNumberEdit(widgetId) : nullptr;
    if (!number) return;
    float low = 0, high = 0;
    number->getRange(&low, &high);
    // As readIntField limits: max wins when the bounds cross.
    const float lowest = static_cast<float>(std::min(min, max));
    if (low != lowest || high != static_cast<float>(max)) number->setRange(lowest, static_cast<float>(max));
}

int readIntField(Panel* panel, int widgetId, int fallback, int max, int min, bool justTyped) {
    if (!panel) return fallback;
    if (WidgetNumberEdit* number = panel->getNumberEdit(widgetId)) {
        const double value = std::trunc(static_cast<double>(number->getValue()));
        const int read = limited(value, max, min);
        if (read != value) {
            // The number as the user typed it, not the one the field's own range made of it.
            string typed, took;
            if (!number->wasInputRefused(&typed)) number->getText(typed);
            number->setValue(static_cast<float>(read));
            number->getText(took);
            if (justTyped)
                showLimitedNumberNote(*number, typed, took, numberRangeText(false, float(std::min(min, max)), float(max)));
        }
        // From now on the field itself takes no more than the tab does, and says so as it is typed.
        boundIntField(panel, widgetId, min, max);
        return read;
    }
    WidgetTextEdit* edit = panel->getTextEdit(widgetId);
    if (!edit) return fallback;
    string text;
    edit->getText(text);
    text = trimSpaces(text);
    if (text.empty()) return fallback;
    return limited(Main::instance().tool().strDecToInt(text), max, min);
}

int checkGroupIndex(int widgetId, int id1, int id2, int id3, int id4, int fallback) {
    const int ids[] = {id1, id2, id3, id4};
    for (int i = 0; i < 4; ++i)
        if (ids[i] == widgetId) return i + 1;
    return fallback;
}

void setCheckGroup(Panel* panel, int value, int id1, int id2, int id3, int id4, int fallback) {
    if (!panel) return;
    const int ids[] = {id1, id2, id3, id4};
    for (int id : ids)
        if (WidgetCheckBox* box = panel->getCheckBox(id)) box->setChecked(false);
    const int chosen = value >= 1 && value <= 4 ? value : (fallback >= 1 && fallback <= 3 ? fallback : 4);
    if (WidgetCheckBox* box = panel->getCheckBox(ids[chosen - 1])) box->setChecked(true);
}

int getCheckGroup(Panel* panel, int id1, int id2, int id3, int id4, int fallback) {
    if (!panel) return fallback;
    const int ids[] = {id1, id2, id3, id4};
    for (int i = 0; i < 4; ++i) {
        WidgetCheckBox* box = panel->getCheckBox(ids[i]);
        if (box && box->isChecked()) return i + 1;
    }
    return fallback;
}
