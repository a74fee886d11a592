// The hash state is stored between calls, so the hash functions are compiled into this file
// with the state's layout they were written for, whichever library version runs beside it.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "archive/index_digest.h"

#include <cstring>
#include <new>

namespace Kestrova {

static_assert(sizeof(XXH64_state_t) <= 96 && alignof(XXH64_state_t) <= 8);

bool IndexDigest::keepMark(const void* state, uint64_t encryptedBlocks) {
    // Commits run after their caller changed the index, so nothing here may throw: a mark
    // that finds no memory only makes the next commit hash from an earlier one.
    try {
        marks.push_back({});
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(marks.back().state, state, sizeof(XXH64_state_t));
    marks.back().encryptedBlocks = encryptedBlocks;
    return true;
}

void IndexDigest::changedFrom(uint64_t slot) {
    // Mark k covers the slots below k × kSlotsPerMark, so it holds while those did not change.
    const uint64_t keep = slot / kSlotsPerMark + 1;
    if (marks.size() > keep) marks.resize(keep);
}

IndexDigest::Summary IndexDigest::of(const kdc::Entry* index, uint64_t used) {
    XXH64_state_t state;
    uint64_t encryptedBlocks = 0;
    uint64_t slot = 0;
    // Marks past the used slots describe entries given back by a failed change.
    changedFrom(used);
    if (marks.empty()) {
        XXH64_reset(&state, 0);
        keepMark(&state, 0);
    } else {
        std::memcpy(&state, marks.back().state, sizeof state);
        encryptedBlocks = marks.back().encryptedBlocks;
        slot = (marks.size() - 1) * kSlotsPerMark;
    }
    bool marking = !marks.empty();
    while (slot < used) {
        const uint64_t end = used - slot < kSlotsPerMark ? used : slot + kSlotsPerMark;
        XXH64_update(&state, index + slot, (end - slot) * kdc::kEntrySize);
        for (; slot < end; ++slot)
            encryptedBlocks += index[slot].state == kdc::kStateActive && index[slot].encrypted;
        if (marking && slot % kSlotsPerMark == 0) marking = keepMark(&state, encryptedBlocks);
    }
    return {XXH64_digest(&state), encryptedBlocks != 0};
}

}  // namespace Kestrova
