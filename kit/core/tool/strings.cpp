// Byte-wise text helpers: comparison without case, case conversion, bounded copy, splitting.
#include <Kestrova/Tool.h>

#include <cctype>
#include <cstring>

namespace Kestrova {

namespace {

// std::tolower is undefined for negative values other than EOF, which a plain char above 0x7F can
// be; hence the cast.
int lowered(char c) { return std::tolower(static_cast<unsigned char>(c)); }

}  // namespace

// Returns true for equality, not an ordering as strcmp does.
bool Tool::strCompare(const string& a, const string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowered(a[i]) != lowered(b[i])) return false;
    }
    return true;
}

bool Tool::strToLowerCase(string& text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return true;
}

bool Tool::strToUpperCase(string& text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
}

bool Tool::szCopy(char* dst, const char* src, size_t dstSize) {
    if (!dst || dstSize == 0) return false;
    // Emptied before `src` is checked, so a null source still leaves a terminated string.
    dst[0] = 0;
    if (!src) return false;
    size_t length = std::strlen(src);
    // Text too long is cut and still counts as success: "abcdef" into 4 bytes gives "abc".
    if (length > dstSize - 1) length = dstSize - 1;
    std::memcpy(dst, src, length);
    dst[length] = 0;
    return true;
}

// Pieces are appended to `out`, which is not cleared first. Empty pieces are kept: "a,,b" split at
// "," gives "a", "" and "b".
bool Tool::strTovStr(const string& text, const string& separator, vector<string>& out) {
    // An empty separator would match everywhere without making progress: the text stays whole.
    if (separator.empty()) {
        out.push_back(text);
        return true;
    }
    size_t start = 0;
    for (;;) {
        size_t found = text.find(separator, start);
        if (found == string::npos) break;
        out.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    // The rest is pushed even when empty, so n separators give n + 1 pieces and an empty text
    // gives one.
    out.push_back(text.substr(start));
    return true;
}

}  // namespace Kestrova
