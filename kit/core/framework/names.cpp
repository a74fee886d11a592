/*
 * Checks names for length and a reserved first character, swaps that character out and back, and
 * turns decimal text into a bounded int, all without state.
 */
#include "core/framework/names.h"

#include <cstdint>

namespace Kestrova {

int checkNameLimit(const string& name, unsigned limit, bool allowPrefix) {
    if (limit == 0 || name.empty()) return -1;
    if (!allowPrefix && isReservedNamePrefix(name[0])) return -2;
    // The limit counts the terminator, so a limit of 64 accepts at most 63 characters.
    if (name.size() >= limit) return -1;
    return 0;
}

char maskNamePrefix(string& name) {
    if (name.empty() || !isReservedNamePrefix(name[0])) return 0;
    char saved = name[0];
    name[0] = '_';
    return saved;
}

void restoreNamePrefix(string& name, char saved) {
    if (!name.empty() && saved != 0) name[0] = saved;
}

bool parseIntInRange(const string& text, int* out, int min, int max) {
    if (text.empty()) return false;
    size_t at = 0;
    bool negative = text[0] == '-';
    if (negative) at = 1;
    if (at == text.size()) return false;
    int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        // Checked at each digit, so the int64_t cannot overflow however long the text is;
        // 2147483648 itself passes because -2147483648 is a valid int.
        if (magnitude > 2147483648LL) return false;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value < min || value > max) return false;
    if (out) *out = static_cast<int>(value);
    return true;
}

}  // namespace Kestrova
