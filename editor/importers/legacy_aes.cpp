/*
 * Undoes AES-256 one 16-byte block at a time, with byte tables for the inverse steps. The caller
 * first has aesSetDecryptKey fill a schedule, which is the ordinary encryption schedule, and
 * passes it to aesDecryptEcb, which checks its arguments and runs decryptBlock over the buffer.
 * The state is held column by column, so the byte at row r of column c has index r + 4 * c.
 */
#include "importers/legacy_aes.h"

#include <cstring>

namespace EditorZov {

namespace {

uint8_t times2(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

// Combines by XOR the doublings of a that the set bits of b select. For multiply(0x80, 9) the
// doublings are 0x1B, 0x36 and 0x6C, and bits 0 and 3 give 0x80 ^ 0x6C = 0xEC.
uint8_t multiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    for (; b; b >>= 1, a = times2(a))
        if (b & 1) product ^= a;
    return product;
}

// The inverse substitution and the four InvMixColumns factors as tables, built once from the
// kit's own substitution table.
struct InverseTables {
    uint8_t invSbox[256];
    uint8_t times9[256], times11[256], times13[256], times14[256];

    InverseTables() {
        const uint8_t* sbox = Kestrova::aesSubstitutionBox();
        for (int x = 0; x < 256; ++x) {
            invSbox[sbox[x]] = static_cast<uint8_t>(x);
            times9[x] = multiply(uint8_t(x), 9);
            times11[x] = multiply(uint8_t(x), 11);
            times13[x] = multiply(uint8_t(x), 13);
            times14[x] = multiply(uint8_t(x), 14);
        }
    }
};

const InverseTables& tables() {
    static const InverseTables built;
    return built;
}

void addRoundKey(uint8_t state[16], const uint8_t* roundKey) {
    for (int i = 0; i < 16; ++i) state[i] ^= roundKey[i];
}

// Rows shift right by their number, then every byte goes through the inverse table.
void invShiftSubstitute(uint8_t state[16], const InverseTables& t) {
    uint8_t shifted[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) shifted[row + 4 * ((column + row) & 3)] = t.invSbox[state[row + 4 * column]];
    std::memcpy(state, shifted, 16);
}

void invMixColumns(uint8_t state[16], const InverseTables& t) {
    for (int column = 0; column < 4; ++column) {
        uint8_t* c = state + 4 * column;
        // The four bytes are read before the first write, because each result needs the whole old
        // column.
        const uint8_t a0 = c[0], a1 = c[1], a2 = c[2], a3 = c[3];
        c[0] = t.times14[a0] ^ t.times11[a1] ^ t.times13[a2] ^ t.times9[a3];
        c[1] = t.times9[a0] ^ t.times14[a1] ^ t.times11[a2] ^ t.times13[a3];
        c[2] = t.times13[a0] ^ t.times9[a1] ^ t.times14[a2] ^ t.times11[a3];
        c[3] = t.times11[a0] ^ t.times13[a1] ^ t.times9[a2] ^ t.times14[a3];
    }
}

void decryptBlock(const uint8_t in[16], uint8_t out[16], const Kestrova::AesContext& context, const InverseTables& t) {
    const unsigned rounds = context.roundsTimes16 / 16;
    uint8_t state[16];
    std::memcpy(state, in, 16);
    addRoundKey(state, context.roundKeys + 16 * rounds);
    // With 14 rounds, key 14 is already applied and this uses keys 13 down to 1. The key has to go
    // in before the column mix, because these are the round keys of encryption, not ones
    // transformed for the opposite order.
    for (unsigned round = rounds - 1; round >= 1; --round) {
        invShiftSubstitute(state, t);
        addRoundKey(state, context.roundKeys + 16 * round);
        invMixColumns(state, t);
    }
    invShiftSubstitute(state, t);
    addRoundKey(state, context.roundKeys);
    std::memcpy(out, state, 16);
}

}  // namespace

int aesSetDecryptKey(const uint8_t key[32], LegacyAesSchedule& schedule) {
    return Kestrova::aesSetEncryptKey256(key, schedule.expanded);
}

int aesDecryptEcb(const void* in, void* out, int length, const LegacyAesSchedule& schedule) {
    if (!in || !out || length < 0 || length % 16 != 0) return 1;
    // 224 stands for 14 rounds of 16 bytes, so a schedule with another round count is refused.
    if (schedule.expanded.roundsTimes16 != 224) return 1;
    const InverseTables& t = tables();
    const auto* from = static_cast<const uint8_t*>(in);
    auto* to = static_cast<uint8_t*>(out);
    for (int offset = 0; offset < length; offset += 16) decryptBlock(from + offset, to + offset, schedule.expanded, t);
    return 0;
}

}  // namespace EditorZov
