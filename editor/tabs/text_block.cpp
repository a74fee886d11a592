// Text blocks in and out of a tab's multi-line text edit, keeping the block's line ending so
// that an unedited block is written back byte for byte.
#include "tabs/text_block.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Memory.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstring>

#include "tabs/editor_memory.h"

using namespace Kestrova;

namespace {

bool isTextByte(uint8_t byte) { return (byte >= 32 && byte != 127) || byte == 9 || byte == 10 || byte == 13; }

bool isText(const uint8_t* data, int length) {
    for (int i = 0; i < length; ++i)
        if (!isTextByte(data[i])) return false;
    return true;
}

}  // namespace

int loadTextEdit(Panel* panel, const uint8_t* data, int length, int* lineEnding, bool* trailingNewline,
                 int widgetId) {
    WidgetTextEdit* edit = panel ? panel->getTextEdit(widgetId) : nullptr;
    if (!data || !edit) return 0;
    length = length > 0 ? length : 0;
    if (trailingNewline) *trailingNewline = false;
    edit->setText("");
    if (lineEnding) *lineEnding = TBLE_CRLF;
    if (!isText(data, length)) {
        if (lineEnding) *lineEnding = TBLE_NOT_TEXT;
        edit->disable();
        return 0;
    }
    edit->enable();
    if (trailingNewline) *trailingNewline = length > 0 && (data[length - 1] == 10 || data[length - 1] == 13);

    const std::string_view text(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    std::string_view separator = "\r\n";
    if (text.find(separator) == std::string_view::npos) {
        separator = "\n";
        if (text.find(separator) == std::string_view::npos) {
            if (lineEnding) *lineEnding = TBLE_NONE;
            if (!text.empty()) edit->setLine(1, string(text));
            return 0;
        }
        if (lineEnding) *lineEnding = TBLE_LF;
    }
    size_t start = 0;
    bool first = true;
    for (size_t end; (end = text.find(separator, start)) != std::string_view::npos; start = end + separator.size()) {
        const string line(text.substr(start, end - start));
        if (first)
            edit->setLine(1, line);
        else
            edit->appendLine(line);
        first = false;
    }
    if (start < text.size()) edit->appendLine(string(text.substr(start)));
    return 0;
}

int joinTextEdit(Panel* panel, int widgetId, int lineEnding, bool trailingNewline, char** out, int* outLength) {
    if (out) *out = nullptr;
    if (outLength) *outLength = 0;
    WidgetTextEdit* edit = panel ? panel->getTextEdit(widgetId) : nullptr;
    if (lineEnding == TBLE_NOT_TEXT || !edit || !out || !outLength) return -1;
    const int lines = edit->getLineCount();
    const char* separator = lineEnding == TBLE_LF ? "\n" : (lineEnding == TBLE_NONE && lines < 2 ? "" : "\r\n");
    string bytes;
    for (int n = 1; n <= lines; ++n) {
        if (n > 1) bytes += separator;
        bytes += edit->getLine(n);
    }
    if (trailingNewline) bytes += separator;
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return -1;
    char* buffer = static_cast<char*>(CMem::alloc(bytes.size(), kEditorMemoryModule));
    if (!buffer) return -1;
    std::memcpy(buffer, bytes.data(), bytes.size());
    *out = buffer;
    *outLength = static_cast<int>(bytes.size());
    return 0;
}
