#pragma once
// Editable text fields: hard lines of UTF-8 text (no wrapping, no length limit unless one is set) with a cursor,
// a selection, SDL's clipboard, undo and redo; and the number field built on them.
// Columns count bytes: column 1 stands before the first byte, length + 1 after the last; the
// cursor never rests inside a multi-byte character. Everything runs on the application's
// thread. Programmatic changes never push kit events; only the user's input does.
#include <Kestrova/Widget.h>

namespace Kestrova {

struct TextEditAccess;

// Horizontal alignment of text lines and list rows.
enum eWidgetTextAlign : int {
    WTA_LEFT = 0,
    WTA_CENTER = 1,
    WTA_RIGHT = 2,
};

// A text field, created by its panel (Panel::createTextEdit), showing "TextEdit_0x" and its id
// in hexadecimal ("TextEdit_0x1") until setText gives it its own (setText("") for an empty
// field a player types into). It takes the keyboard after a
// left click on it (a masked field with its whole text selected at every click, a second,
// double or triple click and a drag included, as its stars hide where the click fell; its
// arrow, Home and Page keys leave the cursor after the text) and gives it up on a click
// elsewhere, Escape, hide or disable, its own or its panel frame's: a field left by Return
// keeps the keyboard only while its panel stays shown, and a panel shown or enabled again
// holds no field's keyboard until the player clicks one. While a field shows its caret, every
// key typed reaches it with its character, the first after a click or a show too. Tab in a
// single-line field hands it to the next editable single-line field of the panel in reading
// order (Shift+Tab to the one before), whose text is then selected. While it holds the
// keyboard: Ctrl+A selects all, Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes (CR LF and CR
// become LF; single-line fields drop line breaks), Ctrl+Z undoes and Ctrl+Y redoes
// (128 steps; a run of typed text is one step), Home, End, arrows and Page keys move the
// cursor, Backspace and Delete erase whole characters, Return splits the line (multi-line)
// or commits (single-line). Committing pushes kit event code 9 and runs onValueCommitted
// when the text differs from the text at the previous commit; losing the keyboard commits
// too and, with WF_LOSTFOCUS_EVENT, then pushes code 5 and runs onFocusLost. A read-only
// field selects, copies and moves its cursor but never changes its text. Every edit by the
// user that may change the text (typing, erasing, cutting, pasting, undo, redo, a line split)
// runs onValueChanged at once, without a kit event; number fields leave it to their commit.
// In a modal panel, Return and Escape in a single-line field then also make the panel's
// first button with that shortcut key (13 or 27) act, so a dialog answers from its field.
class KESTROVA_API WidgetTextEdit : public Widget {
public:
    // Replaces the whole text with one line holding `text` as it is (line breaks inside it are
    // kept, not split; cut to whole characters within the length limit, setMaxLength); cursor and selection to the start, undo and redo emptied, and the text
    // becomes the committed text. True.
    bool setText(const string& text);
    // The whole text: the lines joined by LF in multi-line mode, line 1 alone otherwise. True.
    bool getText(string& out) const;
    // Line `line` (1-based); single-line fields answer line 1 whatever the argument; "" for a
    // line that does not exist.
    string getLine(int line) const;
    // At least 1; always 1 in single-line mode.
    int getLineCount() const;
    // Replaces a line (single-line: line 1 whatever the argument). 0, or -511 for a line that
    // does not exist.
    int setLine(int line, const string& text);
    // Multi-line only (-511 otherwise): appends a line; the new line count.
    int appendLine(const string& text);
    // Appends to the cursor's line (single-line: line 1) without splitting; 0.
    int appendText(const string& text);
    // Multi-line only (-511): inserts before `line`, or appends beyond the last; -510 for a
    // line below 1. 0.
    int insertLine(int line, const string& text);
    // Multi-line: removes a line (-511 when it does not exist), keeping at least one;
    // single-line: empties line 1. 0.
    int removeLine(int line);
    // Turning multi-line off keeps line 1 only (not undoable). 0; -511 for multi-line while
    // the field is masked.
    int setMultiline(bool multiline);
    bool isMultiline() const;
    int setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // A field for a secret such as a key: it is single-line, draws one '*' per character,
    // never copies or cuts to the clipboard (pasting still works), keeps no undo history and
    // writes its text masked into its report. getText still answers the real text; the
    // caller should empty the field once it has read the secret. Switching the mode empties
    // the undo history; text the field drops while masked is overwritten with zeros. 0.
    int setMasked(bool masked);
    bool isMasked() const;
    // Limits what the user types or pastes to `bytes` bytes of the whole text (line feeds
    // between lines counted); 0 lifts the limit, which is the start. An insertion then takes
    // only the whole characters that fit (never part of a multi-byte one), the cursor stays
    // after them, and the rest is left out: wasInputCut gives it and GUIMgr::setOnInputRefused
    // tells the application. setText keeps the whole characters that fit, saying nothing; the
    // line calls are not limited, and a text already longer stays as it is. 0; -511 for a
    // negative count.
    int setMaxLength(int bytes);
    int getMaxLength() const;
    // Whether the user's last input to the field (one key, one paste) was cut by the length
    // limit; `leftOut`, when not null, receives the text left out ("" when none), a masked
    // field's as one '*' per character.
    bool wasInputCut(string* leftOut) const;
    // -512 outside WTA_LEFT..WTA_RIGHT; 0.
    int setTextAlign(eWidgetTextAlign align);
    eWidgetTextAlign getTextAlign() const;
    // The cursor's line and byte column (1-based).
    int getCursorLine() const;
    int getCursorColumn() const;
    // The first shown line (0-based) through `line` when not null; true.
    bool getScroll(int* line) const;
    // Scrolls by `delta` lines, kept within the text; `changed` (when not null) tells whether
    // the view moved. 0.
    int setScroll(int delta, bool* changed);
    // The number of lines the field shows; true.
    bool getVisibleItems(int* count) const;

