/*
 * Checks the arguments of the AES routines and runs counter mode on top of an engine picked on
 * first use. A key setter expands the key into an AesContext, which then goes to the block or
 * counter calls. Counter mode first finishes a partly used keystream block, sends whole blocks to
 * the engine in pieces, then starts a last partial one. Between calls the stream's state lives in
 * the caller's counter and in context.position, so the two must be carried over together.
 */
#include "archive/aes.h"

#include <cstring>

#include "archive/aes_engine.h"
#include "archive/secure_wipe.h"

namespace Kestrova {

namespace {

// Blocks per engine call; at 16 bytes each, the counter buffer on the stack takes 1024 bytes.
constexpr size_t kPieceBlocks = 64;

// Bounds the engines' round loops: 224 means 14 rounds, which read all 15 round keys, so a larger
// value would run past the array.
bool validRounds(const AesContext& context) {
    return context.roundsTimes16 == 160 || context.roundsTimes16 == 192 || context.roundsTimes16 == 224;
}

void xorInto(uint8_t* out, const uint8_t* in, const uint8_t* keystream, size_t count) {
    size_t i = 0;
    // Both words are loaded before the store, so out may equal in, and memcpy puts no alignment
    // demand on the pointers.
    for (; i + 8 <= count; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, in + i, 8);
        std::memcpy(&b, keystream + i, 8);
        a ^= b;
        std::memcpy(out + i, &a, 8);
    }
    for (; i < count; ++i) out[i] = in[i] ^ keystream[i];
}

uint64_t loadBig64(const uint8_t* p) {
    uint64_t value;
    std::memcpy(&value, p, 8);
    return __builtin_bswap64(value);
}

void storeBig64(uint8_t* p, uint64_t value) {
    value = __builtin_bswap64(value);
    std::memcpy(p, &value, 8);
}

// Writes count successive counter blocks and leaves counter at the one after them.
void fillCounters(uint8_t* counters, size_t count, uint8_t counter[16], AesCounterIncrement increment) {
    // An increment other than the known one has to be called once per block, since its rule cannot
    // be assumed.
    if (increment != aesIncrementCounter) {
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(counters + i * 16, counter, 16);
            increment(counter);
        }
        return;
    }
    uint64_t high = loadBig64(counter), low = loadBig64(counter + 8);
    for (size_t i = 0; i < count; ++i) {
        storeBig64(counters + i * 16, high);
        storeBig64(counters + i * 16 + 8, low);
        // The carry reaches the high half only when low wraps from all ones to zero.
        if (++low == 0) ++high;
    }
    storeBig64(counter, high);
    storeBig64(counter + 8, low);
}

}  // namespace

void aesIncrementCounter(uint8_t counter[16]) {
    for (int i = 15; i >= 0; --i)
        if (++counter[i] != 0) break;
}

const AesEngine& aesActiveEngine() {
    static const AesEngine& engine = aesHardwareEngine() ? *aesHardwareEngine() : aesSoftwareEngine();
    return engine;
}

int aesSetEncryptKey128(const uint8_t key[16], AesContext& context) {
    if (!key) return 1;
    aesActiveEngine().expandKey(key, 16, context);
    // A new key starts at the beginning of a keystream block; the counter stays the caller's to
    // set.
    context.position = 0;
    return 0;
}

int aesSetEncryptKey256(const uint8_t key[32], AesContext& context) {
    if (!key) return 1;
    aesActiveEngine().expandKey(key, 32, context);
    context.position = 0;
    return 0;
}

int aesEncryptBlock(const uint8_t in[16], uint8_t out[16], const AesContext& context) {
    if (!in || !out || !validRounds(context)) return 1;
    aesActiveEngine().encryptBlocks(context, in, out, 1);
    return 0;
}

int aesCtrCrypt(const uint8_t* in, uint8_t* out, int length, uint8_t counter[16], AesCounterIncrement increment,
                AesContext& context) {
    return aesCtrCryptWith(aesActiveEngine(), in, out, length, counter, increment, context);
}

int aesCtrCryptWith(const AesEngine& engine, const uint8_t* in, uint8_t* out, int length, uint8_t counter[16],
                    AesCounterIncrement increment, AesContext& context) {
    // A position of 16 or more would make the unsigned 16 - position below zero or wrapped.
    if (length < 0 || !counter || !increment || !validRounds(context) || context.position >= 16) return 1;
    if (length == 0) return 0;
    if (!in || !out) return 1;

    size_t remaining = static_cast<size_t>(length);
    alignas(16) uint8_t keystream[16];
    struct Wipe {
        uint8_t* bytes;
        ~Wipe() { secureWipe(bytes, 16); }
    } wipe{keystream};

    // Finish the keystream block that an earlier call left partly used.
    if (context.position != 0) {
        // No keystream is kept between calls, so the block is made again from the counter, which
        // has not moved on yet. With position 10 and 20 bytes to do, take is 6 and 14 bytes go on
        // to the code below.
        engine.encryptBlocks(context, counter, keystream, 1);
        const size_t take = remaining < 16 - context.position ? remaining : 16 - context.position;
        xorInto(out, in, keystream + context.position, take);
        in += take;
        out += take;
        remaining -= take;
        context.position += static_cast<uint32_t>(take);
        if (context.position < 16) return 0;
        increment(counter);
        context.position = 0;
    }

    // Whole blocks go through the engine a large piece at a time, so the hardware path keeps
    // many independent blocks in flight and the per-call cost is spread thin.
    alignas(16) uint8_t counters[kPieceBlocks * 16];
    while (remaining >= 16) {
        const size_t whole = remaining / 16;
        const size_t blocks = whole < kPieceBlocks ? whole : kPieceBlocks;
        fillCounters(counters, blocks, counter, increment);
        engine.ctrXorBlocks(context, counters, in, out, blocks);
        in += blocks * 16;
        out += blocks * 16;
        remaining -= blocks * 16;
    }

    // A block used only in part keeps its counter for the next call.
    if (remaining > 0) {
        engine.encryptBlocks(context, counter, keystream, 1);
        xorInto(out, in, keystream, remaining);
        // For 37 bytes from position 0, two whole blocks leave 5 bytes: position becomes 5 and
        // counter still names the third block.
        context.position = static_cast<uint32_t>(remaining);
    }
    return 0;
}

}  // namespace Kestrova
