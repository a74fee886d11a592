// AES on the processor's AES instructions. Only called when CPUID reports them.
#include "archive/aes_engine.h"
#include "core/platform/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <wmmintrin.h>

// Lets single functions use the AES intrinsics while the rest of the program is built for
// processors without them; a function that uses the intrinsics needs this mark.
#define KESTROVA_AES_TARGET __attribute__((target("aes,sse2")))

namespace Kestrova {

namespace {

// Turns the words a, b, c, d, lowest first, into a, a^b, a^b^c, a^b^c^d. That is the schedule's
// chain, in which each new word takes in the one before it, done for four words at once; the step
// macros then XOR the substituted word into all four.
KESTROVA_AES_TARGET inline __m128i spreadWords(__m128i key) {
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, _mm_slli_si128(key, 4));
}

// One step of the 128-bit schedule; the round constant must be a literal for the instruction.
#define KESTROVA_AES128_STEP(key, rcon) \
    _mm_xor_si128(spreadWords(key), _mm_shuffle_epi32(_mm_aeskeygenassist_si128(key, rcon), 0xFF))

// Each round key is made from the one before, so the lines must stay in order. The 0xFF shuffle in
// the step copies the assist result's top word, which is the last key word substituted, rotated
// and XORed with the round constant, into all four lanes.
KESTROVA_AES_TARGET void expandKey128(const uint8_t* key, __m128i* rk) {
    rk[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    rk[1] = KESTROVA_AES128_STEP(rk[0], 0x01);
    rk[2] = KESTROVA_AES128_STEP(rk[1], 0x02);
    rk[3] = KESTROVA_AES128_STEP(rk[2], 0x04);
    rk[4] = KESTROVA_AES128_STEP(rk[3], 0x08);
    rk[5] = KESTROVA_AES128_STEP(rk[4], 0x10);
    rk[6] = KESTROVA_AES128_STEP(rk[5], 0x20);
    rk[7] = KESTROVA_AES128_STEP(rk[6], 0x40);
    rk[8] = KESTROVA_AES128_STEP(rk[7], 0x80);
    // The constants double in the AES field: 0x80 doubled overflows a byte and reduces to 0x1B,
    // which doubles to 0x36.
    rk[9] = KESTROVA_AES128_STEP(rk[8], 0x1B);
    rk[10] = KESTROVA_AES128_STEP(rk[9], 0x36);
}

// The 256-bit schedule alternates a step with the rotated, substituted last word and a
// step with the substituted word alone.
#define KESTROVA_AES256_EVEN(prev, last, rcon) \
    _mm_xor_si128(spreadWords(prev), _mm_shuffle_epi32(_mm_aeskeygenassist_si128(last, rcon), 0xFF))
// The 0xAA shuffle picks word 2 of the assist result, which is substituted but neither rotated nor
// touched by the round constant, so the zero passed here has no effect.
#define KESTROVA_AES256_ODD(prev, last) \
    _mm_xor_si128(spreadWords(prev), _mm_shuffle_epi32(_mm_aeskeygenassist_si128(last, 0x00), 0xAA))

// The key fills the first two round keys. Each later one combines the key two places back with the
// one just made, so rk[2] needs rk[0] and rk[1], and rk[3] needs rk[1] and rk[2].
KESTROVA_AES_TARGET void expandKey256(const uint8_t* key, __m128i* rk) {
    rk[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    rk[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16));
    rk[2] = KESTROVA_AES256_EVEN(rk[0], rk[1], 0x01);
    rk[3] = KESTROVA_AES256_ODD(rk[1], rk[2]);
    rk[4] = KESTROVA_AES256_EVEN(rk[2], rk[3], 0x02);
    rk[5] = KESTROVA_AES256_ODD(rk[3], rk[4]);
    rk[6] = KESTROVA_AES256_EVEN(rk[4], rk[5], 0x04);
    rk[7] = KESTROVA_AES256_ODD(rk[5], rk[6]);
    rk[8] = KESTROVA_AES256_EVEN(rk[6], rk[7], 0x08);
    rk[9] = KESTROVA_AES256_ODD(rk[7], rk[8]);
    rk[10] = KESTROVA_AES256_EVEN(rk[8], rk[9], 0x10);
    rk[11] = KESTROVA_AES256_ODD(rk[9], rk[10]);
    rk[12] = KESTROVA_AES256_EVEN(rk[10], rk[11], 0x20);
    rk[13] = KESTROVA_AES256_ODD(rk[11], rk[12]);
    // Fifteen round keys take seven even steps and six odd ones, so the schedule ends here without
    // an odd step.
    rk[14] = KESTROVA_AES256_EVEN(rk[12], rk[13], 0x40);
}

KESTROVA_AES_TARGET void expandKey(const uint8_t* key, unsigned keyBytes, AesContext& context) {
    // Access through this pointer needs 16-byte alignment, which the alignas on roundKeys
    // provides.
    __m128i* rk = reinterpret_cast<__m128i*>(context.roundKeys);
    if (keyBytes == 32) {
        expandKey256(key, rk);
        context.roundsTimes16 = 224;
    } else {
        // The length is not checked: anything but 32 is read as a 16-byte key.
        expandKey128(key, rk);
        context.roundsTimes16 = 160;
    }
}

KESTROVA_AES_TARGET void encryptBlocks(const AesContext& context, const uint8_t* in, uint8_t* out, size_t count) {
    const __m128i* rk = reinterpret_cast<const __m128i*>(context.roundKeys);
    // 160 gives 10 rounds and 224 gives 14; rk[rounds] is the key of the final round.
    const unsigned rounds = context.roundsTimes16 / 16;
    constexpr size_t kLanes = 8;  // independent blocks in flight hide the instructions' latency
    while (count > 0) {
        // The last pass may be short: 20 blocks go through as 8, 8 and 4.
        const size_t lanes = count < kLanes ? count : kLanes;
        __m128i b[kLanes];
        for (size_t i = 0; i < lanes; ++i)
            b[i] = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i)), rk[0]);
        // The lanes are the inner loop so that all of them advance through a round together; one
        // block at a time would make every instruction wait for the one before it.
        for (unsigned r = 1; r < rounds; ++r)
            for (size_t i = 0; i < lanes; ++i) b[i] = _mm_aesenc_si128(b[i], rk[r]);
        // All lanes of this pass were loaded before the first store, which lets in and out be the
        // same buffer.
        for (size_t i = 0; i < lanes; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), _mm_aesenclast_si128(b[i], rk[rounds]));
        in += 16 * lanes;
        out += 16 * lanes;
        count -= lanes;
    }
}

