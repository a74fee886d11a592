#pragma once
// The kit's AES cipher (FIPS-197) with the counter mode of NIST SP 800-38A. It serves the
// archives (256-bit keys) and the networking module (128-bit keys). Every routine returns 0
// on success and 1 on failure; a context whose round count is not one of AES's is a failure.
#include <cstddef>
#include <cstdint>

namespace Kestrova {

struct AesContext {
    alignas(16) uint8_t roundKeys[15 * 16];  // FIPS-197 byte order, round 0 first
    uint32_t roundsTimes16;                   // 160, 192 or 224
    uint32_t position;                        // bytes already used of the current keystream block
};

using AesCounterIncrement = void (*)(uint8_t counter[16]);

// Adds one to a counter block read as a big-endian 128-bit number. Counter mode recognises
// this increment and advances it in registers rather than through a call per block.
void aesIncrementCounter(uint8_t counter[16]);

int aesSetEncryptKey128(const uint8_t key[16], AesContext& context);
int aesSetEncryptKey256(const uint8_t key[32], AesContext& context);
int aesEncryptBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context);

// The cipher's 256-byte substitution table, for code that builds the inverse cipher on the
// same key schedule.
const uint8_t* aesSubstitutionBox();

// Counter mode over any length, in place when in == out. The counter block is advanced by
// increment after each keystream block that is used up; the context keeps the position in a
// block that is used only in part, so a buffer processed in several calls gives the same
// bytes as one call.
int aesCtrCrypt(const uint8_t* in, uint8_t* out, int length, uint8_t counter[16], AesCounterIncrement increment,
                AesContext& context);

}  // namespace Kestrova
