#pragma once
// The stored form of a panel: a 256-byte little-endian header with the panel's settings and
// one 64-byte entry per child naming the child's widget block.
#include <Kestrova/GUI.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::PanelRecord {

inline constexpr char BLOCK_TYPE[] = "ZOV_GUIPANEL";
inline constexpr int32_t VERSION = 10;
inline constexpr size_t VERSION_CHECK_SIZE = 32;
inline constexpr size_t HEADER_SIZE = 256;
inline constexpr size_t ENTRY_SIZE = 64;
inline constexpr int64_t COUNT_LIMIT = 33554428;

inline constexpr size_t AT_VERSION = 0, AT_TYPE = 4, AT_COUNT = 8, AT_TTL = 12, AT_SCREEN = 16, AT_SIZE_MODE = 20,
                        AT_THEME = 32, AT_LAYOUT = 96, AT_SPACING = 100, AT_PADDING = 104, AT_JUSTIFY = 120,
                        AT_ALIGN = 124, AT_MANUAL_SIZE = 128;

// The checks every reader makes, in this order: 0 with the child count, or -1263 fewer than
// 32 bytes, -2288 another version, -1262 shorter than the header, -1261 a negative count,
// -1260 a count the block cannot hold.
int check(const uint8_t* data, size_t size, int32_t& count);

// The block name of child entry i of a checked record.
string childName(const uint8_t* data, int32_t i);

// The record's size for the panel's children.
size_t sizeFor(const Panel& panel);
// Fills a zeroed buffer of sizeFor bytes, the children named in ascending id order. Under
// PSM_MANUAL the panel first takes its frame's size as its manual size.
void build(Panel& panel, uint8_t* record);

// Applies the header of a checked record to a panel just created for it; the theme last.
void applyHeader(Panel& panel, const uint8_t* data);

}  // namespace Kestrova::PanelRecord
