/*
 * Checks a sprite record's version, size and animation count, then replaces one state byte in each
 * 256-byte animation by its number.
 */
#include "importers/kdc_v1_sprite_states.h"

#include "importers/kdc_v1_format.h"

namespace EditorZov {

namespace {

constexpr uint64_t kRecordHeader = 128;
constexpr uint64_t kAnimationRecord = 256;
constexpr uint32_t kRecordVersion = 10;
constexpr uint64_t kAnimationCountAt = 44;

// Values outside the table pass through. A record must be mapped only once: 0x40 gives 1, which a
// second run would turn into 7.
uint8_t stateNumber(uint8_t oldBit) {
    switch (oldBit) {
    case 0x01: return 7;
    case 0x02: return 6;
    case 0x04: return 5;
    case 0x08: return 4;
    case 0x10: return 3;
    case 0x20: return 2;
    case 0x40: return 1;
    case 0x80: return 0;
    case 0xC0: return 8;
    default: return oldBit;
    }
}

}  // namespace

bool migrateKDCv1SpriteStates(uint8_t* data, uint64_t size) {
    if (!data || size < kRecordHeader || kdcv1::readU32(data) != kRecordVersion) return false;
    const int32_t count = static_cast<int32_t>(kdcv1::readU32(data + kAnimationCountAt));
    // Dividing avoids overflow and rounds down: 700 bytes leave room for (700 - 128) / 256 = 2
    // animations.
    if (count < 0 || uint64_t(count) > (size - kRecordHeader) / kAnimationRecord) return false;
    bool changed = false;
    for (uint64_t j = 0; j < uint64_t(count); ++j) {
        uint8_t& high = data[kRecordHeader + j * kAnimationRecord + 1];
        const uint8_t mapped = stateNumber(high);
        changed |= mapped != high;
        high = mapped;
    }
    return changed;
}

}  // namespace EditorZov
