#pragma once
// Byte buffers of the importers, taken from the editor's memory module and held in EditorBytes
// so every path returns them.
#include <Kestrova/Memory.h>

#include <cstdint>
#include <memory>

#include "shell/editor_memory.h"

namespace EditorZov {

struct EditorFree {
    void operator()(void* p) const { Kestrova::CMem::free(p); }
};
using EditorBytes = std::unique_ptr<uint8_t, EditorFree>;

// Null when memory runs out.
inline uint8_t* editorAlloc(uint64_t size) {
    return static_cast<uint8_t*>(Kestrova::CMem::alloc(size, EDITOR_MEMORY_MODULE));
}

}  // namespace EditorZov
