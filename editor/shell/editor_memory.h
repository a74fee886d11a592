#pragma once
// The editor books everything it allocates to a memory module of its own, so the kit's memory
// report shows the editor's share apart from the kit's.
#include <Kestrova/Memory.h>

#include <new>
#include <utility>

inline constexpr Kestrova::eMemoryModule EDITOR_MEMORY_MODULE = static_cast<Kestrova::eMemoryModule>(15);

// Root of the editor's own objects (every tab controller). Only the non-throwing new exists:
// an exhausted allocator gives null, which the callers turn into their own failure.
class CMemEditorZov {
public:
    static void* operator new(size_t size, const std::nothrow_t&) noexcept {
        return Kestrova::CMem::alloc(size, EDITOR_MEMORY_MODULE);
    }
    static void operator delete(void* block, const std::nothrow_t&) noexcept { Kestrova::CMem::free(block); }
    static void operator delete(void* block) noexcept { Kestrova::CMem::free(block); }
};

// Builds a plain object (one not derived from CMemEditorZov) in the editor's module; null when
// the allocator is exhausted.
template <class T, class... Args>
T* newInEditorModule(Args&&... args) {
    void* block = Kestrova::CMem::alloc(sizeof(T), EDITOR_MEMORY_MODULE);
    if (!block) return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}

// Destroys and frees an object made by newInEditorModule; null is ignored.
template <class T>
void deleteInEditorModule(T* object) {
    if (!object) return;
    object->~T();
    Kestrova::CMem::free(object);
}
