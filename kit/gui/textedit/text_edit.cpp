// A text field: its lines and modes as the application sets them, its size and font, the
// commit and the loss of the keyboard, and its report.
#include <Kestrova/Font.h>
#include <Kestrova/Log.h>
#include <Kestrova/Routines.h>

#include <algorithm>
#include <cstdio>

#include "core/log/default_log.h"
#include "core/main/update_loop.h"
#include "gui/console/utf8_index.h"
#include "gui/textedit/text_edit_pimpl.h"

namespace Kestrova {

// The field starts with a text made from its id, so id 26 shows "TextEdit_0x1a". The same text is
// stored as committed, so a commit without a change reports nothing.
WidgetTextEdit::WidgetTextEdit(int id, const string& name, Panel* panel)
    : Widget(id, name, panel), editPart(new (std::nothrow) PIMPL) {
    if (!editPart) fatalError("Out of memory for WidgetTextEdit allocation.");
    Widget::PIMPL& base = WidgetAccess::part(*this);
    base.type = WT_TEXTEDIT;
    base.textBoxFillsWidget();
    char text[32];
    std::snprintf(text, sizeof text, "TextEdit_0x%x", static_cast<unsigned>(id));
    editPart->lines.append(text);
    editPart->committedText = text;
    // commitAndReport asks this hook whether there is a new value; this one compares the whole
    // text with the last committed text.
    editPart->commitHook = [](WidgetTextEdit& edit) { return TextEditAccess::part(edit).checkCommitted(); };
}

WidgetTextEdit::~WidgetTextEdit() {
    // Must come before the delete, while the lines and the committed text still exist.
    editPart->wipeIfMasked();
    delete editPart;
}

Widget* TextEditAccess::createTextEdit(int id, const string& name, Panel* panel) {
    Widget* widget = new (std::nothrow) WidgetTextEdit(id, name, panel);
    if (!widget) fatalError("Out of memory for Widget allocation.");
    return widget;
}

void TextEditAccess::commitAndReport(WidgetTextEdit& edit) {
    if (part(edit).commitHook(edit)) WidgetAccess::part(edit).pushKitEvent(kKitEventValueCommitted);
}

void TextEditAccess::loseFocus(WidgetTextEdit& edit) {
    WidgetTextEdit::PIMPL& p = part(edit);
    // A field without the keyboard returns here, so it neither commits nor sends a lost-focus
    // event a second time.
    if (!p.focused) return;
    // The commit comes first, so the value event is pushed before the lost-focus event and the
    // callback runs with the new value already committed. `focused` is still set during both.
    commitAndReport(edit);
    Widget::PIMPL& base = WidgetAccess::part(edit);
    if (base.features & WF_LOSTFOCUS_EVENT) {
        base.pushKitEvent(kKitEventLostFocus);
        if (base.onFocusLost) base.onFocusLost(edit);
    }
    // Drops the selection by moving its anchor to the cursor; the sideways scroll goes back to 0
    // as well.
    p.anchorToCursor();
    p.focused = 0;
    p.mouseSelecting = 0;
    p.scrollX = 0;
}

WidgetTextEdit* TextEditAccess::keyboardHolder(Widget& widget) {
    const eWidgetType type = widget.getType();
    // The type is checked before the cast, since a widget of another type has no text field part
    // to read.
    if (type != WT_TEXTEDIT && type != WT_NUMBEREDIT) return nullptr;
    auto& edit = static_cast<WidgetTextEdit&>(widget);
    return part(edit).focused ? &edit : nullptr;
}

bool TextEditAccess::takesKeyboardByTab(Widget& widget) {
    const eWidgetType type = widget.getType();
    if (type != WT_TEXTEDIT && type != WT_NUMBEREDIT) return false;
    const WidgetTextEdit::PIMPL& p = part(static_cast<WidgetTextEdit&>(widget));
    const bool takesEvents = (WidgetAccess::part(widget).features & WF_EVENTS) != 0;
    // Tab passes over multiline and read-only fields, and over those that take no events or are
    // not shown.
    return !p.multiline && !p.readOnly && takesEvents && widget.status() == GS_SHOWN;
}

void TextEditAccess::takeKeyboard(WidgetTextEdit& edit) {
    WidgetTextEdit::PIMPL& p = part(edit);
    p.ensureLine();
    p.focused = 1;
    p.mouseSelecting = 0;
    p.typing = 0;
    // Selects the whole text: the anchor is at the very start and the cursor one past the last
    // byte of the last line. For the single line "hello" that is column 6. ensureLine has run
    // before, so there is a last line to read.
    p.anchorLine = p.anchorColumn = 1;
    p.cursorLine = p.lineCount();
    p.cursorColumn = static_cast<int>(p.line(p.cursorLine).size()) + 1;
    p.followCursorLine();
}

bool WidgetTextEdit::setText(const string& text) {
    PIMPL& p = *editPart;
    // The old secret is wiped while its bytes are still in place, and the history is cleared so
    // that undo cannot lead back to the text before this call.
    p.wipeIfMasked();
    p.lines.clearHistory();
    const bool tooLong = p.maxLength > 0 && text.size() > p.maxLength;
    // The limit counts bytes but the cut falls on a character start. With a limit of 4, "abc"
    // followed by a two-byte character becomes "abc", as byte 4 is in the middle of that
    // character.
    p.lines.assign(tooLong ? text.substr(0, utf8CharStartAtOrBefore(text, p.maxLength)) : text);
    p.resetView();
    // Text set by the application counts as committed, so losing the keyboard afterwards reports
    // only what changed since.
    p.committedText = p.wholeText();
    p.measure(WidgetAccess::part(*this));
    return true;
}

bool WidgetTextEdit::getText(string& out) const {
    out = editPart->wholeText();
    return true;
}

// A single-line field ignores `line`. In a multiline field a number out of range gives an empty
// string, the same as a blank line does.
string WidgetTextEdit::getLine(int line) const {
    const PIMPL& p = *editPart;
    if (p.lines.empty()) return string();
    if (!p.multiline) return p.lines.front();
    if (line < 1 || line > p.lineCount()) return string();
    return p.lines[static_cast<size_t>(line - 1)];
}

// Reports at least one line, even while the field holds none.
int WidgetTextEdit::getLineCount() const { return editPart->multiline ? std::max(editPart->lineCount(), 1) : 1; }

int WidgetTextEdit::setLine(int line, const string& text) {
    PIMPL& p = *editPart;
    p.ensureLine();
    if (!p.multiline) {
        line = 1;
    } else if (line < 1 || line > p.lineCount()) {
        return -511;
    }
    p.lines.set(static_cast<size_t>(line - 1), text);
    p.relayout(WidgetAccess::part(*this));
    return 0;
}

int WidgetTextEdit::appendLine(const string& text) {
    PIMPL& p = *editPart;
    if (!p.multiline) return -511;
    p.lines.append(text);
    p.measure(WidgetAccess::part(*this));
    // The count after appending is also the 1-based number of the new line.
    return p.lineCount();
}

int WidgetTextEdit::appendText(const string& text) {
    PIMPL& p = *editPart;
    p.ensureLine();
    int line = 1;
    // In a multiline field the text goes to the end of the cursor's line, which need not be the
    // last line. The cursor's column stays as it was.
    if (p.multiline) line = p.cursorLine = std::clamp(p.cursorLine, 1, p.lineCount());
    p.replaceInLine(line, p.line(line).size(), 0, text);
    p.measure(WidgetAccess::part(*this));
    return 0;
}

int WidgetTextEdit::insertLine(int line, const string& text) {
    PIMPL& p = *editPart;
    if (!p.multiline) return -511;
    if (line < 1) return -510;
    p.lines.insert(static_cast<size_t>(std::min(line - 1, p.lineCount())), text);
    // A cursor on or below the new line moves down with its text, and so does the anchor, so both
    // stay at the same characters.
    if (p.cursorLine >= line) {
        ++p.cursorLine;
        ++p.displayLine;
    }
    if (p.anchorLine >= line) ++p.anchorLine;
    p.relayout(WidgetAccess::part(*this));
    return 0;
}

int WidgetTextEdit::removeLine(int line) {
    PIMPL& p = *editPart;
    p.ensureLine();
    if (!p.multiline) {
        // A single-line field keeps its line and only empties it, whatever `line` says.
        p.replaceInLine(1, 0, string::npos, {});
    } else {
        if (line < 1 || line > p.lineCount()) return -511;
        p.lines.erase(static_cast<size_t>(line - 1), 1);
        p.ensureLine();
        if (p.cursorLine > line) --p.cursorLine;
        if (p.displayLine > line) --p.displayLine;
        if (p.anchorLine > line) --p.anchorLine;
        p.cursorLine = std::clamp(p.cursorLine, 1, p.lineCount());
        p.displayLine = p.cursorLine;
    }
    p.relayout(WidgetAccess::part(*this));
    return 0;
}

int WidgetTextEdit::setMultiline(bool multiline) {
    PIMPL& p = *editPart;
    // A masked field is held to one line, so it must be unmasked before it can become multiline.
    if (multiline && p.masked) return -511;
    p.multiline = multiline ? 1 : 0;
    if (!multiline && p.lineCount() >= 2) {
        p.lines.truncate(1);
        p.cursorLine = p.displayLine = 1;
        p.scrollLine = 0;
    }
    p.clampCursor(WidgetAccess::part(*this));
    p.anchorToCursor();
    return 0;
}

int WidgetTextEdit::setMasked(bool masked) {
    PIMPL& p = *editPart;
    // Runs while the old mode still stands and drops the extra lines. Since setMultiline(true) is
    // refused from then on, a masked field has one line.
    if (masked) setMultiline(false);
    // Steps recorded before the change could hold the text in the clear, so they go whichever way
    // the mode is switched.
    p.lines.clearHistory();
    p.masked = masked ? 1 : 0;
    p.clampCursor(WidgetAccess::part(*this));
    return 0;
}

bool WidgetTextEdit::isMasked() const { return editPart->masked != 0; }

// Zero means no limit. Text already in the field is not cut; the limit applies when text is next
// set or inserted.
int WidgetTextEdit::setMaxLength(int bytes) {
    if (bytes < 0) return -511;
    editPart->maxLength = static_cast<size_t>(bytes);
    return 0;
}

int WidgetTextEdit::getMaxLength() const { return static_cast<int>(editPart->maxLength); }

// insertText adds to what was left out. Reading it here does not clear it, and `leftOut` may be
// null when only the answer matters.
bool WidgetTextEdit::wasInputCut(string* leftOut) const {
    if (leftOut) *leftOut = editPart->leftOut;
    return !editPart->leftOut.empty();
}

bool WidgetTextEdit::isMultiline() const { return editPart->multiline != 0; }

int WidgetTextEdit::setReadOnly(bool readOnly) {
    editPart->readOnly = readOnly ? 1 : 0;
    return 0;
}

bool WidgetTextEdit::isReadOnly() const { return editPart->readOnly != 0; }

int WidgetTextEdit::setTextAlign(eWidgetTextAlign align) {
    if (align < WTA_LEFT || align > WTA_RIGHT) return -512;
    editPart->textAlign = align;
    // The old sideways scroll was reached under another alignment, so it starts again from 0.
    editPart->scrollX = 0;
    return 0;
}

eWidgetTextAlign WidgetTextEdit::getTextAlign() const { return editPart->textAlign; }

int WidgetTextEdit::getCursorLine() const { return editPart->cursorLine; }

int WidgetTextEdit::getCursorColumn() const { return editPart->cursorColumn; }

bool WidgetTextEdit::getScroll(int* line) const {
    if (line) *line = editPart->scrollLine;
    return true;
}

int WidgetTextEdit::setScroll(int delta, bool* changed) {
    PIMPL& p = *editPart;
    if (changed) *changed = false;
    if (delta == 0) return 0;
    const int before = p.scrollLine;
    p.scrollLine += delta;
    p.scrollClamp();
    // Tells whether the view moved, not whether a scroll was asked for. With 20 lines, 5 visible
    // and 14 scrolled off, a delta of 3 is clamped to 15 and counts as a change; repeated, it does
    // not.
    if (changed) *changed = p.scrollLine != before;
    return 0;
}

bool WidgetTextEdit::getVisibleItems(int* count) const {
    if (count) *count = editPart->visibleLines;
    return true;
}

int WidgetTextEdit::setSize(int width, int height) {
    Widget::PIMPL& base = WidgetAccess::part(*this);
    if (const Font* font = PIMPL::currentFont(base))
        height = std::max(height, font->getHeight() + base.marginTop + base.marginBottom);
    const int result = Widget::setSize(width, height);
    if (result != 0) return result;
    base.textPositionX = Position{0.0f, Position::ABSOLUTE};
    base.textPositionY = Position{0.0f, Position::ABSOLUTE};
    base.textBoxFillsWidget();
    // The number of visible lines depends on the height, so it is counted again once the new size
    // is accepted.
    editPart->measure(base);
    return 0;
}

bool WidgetTextEdit::setMargin(int top, int right, int bottom, int left) {
    if (!Widget::setMargin(top, right, bottom, left)) return false;
    editPart->measure(WidgetAccess::part(*this));
    return true;
}

int WidgetTextEdit::setFont(int fontId, int state) {
    const int result = Widget::setFont(fontId, state);
    if (result != 0) return result;
    // Another font changes the line height and with it the number of visible lines. A refused font
    // leaves both alone.
    editPart->measure(WidgetAccess::part(*this));
    return 0;
}

// A disabled field gives up the keyboard in the usual way, so what was typed is still committed
// and reported.
void WidgetTextEdit::onDisabled() { TextEditAccess::loseFocus(*this); }

bool WidgetTextEdit::info(int nested) {
    Log* log = defaultLog();
    if (!log) return true;
    const Widget::PIMPL& base = WidgetAccess::part(*this);
    const PIMPL& p = *editPart;
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, "- TextEdit id %#4x '%s':\n", base.id, base.name.c_str());
    log->pushIndent(2);
    Widget::info(nested == 0 ? 1 : nested);
    log->msg(LL_INFO, "Margins (top %d - left %d - bottom %d - right %d)\n", base.marginTop, base.marginLeft,
             base.marginBottom, base.marginRight);
    log->msg(LL_INFO, "Text lines %d - Cursor (%d,%d) - Multiline %s - ReadOnly %s - Masked %s\n", p.lineCount(),
             p.cursorLine, p.cursorColumn, p.multiline ? "Yes" : "No", p.readOnly ? "Yes" : "No",
             p.masked ? "Yes" : "No");
    // Goes through shownLine, so a masked field logs mask characters and not its text.
    for (int n = 1; n <= p.lineCount(); ++n) log->msg(LL_INFO, "'%s'\n", p.shownLine(n).c_str());
    log->popIndent();
    return true;
}

}  // namespace Kestrova
