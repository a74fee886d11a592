// Key derivation, random bytes and the archive's counter mode.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_errors.h"
#include "archive/container_crypto.h"

using namespace Kestrova;

// Checks key derivation, random bytes and the counter mode on plain buffers, with no archive
// involved. deriveContainerKey turns a key, its length and a 16-byte salt into 32 bytes, the key
// size cipherCtr takes together with a 12-byte nonce. The derivation is compared with fixed bytes,
// because a change there would lock existing archives, while the other functions are judged by
// their properties.
TEST(ContainerCrypto, KeyDerivationIsPinned) {
    // These bytes are the format: every encrypted archive ever written depends on them.
    const char* key = "correct horse battery staple";
    uint8_t salt[16];
    for (int i = 0; i < 16; ++i) salt[i] = uint8_t(i);
    uint8_t blockKey[32];
    kdc::deriveContainerKey(reinterpret_cast<const uint8_t*>(key), uint32_t(std::strlen(key)), salt, blockKey);
    const uint8_t expected[32] = {0x29, 0xD5, 0x92, 0x9B, 0xB3, 0xF4, 0x37, 0x49, 0x72, 0x86, 0x30,
                                  0x0F, 0xC0, 0x6C, 0x47, 0x3B, 0xCB, 0x33, 0xEB, 0x71, 0x9F, 0xC1,
                                  0x47, 0xF8, 0xD5, 0x45, 0xFE, 0x7F, 0x4E, 0xDC, 0x90, 0xC0};
    EXPECT_EQ(0, std::memcmp(blockKey, expected, 32));
}

TEST(ContainerCrypto, BlockKeysDependOnEveryInput) {
    const uint8_t key[32] = {'s', 'e', 'c', 'r', 'e', 't'};
    uint8_t salt[16] = {};
    std::set<std::string> seen;
    auto derive = [&](const uint8_t* k, uint32_t length, const uint8_t* s) {
        uint8_t out[32];
        kdc::deriveContainerKey(k, length, s, out);
        seen.emplace(reinterpret_cast<const char*>(out), 32);
    };
    derive(key, 6, salt);
    derive(key, 7, salt);  // the same bytes zero-padded, but another length
    uint8_t otherSalt[16] = {1};
    derive(key, 6, otherSalt);
    const uint8_t otherKey[32] = {'s', 'e', 'c', 'r', 'e', 'T'};
    derive(otherKey, 6, salt);
    // The set drops equal results. Each later call changes one input of the first, so an input
    // that was ignored would leave fewer than four.
    EXPECT_EQ(seen.size(), 4u);
}

TEST(ContainerCrypto, RandomBytesFillExactlyAndDiffer) {
    std::set<std::string> nonces;
    for (int i = 0; i < 1000; ++i) {
        // Two bytes more than requested: they must keep 0xAB, or randomBytes wrote past its 12.
        uint8_t buffer[14];
        std::memset(buffer, 0xAB, sizeof buffer);
        kdc::randomBytes(buffer, 12);
        EXPECT_EQ(buffer[12], 0xAB);
        EXPECT_EQ(buffer[13], 0xAB);
        nonces.emplace(reinterpret_cast<const char*>(buffer), 12);
    }
    // A single repeated value among the thousand would make the set smaller.
    EXPECT_EQ(nonces.size(), 1000u);
}

TEST(ContainerCrypto, CipherCtrRoundTripsAndRefusesNulls) {
    uint8_t key[32] = {9};
    uint8_t nonce[12] = {7};
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    const std::vector<uint8_t> original = data;
    ASSERT_EQ(0, kdc::cipherCtr(data.data(), data.size(), key, nonce));
    EXPECT_NE(data, original);
    // Counter mode XORs the data with a key stream, so the same call with the same key and nonce
    // undoes the first one in place.
    ASSERT_EQ(0, kdc::cipherCtr(data.data(), data.size(), key, nonce));
    EXPECT_EQ(data, original);

    EXPECT_EQ(AE_INVALID, kdc::cipherCtr(nullptr, 4, key, nonce));
    EXPECT_EQ(AE_INVALID, kdc::cipherCtr(data.data(), 4, nullptr, nonce));
    EXPECT_EQ(AE_INVALID, kdc::cipherCtr(data.data(), 4, key, nullptr));
}
