// Breaking a list entry over rows that each fit the list.
#include "tabs/list_entry_rows.h"

#include <Kestrova/Font.h>
#include <Kestrova/Main.h>

#include "tabs/text_wrap.h"

using namespace Kestrova;

namespace {

constexpr const char* INDENT = "  ";

// Of the fonts of a plain and a selected row, the one that draws `text` the wider.
Font* widerFont(WidgetList& list, const string& text) {
    Font* plain = Main::instance().fontMgr().get(list.getFont(WS_NORMAL));
    Font* selected = Main::instance().fontMgr().get(list.getFont(WS_ACTION));
    if (!plain || !selected) return plain ? plain : selected;
    return selected->getWidth(text) > plain->getWidth(text) ? selected : plain;
}

}  // namespace

vector<string> listEntryRows(WidgetList& list, const string& name, const string& note) {
    int top = 0, right = 0, bottom = 0, left = 0;
    list.getMargin(&top, &right, &bottom, &left);
    const int width = list.getWidth() - left - right;
    const string whole = name + note;
    Font* font = widerFont(list, whole);
    if (!font || font->getWidth(whole) <= width) return {whole};

    // The first row is kept as narrow as the indented ones, so that the pieces line up. What the
    // indent adds is measured before a letter: a text's width ends with spacing of its own.
    const int indentWidth = font->getWidth(string(INDENT) + "x") - font->getWidth("x");
    const int rowWidth = width - indentWidth;
    vector<string> rows;
    breakWord(font, name, rowWidth, rows);
    size_t noteStart = 0;
    while (noteStart < note.size() && note[noteStart] == ' ') ++noteStart;
    vector<string> noteRows;
    wrapText(font, note.substr(noteStart), rowWidth, noteRows);
    for (const string& row : noteRows) rows.push_back(row);
    for (size_t row = 1; row < rows.size(); ++row) rows[row] = INDENT + rows[row];
    return rows;
}
