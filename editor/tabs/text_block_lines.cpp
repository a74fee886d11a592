// Cutting text blocks into lines and joining them back with the breaks they had.
#include "tabs/text_block_lines.h"

#include <string_view>

using namespace Kestrova;

namespace {

// Bytes from 128 up pass, so UTF-8 text counts as text; its encoding is not checked.
bool isTextByte(uint8_t byte) { return (byte >= 32 && byte != 127) || byte == 9 || byte == 10 || byte == 13; }

}  // namespace

bool splitTextBlock(const uint8_t* data, int length, TextBlockLines& out) {
    out.lines.clear();
    out.trailingNewline = false;
    out.lineEnding = TBLE_NOT_TEXT;
    if (!data || length < 0) length = 0;
    // The whole block is checked before any cutting, so a refused block leaves no lines behind.
    for (int i = 0; i < length; ++i)
        if (!isTextByte(data[i])) return false;
    // A final lone CR counts here too, though it is no separator: "a\r" stays one line with
    // TBLE_NONE, and joinTextBlock then adds an empty break, giving "a\r" back.
    out.trailingNewline = length > 0 && (data[length - 1] == 10 || data[length - 1] == 13);

    const std::string_view text(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    // One CR LF pair anywhere decides for the whole block: "a\r\nb\nc" becomes "a" and "b\nc".
    std::string_view separator = "\r\n";
    out.lineEnding = TBLE_CRLF;
    if (text.find(separator) == std::string_view::npos) {
        separator = "\n";
        out.lineEnding = TBLE_LF;
        if (text.find(separator) == std::string_view::npos) {
            out.lineEnding = TBLE_NONE;
            if (!text.empty()) out.lines.emplace_back(text);
            return true;
        }
    }
    size_t start = 0;
    // Two breaks in a row give an empty line: "a\n\nb\n" is cut into "a", "" and "b", and `start`
    // then equals the size, so no piece is left over.
    for (size_t end; (end = text.find(separator, start)) != std::string_view::npos; start = end + separator.size())
        out.lines.emplace_back(text.substr(start, end - start));
    if (start < text.size()) out.lines.emplace_back(text.substr(start));
    return true;
}

string joinTextBlock(const vector<string>& lines, int lineEnding, bool trailingNewline) {
    // The final break belongs to a last line; an emptied text has none.
    if (lines.empty() || (lines.size() == 1 && lines.front().empty())) return {};
    // A block that had no break gets CR LF once it has a second line.
    const char* separator = lineEnding == TBLE_LF ? "\n" : (lineEnding == TBLE_NONE && lines.size() < 2 ? "" : "\r\n");
    const size_t separatorSize = std::char_traits<char>::length(separator);
    size_t total = trailingNewline ? separatorSize : 0;
    // Counts one separator per line, one more than is written between them, so the reserve is at
    // least enough: "a" and "b" with CR LF and a final break reserve 8 bytes and use 6.
    for (const string& line : lines) total += line.size() + separatorSize;
    string bytes;
    bytes.reserve(total);
    for (size_t n = 0; n < lines.size(); ++n) {
        if (n > 0) bytes += separator;
        bytes += lines[n];
    }
    if (trailingNewline) bytes += separator;
    return bytes;
}
