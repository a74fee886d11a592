// The editing steps of a text field: cursor clamp, selection, insertion, erasing and undo.
// Every step keeps the cursor on a character start, so that no edit splits a UTF-8 sequence.
#include <Kestrova/Font.h>

#include <algorithm>

#include "archive/secure_wipe.h"
#include "core/main/kit_modules.h"
#include "core/tool/utf8.h"
#include "gui/console/utf8_index.h"
#include "gui/textedit/text_edit_pimpl.h"

namespace Kestrova {

namespace {

// Line breaks as a line reader splits them: a final LF adds no empty piece.
vector<string> splitAtLineFeeds(const string& text) {
    // "a\n\nb\n" gives "a", "" and "b".
    vector<string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Empty text still gives one empty piece, so callers can take the front without a check.
    if (pieces.empty()) pieces.emplace_back();
    return pieces;
}

string withLineFeedsOnly(const string& text) {
    string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else {
            out += '\n';
            // Skips the LF of a CR LF pair, which would otherwise count as a second break:
            // "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return out;
}

int length(const string& text) { return static_cast<int>(text.size()); }

// UTF-8 continuation bytes have the form 10xxxxxx; all others start a character. Counting the
// bytes that pass gives the number of characters.
bool startsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

void wipe(string& text) {
    if (!text.empty()) secureWipe(text.data(), text.size());
}

}  // namespace

// Null when there is no font manager or it has no such font. Callers then work without a font:
// measure sets the line height to 0.
Font* WidgetTextEdit::PIMPL::currentFont(Widget::PIMPL& base) {
    FontMgr* fonts = kitFontMgr();
    return fonts ? fonts->get(base.drawingFont()) : nullptr;
}

// Lines are joined by LF with none after the last, so the size of the result, which insertText
// holds against the limit, counts the breaks too.
string WidgetTextEdit::PIMPL::wholeText() const {
    if (lines.empty()) return string();
    if (!multiline) return lines.front();
    string text = lines.front();
    for (size_t i = 1; i < lines.size(); ++i) {
        text += '\n';
        text += lines[i];
    }
    return text;
}

string WidgetTextEdit::PIMPL::shownLine(int oneBased) const {
    const string& text = lines[static_cast<size_t>(oneBased - 1)];
    if (!masked) return text;
    // One mask character per character, not per byte: a two-byte letter and a digit show as two.
    return string(static_cast<size_t>(std::count_if(text.begin(), text.end(), startsCharacter)),
                  static_cast<char>(kMaskCharacter));
}

string WidgetTextEdit::PIMPL::shownPart(int oneBased, size_t first, size_t end) const {
    const string& text = line(oneBased);
    if (!masked) return text.substr(first, end - first);
    return string(shownLength(oneBased, first, end), static_cast<char>(kMaskCharacter));
}

// Turns a byte range of the stored line into a length in the shown text. The two differ only when
// masked, where a multi-byte character shows as a single byte.
size_t WidgetTextEdit::PIMPL::shownLength(int oneBased, size_t first, size_t end) const {
    if (!masked) return end - first;
    const string& text = line(oneBased);
    return static_cast<size_t>(std::count_if(text.begin() + static_cast<std::ptrdiff_t>(first),
                                             text.begin() + static_cast<std::ptrdiff_t>(end), startsCharacter));
}

void WidgetTextEdit::PIMPL::wipeIfMasked() {
    if (!masked) return;
    lines.wipe();
    // The committed text is a second copy of the secret and has to go along with the lines.
    wipe(committedText);
}

// Columns are 1-based byte positions, and one past the last byte is allowed. On "ab" column 9
// becomes 3; a column inside a two-byte character moves back to its first byte. The line must
// exist, as it is not checked here.
int WidgetTextEdit::PIMPL::snappedColumn(int oneBasedLine, int column) const {
    const string& text = lines[static_cast<size_t>(oneBasedLine - 1)];
    const size_t index = static_cast<size_t>(std::clamp(column - 1, 0, length(text)));
    return static_cast<int>(utf8CharStartAtOrBefore(text, index)) + 1;
}

void WidgetTextEdit::PIMPL::measure(Widget::PIMPL& base) {
    const Font* font = currentFont(base);
    lineHeight = font ? std::max(font->getHeight(), 0) : 0;
    const int inner = base.height - base.marginTop - base.marginBottom;
    // Only whole lines count: height 100 with margins of 3 and 3 leaves 94, which holds 5 lines of
    // 16. Without a font the line height is 0, and the test keeps it out of the division.
    visibleLines = inner > 0 && lineHeight > 0 ? inner / lineHeight : 0;
}

void WidgetTextEdit::PIMPL::relayout(Widget::PIMPL& base) {
    measure(base);
    if (currentFont(base)) clampCursor(base);
}

void WidgetTextEdit::PIMPL::clampCursor(Widget::PIMPL& base) {
    ensureLine();
    // The line is clamped before its column, because the column is snapped against the text of
    // that line. The anchor follows the same order.
    cursorLine = std::clamp(cursorLine, 1, lineCount());
    cursorColumn = snappedColumn(cursorLine, cursorColumn);
    anchorLine = std::clamp(anchorLine, 1, lineCount());
    anchorColumn = snappedColumn(anchorLine, anchorColumn);
    // The displayed place is set from the cursor only after both are valid, so it cannot name a
    // line that is gone.
    displayLine = cursorLine;
    displayColumn = cursorColumn;
    textAreaWidth = std::max(base.width - base.marginLeft - base.marginRight, 0);
}

void WidgetTextEdit::PIMPL::followCursorLine() {
    if (visibleLines <= 0) return;
    if (displayLine > scrollLine + visibleLines) scrollLine = displayLine - visibleLines;
    if (displayLine <= scrollLine) scrollLine = displayLine - 1;
}

void WidgetTextEdit::PIMPL::scrollClamp() {
    // When all lines fit there is nothing to scroll. Otherwise the last line may rise no higher
    // than the bottom of the view: 20 lines with 5 visible stop at 15.
    if (visibleLines <= 0 || visibleLines >= lineCount() || scrollLine < 0)
        scrollLine = 0;
    else
        scrollLine = std::min(scrollLine, lineCount() - visibleLines);
}

void WidgetTextEdit::PIMPL::resetView() {
    cursorTo(1, 1);
    anchorToCursor();
    scrollLine = 0;
    scrollX = 0;
}

CursorPlace WidgetTextEdit::PIMPL::place() const {
    // The values are matched to the fields by position, so their order must follow that of
    // CursorPlace.
    return CursorPlace{displayLine, displayColumn, cursorLine, cursorColumn, scrollLine, scrollX, anchorLine,
                       anchorColumn};
}

void WidgetTextEdit::PIMPL::pushUndo() {
    // A masked field records no steps, so its text is not kept in the history.
    if (!masked) lines.pushStep(place());
}

bool WidgetTextEdit::PIMPL::stepBack(bool redo) {
    CursorPlace place = this->place();
    // The current place goes in and the place to return to is read back from the same variable.
    // Without a step to take, the cursor, view and selection stay untouched.
    if (!(redo ? lines.redo(place) : lines.undo(place))) return false;
    displayLine = place.displayLine;
    displayColumn = place.displayColumn;
    cursorLine = place.cursorLine;
    cursorColumn = place.cursorColumn;
    scrollLine = place.scrollLine;
    scrollX = place.scrollX;
    anchorLine = place.anchorLine;
    anchorColumn = place.anchorColumn;
    // The restored text may have no lines, while the editing steps expect at least one.
    ensureLine();
    return true;
}

void WidgetTextEdit::PIMPL::orderedSelection(int& startLine, int& startColumn, int& endLine, int& endColumn) const {
    const bool anchorFirst =
        anchorLine < cursorLine || (anchorLine == cursorLine && anchorColumn <= cursorColumn);
    startLine = anchorFirst ? anchorLine : cursorLine;
    startColumn = anchorFirst ? anchorColumn : cursorColumn;
    endLine = anchorFirst ? cursorLine : anchorLine;
    endColumn = anchorFirst ? cursorColumn : anchorColumn;
    // Clamping comes after the ordering, and the lines before the columns, since a column is
    // snapped against the text of its line.
    startLine = std::clamp(startLine, 1, lineCount());
    endLine = std::clamp(endLine, 1, lineCount());
    startColumn = snappedColumn(startLine, startColumn);
    endColumn = snappedColumn(endLine, endColumn);
}

void WidgetTextEdit::PIMPL::deleteSelection() {
    ensureLine();
    int startLine, startColumn, endLine, endColumn;
    orderedSelection(startLine, startColumn, endLine, endColumn);
    if (startLine == endLine) {
        if (endColumn > startColumn)
            replaceInLine(startLine, static_cast<size_t>(startColumn - 1), static_cast<size_t>(endColumn - startColumn),
                          {});
    } else {
        // A view into the end line, so it must be used before that line is erased below.
        const std::string_view tail = std::string_view(line(endLine)).substr(static_cast<size_t>(endColumn - 1));
        replaceInLine(startLine, static_cast<size_t>(startColumn - 1), string::npos, tail);
        // `startLine` is 1-based, so as an index it names the line after the start line. Deleting
        // from (1,3) to (3,2) in "abcd", "x", "yz" leaves "abz" and erases the two lines below it.
        lines.erase(static_cast<size_t>(startLine), static_cast<size_t>(endLine - startLine));
    }
    cursorTo(startLine, startColumn);
    anchorToCursor();
}

string WidgetTextEdit::PIMPL::selectedText() const {
    if (selectionEmpty() || lines.empty()) return string();
    int startLine, startColumn, endLine, endColumn;
    orderedSelection(startLine, startColumn, endLine, endColumn);
    string text;
    // The first line counts from the start column, the last up to the end column, and lines
    // between are taken whole. Each line but the last adds an LF, so a selected break is copied
    // too.
    for (int n = startLine; n <= endLine; ++n) {
        const string& current = lines[static_cast<size_t>(n - 1)];
        const size_t from = n == startLine ? static_cast<size_t>(startColumn - 1) : 0;
        const size_t to = n == endLine ? static_cast<size_t>(endColumn - 1) : current.size();
        if (to > from) text.append(current, from, to - from);
        if (n != endLine) text += '\n';
    }
    return text;
}

void WidgetTextEdit::PIMPL::insertText(const string& raw) {
    ensureLine();
    // Breaks are unified first, so that a single-line field can then drop them by removing LF
    // alone. All this comes before the limit, so dropped bytes take up no room.
    string text = validUtf8Only(withLineFeedsOnly(raw));
    if (!multiline) std::erase(text, '\n');
    if (maxLength > 0) {
        const size_t used = wholeText().size();
        // The text may already be longer than the limit, if that was lowered later; the test keeps
        // the unsigned subtraction from wrapping.
        const size_t room = maxLength > used ? maxLength - used : 0;
        if (text.size() > room) {
            // Whole characters only: a cut one would leave a byte no text is written with.
            const size_t fits = utf8CharStartAtOrBefore(text, room);
            const string cut = text.substr(fits);
            // A secret is not repeated to whoever reads what was left out.
            leftOut += masked ? string(static_cast<size_t>(std::count_if(cut.begin(), cut.end(),
                                                                           [](char c) { return !isUtf8Continuation(c); })),
                                       static_cast<char>(kMaskCharacter))
                              : cut;
            text.resize(fits);
        }
    }
    cursorLine = std::clamp(cursorLine, 1, lineCount());
    // `at` is a byte index on a character start, so the new text does not split a character.
    const size_t at = static_cast<size_t>(snappedColumn(cursorLine, cursorColumn) - 1);
    if (multiline && text.find('\n') != string::npos) {
        const vector<string> pieces = splitAtLineFeeds(text);
        // A copy, since the next step cuts the line from `at` on.
        const string tail = line(cursorLine).substr(at);
        replaceInLine(cursorLine, at, string::npos, pieces.front());
        const int firstLine = cursorLine;
        lines.insert(static_cast<size_t>(firstLine), vector<string>(pieces.begin() + 1, pieces.end()));
        const int lastLine = firstLine + static_cast<int>(pieces.size()) - 1;
        // Must be worked out before the tail is added, so the cursor ends between the inserted
        // text and the tail. Inserting "x\ny" into "abcd" after "ab" gives "abx" and "ycd", with
        // the cursor at column 2 of the second line.
        const int column = pieces.size() == 1 ? length(line(lastLine)) + 1 : length(pieces.back()) + 1;
        replaceInLine(lastLine, line(lastLine).size(), 0, tail);
        cursorTo(lastLine, column);
    } else {
        replaceInLine(cursorLine, at, 0, text);
        cursorTo(cursorLine, static_cast<int>(at + text.size()) + 1);
    }
    anchorToCursor();
}

void WidgetTextEdit::PIMPL::eraseBeforeCursor() {
    if (!selectionEmpty()) {
        deleteSelection();
    } else if (cursorColumn <= 1) {
        const int joinAt = length(line(cursorLine - 1)) + 1;
        replaceInLine(cursorLine - 1, line(cursorLine - 1).size(), 0, line(cursorLine));
        lines.erase(static_cast<size_t>(cursorLine - 1), 1);
        cursorTo(cursorLine - 1, joinAt);
    } else {
        const size_t end = static_cast<size_t>(snappedColumn(cursorLine, cursorColumn) - 1);
        // `end - 1` is the last byte of the character before the cursor, and the search goes back
        // to its first. With a one-byte and a two-byte character and the cursor at column 4, bytes
        // 1 and 2 go.
        const size_t start = end == 0 ? 0 : utf8CharStartAtOrBefore(line(cursorLine), end - 1);
        replaceInLine(cursorLine, start, end - start, {});
        cursorTo(cursorLine, static_cast<int>(start) + 1);
    }
    anchorToCursor();
}

void WidgetTextEdit::PIMPL::eraseAtCursor() {
    if (!selectionEmpty()) {
        deleteSelection();
        return;
    }
    const string& current = line(cursorLine);
    const size_t start = static_cast<size_t>(snappedColumn(cursorLine, cursorColumn) - 1);
    if (start < current.size()) {
        // Looks from the next byte for a character start, so all the bytes of the character at the
        // cursor go at once.
        const size_t next = utf8CharStartAtOrAfter(current, start + 1);
        replaceInLine(cursorLine, start, next - start, {});
    } else if (cursorLine < lineCount()) {
        // At the end of a line the next one is pulled up; its text is added before it is erased.
        // At the end of the last line nothing changes.
        replaceInLine(cursorLine, current.size(), 0, line(cursorLine + 1));
        lines.erase(static_cast<size_t>(cursorLine), 1);
    }
    anchorToCursor();
}

void WidgetTextEdit::PIMPL::splitLineAtCursor() {
    if (!selectionEmpty()) deleteSelection();
    // Computed after the selection is deleted, because that moves the cursor.
    const size_t at = static_cast<size_t>(snappedColumn(cursorLine, cursorColumn) - 1);
    // The text after the cursor is copied before the line is cut, then becomes a line of its own
    // below. "abcd" split after "ab" leaves "ab" and "cd", with the cursor before the "c".
    string moved = line(cursorLine).substr(at);
    replaceInLine(cursorLine, at, string::npos, {});
    lines.insert(static_cast<size_t>(cursorLine), std::move(moved));
    cursorTo(cursorLine + 1, 1);
    anchorToCursor();
}

// Answers true once per change: the new text becomes the committed one, so asking again without an
// edit gives false. Text edited and then put back as it was counts as unchanged.
bool WidgetTextEdit::PIMPL::checkCommitted() {
    string text = wholeText();
    if (text == committedText) return false;
    committedText = std::move(text);
    return true;
}

}  // namespace Kestrova
