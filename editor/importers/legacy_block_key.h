#pragma once
// The 32-byte key that deciphers every enciphered block of every KDCv1 file. It is a setting:
// the environment variable below may hold it as 64 hexadecimal digits; without it (or with any
// other text) the key the old writer used applies.
#include <array>
#include <cstdint>

#include "importers/kdc_v1_format.h"

namespace EditorZov {

inline constexpr char kLegacyBlockKeyVariable[] = "EDITORZOV_KDCV1_BLOCK_KEY";

std::array<uint8_t, 32> legacyBlockKey();

}  // namespace EditorZov
