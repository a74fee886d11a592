#pragma once
// The ranges of ids a drawing call may name as its target.

namespace Kestrova {

// 0 is the first screen.
inline bool isScreenTargetId(int id) { return id == 0 || (id >= 0x04000000 && id <= 0x04FFFFFF); }
inline bool isImageTargetId(int id) { return id >= 0x10000000 && id <= 0x10FFFFFF; }

}  // namespace Kestrova
