#pragma once
// The memory module the editor books its allocations to.
#include <Kestrova/Memory.h>

inline constexpr Kestrova::eMemoryModule kEditorMemoryModule = static_cast<Kestrova::eMemoryModule>(15);
