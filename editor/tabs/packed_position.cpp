// Hot-spot words: anchors and offsets packed into one int, and the fields that edit them.
#include "tabs/packed_position.h"

#include <Kestrova/GUI.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace Kestrova;

namespace {

// Converts between a packed word, its mode and offset, the two widgets that edit it, and a
// Position. Reading the widgets ends in packPosition for the anchored entries, and showing a word
// takes it apart again with packedPositionMode and packedPositionOffset. Both directions share the
// entry numbers below, so they must change together.
constexpr int OFFSET_MIN = -8388608;
constexpr int OFFSET_MAX = 8388607;
constexpr uint32_t OFFSET_MASK = 0x00FFFFFF;
constexpr int ENTRY_CENTER = 2;
constexpr int ENTRY_SIZE = 3;

}  // namespace

int packedPositionMode(int word) {
    // The unsigned cast makes the shift bring in zeros; a plain -1 gives 0xFF here and so has no
    // mode.
    const uint32_t top = static_cast<uint32_t>(word) >> 24;
    if (top == 0x60) return PACKED_SIZE;
    if (top == 0x61) return PACKED_CENTER;
    return 0;
}

int packedPositionOffset(int word) {
    const uint32_t low = static_cast<uint32_t>(word) & OFFSET_MASK;
    // Bit 23 is the sign: 0x61FFFFFB has the low part 0xFFFFFB, which is filled up to 0xFFFFFFFB,
    // or -5.
    return (low & 0x00800000) ? static_cast<int>(low | 0xFF000000) : static_cast<int>(low);
}

int packPosition(int mode, float value) {
    // Infinity and NaN become 0, and -2.7 becomes -2. The limits are applied before the cast to
    // int, which is undefined for values out of range.
    double truncated = std::isfinite(value) ? std::trunc(static_cast<double>(value)) : 0.0;
    if (truncated < OFFSET_MIN) truncated = OFFSET_MIN;
    if (truncated > OFFSET_MAX) truncated = OFFSET_MAX;
    // Without the mask the high bits of a negative offset would overwrite the mode byte.
    const uint32_t offset = static_cast<uint32_t>(static_cast<int>(truncated)) & OFFSET_MASK;
    return static_cast<int>(static_cast<uint32_t>(mode) | offset);
}

int readPackedPosition(Panel* panel, int comboId, int numberId) {
    WidgetComboBox* combo = panel ? panel->getComboBox(comboId) : nullptr;
    WidgetNumberEdit* number = panel ? panel->getNumberEdit(numberId) : nullptr;
    const int entry = combo ? combo->getSelectedIndex() : 1;
    const float value = number ? number->getValue() : 0.0f;
    if (entry == ENTRY_CENTER) return packPosition(PACKED_CENTER, value);
    if (entry == ENTRY_SIZE) return packPosition(PACKED_SIZE, value);
    // A plain word is a pixel coordinate; kept within int so that the conversion is defined.
    const double plain = std::isfinite(value) ? std::trunc(static_cast<double>(value)) : 0.0;
    // The clamp works in double because a float cannot hold INT32_MAX exactly.
    return static_cast<int>(std::clamp(plain, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

void showPackedPosition(Panel* panel, int word, int comboId, int numberId) {
    const int mode = packedPositionMode(word);
    if (WidgetComboBox* combo = panel ? panel->getComboBox(comboId) : nullptr)
        combo->setSelectedIndex(mode == PACKED_CENTER ? ENTRY_CENTER : mode == PACKED_SIZE ? ENTRY_SIZE : 1);
    if (WidgetNumberEdit* number = panel ? panel->getNumberEdit(numberId) : nullptr)
        number->setValue(static_cast<float>(mode != 0 ? packedPositionOffset(word) : word));
}

Position unpackPosition(int word) {
    const int mode = packedPositionMode(word);
    if (mode == 0) return Position{static_cast<float>(word), Position::ABSOLUTE};
    return Position{static_cast<float>(packedPositionOffset(word)), static_cast<uint32_t>(mode)};
}
