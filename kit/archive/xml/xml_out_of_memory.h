#pragma once
// tinyxml2 takes its memory with operator new, which throws std::bad_alloc when there is
// none. Nothing leaves the XML module by an exception: every call into the library that may
// allocate goes through here and gives its out-of-memory answer instead.
#include <new>

namespace Kestrova {

inline constexpr int kXMLOutOfMemory = -1535;

template <typename Result, typename Work>
Result orOnOutOfMemory(Result outOfMemory, Work&& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    }
}

}  // namespace Kestrova