    // The height is raised to hold one line of the current font. 0, or the base's error.
    int setSize(int width, int height) override;
    bool setMargin(int top, int right, int bottom, int left) override;
    int setFont(int fontId, int state) override;
    bool info(int nested) override;

    class PIMPL;

protected:
    friend struct TextEditAccess;
    WidgetTextEdit(int id, const string& name, Panel* panel);
    ~WidgetTextEdit() override;
    void onDisabled() override;
    int update(SDL_Event* event, int mouseFree) override;
    int render(int target, int alphaLimit) override;

private:
    PIMPL* editPart;
};

// A single-line field that accepts only the characters a number is written with (digits,
// signs, a point and an exponent's 'e' or 'E'), and keeps a value inside a range, snapped to a
// step and shown formatted. The value is committed by Return (also while another widget holds
// the keyboard), by losing the keyboard and by the setters; a commit by the user pushes kit
// event code 9 when the shown text changed since the last one.
// The text is read as one decimal number ("12", "-0.5", "1e3", "2.5E-1"); a field of whole
// numbers takes its whole part (towards 0); a number beyond a float's reach is the largest
// float of its sign, one too small for a float is 0. Snapping works on the decimals the floats
// stand for, so that with a step of 0.1 a typed 30.7 is the float 30.7 whatever the range.
// What the user typed is refused as a whole, and the field shows and keeps its value, when it
// held a character no number is written with (the digits around it are no number the user
// wrote), reads as no number ("1e", "4-2", "-") or is empty; GUIMgr::setOnInputRefused tells
// the application, as it does when the range, the step or the whole part changed the typed
// number (5.55 taken as 5.5 with a step of 0.1). A setter given such a text commits 0 limited
// to the range. A new number edit shows "0": range 0..100, step 0 (no snapping), whole numbers.
class KESTROVA_API WidgetNumberEdit : public WidgetTextEdit {
public:
    // The value limited to the range (not snapped), shown formatted; 0.
    int setValue(float value);
    float getValue() const;
    // Whether the user's last committed edit held more than the field took: a typed character
    // that cleaning dropped or a text that is no number (both leave the value as it was), or a
    // value the range limited or the step rounded. `typed`, when not null, receives the text as
    // typed (dropped characters in place) or "" when nothing was refused. It holds until the user
    // commits another edit; the setters and a record load clear it.
    bool wasInputRefused(string* typed) const;
    // The smaller bound becomes the minimum; the shown text is committed again. The commit's
    // result (0, -510, -511 as for setText).
    int setRange(float a, float b);
    // Null pointers are skipped; 0.
    int getRange(float* min, float* max) const;
    // A negative step is 0; commits again (see setRange).
    int setStep(float step);
    float getStep() const;
    int allowFloat(bool allow);
    bool isFloatAllowed() const;
    // Shows `text` and commits it: 0 accepted; -511 for a text that is empty or only a sign or
    // a point after cleaning, -510 for one that is no number; both reset the value to 0
    // limited to the range.
    int setText(const string& text);
    bool info(int nested) override;

    class PIMPL;

protected:
    friend struct TextEditAccess;
    WidgetNumberEdit(int id, const string& name, Panel* panel);
    ~WidgetNumberEdit() override;
    int update(SDL_Event* event, int mouseFree) override;

private:
    PIMPL* numberPart;
};

}  // namespace Kestrova
