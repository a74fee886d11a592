#pragma once
// A block of text shown line by line in a multi-line text edit of a tab panel, and the bytes
// built back from it with the line ending the block had.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {
class Panel;
}

// Line endings a text block can have, as loadTextEdit reports them.
enum eTextBlockLineEnding : int {
    TBLE_NOT_TEXT = -1,  // control bytes inside: the block is not shown
    TBLE_NONE = 0,       // a single line without a break
    TBLE_LF = 1,
    TBLE_CRLF = 2,
};

// Shows `length` bytes of `data` in text edit `widgetId` of `panel`. The edit is disabled and
// `lineEnding` becomes TBLE_NOT_TEXT when a byte below 32 other than tab, LF and CR, or 127,
// is found. Otherwise the edit is enabled and holds one line per CR LF pair when the data
// has one, else per LF; lone CRs stay inside lines, and a final break adds no empty line but
// sets `trailingNewline`. Nothing changes for null data or a missing edit. Always 0.
int loadTextEdit(Kestrova::Panel* panel, const uint8_t* data, int length, int* lineEnding, bool* trailingNewline,
                 int widgetId);

// Joins the lines of text edit `widgetId` with the separator of `lineEnding` (TBLE_NONE
// becomes CR LF once the edit has two lines or more), adding one more when
// `trailingNewline`. On success `out` is a buffer of exactly `outLength` bytes (no
// terminating zero) from the editor's memory module, which the caller frees with
// Kestrova::CMem::free, and the result is 0. -1, with `out` null and `outLength` 0, for a
// block that is not text, a missing edit, an empty result or no memory.
int joinTextEdit(Kestrova::Panel* panel, int widgetId, int lineEnding, bool trailingNewline, char** out,
                 int* outLength);
