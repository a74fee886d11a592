// The note that tells the user a number field kept its value because what was typed into it
// was no number.
#include "shell/refused_number_note.h"

#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Widget.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

#include "gui/widget/widget_panel.h"
#include "shell/editor_note.h"
#include "shell/spaces_around.h"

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

// The words of the label the field sits beside: the nearest label on its left, on its row, that
// holds a letter ("-" between two fields does not), without its closing colon; empty for none.
string labelBeside(const Widget& field) {
    Panel* owner = panelOfWidget(field);
    if (!owner) return string();
    vector<Panel::WidgetInfo> children;
    owner->getWidgetInfoList(children);
    const int middle = field.getY() + field.getHeight() / 2;
    int nearestRight = INT_MIN;
    string words;
    for (const Panel::WidgetInfo& child : children) {
        WidgetLabel* label = child.type == WT_LABEL ? owner->getLabel(child.id) : nullptr;
        if (!label || label->status() == GS_HIDDEN) continue;
        const int right = label->getX() + label->getWidth();
        if (middle < label->getY() || middle >= label->getY() + label->getHeight() || right > field.getX() + 2 ||
            right <= nearestRight)
            continue;
        string text;
        label->getText(text);
        while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
        if (std::none_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            continue;
        nearestRight = right;
        words = text;
    }
    return words;
}

// The field as the user knows it: the label beside it, else its tooltip, else its own name
// without its panel's.
string fieldDescription(const Widget& field) {
    const string label = labelBeside(field);
    if (!label.empty()) return label;
    if (!field.getTooltip().empty()) return field.getTooltip();
    const string& name = field.getName();
    const size_t slash = name.rfind('/');
    return slash == string::npos ? name : name.substr(slash + 1);
}

// The note that `field` took `took` in place of the number `typed`, which was `how` ("beyond
// what", "finer than") the field takes.
void showTookInsteadNote(const char* title, const char* how, const Widget& field, const string& typed,
                         const string& took, const string& takes) {
    const string description = fieldDescription(field);
    showNote(title,
             "\"" + typed + "\" is " + how + " " + description + " takes.\n" + description + " took " + took +
                 "; it takes " + takes + ".",
             MB_TYPE_WARNING, NOTE_LIFETIME);
}

}  // namespace

bool readTypedNumber(const string& typed, double& value) {
    const string text = trimSpaces(typed);
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+' && (last - first == 1 || (first[1] != '-' && first[1] != '+'))) ++first;
    double read = 0.0;
    const auto [end, error] = std::from_chars(first, last, read, std::chars_format::general);
    if (first == last || end != last || (error != std::errc() && error != std::errc::result_out_of_range)) return false;
    if (error == std::errc::result_out_of_range) {
        // The exponent's sign tells the too large from the too small.
        const char* exponent = std::find_if(first, last, [](char c) { return c == 'e' || c == 'E'; });
        read = exponent != last && exponent[1] == '-' ? 0.0 : HUGE_VAL;
        if (*first == '-') read = -read;
    }
    value = read;
    return true;
}

string numberRangeText(bool fractions, float minimum, float maximum) {
    return string(fractions ? "numbers" : "whole numbers") + " from " + boundText(minimum) + " to " + boundText(maximum);
}

string numberFieldTakes(const WidgetNumberEdit& field) {
    float minimum = 0, maximum = 0;
    field.getRange(&minimum, &maximum);
    return numberRangeText(field.isFloatAllowed(), minimum, maximum);
}

bool wasTypedNumberRounded(const WidgetNumberEdit& field, const string& typed) {
    double number = 0.0;
    if (!readTypedNumber(typed, number)) return false;
    float minimum = 0, maximum = 0;
    field.getRange(&minimum, &maximum);
    return number >= minimum && number <= maximum;
}

void showNotANumberNote(const Widget& field, const string& typed, const string& kept, const string& takes) {
    const string what = typed.empty() ? string("An empty field") : "\"" + typed + "\"";
    showNote("Number not taken",
             what + " is not a number.\n" + fieldDescription(field) + " keeps " + kept + "; it takes " + takes + ".",
             MB_TYPE_WARNING, NOTE_LIFETIME);
}

void showLimitedNumberNote(const Widget& field, const string& typed, const string& took, const string& takes) {
    showTookInsteadNote("Number limited", "beyond what", field, typed, took, takes);
}

void showRoundedNumberNote(const Widget& field, const string& typed, const string& took, const string& takes) {
    showTookInsteadNote("Number rounded", "finer than", field, typed, took, takes);
}

void showKeptOtherNumberNote(const Widget& field, const string& typed, const string& kept) {
    const string description = fieldDescription(field);
    string text = "\"" + typed + "\" became " + kept + " in " + description + ": the value it keeps for it.";
    if (!field.getTooltip().empty() && field.getTooltip() != description) text += "\n" + field.getTooltip() + ".";
    showNote("Number changed", text, MB_TYPE_WARNING, NOTE_LIFETIME);
}

namespace {

// The text a field's length limit left out; the note is not repeated while one for the same
// field is still up, as each further key of a user typing on would raise another.
void showCutTextNote(const WidgetTextEdit& field) {
    static int lastField = 0;
    static uint64_t lastShown = 0;
    const uint64_t now = Main::instance().timer().getTicksNow();
    if (field.getID() == lastField && now - lastShown < static_cast<uint64_t>(NOTE_LIFETIME)) return;
    lastField = field.getID();
    lastShown = now;
    string leftOut;
    field.wasInputCut(&leftOut);
    showNote("Text too long",
             fieldDescription(field) + " holds at most " + std::to_string(field.getMaxLength()).c_str() +
                 " bytes (a letter beyond plain ASCII takes two to four).\n\"" + leftOut + "\" was left out.",
             MB_TYPE_WARNING, NOTE_LIFETIME);
}

}  // namespace

void showRefusedInputNote(Widget& field) {
    if (field.getType() == WT_TEXTEDIT) {
        auto& text = static_cast<WidgetTextEdit&>(field);
        if (text.wasInputCut(nullptr)) showCutTextNote(text);
        return;
    }
    if (field.getType() != WT_NUMBEREDIT) return;
    auto& number = static_cast<WidgetNumberEdit&>(field);
    string typed, shown;
    number.wasInputRefused(&typed);
    number.getText(shown);
    if (wasTypedNumberRounded(number, typed)) {
        const float step = number.getStep();
        const string steps = step > 0.0f ? " in steps of " + boundText(step) : string();
        return showRoundedNumberNote(field, typed, shown, numberFieldTakes(number) + steps);
    }
    // A text that reads as a number was beyond the range, and the field took the bound instead.
    double beyond = 0.0;
    if (readTypedNumber(typed, beyond)) return showLimitedNumberNote(field, typed, shown, numberFieldTakes(number));
    showNotANumberNote(field, typed, shown, numberFieldTakes(number));
}
