// A number field: the text cleaned to the characters of a number while the user types, and
// committed as a value that is snapped to the step, limited to the range and shown formatted;
// what the user typed that is no number leaves the value as it was.
#include <Kestrova/Log.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include <SDL3/SDL_events.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/framework/pimpl.h"
#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "core/tool/float_text.h"
#include "graphics/resource/record_bytes.h"
#include "gui/textedit/text_edit_pimpl.h"

namespace Kestrova {

class WidgetNumberEdit::PIMPL : public PIMPL_B {
public:
    float limited(float value) const { return std::min(std::max(value, minValue), maxValue); }
    string format(float value) const;
    // Only the characters a number is written with: digits, signs, a point and an exponent's
    // 'e', whatever the field takes; whether they make a number is for `read` to say.
    // `column`, when not null, is mapped to the result; `kept`, when not null, receives the byte
    // index in `text` of each byte of the result.
    string sanitize(const string& text, int* column, std::vector<size_t>* kept = nullptr) const;
    // The cleaned text read as one decimal number, written with or without a point or an
    // exponent; a number beyond a float's reach is the largest float of its sign, one too small
    // for a float 0: 0; -511 for a text that is empty or only a sign or a point, -510 for one
    // that is no number.
    int read(const string& text, float& value) const;
    // Whether the user's edit under way held a character that cleaning dropped, other than the
    // spaces around the number (a value pasted from a document often carries one).
    bool typedMoreThanKept() const { return edited && sanitize(typed, nullptr) != numberTyped(); }
    // What the user typed without the spaces around it.
    string numberTyped() const;
    // Carries the user's change of the shown line from `before` to `after` into `typed`.
    void followTyping(const string& before, const string& after);
    // Closes the user's edit at a commit; `refusedByCommit` when the commit could not take the value.
    void closeEdit(bool refusedByCommit, const string& shown);
    // Forgets the user's edit: the setters and a record load speak for the program, not the user.
    void forgetEdit(const string& shown);

