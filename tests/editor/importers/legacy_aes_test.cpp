// The inverse cipher of old archives against FIPS-197 and vectors made with another library.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "importers/legacy_aes.h"

using namespace EditorZov;

namespace {

// Takes two digits at a time, so "0a1b" gives the bytes 10 and 27; a last digit without a partner
// is dropped.
std::vector<uint8_t> hex(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

// Input and output are the same buffer, so decrypting in place is tested along with the cipher.
void expectDecrypts(const std::string& key, const std::string& plain, const std::string& cipher) {
    LegacyAesSchedule schedule{};
    ASSERT_EQ(aesSetDecryptKey(hex(key).data(), schedule), 0);
    std::vector<uint8_t> bytes = hex(cipher);
    ASSERT_EQ(aesDecryptEcb(bytes.data(), bytes.data(), int(bytes.size()), schedule), 0);
    EXPECT_EQ(bytes, hex(plain)) << key;
}

}  // namespace

TEST(LegacyAes, DecryptsTheStandardsExampleAndOtherLibrarysVectors) {
    expectDecrypts("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                   "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089");
    std::ifstream vectors(std::string(KESTROVA_TEST_DATA) + "/legacy/aes256_ecb_vectors.txt");
    // Without this check a file that cannot be opened would run the loop zero times and pass.
    ASSERT_TRUE(vectors.is_open());
    std::string key, plain, cipher;
    while (vectors >> key >> plain >> cipher) expectDecrypts(key, plain, cipher);
}

TEST(LegacyAes, RefusesPartialBlocksAndAMissingKey) {
    LegacyAesSchedule schedule{};
    EXPECT_EQ(aesSetDecryptKey(nullptr, schedule), 1);
    const uint8_t key[32] = {};
    ASSERT_EQ(aesSetDecryptKey(key, schedule), 0);
    uint8_t bytes[32] = {};
    EXPECT_EQ(aesDecryptEcb(bytes, bytes, 20, schedule), 1);
    // -16 is a multiple of 16, so it takes a check of its own beside the one that refuses 20. A
    // length of 0 is accepted as nothing to do.
    EXPECT_EQ(aesDecryptEcb(bytes, bytes, -16, schedule), 1);
    EXPECT_EQ(aesDecryptEcb(bytes, bytes, 0, schedule), 0);
}
