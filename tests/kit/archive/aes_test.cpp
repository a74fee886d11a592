// The AES component against the published vectors, on both engines.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/aes.h"
#include "archive/aes_engine.h"
#include "archive/container_crypto.h"

using namespace Kestrova;

namespace {

// Checks AES encryption and counter mode against known answers, then against itself: one engine
// against another, one long call against two shorter ones, and one increment function against
// another. The helpers turn hex text into bytes, list the engines this machine offers and expand a
// key into a context. A counter-mode run changes both the counter block and the context's
// position, so each run starts from a fresh counter and a position of 0, and the comparisons look
// at both afterwards as well as at the output.
std::vector<uint8_t> hex(const std::string& text) {
    std::vector<uint8_t> out;
    // Each pair of digits becomes one byte, and a lone last digit is dropped: "0a1" gives just
    // 0x0a.
    for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

// Without a hardware engine the list holds the software one alone, so the tests that loop over it
// still pass there but cover one engine.
std::vector<const AesEngine*> engines() {
    std::vector<const AesEngine*> list{&aesSoftwareEngine()};
    if (aesHardwareEngine()) list.push_back(aesHardwareEngine());
    return list;
}

// The key's length in bytes selects the key size: 16 bytes must give 10 rounds and 32 bytes 14,
// which the first test checks.
AesContext expand(const AesEngine& engine, const std::vector<uint8_t>& key) {
    AesContext context{};
    engine.expandKey(key.data(), unsigned(key.size()), context);
    return context;
}

}  // namespace

// Each row fills in either the last round key or the cipher text, and the null one is skipped, so
// a row tests the key expansion or the encryption but the round count is checked for all four.
TEST(Aes, Fips197ExamplesOnBothEngines) {
    struct Case {
        const char* key;
        const char* lastRoundKey;  // Appendix A: the last four words of the key expansion
        const char* cipher;        // Appendix C: encryption of 00112233445566778899aabbccddeeff
    } cases[] = {
        {"009e604a6e419cd6a010ed980eea3d8a", nullptr, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"009e604a6e419cd6a010ed980eea3d8a101112131415161718191a1b1c1d1e1f", nullptr,
         "8ea2b7ca516745bfeafc49904b496089"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "d014f9a8c9ee2589e13f0cc8b6630ca6", nullptr},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "fe4890d1e6188d0b046df344706c631e",
         nullptr},
    };
    const auto plain = hex("00112233445566778899aabbccddeeff");
    for (const AesEngine* engine : engines()) {
        for (const Case& c : cases) {
            const auto key = hex(c.key);
            const AesContext context = expand(*engine, key);
            // The context keeps the round count multiplied by 16, which is also the byte offset of
            // the last round key: 160 for 10 rounds, 224 for 14.
            const unsigned rounds = context.roundsTimes16 / 16;
            EXPECT_EQ(rounds, key.size() == 16 ? 10u : 14u);
            if (c.lastRoundKey) {
                const auto expected = hex(c.lastRoundKey);
                EXPECT_EQ(0, std::memcmp(context.roundKeys + 16 * rounds, expected.data(), 16)) << c.key;
            }
            if (c.cipher) {
                uint8_t out[16];
                engine->encryptBlocks(context, plain.data(), out, 1);
                EXPECT_EQ(std::vector<uint8_t>(out, out + 16), hex(c.cipher)) << c.key;
            }
        }
    }
}

// The plain text is 64 bytes, so each case runs four whole blocks through a single call.
TEST(Aes, Sp80038aCounterModeVectorsOnBothEngines) {
    const auto plain = hex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    struct Case {
        const char* key;
        const char* cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff5ae4df3edbd5d35e5b4f09020db03eab1e031dda2fbe03d1792170a0f3009cee"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c52b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6"},
    };
    for (const AesEngine* engine : engines()) {
        for (const Case& c : cases) {
            AesContext context = expand(*engine, hex(c.key));
            context.position = 0;
            // Made anew for each case because the call advances it in place; a counter shared
            // between cases would start the second one four blocks too late.
            auto counter = hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
            std::vector<uint8_t> out(plain.size());
            ASSERT_EQ(0, aesCtrCryptWith(*engine, plain.data(), out.data(), int(plain.size()), counter.data(),
                                         kdc::counterIncrement, context));
            EXPECT_EQ(out, hex(c.cipher)) << c.key;
            // The counter has moved on by the four blocks used, carrying across byte 14.
            EXPECT_EQ(counter, hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdff03"));
        }
    }
}

