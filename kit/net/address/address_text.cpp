// Address texts to records and back.
#include <cstdio>
#include <cstring>

#include "net/address/net_address.h"

namespace Kestrova {

namespace {

constexpr int kGroups = 8;
constexpr size_t kPieceMax = 15;

// Writes no terminator, so the record must have been reset first; text too long for the field is
// cut to leave its last byte zero.
void storeText(const char* text, NetTCP::NetIPAddress& record) {
    std::memcpy(record.text, text, strnlen(text, sizeof record.text - 1));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 1 to 4 hexadecimal digits.
bool parseHexGroup(const char* piece, size_t length, uint16_t* value) {
    // Four digits reach at most 0xFFFF, so the narrowing below loses nothing.
    if (length < 1 || length > 4) return false;
    unsigned total = 0;
    for (size_t i = 0; i < length; ++i) {
        const int digit = hexValue(piece[i]);
        if (digit < 0) return false;
        total = total * 16 + unsigned(digit);
    }
    *value = uint16_t(total);
    return true;
}

// Four decimal numbers of at most 255, dot-separated, filling four bytes.
bool parseDottedQuad(const char* text, size_t length, uint8_t bytes[4]) {
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= length || text[at] != '.') return false;
            ++at;
        }
        const size_t start = at;
        unsigned value = 0;
        while (at < length && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + unsigned(text[at] - '0');
            // Checked at each digit, so value never passes 2559 and a long run of digits cannot
            // overflow it.
            if (value > 255) return false;
            ++at;
        }
        // A part without digits fails, as in "1..2.3".
        if (at == start) return false;
        bytes[part] = uint8_t(value);
    }
    return at == length;
}

}  // namespace

bool parseIPv4Text(const char* text, NetTCP::NetIPAddress& record) {
    record = NetTCP::NetIPAddress{};
    if (!text || !parseDottedQuad(text, std::strlen(text), record.bytes)) {
        // A failed parse may have filled some bytes already: "1.2.x" stores two before it stops.
        record = NetTCP::NetIPAddress{};
        return false;
    }
    record.type = 4;
    storeText(text, record);
    return true;
}

// Parses the whole address or one side of its "::", adding to *count as groups are stored. An
// empty part succeeds with no groups, which lets "::1" have nothing on its left. On failure groups
// and *count may be partly filled, so callers must discard them.
bool parseIPv6Groups(const char* part, size_t length, uint16_t* groups, int room, int* count) {
    *count = 0;
    if (length == 0) return true;
    size_t start = 0;
    for (;;) {
        const char* colon = static_cast<const char*>(std::memchr(part + start, ':', length - start));
        const size_t end = colon ? size_t(colon - part) : length;
        const size_t pieceLength = end - start;
        const char* piece = part + start;
        // An empty piece means a stray colon, as in "1:" or ":1". The room check also keeps the
        // hex group's write below in bounds.
        if (pieceLength < 1 || pieceLength > kPieceMax || *count >= room) return false;
        if (std::memchr(piece, '.', pieceLength)) {
            // An IPv4 tail: the last piece, worth two groups.
            uint8_t bytes[4];
            if (colon || *count + 2 > room || !parseDottedQuad(piece, pieceLength, bytes)) return false;
            groups[(*count)++] = uint16_t(bytes[0] << 8 | bytes[1]);
            groups[(*count)++] = uint16_t(bytes[2] << 8 | bytes[3]);
            return true;
        }
        if (!parseHexGroup(piece, pieceLength, &groups[*count])) return false;
        ++*count;
        if (!colon) return true;
        start = end + 1;
    }
}

bool parseIPv6Text(const char* text, NetTCP::NetIPAddress& record) {
    record = NetTCP::NetIPAddress{};
    if (!text || !std::strchr(text, ':')) return false;
    const size_t length = std::strlen(text);
    uint16_t groups[kGroups] = {};
    const char* gap = std::strstr(text, "::");
    if (gap) {
        // A second gap would leave the length of each undetermined. ":::" passes this test but
        // fails below, where the extra colon makes an empty piece.
        if (std::strstr(gap + 2, "::")) return false;
        uint16_t before[kGroups];
        uint16_t after[kGroups];
        int beforeCount = 0;
        int afterCount = 0;
        const size_t beforeLength = size_t(gap - text);
        // The gap must stand for at least one group, so eight written groups beside a "::" are
        // refused.
        if (!parseIPv6Groups(text, beforeLength, before, kGroups, &beforeCount) ||
            !parseIPv6Groups(gap + 2, length - beforeLength - 2, after, kGroups, &afterCount) ||
            beforeCount + afterCount >= kGroups)
            return false;
        // The left side fills from the front and the right side ends at the last group; those
        // between stay zero. "fe80::1" sets groups[0] to 0xfe80 and groups[7] to 1.
        for (int i = 0; i < beforeCount; ++i) groups[i] = before[i];
        for (int i = 0; i < afterCount; ++i) groups[kGroups - afterCount + i] = after[i];
    } else {
        int count = 0;
        if (!parseIPv6Groups(text, length, groups, kGroups, &count) || count != kGroups) return false;
    }
    record.type = 6;
    // High byte first, whatever the machine's own byte order.
    for (int i = 0; i < kGroups; ++i) {
        record.bytes[2 * i] = uint8_t(groups[i] >> 8);
        record.bytes[2 * i + 1] = uint8_t(groups[i]);
    }
    storeText(text, record);
    return true;
}

// Gives 0xfe80 for "fe80::1". A result of 0 is ambiguous: null, a leading colon, an invalid group
// and a real zero group all give it.
uint16_t firstIPv6Group(const char* text) {
    if (!text) return 0;
    const char* colon = std::strchr(text, ':');
    const size_t length = colon ? size_t(colon - text) : std::strlen(text);
    uint16_t value = 0;
    return parseHexGroup(text, length, &value) ? value : 0;
}

bool addressToNetIP(const NetSocket::Address* address, NetTCP::NetIPAddress& record) {
    record = NetTCP::NetIPAddress{};
    const char* text = NetSocket::addressString(address);
    if (!text || !*text) return false;
    char buffer[64] = {};
    std::memcpy(buffer, text, strnlen(text, sizeof buffer - 1));
    // The parsers accept no zone, so "fe80::1%eth0" is cut to "fe80::1", and the record's text
    // lacks the zone too.
    if (char* zone = std::strchr(buffer, '%')) *zone = 0;
    return parseIPv4Text(buffer, record) || parseIPv6Text(buffer, record);
}

// Stored text wins over the bytes. Without it only type 4 is rebuilt from them; a type 6 record
// gives "N/A".
string netIPToText(const NetTCP::NetIPAddress& record) {
    if (record.text[0] != 0) return string(record.text, strnlen(record.text, sizeof record.text));
    if (record.type == 4) {
        // Fifteen characters for the longest quad and the terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", record.bytes[0], record.bytes[1], record.bytes[2],
                      record.bytes[3]);
        return text;
    }
    return "N/A";
}

}  // namespace Kestrova