KESTROVA_AES_TARGET void ctrXorBlocks(const AesContext& context, const uint8_t* counters, const uint8_t* in,
                                      uint8_t* out, size_t count) {
    const __m128i* rk = reinterpret_cast<const __m128i*>(context.roundKeys);
    const unsigned rounds = context.roundsTimes16 / 16;
    // A fixed number of lanes lets every lane live in a register through all the rounds.
    constexpr size_t kLanes = 8;
    // A full piece of 64 blocks takes eight passes and leaves nothing for the loop below; 13
    // blocks take one pass and five single turns.
    for (; count >= kLanes; count -= kLanes) {
        __m128i b[kLanes];
#pragma GCC unroll 8
        for (size_t i = 0; i < kLanes; ++i)
            b[i] = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(counters + 16 * i)), rk[0]);
        for (unsigned r = 1; r < rounds; ++r) {
            const __m128i key = rk[r];
#pragma GCC unroll 8
            for (size_t i = 0; i < kLanes; ++i) b[i] = _mm_aesenc_si128(b[i], key);
        }
        const __m128i last = rk[rounds];
#pragma GCC unroll 8
        for (size_t i = 0; i < kLanes; ++i) {
            // Each data block is read just before its own place is written, so working in place
            // loses no input.
            const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i),
                             _mm_xor_si128(data, _mm_aesenclast_si128(b[i], last)));
        }
        counters += 16 * kLanes;
        in += 16 * kLanes;
        out += 16 * kLanes;
    }
    // The same rounds for the up to seven blocks that do not fill all the lanes.
    for (; count > 0; --count) {
        __m128i b = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(counters)), rk[0]);
        for (unsigned r = 1; r < rounds; ++r) b = _mm_aesenc_si128(b, rk[r]);
        b = _mm_aesenclast_si128(b, rk[rounds]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), b));
        counters += 16;
        in += 16;
        out += 16;
    }
}

constexpr AesEngine kHardwareEngine{expandKey, encryptBlocks, ctrXorBlocks};

}  // namespace

const AesEngine* aesHardwareEngine() { return platform::cpuHasAesInstructions() ? &kHardwareEngine : nullptr; }

}  // namespace Kestrova

#else

namespace Kestrova {
// Without x86 the code above is not built, and null makes aesActiveEngine take the software
// engine.
const AesEngine* aesHardwareEngine() { return nullptr; }
}  // namespace Kestrova

#endif