// Goes through the public functions, which take no engine argument, and covers their refusals as
// well as their results.
TEST(Aes, PublicRoutinesMatchTheVectors) {
    const auto key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    AesContext context{};
    ASSERT_EQ(0, aesSetEncryptKey256(key.data(), context));
    EXPECT_EQ(context.roundsTimes16, 224u);
    EXPECT_EQ(context.position, 0u);
    const auto plain = hex("6bc1bee22e409f96e93d7e117393172a");
    uint8_t out[16];
    ASSERT_EQ(0, aesEncryptBlock(plain.data(), out, context));
    // The first keystream block of the SP 800-38A vector is the encryption of its counter.
    auto counter = hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    std::vector<uint8_t> data = plain;
    // Input and output are the same buffer, so this also checks that encrypting in place works.
    ASSERT_EQ(0, aesCtrCrypt(data.data(), data.data(), 16, counter.data(), kdc::counterIncrement, context));
    EXPECT_EQ(data, hex("601ec313775789a5b7a7f504bbf3d228"));

    AesContext context128{};
    ASSERT_EQ(0, aesSetEncryptKey128(hex("009e604a6e419cd6a010ed980eea3d8a").data(), context128));
    ASSERT_EQ(0, aesEncryptBlock(hex("00112233445566778899aabbccddeeff").data(), out, context128));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), hex("69c4e0d86a7b0430d8cdb78070b4c55a"));

    AesContext broken = context;
    // 176 would mean 11 rounds, which fits neither the 160 of a 128-bit key nor the 224 of a
    // 256-bit one, so both routines must return 1.
    broken.roundsTimes16 = 176;
    EXPECT_EQ(1, aesEncryptBlock(plain.data(), out, broken));
    EXPECT_EQ(1, aesCtrCrypt(data.data(), data.data(), 16, counter.data(), kdc::counterIncrement, broken));
    // Uses the intact context, so that the negative length is the sole reason for the refusal.
    EXPECT_EQ(1, aesCtrCrypt(data.data(), data.data(), -1, counter.data(), kdc::counterIncrement, context));
}

TEST(Aes, EnginesAgreeOnRandomKeysNoncesAndOddLengths) {
    if (!aesHardwareEngine()) GTEST_SKIP() << "the processor has no AES instructions";
    // A fixed seed gives the same keys, counters and lengths on every run, so a failing trial can
    // be repeated.
    std::mt19937 random(1234);
    for (int trial = 0; trial < 50; ++trial) {
        // Even trials use 16-byte keys and odd ones 32-byte keys.
        std::vector<uint8_t> key(trial % 2 ? 32 : 16);
        for (auto& b : key) b = uint8_t(random());
        AesContext software = expand(aesSoftwareEngine(), key);
        AesContext hardware = expand(*aesHardwareEngine(), key);
        // There is one more round key than there are rounds, hence the extra 16 bytes: 176 are
        // compared for a 128-bit key and 240 for a 256-bit one.
        ASSERT_EQ(0, std::memcmp(software.roundKeys, hardware.roundKeys, software.roundsTimes16 + 16));
        software.position = hardware.position = 0;

        const int length = int(random() % 2000);
        // Lengths run from 0 to 1999; the extra byte makes room for the offset of 1 used below.
        std::vector<uint8_t> data(size_t(length) + 1);
        for (auto& b : data) b = uint8_t(random());
        uint8_t counterA[16], counterB[16];
        for (auto& b : counterA) b = uint8_t(random());
        std::memcpy(counterB, counterA, 16);
        std::vector<uint8_t> outA(data.size()), outB(data.size());
        // Unaligned buffers on purpose: offset 1.
        ASSERT_EQ(0, aesCtrCryptWith(aesSoftwareEngine(), data.data() + 1, outA.data() + 1, length, counterA,
                                     kdc::counterIncrement, software));
        ASSERT_EQ(0, aesCtrCryptWith(*aesHardwareEngine(), data.data() + 1, outB.data() + 1, length, counterB,
                                     kdc::counterIncrement, hardware));
        // Compares the whole buffers, so byte 0, which lies before the output and starts as zero
        // in both, must match too.
        EXPECT_EQ(outA, outB);
        EXPECT_EQ(0, std::memcmp(counterA, counterB, 16));
        EXPECT_EQ(software.position, hardware.position);
    }
}

