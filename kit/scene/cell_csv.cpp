/*
 * Fills a tile layer's grid of 32-bit cells, either from text holding separated numbers or from
 * packed four-byte words. Both ways go row by row, left to right, into rows the caller has already
 * allocated. The text way checks each token and the total count, while the word way trusts the
 * caller for the size of its input.
 */
#include "scene/scene_layer_tile_pimpl.h"

#include <cstring>

namespace Kestrova {

namespace {

bool isSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than any base used here, so parseToken's digit test rejects the character.
    return 99;
}

// One token in C notation (decimal, 0x hexadecimal, leading-0 octal) after an optional '+':
// false when characters are left over or the value does not fit 32 bits.
bool parseToken(const char* begin, const char* end, uint32_t& out) {
    if (begin < end && *begin == '+') {
        ++begin;
        if (begin == end) return false;
    }
    unsigned base = 10;
    // A lone "0" is too short for either prefix and stays decimal. "0x1F" gives 31 and "010" gives
    // 8, while "08" fails because 8 is no octal digit.
    if (end - begin >= 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        base = 16;
        begin += 2;
        if (begin == end) return false;
    } else if (end - begin >= 2 && begin[0] == '0') {
        base = 8;
        ++begin;
    }
    uint64_t value = 0;
    for (const char* p = begin; p < end; ++p) {
        const int digit = digitValue(*p);
        if (digit >= static_cast<int>(base)) return false;
        value = value * base + static_cast<uint64_t>(digit);
        // Tested after each digit, so value stays below 2^32 before the next multiplication and
        // the 64-bit sum cannot overflow.
        if (value > 0xFFFFFFFFull) return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

bool fillCellsFromCsv(uint32_t** cells, int columns, int rows, std::string_view text) {
    if (!cells || columns < 1 || rows < 1) return false;
    const char* p = text.data();
    const char* const end = p + text.size();
    const uint64_t wanted = uint64_t(columns) * uint64_t(rows);
    uint64_t read = 0;
    int row = 0, column = 0;
    while (p < end && isSeparator(*p)) ++p;
    while (p < end && read < wanted) {
        const char* tokenEnd = p;
        while (tokenEnd < end && !isSeparator(*tokenEnd)) ++tokenEnd;
        uint32_t value = 0;
        if (!parseToken(p, tokenEnd, value)) return false;
        cells[row][column] = value;
        ++read;
        if (++column == columns) {
            column = 0;
            ++row;
        }
        p = tokenEnd;
        while (p < end && isSeparator(*p)) ++p;
    }
    // Too few values fail, and so does text left after the last one. Runs of separators count as
    // one, so "1,,2" is two values. Cells written before a failure keep their new values.
    return read == wanted && p == end;
}

bool fillCellsFromWords(uint32_t** cells, int columns, int rows, const unsigned char* bytes) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The words are packed without row padding, lowest byte first: bytes 01 00 00 80 give
            // 0x80000001. The input must hold columns * rows * 4 bytes.
            const unsigned char* w = bytes + (size_t(r) * size_t(columns) + size_t(c)) * 4u;
            cells[r][c] = uint32_t(w[0]) | (uint32_t(w[1]) << 8) | (uint32_t(w[2]) << 16) | (uint32_t(w[3]) << 24);
        }
    }
    return true;
}

}  // namespace Kestrova