    float numberValue = 0.0f;
    float minValue = 0.0f;
    float maxValue = 100.0f;
    float step = 0.0f;
    uint8_t floatAllowed = 0;
    string formattedText = "0";
    // The line as the user typed it, with the characters cleaning dropped still in place.
    string typed = "0";
    bool edited = false;
    // What the last commit of an edit refused, and the text typed for it.
    bool refused = false;
    string refusedText;
};

namespace {

constexpr SDL_Keymod kCommandKeys = SDL_KMOD_CTRL | SDL_KMOD_GUI;

// Decimals that show the step exactly, at most nine; -1 (the shortest exact text) without step.
int decimalsForStep(float step) {
    if (step <= 0.0f) return -1;
    int decimals = 0;
    double scaled = step;
    while (decimals < 9 && std::fabs(scaled - std::round(scaled)) > 0.00001) {
        ++decimals;
        scaled *= 10.0;
    }
    return decimals;
}

bool isLoneSignOrPoint(const string& text) {
    return text.empty() || text == "-" || text == "." || text == "-." || text == "+" || text == "+.";
}

// A number written as it should be but beyond what a float holds, read as the float nearest
// to it: the largest float of its sign, or 0 for one too small. False for a text that is no
// number.
bool readBeyondFloat(const string& text, float& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    double wide = 0.0;
    const auto [end, error] = std::from_chars(first, last, wide, std::chars_format::general);
    if (end != last || (error != std::errc() && error != std::errc::result_out_of_range)) return false;
    if (error == std::errc::result_out_of_range) {
        // Beyond a double too: the exponent's sign tells the too large from the too small.
        const char* exponent = std::find_if(first, last, [](char c) { return c == 'e' || c == 'E'; });
        wide = exponent != last && exponent[1] == '-' ? 0.0 : HUGE_VAL;
        if (text[0] == '-') wide = -wide;
    }
    value = static_cast<float>(std::clamp(wide, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    return true;
}

// `value` on the grid of `step` laid from `minimum`, worked out on the decimals the floats
// stand for: in float arithmetic a step of 0.1 from -1000000 would move 30.7 to 30.6875. When
// the minimum is on the grid through zero, the grid is laid from zero, where a whole number of
// steps is the nearest double to its decimal.
float snapped(float value, float minimum, float step) {
    const double grid = floatAsDecimal(step);
    double origin = floatAsDecimal(minimum);
    const double originSteps = origin / grid;
    if (std::fabs(originSteps - std::round(originSteps)) < 1e-6) origin = 0.0;
    const double steps = std::round((floatAsDecimal(value) - origin) / grid);
    if (!std::isfinite(steps)) return value;
    return static_cast<float>(steps * grid + origin);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Keys after which the text is cleaned again: those that can bring other characters in.
bool changesText(const SDL_KeyboardEvent& key) {
    switch (key.key) {
        case SDLK_BACKSPACE:
        case SDLK_DELETE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return true;
        case SDLK_V:
        case SDLK_X:
        case SDLK_Y:
        case SDLK_Z: return (key.mod & kCommandKeys) != 0;
        default: return false;
    }
}

}  // namespace

string WidgetNumberEdit::PIMPL::format(float value) const {
    Tool* tool = kitTool();
    string text;
    if (!tool) return text;
    if (!floatAllowed)
        tool->intToStrDec(static_cast<int>(std::clamp(std::round(value), -2147483648.0f, 2147483520.0f)), text);
    else
        tool->floatToStr(value, text, decimalsForStep(step));
    return text;
}

string WidgetNumberEdit::PIMPL::sanitize(const string& text, int* column, std::vector<size_t>* kept) const {
    string out;
    int before = 0;
    const int cursorByte = column ? *column - 1 : 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isNumberCharacter(c)) continue;
        out += c;
        if (kept) kept->push_back(i);
        if (static_cast<int>(i) < cursorByte) ++before;
    }
    if (column) *column = std::clamp(before + 1, 1, static_cast<int>(out.size()) + 1);
    return out;
}

int WidgetNumberEdit::PIMPL::read(const string& text, float& value) const {
    if (isLoneSignOrPoint(text)) return -511;
    Tool* tool = kitTool();
    // The float reader takes a minus sign only.
    const bool plus = text[0] == '+' && text[1] != '-' && text[1] != '+';
    const string number = plus ? text.substr(1) : text;
    float read = 0.0f;
    if (!tool || (!tool->strToFloat(number, read) && !readBeyondFloat(number, read))) return -510;
    value = read;
    return 0;
}

string WidgetNumberEdit::PIMPL::numberTyped() const {
    size_t first = 0, last = typed.size();
    while (first < last && isSpace(typed[first])) ++first;
    while (last > first && isSpace(typed[last - 1])) --last;
    return typed.substr(first, last - first);
}

void WidgetNumberEdit::PIMPL::followTyping(const string& before, const string& after) {
    std::vector<size_t> at;
    // A change made behind the user's back (a base class setter) starts the typed text afresh.
    if (sanitize(typed, nullptr, &at) != before) {
        typed = before;
        at.clear();
        for (size_t i = 0; i < before.size(); ++i) at.push_back(i);
    }
    if (after == before) return;
    edited = true;
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    size_t suffix = 0;
    const size_t shorter = std::min(before.size(), after.size());
    while (prefix + suffix < shorter && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // Dropped characters next to an insertion stay; those inside a replaced stretch go with it.
    const bool removes = before.size() - suffix > prefix;
    const size_t headEnd = removes              ? (prefix ? at[prefix - 1] + 1 : 0)
                           : prefix < at.size() ? at[prefix]
                                                : typed.size();
    const size_t tailStart = suffix ? at[before.size() - suffix] : (removes ? typed.size() : headEnd);
    typed = typed.substr(0, headEnd) + after.substr(prefix, after.size() - suffix - prefix) + typed.substr(tailStart);
}

void WidgetNumberEdit::PIMPL::closeEdit(bool refusedByCommit, const string& shown) {
    if (!edited) return;
    refused = refusedByCommit || sanitize(typed, nullptr) != numberTyped();
    refusedText = refused ? numberTyped() : string();
    typed = shown;
    edited = false;
}

void WidgetNumberEdit::PIMPL::forgetEdit(const string& shown) {
    typed = shown;
    edited = refused = false;
    refusedText.clear();
}

// Line 1 shows the value again, the cursor after it.
static void showValue(WidgetNumberEdit::PIMPL& n, WidgetTextEdit::PIMPL& e) {
    e.lines.set(0, n.formattedText);
    e.cursorTo(1, static_cast<int>(e.lines.front().size()) + 1);
    e.anchorToCursor();
}

// The value reset to 0 within the range, or taken from the text (its whole part in a field of
// whole numbers), snapped and limited; `limited`, when not null, tells whether the range
// changed the value, `rounded` whether the whole part or the step did.
static int commitValue(WidgetNumberEdit::PIMPL& n, WidgetTextEdit::PIMPL& e, bool* limited = nullptr,
                       bool* rounded = nullptr) {
    e.ensureLine();
    float value = 0.0f;
    const int result = n.read(n.sanitize(e.lines.front(), nullptr), value);
    if (result != 0) {
        n.numberValue = n.limited(0.0f);
        n.formattedText = n.format(n.numberValue);
        if (n.formattedText.empty()) n.formattedText.push_back('0');
        e.lines.set(0, n.formattedText);
        e.cursorTo(1, static_cast<int>(e.lines.front().size()) + 1);
        return result;
    }
    const float typed = value;
    if (!n.floatAllowed) value = std::trunc(value);
    if (n.step > 0.0f) value = snapped(value, n.minValue, n.step);
    if (!n.floatAllowed) value = std::round(value);
    if (rounded) *rounded = value != typed;
    if (limited) *limited = n.limited(value) != value;
    // A value that rounds to zero from below shows as "0", not "-0".
    value = n.limited(value) + 0.0f;
    n.numberValue = value;
    n.formattedText = n.format(value);
    showValue(n, e);
    return 0;
}

WidgetNumberEdit::WidgetNumberEdit(int id, const string& name, Panel* panel)
    : WidgetTextEdit(id, name, panel), numberPart(new (std::nothrow) PIMPL) {
    if (!numberPart) fatalError("Out of memory for WidgetNumberEdit allocation.");
    WidgetAccess::part(*this).type = WT_NUMBEREDIT;
    TextEditAccess::part(*this).commitHook = [](WidgetTextEdit& edit) {
        WidgetTextEdit::PIMPL& e = TextEditAccess::part(edit);
        WidgetNumberEdit::PIMPL& n = *static_cast<WidgetNumberEdit&>(edit).numberPart;
        const bool typedMoreThanKept = n.typedMoreThanKept();
        // Text left as it was committed keeps the value it stands for: setValue keeps a value
        // finer than the text shows, and a Return meant for another field, or a click in and
        // out, must not round it.
        if (e.wholeText() == e.committedText) {
            n.closeEdit(false, e.lines.front());
            if (typedMoreThanKept) reportRefusedInput(edit);
            return false;
        }
        // The digits left around a dropped character, or a text that is no number (an emptied
        // field among them), are not a number the user wrote: the value stays.
        float typedValue = 0.0f;
        const int reading = n.read(n.sanitize(e.lines.front(), nullptr), typedValue);
        if (n.edited && (typedMoreThanKept || reading != 0)) {
            showValue(n, e);
            n.closeEdit(true, e.lines.front());
            reportRefusedInput(edit);
            return e.checkCommitted();
        }
        bool limited = false, rounded = false;
        commitValue(n, e, &limited, &rounded);
        const bool edited = n.edited;
        n.closeEdit(limited || rounded, e.lines.front());
        // The field shows the value the range or the step kept, not the one typed: the user
        // is told.
        if (edited && (limited || rounded)) reportRefusedInput(edit);
        return e.checkCommitted();
    };
    setMultiline(false);
    setText("0");
}

WidgetNumberEdit::~WidgetNumberEdit() { delete numberPart; }

Widget* TextEditAccess::createNumberEdit(int id, const string& name, Panel* panel) {
    Widget* widget = new (std::nothrow) WidgetNumberEdit(id, name, panel);
    if (!widget) fatalError("Out of memory for Widget allocation.");
    return widget;
}

// Commits the shown text and makes it the committed text, as every setter does.
static int commitQuietly(WidgetNumberEdit::PIMPL& n, WidgetTextEdit::PIMPL& e) {
    const int result = commitValue(n, e);
    e.committedText = e.wholeText();
    n.forgetEdit(e.lines.front());
    return result;
}

int WidgetNumberEdit::setValue(float value) {
    PIMPL& n = *numberPart;
    n.numberValue = n.limited(value);
    n.formattedText = n.format(n.numberValue);
    WidgetTextEdit::setText(n.formattedText);
    n.forgetEdit(n.formattedText);
    return 0;
}

float WidgetNumberEdit::getValue() const { return numberPart->numberValue; }

bool WidgetNumberEdit::wasInputRefused(string* typed) const {
    if (typed) *typed = numberPart->refusedText;
    return numberPart->refused;
}

int WidgetNumberEdit::setRange(float a, float b) {
    numberPart->minValue = std::min(a, b);
    numberPart->maxValue = std::max(a, b);
    return commitQuietly(*numberPart, TextEditAccess::part(*this));
}

int WidgetNumberEdit::getRange(float* min, float* max) const {
    if (min) *min = numberPart->minValue;
    if (max) *max = numberPart->maxValue;
    return 0;
}

int WidgetNumberEdit::setStep(float step) {
    numberPart->step = std::max(step, 0.0f);
    return commitQuietly(*numberPart, TextEditAccess::part(*this));
}

float WidgetNumberEdit::getStep() const { return numberPart->step; }

int WidgetNumberEdit::allowFloat(bool allow) {
    numberPart->floatAllowed = allow ? 1 : 0;
    return commitQuietly(*numberPart, TextEditAccess::part(*this));
}

bool WidgetNumberEdit::isFloatAllowed() const { return numberPart->floatAllowed != 0; }

int WidgetNumberEdit::setText(const string& text) {
    WidgetTextEdit::setText(text);
    return commitQuietly(*numberPart, TextEditAccess::part(*this));
}

int WidgetNumberEdit::update(SDL_Event* event, int mouseFree) {
    WidgetTextEdit::PIMPL& e = TextEditAccess::part(*this);
    e.ensureLine();
    const string before = e.lines.front();
    const int result = WidgetTextEdit::update(event, mouseFree);
    if (result == -1 || (result & 0x10)) return result;
    e.ensureLine();
    numberPart->followTyping(before, e.lines.front());
    const bool typed = event->type == SDL_EVENT_TEXT_INPUT;
    const bool keyDown = event->type == SDL_EVENT_KEY_DOWN;
    if (typed || (keyDown && changesText(event->key))) {
        int column = e.cursorColumn;
        string clean = numberPart->sanitize(e.lines.front(), &column);
        if (clean != e.lines.front()) {
            e.lines.set(0, std::move(clean));
            e.cursorTo(1, column);
            e.anchorToCursor();
        }
    }
    if (keyDown && (event->key.key == SDLK_RETURN || event->key.key == SDLK_KP_ENTER))
        TextEditAccess::commitAndReport(*this);
    return result;
}

void TextEditAccess::writeNumberFields(WidgetNumberEdit& edit, uint8_t* at) {
    using namespace RecordBytes;
    const WidgetNumberEdit::PIMPL& n = *edit.numberPart;
    putInt32(at, edit.isReadOnly() ? 1 : 0);
    putFloat(at + 4, n.numberValue);
    putFloat(at + 8, n.minValue);
    putFloat(at + 12, n.maxValue);
    putFloat(at + 16, n.step);
    putInt32(at + 20, n.floatAllowed ? 1 : 0);
    putInt32(at + 24, edit.getTextAlign());
}

void TextEditAccess::readNumberFields(WidgetNumberEdit& edit, const uint8_t* at) {
    using namespace RecordBytes;
    WidgetNumberEdit::PIMPL& n = *edit.numberPart;
    WidgetTextEdit::PIMPL& e = part(edit);
    Widget::PIMPL& base = WidgetAccess::part(edit);
    // A stored number that is no number at all reads as 0.
    const auto finite = [](float value) { return std::isfinite(value) ? value : 0.0f; };
    const int32_t align = getInt32(at + 24);
    e.multiline = 0;
    e.readOnly = getInt32(at) != 0;
    e.textAlign = align >= WTA_LEFT && align <= WTA_RIGHT ? static_cast<eWidgetTextAlign>(align) : WTA_LEFT;
    e.focused = e.mouseSelecting = e.typing = 0;
    e.blinkOn = 0;
    e.textAreaWidth = 0;
    e.lines.clearHistory();
    e.resetView();
    n.numberValue = finite(getFloat(at + 4));
    n.minValue = finite(getFloat(at + 8));
    n.maxValue = finite(getFloat(at + 12));
    n.step = finite(getFloat(at + 16));
    n.floatAllowed = getInt32(at + 20) != 0;
    n.numberValue = n.limited(n.numberValue);
    n.formattedText = n.format(n.numberValue);
    if (n.formattedText.empty()) {
        n.numberValue = n.limited(0.0f);
        n.formattedText = n.format(n.numberValue);
        if (n.formattedText.empty()) n.formattedText.push_back('0');
    }
    e.lines.assign(n.formattedText);
    e.committedText = e.wholeText();
    n.forgetEdit(n.formattedText);
    e.cursorTo(1, static_cast<int>(n.formattedText.size()) + 1);
    e.anchorToCursor();
    e.relayout(base);
    e.followCursorLine();
}

bool WidgetNumberEdit::info(int nested) {
    Log* log = defaultLog();
    if (!log) return true;
    const Widget::PIMPL& base = WidgetAccess::part(*this);
    const PIMPL& n = *numberPart;
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, "- NumberEdit id %#4x '%s':\n", base.id, base.name.c_str());
    log->pushIndent(2);
    log->msg(LL_INFO, "Numeric value %.4f - Range [%.4f, %.4f] - Step %.4f - Float %s",
             static_cast<double>(n.numberValue), static_cast<double>(n.minValue), static_cast<double>(n.maxValue),
             static_cast<double>(n.step), n.floatAllowed ? "Yes" : "No");
    WidgetTextEdit::info(nested);
    log->popIndent();
    return true;
}

}  // namespace Kestrova
