// Text blocks in and out of a tab's multi-line text edit.
#include "tabs/text_block.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Memory.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdint>
#include <cstring>

#include "shell/editor_memory.h"

using namespace Kestrova;

// The caller keeps the reported line ending and trailing break for joinTextEdit, since the edit's
// lines hold neither: "a\nb\n" shows as "a" and "b", and needs TBLE_LF and true to become the same
// four bytes again.
int loadTextEdit(Panel* panel, const uint8_t* data, int length, int* lineEnding, bool* trailingNewline,
                 int widgetId) {
    WidgetTextEdit* edit = panel ? panel->getTextEdit(widgetId) : nullptr;
    if (!data || !edit) return 0;
    TextBlockLines block;
    const bool text = splitTextBlock(data, length, block);
    // Reported before the text check, so that the caller learns of TBLE_NOT_TEXT too.
    if (trailingNewline) *trailingNewline = block.trailingNewline;
    if (lineEnding) *lineEnding = block.lineEnding;
    edit->setText("");
    if (!text) {
        edit->disable();
        return 0;
    }
    edit->enable();
    for (size_t n = 0; n < block.lines.size(); ++n) {
        if (n == 0)
            edit->setLine(1, block.lines[n]);
        else
            edit->appendLine(block.lines[n]);
    }
    return 0;
}

int joinTextEdit(Panel* panel, int widgetId, int lineEnding, bool trailingNewline, char** out, int* outLength) {
    // Cleared before any check, so that each failure below leaves null and 0.
    if (out) *out = nullptr;
    if (outLength) *outLength = 0;
    WidgetTextEdit* edit = panel ? panel->getTextEdit(widgetId) : nullptr;
    // A block that was no text left the edit empty and disabled; joining it would not give the
    // block's bytes.
    if (lineEnding == TBLE_NOT_TEXT || !edit || !out || !outLength) return -1;
    vector<string> lines;
    lines.reserve(static_cast<size_t>(edit->getLineCount()));
    for (int n = 1; n <= edit->getLineCount(); ++n) lines.push_back(edit->getLine(n));
    const string bytes = joinTextBlock(lines, lineEnding, trailingNewline);
    // The length is handed out as an int, so a larger text is refused.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return -1;
    char* buffer = static_cast<char*>(CMem::alloc(bytes.size(), EDITOR_MEMORY_MODULE));
    if (!buffer) return -1;
    std::memcpy(buffer, bytes.data(), bytes.size());
    *out = buffer;
    *outLength = static_cast<int>(bytes.size());
    return 0;
}
