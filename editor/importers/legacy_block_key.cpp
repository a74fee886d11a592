/*
 * Reads a 32-byte key from an environment variable and falls back to the built-in one when the
 * text is missing or malformed.
 */
#include "importers/legacy_block_key.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace EditorZov {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A bad digit late in the text leaves the earlier bytes of key written, so key is unusable after
// false; legacyBlockKey then overwrites all 32.
bool parseKey(const char* text, std::array<uint8_t, 32>& key) {
    if (!text || std::strlen(text) != 64) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        key[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

}  // namespace

std::array<uint8_t, 32> legacyBlockKey() {
    std::array<uint8_t, 32> key{};
    if (parseKey(SDL_getenv(kLegacyBlockKeyVariable), key)) return key;
    std::memcpy(key.data(), kdcv1::kDefaultBlockKey, key.size());
    return key;
}

}  // namespace EditorZov
