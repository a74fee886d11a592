// Word wrapping for the editor's dialogs, measured with the font the text is drawn in.
#include "tabs/text_wrap.h"

#include <Kestrova/Font.h>

#include <algorithm>

using namespace Kestrova;

namespace {

int widthOf(Font* font, const string& text) { return font->getWidth(text); }

// The byte length of the UTF-8 character starting at `at`, so that a word is never broken
// inside a character.
size_t characterLength(const string& text, size_t at) {
    // Takes in the continuation bytes (10xxxxxx) that follow: 0xC3 0xA9 gives 2. The result is at
    // least 1, so loops that step by it come to an end.
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

// Fills each line with as many words as fit. Runs of spaces shrink to one, and a paragraph of
// spaces alone adds no line.
void wrapParagraph(Font* font, const string& paragraph, int maxWidth, vector<string>& lines) {
    string current;
    size_t at = 0;
    while (at < paragraph.size()) {
        const size_t start = paragraph.find_first_not_of(' ', at);
        if (start == string::npos) break;
        const size_t end = std::min(paragraph.find(' ', start), paragraph.size());
        const string word = paragraph.substr(start, end - start);
        at = end;
        if (!current.empty()) {
            const string joined = current + " " + word;
            if (widthOf(font, joined) <= maxWidth) {
                current = joined;
                continue;
            }
            lines.push_back(current);
            current.clear();
        }
        // `current` is empty here, so the pieces of a word too wide for a line follow the lines
        // already stored, and the next word starts a new line.
        if (widthOf(font, word) > maxWidth)
            breakWord(font, word, maxWidth, lines);
        else
            current = word;
    }
    if (!current.empty()) lines.push_back(current);
}

}  // namespace

void wrapText(Font* font, const string& text, int maxWidth, vector<string>& lines) {
    lines.clear();
    if (text.empty()) return;
    // Without a font or a width nothing can be measured, so the text stays one entry, line breaks
    // included.
    if (!font || maxWidth <= 0) {
        lines.push_back(text);
        return;
    }
    size_t start = 0;
    while (start < text.size()) {
        // An empty paragraph keeps its line, but a final break adds none: "a\n\nb\n" gives "a", ""
        // and "b".
        const size_t end = std::min(text.find('\n', start), text.size());
        const string paragraph = text.substr(start, end - start);
        if (paragraph.empty() && end < text.size())
            lines.emplace_back();
        else
            wrapParagraph(font, paragraph, maxWidth, lines);
        start = end + 1;
    }
}

// Appends to `lines` without clearing them, as wrapParagraph needs. Without a font the word stays
// whole.
void breakWord(Font* font, const string& word, int maxWidth, vector<string>& lines) {
    string piece;
    for (size_t at = 0; at < word.size();) {
        const size_t length = characterLength(word, at);
        const string character = word.substr(at, length);
        at += length;
        // A piece takes at least one character, even one wider than maxWidth, so no empty line is
        // stored.
        if (font && !piece.empty() && widthOf(font, piece + character) > maxWidth) {
            lines.push_back(piece);
            piece = character;
        } else {
            piece += character;
        }
    }
    if (!piece.empty()) lines.push_back(piece);
}

string cutToWidth(Font* font, const string& text, int maxWidth) {
    if (!font || maxWidth <= 0 || widthOf(font, text) <= maxWidth) return text;
    const string mark = "...";
    size_t kept = 0;
    for (size_t at = 0; at < text.size();) {
        at += characterLength(text, at);
        // The prefix is measured together with the mark, so the two fit as one. When not even the
        // first character fits, `kept` stays 0 and the mark alone is returned, whatever its width.
        if (widthOf(font, text.substr(0, at) + mark) > maxWidth) break;
        kept = at;
    }
    return text.substr(0, kept) + mark;
}
