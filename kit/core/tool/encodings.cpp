// Base64 decoding and the byte-wise XOR veil.
#include <Kestrova/Tool.h>

#include <cstdint>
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

}  // namespace

// Decoding ends at the first "=" or other byte outside the alphabet; with strip, every
// byte that is not alphanumeric, "+" or "/" is dropped first (padding, line breaks, blanks).
bool Tool::decodeBase64(const string& in, string& out, bool strip) {
    out.clear();
    out.reserve(in.size() / 4 * 3 + 3);
    uint32_t group = 0;
    int collected = 0;
    for (char c : in) {
        const int index = base64Index(c);
        if (index < 0) {
            // Stripping drops exactly the bytes outside the alphabet.
            if (strip) continue;
            break;
        }
        group = (group << 6) | uint32_t(index);
        if (++collected == 4) {
            out.push_back(static_cast<char>(group >> 16));
            out.push_back(static_cast<char>(group >> 8));
            out.push_back(static_cast<char>(group));
            group = 0;
            collected = 0;
        }
    }
    if (collected == 3) {
        out.push_back(static_cast<char>(group >> 10));
        out.push_back(static_cast<char>(group >> 2));
    } else if (collected == 2) {
        out.push_back(static_cast<char>(group >> 4));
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
