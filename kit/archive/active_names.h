#pragma once
// The slots of a container's active entries by (name, type): a block is found, or known to be
// missing, without a walk through the index, so adding many blocks stays linear.
#include <Kestrova/Memory.h>

#include <cstdint>
#include <unordered_map>

#include "archive/kdc_format.h"

namespace Kestrova {

class ActiveNames {
public:
    // Slot of the active entry of that name and type in index, or -1.
    int64_t find(const kdc::Entry* index, const char* name, const char* type) const;
    void add(const kdc::Entry& entry, uint64_t slot);
    void remove(const kdc::Entry& entry, uint64_t slot);
    // Takes the active entries of the first used slots; AE_DUPLICATE_ENTRY, leaving the names
    // as they were, when two of them share a name and type.
    int rebuild(const kdc::Entry* index, uint64_t used);
    void swap(ActiveNames& other) { slots.swap(other.slots); }

private:
    // Keyed by the pair's hash; pairs whose hashes meet share the key, and the fields decide.
    std::unordered_multimap<uint64_t, uint64_t, std::hash<uint64_t>, std::equal_to<uint64_t>,
                            stl_allocator<std::pair<const uint64_t, uint64_t>>>
        slots;
};

}  // namespace Kestrova
