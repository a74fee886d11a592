#pragma once
// A block of text shown line by line in a multi-line text edit of a tab panel, and the bytes
// built back from it with the line ending the block had (see text_block_lines.h).
#include <cstdint>

#include "tabs/text_block_lines.h"

namespace Kestrova {
class Panel;
}

// Shows `length` bytes of `data` in text edit `widgetId` of `panel`, one line per line of the
// block, and reports its line ending and whether it ends in a break. A block that is no text
// disables the edit and reports TBLE_NOT_TEXT; text enables it. Nothing changes for null data
// or a missing edit. Always 0.
int loadTextEdit(Kestrova::Panel* panel, const uint8_t* data, int length, int* lineEnding, bool* trailingNewline,
                 int widgetId);

// Joins the lines of text edit `widgetId` as joinTextBlock does. On success `out` is a buffer
// of exactly `outLength` bytes (no terminating zero) from the editor's memory module, which
// the caller frees with Kestrova::CMem::free, and the result is 0. -1, with `out` null and
// `outLength` 0, for TBLE_NOT_TEXT, a missing edit, an empty result or no memory.
int joinTextEdit(Kestrova::Panel* panel, int widgetId, int lineEnding, bool trailingNewline, char** out,
                 int* outLength);
