#pragma once
// Packed position words, the form in which cursor and sprite hot spots are stored: a 32-bit
// int that is either a plain pixel coordinate, or an anchor byte in the top 8 bits (0x61
// CENTER: an offset from the middle, size / 2; 0x60 SIZE: an offset from the last pixel,
// size - 1) over a signed 24-bit offset. On a tab panel a word is edited as a mode combo box
// with the entries "Manual", "Center" and "Size" (1 to 3) and a number field.
#include <Kestrova/Position.h>

#include <cstdint>

namespace Kestrova {
class Panel;
}

inline constexpr int PACKED_SIZE = 0x60000000;
inline constexpr int PACKED_CENTER = 0x61000000;

// PACKED_SIZE or PACKED_CENTER when the top byte is 0x60 or 0x61, else 0.
int packedPositionMode(int word);
// The low 24 bits, sign-extended.
int packedPositionOffset(int word);
// `mode` OR the value truncated to an integer, limited to -8388608..8388607, in 24-bit two's
// complement.
int packPosition(int mode, float value);
// The word the combo box and number field show: entry 2 gives the CENTER anchor and entry 3
// the SIZE anchor with the limited offset, any other entry the value truncated. A missing
// widget reads as entry 1 or value 0.
int readPackedPosition(Kestrova::Panel* panel, int comboId, int numberId);
// The reverse: the entry of the word's anchor (1 for a plain word) and its offset, or the
// whole word for a plain one.
void showPackedPosition(Kestrova::Panel* panel, int word, int comboId, int numberId);
// The kit's Position for a word: {offset, CENTER} or {offset, PACKED_SIZE} for an anchored
// one, {word, absolute} otherwise.
Kestrova::Position unpackPosition(int word);
