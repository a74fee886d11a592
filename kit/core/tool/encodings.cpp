// Base64 decoding and the byte-wise XOR veil.
#include <Kestrova/Tool.h>

#include <cctype>
#include <cstring>

namespace Kestrova {

namespace {

// Index in the alphabet "A-Z a-z 0-9 + /", or -1 for a byte outside it.
int base64Index(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

void appendGroup(string& out, const int (&group)[4], int bytes) {
    const unsigned char decoded[3] = {
        static_cast<unsigned char>((group[0] << 2) + (group[1] >> 4)),
        static_cast<unsigned char>(((group[1] & 15) << 4) + (group[2] >> 2)),
        static_cast<unsigned char>(((group[2] & 3) << 6) + group[3]),
    };
    out.append(reinterpret_cast<const char*>(decoded), static_cast<size_t>(bytes));
}

}  // namespace

// Decoding ends at the first "=" or other byte outside the alphabet; with strip, every
// byte that is not alphanumeric, "+" or "/" is dropped first (padding, line breaks, blanks).
bool Tool::decodeBase64(const string& in, string& out, bool strip) {
    string text;
    text.reserve(in.size());
    for (char c : in) {
        if (!strip || std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/') text += c;
    }
    out.clear();
    int group[4] = {0, 0, 0, 0};
    int collected = 0;
    for (char c : text) {
        int index = base64Index(c);
        if (index < 0) break;
        group[collected++] = index;
        if (collected == 4) {
            appendGroup(out, group, 3);
            collected = 0;
        }
    }
    if (collected > 1) {
        for (int i = collected; i < 4; ++i) group[i] = 0;
        appendGroup(out, group, collected - 1);
    }
    return true;
}

int Tool::xorBuffer(void* buf, uint64_t len, uint8_t key) {
    if (!buf) return 0;
    auto* bytes = static_cast<uint8_t*>(buf);
    // Eight bytes at a time: whole network frames go through here.
    const uint64_t wide = 0x0101010101010101ULL * key;
    uint64_t i = 0;
    for (; i + 8 <= len; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        word ^= wide;
        std::memcpy(bytes + i, &word, 8);
    }
    for (; i < len; ++i) bytes[i] ^= key;
    return 0;
}

}  // namespace Kestrova
