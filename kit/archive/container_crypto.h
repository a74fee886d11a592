#pragma once
// Keys, nonces and the counter mode of encrypted archives: AES-256-CTR under a block key
// derived from the caller's key and the archive's salt.
#include <cstddef>
#include <cstdint>

#include "archive/aes.h"
#include "archive/kdc_format.h"

namespace Kestrova::kdc {

inline constexpr size_t kBlockKeySize = 32;
inline constexpr size_t kUserKeyMax = 32;

// Encrypts or decrypts length bytes in place; 0, AE_INVALID for a null argument or
// AE_BEYOND_FORMAT when the cipher fails.
int cipherCtr(uint8_t* data, uint64_t length, const uint8_t blockKey[kBlockKeySize], const uint8_t nonce[kNonceSize]);

// The block key of an archive: 262,148 XXH64 passes over the user key and the salt.
void deriveContainerKey(const uint8_t* userKey, uint32_t keyLength, const uint8_t salt[kSaltSize],
                        uint8_t blockKey[kBlockKeySize]);

// An encrypted index without entries has no ciphertext to check a key against, and its nonce
// encrypts nothing: the nonce then carries the check instead. Its first half is random, its
// second half the start of the key stream that the block key gives for that first half.
// sealEmptyIndexNonce fills such a nonce (0, or the cipher's failure); emptyIndexNonceMatches
// tells whether it was sealed with this block key. An all-zero nonce (written before such
// checks existed) proves nothing and matches any key.
int sealEmptyIndexNonce(uint8_t nonce[kNonceSize], const uint8_t blockKey[kBlockKeySize]);
bool emptyIndexNonceMatches(const uint8_t nonce[kNonceSize], const uint8_t blockKey[kBlockKeySize]);

// Fills a buffer with bytes that differ from call to call, for salts and nonces. Not
// cryptographically strong.
void randomBytes(void* buffer, size_t count);

// Adds one to a 16-byte counter block read as a big-endian 128-bit number.
inline constexpr AesCounterIncrement counterIncrement = aesIncrementCounter;

}  // namespace Kestrova::kdc
