#pragma once
// Lays text out in lines no wider than a number of pixels of a font, or cuts one line to them.
#include <Kestrova/Base.h>

namespace Kestrova {
class Font;
}

// Replaces `lines` with the lines of `text`: every LF starts a paragraph (an empty one makes
// an empty line, the empty rest after a final LF makes none); inside a paragraph words are
// separated by runs of spaces and joined by one space while the line fits `maxWidth` (a line
// exactly that wide fits); a word wider than that is broken with breakWord. Without a font,
// or with maxWidth below 1, the whole text is the only line. An empty text gives no lines.
void wrapText(Kestrova::Font* font, const Kestrova::string& text, int maxWidth,
              Kestrova::vector<Kestrova::string>& lines);

// Appends the pieces of `word` to `lines`: each the longest run of characters that fits
// `maxWidth`, but at least one character.
void breakWord(Kestrova::Font* font, const Kestrova::string& word, int maxWidth,
               Kestrova::vector<Kestrova::string>& lines);

// `text` when it fits `maxWidth`; else its longest start (whole characters) that fits with
// "..." after it, followed by "...". Without a font, or with maxWidth below 1, `text` as it is.
Kestrova::string cutToWidth(Kestrova::Font* font, const Kestrova::string& text, int maxWidth);
