// The three published generators: complementary multiply-with-carry (lag 4096),
// PCG32 (XSH-RR) and WELL512a. None is fit for cryptography.
#include "core/tool/tool_pimpl.h"

namespace Kestrova {

namespace {

// Sums with it wrap modulo 2^32: for seed 0 the second seeded word is 0x9E3779B9 and the third
// 0x3C6EF372.
constexpr uint32_t goldenRatio = 0x9E3779B9u;
constexpr uint64_t pcgMultiplier = 6364136223846793005ULL;
// The double nearest to 1/4294967295, so that both 0 and 1 can come out.
constexpr double unitScale = 1.0 / 4294967296.0 + 1.0 / 18446744073709551616.0;

}  // namespace

void Tool::randSeedMWC(unsigned seed) {
    PIMPL& part = partOf<PIMPL>(*this);
    uint32_t* table = part.cmwcTable;
    table[0] = seed;
    table[1] = seed + goldenRatio;
    table[2] = seed + goldenRatio + goldenRatio;
    // For seed 0, table[3] is 0 ^ 0x9E3779B9 ^ 0x9E3779B9 ^ 3 = 3.
    for (uint32_t i = 3; i < 4096; ++i) table[i] = table[i - 3] ^ table[i - 2] ^ goldenRatio ^ i;
    // The carry is kept on purpose: reseeding with the same value repeats a stream only
    // when the carry is also the same.
    part.cmwcIndex = 4095;
}

// The index moves before the read, so the 4095 left by seeding makes the first draw use word 0.
// The result replaces the word read and is used again 4096 draws later.
unsigned Tool::randMWC() {
    PIMPL& part = partOf<PIMPL>(*this);
    part.cmwcIndex = (part.cmwcIndex + 1) & 4095;
    // The ULL factor keeps the product in 64 bits; its high half becomes the next carry, at most
    // 18705 after a draw.
    uint64_t t = 18705ULL * part.cmwcTable[part.cmwcIndex] + part.cmwcCarry;
    part.cmwcCarry = static_cast<uint32_t>(t >> 32);
    part.cmwcTable[part.cmwcIndex] = 0xFFFFFFFEu - static_cast<uint32_t>(t);
    return part.cmwcTable[part.cmwcIndex];
}

// Both ends can come out: 0xFFFFFFFF gives exactly 1.0, so a caller scaling this to an index must
// handle 1.
double Tool::randRealMWC() { return randMWC() * unitScale; }

void Tool::randSeedPCG(uint64_t initState, uint64_t initSeq, uint64_t* state, uint64_t* inc) {
    // State and increment fall back to the built-in stream separately, so a caller with a stream
    // of its own must pass both.
    if (!state) state = &partOf<PIMPL>(*this).pcgState;
    if (!inc) inc = &partOf<PIMPL>(*this).pcgIncrement;
    *state = 0;
    *inc = (initSeq << 1) | 1u;
    *state = *state * pcgMultiplier + *inc;
    *state += initState;
    *state = *state * pcgMultiplier + *inc;
}

unsigned Tool::randPCG(uint64_t* state, uint64_t* inc) {
    if (!state) state = &partOf<PIMPL>(*this).pcgState;
    if (!inc) inc = &partOf<PIMPL>(*this).pcgIncrement;
    uint64_t old = *state;
    *state = old * pcgMultiplier + *inc;
    // The output comes from the state before the step; its top five bits choose the rotation, 0 to
    // 31.
    uint32_t xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    uint32_t rotation = static_cast<uint32_t>(old >> 59);
    // The mask turns a left shift of 32, undefined for 32 bits, into 0 when the rotation is 0; a
    // rotation of 5 shifts left by 27.
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31));
}

double Tool::randRealPCG(uint64_t* state, uint64_t* inc) { return randPCG(state, inc) * unitScale; }

// A caller's state must hold 16 words, and its index is left for the caller to set.
void Tool::randSeedWELL(unsigned seed, unsigned* state) {
    if (!state) {
        PIMPL& part = partOf<PIMPL>(*this);
        state = part.wellState;
        part.wellIndex = 0;
    }
    state[0] = seed;
    state[1] = seed + goldenRatio;
    state[2] = seed + goldenRatio + goldenRatio;
    for (unsigned n = 3; n < 16; ++n) state[n] = state[n - 3] ^ state[n - 2] ^ goldenRatio ^ n;
}

unsigned Tool::randWELL(unsigned* index, unsigned* state) {
    if (!index) index = &partOf<PIMPL>(*this).wellIndex;
    if (!state) state = partOf<PIMPL>(*this).wellState;
    // The mask keeps any caller's index inside the 16 words.
    unsigned i = *index & 15;
    uint32_t a = state[i];
    uint32_t c = state[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = state[(i + 9) & 15];
    c ^= c >> 11;
    a = state[i] = b ^ c;
    uint32_t d = a ^ ((a & 0xFED22169u) << 5);
    // Adding 15 under the mask steps back one word, from 0 to 15; each draw rewrites both words.
    i = (i + 15) & 15;
    a = state[i];
    state[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    *index = i;
    return state[i];
}

double Tool::randRealWELL(unsigned* index, unsigned* state) { return randWELL(index, state) * unitScale; }

}  // namespace Kestrova