// Encrypts the first 100 of the 300 bytes in one call, then again in two calls for each split.
TEST(Aes, SplitCallsGiveTheSameStreamAsOneCall) {
    std::vector<uint8_t> key(32, 0x42);
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    for (const AesEngine* engine : engines()) {
        AesContext whole = expand(*engine, key);
        whole.position = 0;
        uint8_t counterWhole[16] = {1, 2, 3};
        std::vector<uint8_t> expected(data.size());
        ASSERT_EQ(0, aesCtrCryptWith(*engine, data.data(), expected.data(), 100, counterWhole, kdc::counterIncrement,
                                     whole));

        // The splits fall inside the first block, on its end, just past it and in later blocks.
        // After a split at 7, the second call must first use the 9 key stream bytes left from
        // block one.
        for (int split : {1, 7, 15, 16, 17, 50, 93}) {
            AesContext parts = expand(*engine, key);
            parts.position = 0;
            uint8_t counter[16] = {1, 2, 3};
            std::vector<uint8_t> out(data.size());
            ASSERT_EQ(0, aesCtrCryptWith(*engine, data.data(), out.data(), split, counter, kdc::counterIncrement, parts));
            // Passes on the same counter and context, since together they hold where the stream
            // stopped; fresh ones would start the key stream over.
            ASSERT_EQ(0, aesCtrCryptWith(*engine, data.data() + split, out.data() + split, 100 - split, counter,
                                         kdc::counterIncrement, parts));
            EXPECT_EQ(0, std::memcmp(out.data(), expected.data(), 100)) << "split at " << split;
            EXPECT_EQ(0, std::memcmp(counter, counterWhole, 16));
            EXPECT_EQ(parts.position, whole.position);
        }
    }
}

// The block counts as one big-endian number: adding 1 to 07 FF FF FF FF at its end gives 08 00 00
// 00 00, a carry that leaves the last 32 bits. A block of all FF wraps to zero.
TEST(Aes, CounterIncrementCarriesThroughTheWholeBlock) {
    uint8_t counter[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 0xFF, 0xFF, 0xFF, 0xFF};
    kdc::counterIncrement(counter);
    const uint8_t expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(counter, expected, 16));

    uint8_t top[16];
    std::memset(top, 0xFF, 16);
    kdc::counterIncrement(top);
    for (uint8_t b : top) EXPECT_EQ(b, 0);
}

TEST(Aes, RecognisedIncrementGivesTheSameStreamAsAnyOther) {
    // The same increment through a different address takes the block-by-block path, so the
    // two runs compare the in-register counters with the called ones, across the carry out
    // of the low 64 bits and over several pieces of key stream.
    const AesCounterIncrement called = [](uint8_t counter[16]) { aesIncrementCounter(counter); };
    const std::vector<uint8_t> key(32, 0x5C);
    for (const AesEngine* engine : engines()) {
        // 15 and 16 bytes need one block and stay short of the carry; 1000, 1024 and 3333 bytes
        // need 63, 64 and 209 blocks and go past it.
        for (int length : {15, 16, 1000, 1024, 3333}) {
            std::vector<uint8_t> data(size_t(length) + 3);
            for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13 + 1);
            // The last eight bytes are 16 steps from overflowing, so the sixteenth increment
            // clears them and turns the 0x41 before them into 0x42.
            const uint8_t start[16] = {9, 9, 9, 9, 9, 9, 9, 0x41, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0};
            uint8_t counterA[16], counterB[16];
            std::memcpy(counterA, start, 16);
            std::memcpy(counterB, start, 16);
            AesContext a = expand(*engine, key), b = expand(*engine, key);
            a.position = b.position = 0;
            std::vector<uint8_t> outA(data.size()), outB(data.size());
            ASSERT_EQ(0, aesCtrCryptWith(*engine, data.data() + 3, outA.data() + 3, length, counterA,
                                         aesIncrementCounter, a));
            ASSERT_EQ(0, aesCtrCryptWith(*engine, data.data() + 3, outB.data() + 3, length, counterB, called, b));
            EXPECT_EQ(outA, outB) << length;
            EXPECT_EQ(0, std::memcmp(counterA, counterB, 16)) << length;
            EXPECT_EQ(a.position, b.position);
        }
    }
}
