#pragma once
// The editor books its allocations to memory module 15; buffers taken there are held in
// EditorBytes so every path returns them.
#include <Kestrova/Memory.h>

#include <cstdint>
#include <memory>

namespace EditorZov {

inline constexpr Kestrova::eMemoryModule kEditorMemory = static_cast<Kestrova::eMemoryModule>(15);

struct EditorFree {
    void operator()(void* p) const { Kestrova::CMem::free(p); }
};
using EditorBytes = std::unique_ptr<uint8_t, EditorFree>;

// Null when memory runs out.
inline uint8_t* editorAlloc(uint64_t size) {
    return static_cast<uint8_t*>(Kestrova::CMem::alloc(size, kEditorMemory));
}

}  // namespace EditorZov
