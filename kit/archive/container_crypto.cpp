/*
 * Derives a block key from a user key and a salt, runs AES-256 in counter mode over buffers in
 * place, and makes and tests the nonces of empty indexes. The derived key is what the cipher and
 * the nonce test take. An empty index's nonce is one half generated bytes and one half a check the
 * cipher computes from them, so a key can be tested without any entry to decrypt.
 */
#include "archive/container_crypto.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <xxhash.h>

#include <atomic>
#include <cstring>

#include "archive/aes.h"
#include "archive/archive_errors.h"
#include "archive/kdc_time.h"
#include "archive/secure_wipe.h"

namespace Kestrova::kdc {

namespace {

// Constants of the key derivation. They are part of the file format: changing any of them
// makes every encrypted archive written before unreadable.
constexpr uint64_t kLaneSeeds[4] = {0x6A09E667F3BCC908ull, 0xBB67AE8584CAA73Bull, 0x3C6EF372FE94F82Bull,
                                    0xA54FF53A5F1D36F1ull};
// Mixed into the seed of lanes 1, 2 and 3.
constexpr uint64_t kLaneMixers[3] = {0x510E527FADE682D1ull, 0x9B05688C2B3E6C1Full, 0x1F83D9ABFB41BD6Bull};
constexpr uint32_t kDerivationRounds = 65536;

// Layout of the derivation's work buffer.
constexpr size_t kWorkSize = 96;
constexpr size_t kAtSalt = 32;
constexpr size_t kAtKeyLength = 48;
constexpr size_t kAtRound = 52;
constexpr size_t kAtLane = 56;
// The four lanes fill bytes 64 to 95, the end of the buffer. Bytes 60 to 63, after the lane
// number, stay zero but are hashed too.
constexpr size_t kAtLanes = 64;

void putU32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

constexpr int kLargestAesCall = 2147483647;

}  // namespace

// Counter mode XORs a keystream into the data, so the same call encrypts and decrypts. A zero
// length succeeds and changes nothing; after a failure part of the data may already be
// transformed.
int cipherCtr(uint8_t* data, uint64_t length, const uint8_t blockKey[kBlockKeySize], const uint8_t nonce[kNonceSize]) {
    if (!data || !blockKey || !nonce) return AE_INVALID;
    AesContext context{};
    uint8_t counter[16] = {};
    int result = 0;
    if (aesSetEncryptKey256(blockKey, context) != 0) {
        result = AE_BEYOND_FORMAT;
    } else {
        std::memcpy(counter, nonce, kNonceSize);
        while (length > 0) {
            const int slice = length > uint64_t(kLargestAesCall) ? kLargestAesCall : static_cast<int>(length);
            if (aesCtrCrypt(data, data, slice, counter, counterIncrement, context) != 0) {
                result = AE_BEYOND_FORMAT;
                break;
            }
            data += slice;
            length -= uint64_t(slice);
        }
    }
    // Failures above set the result instead of returning, so the key schedule and counter are
    // wiped on those paths too.
    secureWipe(&context, sizeof context);
    secureWipe(counter, sizeof counter);
    return result;
}

void deriveContainerKey(const uint8_t* userKey, uint32_t keyLength, const uint8_t salt[kSaltSize],
                        uint8_t blockKey[kBlockKeySize]) {
    uint8_t work[kWorkSize] = {};
    std::memcpy(work, userKey, keyLength < kUserKeyMax ? keyLength : kUserKeyMax);
    std::memcpy(work + kAtSalt, salt, kSaltSize);
    // The key is padded with zeros, so its length is hashed as well: "ab" and "ab" followed by a
    // zero byte would otherwise give the same input.
    putU32(work + kAtKeyLength, keyLength);

    uint64_t lanes[4];
    for (int k = 0; k < 4; ++k) lanes[k] = XXH64(work, kWorkSize, kLaneSeeds[k]);

    for (uint32_t round = 0; round < kDerivationRounds; ++round) {
        putU32(work + kAtRound, round);
        std::memcpy(work + kAtLanes, lanes, sizeof lanes);
        // Each hash is seeded by the one before it: lane 0 by lane 3 of the previous round, lane 1
        // by the new lane 0 XOR the first mixer. The buffer keeps the previous round's lanes until
        // the round ends.
        uint64_t seed = lanes[3];
        for (uint32_t k = 0; k < 4; ++k) {
            putU32(work + kAtLane, k);
            lanes[k] = XXH64(work, kWorkSize, seed);
            if (k < 3) seed = lanes[k] ^ kLaneMixers[k];
        }
    }
    std::memcpy(blockKey, lanes, sizeof lanes);
    secureWipe(work, sizeof work);
    secureWipe(lanes, sizeof lanes);
}

namespace {

constexpr size_t kNonceHalf = kNonceSize / 2;

// The check half of an empty index's nonce for its random half.
int emptyIndexCheck(const uint8_t nonce[kNonceSize], const uint8_t blockKey[kBlockKeySize], uint8_t check[kNonceHalf]) {
    uint8_t counter[kNonceSize] = {};
    std::memcpy(counter, nonce, kNonceHalf);
    // Encrypting zeros leaves the bare keystream, so the check depends on nothing but the key and
    // the random half.
    std::memset(check, 0, kNonceHalf);
    return cipherCtr(check, kNonceHalf, blockKey, counter);
}

}  // namespace

int sealEmptyIndexNonce(uint8_t nonce[kNonceSize], const uint8_t blockKey[kBlockKeySize]) {
    randomBytes(nonce, kNonceHalf);
    return emptyIndexCheck(nonce, blockKey, nonce + kNonceHalf);
}

bool emptyIndexNonceMatches(const uint8_t nonce[kNonceSize], const uint8_t blockKey[kBlockKeySize]) {
    static const uint8_t unsealed[kNonceSize] = {};
    // An all-zero nonce carries no check and matches whatever key is given, so true is no proof of
    // the key here.
    if (std::memcmp(nonce, unsealed, kNonceSize) == 0) return true;
    uint8_t check[kNonceHalf];
    return emptyIndexCheck(nonce, blockKey, check) == 0 && std::memcmp(check, nonce + kNonceHalf, kNonceHalf) == 0;
}

void randomBytes(void* buffer, size_t count) {
    static std::atomic<uint64_t> pieceCounter{0};
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    for (size_t offset = 0; offset < count; offset += 8) {
        // The atomic add gives concurrent calls different piece numbers; relaxed order is enough,
        // as no other data is published through the counter.
        const uint64_t piece = pieceCounter.fetch_add(1, std::memory_order_relaxed) + 1;
        uint64_t record[4];
        record[0] = timeNow();
        record[1] = piece;
        // The tool box's generator lives in the kit; before the kit starts (and after it
        // ends) the time, the counter and the address alone keep the pieces apart.
        record[2] = 0;
        if (Main::isInit()) {
            Tool& tool = Main::instance().tool();
            const uint64_t high = tool.randPCG();
            record[2] = (high << 32) | tool.randPCG();
        }
        record[3] = reinterpret_cast<uintptr_t>(buffer) ^ offset;
        const uint64_t hash = XXH64(record, sizeof record, piece);
        // The last piece is cut to fit: a count of 20 takes 8, 8 and 4 bytes.
        std::memcpy(bytes + offset, &hash, count - offset < 8 ? count - offset : 8);
    }
}

}  // namespace Kestrova::kdc
