// The note that tells the user a number field kept its value because what was typed into it
// was no number.
#include "shell/refused_number_note.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cmath>

using namespace Kestrova;

namespace {

// Long enough to read two lines; the note asks for no answer, so the user goes on typing.
constexpr int NOTE_LIFETIME = 5000;

// A bound as a user writes it: 1000000, not 1e+06; 0.25 as it is.
string boundText(float value) {
    Tool& tool = Main::instance().tool();
    string text;
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 2147483648.0f)
        tool.intToStrDec(static_cast<int>(value), text);
    else
        tool.floatToStr(value, text, -1);
    return text;
}

// The field as the user knows it: its tooltip, else its own name without its panel's.
string fieldDescription(const Widget& field) {
    if (!field.getTooltip().empty()) return field.getTooltip();
    const string& name = field.getName();
    const size_t slash = name.rfind('/');
    return slash == string::npos ? name : name.substr(slash + 1);
}

}  // namespace

string numberFieldTakes(const WidgetNumberEdit& field) {
    float minimum = 0, maximum = 0;
    field.getRange(&minimum, &maximum);
    return string(field.isFloatAllowed() ? "numbers" : "whole numbers") + " from " + boundText(minimum) + " to " +
           boundText(maximum);
}

void showRefusedNumberNote(Widget& field) {
    if (field.getType() != WT_NUMBEREDIT) return;
    auto& number = static_cast<WidgetNumberEdit&>(field);
    string typed, kept;
    number.wasInputRefused(&typed);
    number.getText(kept);
    Main::instance().tool().messageBox("Number not taken",
                                       "\"" + typed + "\" is not a number.\n" + fieldDescription(field) + " keeps " +
                                           kept + "; it takes " + numberFieldTakes(number) + ".",
                                       MB_BUTTON_NONE, MB_TYPE_WARNING, NOTE_LIFETIME);
}
