#pragma once
// A block of text bytes cut into lines at its line breaks, and joined back with the same
// breaks. The bytes come from archive blocks and files, so anything may arrive.
#include <Kestrova/Base.h>

#include <cstdint>

// Line endings a text block can have.
enum eTextBlockLineEnding : int {
    TBLE_NOT_TEXT = -1,  // control bytes inside: the block is no text
    TBLE_NONE = 0,       // a single line without a break
    TBLE_LF = 1,
    TBLE_CRLF = 2,
};

struct TextBlockLines {
    Kestrova::vector<Kestrova::string> lines;
    int lineEnding = TBLE_NOT_TEXT;
    bool trailingNewline = false;
};

// False (and TBLE_NOT_TEXT) when a byte below 32 other than tab, LF and CR, or 127, is found.
// Otherwise the lines are cut at CR LF pairs when the data has one, else at LFs: each piece
// before a break is a line, a final piece only when it is not empty, so a final break sets
// trailingNewline and adds no empty line. Lone CRs stay inside lines, and so do lone LFs when
// CR LF pairs are the breaks. Data without a break is one line (none when it is empty) and
// TBLE_NONE. A null pointer counts as empty.
bool splitTextBlock(const uint8_t* data, int length, TextBlockLines& out);

// The lines joined by the break of lineEnding (TBLE_NONE: none for a single line, CR LF for
// more), and one more break when trailingNewline; empty for one empty line (an emptied text). Bytes of a block split without edits come
// back unchanged when the block used one kind of break.
Kestrova::string joinTextBlock(const Kestrova::vector<Kestrova::string>& lines, int lineEnding,
                               bool trailingNewline);
