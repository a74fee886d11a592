#pragma once
// Decryption of old archives' AES-256 data in ECB mode: every 16-byte block on its own. Only
// the editor reads such data, so the inverse cipher lives here, on the kit's key schedule.
#include <cstdint>

#include "archive/aes.h"

namespace EditorZov {

struct LegacyAesSchedule {
    Kestrova::AesContext expanded;  // the kit's schedule; decryption walks it backwards
};

// Builds the decryption schedule of a 32-byte key. 0, or 1 for a null key.
int aesSetDecryptKey(const uint8_t key[32], LegacyAesSchedule& schedule);

// Deciphers length bytes; in and out may be the same buffer. 0, or 1 when length is negative,
// not a multiple of 16, or a buffer is null.
int aesDecryptEcb(const void* in, void* out, int length, const LegacyAesSchedule& schedule);

}  // namespace EditorZov
