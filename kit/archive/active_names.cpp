/*
 * Finds an archive's active entry by name and type through a hash table of index slots. The table
 * stores only hashes and slots, so each lookup needs the index array the slots refer to, and add
 * and remove must follow its changes.
 */
#include "archive/active_names.h"

#include <cstring>

#include "archive/archive_errors.h"

namespace Kestrova {

namespace {

// The comparisons are bounded because a field may be full without a terminator.
bool holdsPair(const kdc::Entry& entry, const char* name, const char* type) {
    return entry.state == kdc::kStateActive && std::strncmp(entry.name, name, kdc::kNameSize) == 0 &&
           std::strncmp(entry.type, type, kdc::kTypeSize) == 0;
}

}  // namespace

int64_t ActiveNames::find(const kdc::Entry* index, const char* name, const char* type) const {
    const auto [first, last] = slots.equal_range(kdc::pairHash(name, type));
    // Different pairs can share a hash, so each candidate is compared in full.
    for (auto at = first; at != last; ++at)
        if (holdsPair(index[at->second], name, type)) return static_cast<int64_t>(at->second);
    return -1;
}

void ActiveNames::add(const kdc::Entry& entry, uint64_t slot) {
    slots.emplace(kdc::pairHash(entry.name, entry.type), slot);
}

void ActiveNames::remove(const kdc::Entry& entry, uint64_t slot) {
    const auto [first, last] = slots.equal_range(kdc::pairHash(entry.name, entry.type));
    for (auto at = first; at != last; ++at) {
        // The slot, not the hash, identifies the record to erase.
        if (at->second != slot) continue;
        slots.erase(at);
        return;
    }
}

int ActiveNames::rebuild(const kdc::Entry* index, uint64_t used) {
    ActiveNames built;
    built.slots.reserve(used);
    for (uint64_t i = 0; i < used; ++i) {
        const kdc::Entry& entry = index[i];
        if (entry.state != kdc::kStateActive) continue;
        // Checked before adding, or the entry would find itself. A duplicate leaves the present
        // table unchanged.
        if (built.find(index, entry.name, entry.type) >= 0) return AE_DUPLICATE_ENTRY;
        built.add(entry, i);
    }
    swap(built);
    return 0;
}

}  // namespace Kestrova
