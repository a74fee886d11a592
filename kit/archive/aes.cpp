#include "archive/aes.h"

#include <cstring>

#include "archive/aes_engine.h"
#include "archive/secure_wipe.h"

namespace Kestrova {

namespace {

constexpr int kBatchBlocks = 8;

bool validRounds(const AesContext& context) {
    return context.roundsTimes16 == 160 || context.roundsTimes16 == 192 || context.roundsTimes16 == 224;
}

void xorInto(uint8_t* out, const uint8_t* in, const uint8_t* keystream, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, in + i, 8);
        std::memcpy(&b, keystream + i, 8);
        a ^= b;
        std::memcpy(out + i, &a, 8);
    }
    for (; i < count; ++i) out[i] = in[i] ^ keystream[i];
}

}  // namespace

const AesEngine& aesActiveEngine() {
    static const AesEngine& engine = aesHardwareEngine() ? *aesHardwareEngine() : aesSoftwareEngine();
    return engine;
}

int aesSetEncryptKey128(const uint8_t key[16], AesContext& context) {
    if (!key) return 1;
    aesActiveEngine().expandKey(key, 16, context);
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
    if (length < 0 || !counter || !increment || !validRounds(context) || context.position >= 16) return 1;
    if (length == 0) return 0;
    if (!in || !out) return 1;

    size_t remaining = static_cast<size_t>(length);
    alignas(16) uint8_t keystream[kBatchBlocks * 16];
    alignas(16) uint8_t counters[kBatchBlocks * 16];
    struct Wipe {
        uint8_t* a;
        uint8_t* b;
        ~Wipe() {
            secureWipe(a, kBatchBlocks * 16);
            secureWipe(b, kBatchBlocks * 16);
        }
    } wipe{keystream, counters};

    // Finish the keystream block that an earlier call left partly used.
    if (context.position != 0) {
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

    while (remaining > 0) {
        const size_t wanted = (remaining + 15) / 16;
        const size_t blocks = wanted < kBatchBlocks ? wanted : kBatchBlocks;
        for (size_t i = 0; i < blocks; ++i) {
            std::memcpy(counters + i * 16, counter, 16);
            // A block that will be used only in part keeps its counter for the next call.
            if ((i + 1) * 16 <= remaining) increment(counter);
        }
        engine.encryptBlocks(context, counters, keystream, blocks);
        const size_t take = remaining < blocks * 16 ? remaining : blocks * 16;
        xorInto(out, in, keystream, take);
        in += take;
        out += take;
        remaining -= take;
        context.position = static_cast<uint32_t>(take % 16);
    }
    return 0;
}

}  // namespace Kestrova
