#pragma once
// What a text field keeps behind its public shell, and the editing steps its keys run.
#include <Kestrova/WidgetTextEdit.h>

#include <functional>
#include <string_view>

#include "core/framework/pimpl.h"
#include "graphics/font/text_measure.h"
#include "gui/textedit/line_rulers.h"
#include "gui/textedit/undoable_lines.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

class Font;

inline constexpr unsigned char kMaskCharacter = '*';

class WidgetTextEdit::PIMPL : public PIMPL_B {
public:
    PIMPL() { lines.watch(&rulers); }

    // The font of the widget's current state, null when there is none.
    static Font* currentFont(Widget::PIMPL& base);

    string wholeText() const;
    int lineCount() const { return static_cast<int>(lines.size()); }
    void ensureLine() {
        if (lines.empty()) lines.append(string());
    }
    const string& line(int oneBased) const { return lines[static_cast<size_t>(oneBased - 1)]; }
    // Bytes [at, at + count) of a line become `with` (recorded for undo).
    void replaceInLine(int oneBased, size_t at, size_t count, std::string_view with) {
        lines.replace(static_cast<size_t>(oneBased - 1), at, count, with);
    }
    // What the field draws for a line: the line itself, or one '*' per character when masked.
    string shownLine(int oneBased) const;
    // The same for bytes [first, end) of a line, and the length of what it draws for them.
    string shownPart(int oneBased, size_t first, size_t end) const;
    size_t shownLength(int oneBased, size_t first, size_t end) const;
    // The font's measures of the lines as the field draws them.
    TextMeasure measureWith(const Font& font) const { return TextMeasure(font, masked ? kMaskCharacter : 0); }
    // Overwrites the text the field holds (lines, commit copy, undo steps) with zeros before
    // it is dropped, when masked.
    void wipeIfMasked();
    // A 1-based byte column moved back to the start of the character it falls in.
    int snappedColumn(int oneBasedLine, int column) const;
    bool selectionEmpty() const { return anchorLine == cursorLine && anchorColumn == cursorColumn; }
    void anchorToCursor() {
        anchorLine = cursorLine;
        anchorColumn = cursorColumn;
    }
    void cursorTo(int lineNumber, int column) {
        cursorLine = displayLine = lineNumber;
        cursorColumn = displayColumn = column;
    }

    // Line height and visible lines from the current font; then, with a font, the clamp.
    void measure(Widget::PIMPL& base);
    void relayout(Widget::PIMPL& base);
    // Keeps cursor and anchor on character starts inside the text. The cursor's pixel position
    // is measured only when the field is drawn: measuring it on every key would cost the
    // length of the line per key.
    void clampCursor(Widget::PIMPL& base);
    void followCursorLine();
    void scrollClamp();
    void resetView();

    CursorPlace place() const;
    void pushUndo();
    // Undo (or redo): the newest step's text and cursor come back; false when there is none.
    bool stepBack(bool redo);

    // The selection's ends in text order, both snapped.
    void orderedSelection(int& startLine, int& startColumn, int& endLine, int& endColumn) const;
    void deleteSelection();
    string selectedText() const;
    // Inserts typed or pasted text at the cursor: CR LF and CR become LF, single-line fields
    // drop LF, bytes that are no valid UTF-8 are left out.
    void insertText(const string& text);
    void eraseBeforeCursor();
    void eraseAtCursor();
    void splitLineAtCursor();
    // True (and the text stored as committed) when the text changed since the last check.
    bool checkCommitted();

    int32_t displayLine = 1, displayColumn = 1;
    int32_t cursorLine = 1, cursorColumn = 1;
    int32_t blinkOn = 0;
    int32_t lineHeight = 0;
    int32_t visibleLines = 0;
    int32_t scrollLine = 0;
    int32_t textAreaWidth = 0;
    int32_t scrollX = 0;
    int32_t anchorLine = 1, anchorColumn = 1;
    uint8_t focused = 0;
    uint8_t mouseSelecting = 0;
    uint8_t typing = 0;
    uint8_t multiline = 0;
    uint8_t readOnly = 0;
    uint8_t masked = 0;
    eWidgetTextAlign textAlign = WTA_LEFT;
    // The most bytes the user's insertions may bring the whole text to; 0 for no limit.
    size_t maxLength = 0;
    // What the limit kept out of the insertion of the event being handled.
    string leftOut;
    string committedText;
    UndoableLines lines;
    // Where the pieces of long lines are drawn, kept between frames and told of every change
    // to the lines.
    LineRulers rulers;
    // The kind's commit routine: the commit check for a text field, the value commit for a
    // number field.
    std::function<bool(WidgetTextEdit&)> commitHook;
};

// Tells the application, through the GUI manager's callback, that the field did not take what
// the user typed or pasted as it stood.
void reportRefusedInput(WidgetTextEdit& edit);

// The door to text and number fields for the panel that builds them.
struct TextEditAccess {
    static WidgetTextEdit::PIMPL& part(const WidgetTextEdit& edit) { return *edit.editPart; }
    static Widget* createTextEdit(int id, const string& name, Panel* panel);
    static Widget* createNumberEdit(int id, const string& name, Panel* panel);
    // Runs the kind's commit routine and, when the text changed, pushes code 9.
    static void commitAndReport(WidgetTextEdit& edit);
    static void loseFocus(WidgetTextEdit& edit);
    // The field when `widget` is a text or number field that holds the keyboard, else null.
    static WidgetTextEdit* keyboardHolder(Widget& widget);
    // Whether Tab may hand the keyboard to `widget`: a shown, enabled, editable single-line
    // text or number field that takes events.
    static bool takesKeyboardByTab(Widget& widget);
    // The field takes the keyboard with its whole text selected, as a user tabbing into it
    // expects to type over it.
    static void takeKeyboard(WidgetTextEdit& edit);
    // A number field's fields of its stored widget record, from the extension's first byte.
    static void writeNumberFields(WidgetNumberEdit& edit, uint8_t* extension);
    static void readNumberFields(WidgetNumberEdit& edit, const uint8_t* extension);
};

}  // namespace Kestrova
