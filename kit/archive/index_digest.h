#pragma once
// The index checksum a commit stores and whether an active entry is an encrypted block, carried
// from one commit to the next: XXH64 runs through the index in order, so its state after the
// slots that did not change since the last commit is kept, and only the rest is hashed again.
// Adding a block then costs the new slots, not the whole index.
#include <Kestrova/Memory.h>

#include <cstdint>

#include "archive/kdc_format.h"

namespace Kestrova {

class IndexDigest {
public:
    struct Summary {
        uint64_t checksum;  // XXH64, seed 0, of the used entries
        bool anyEncryptedBlock;
    };

    // The slots from `slot` on may differ from what was hashed.
    void changedFrom(uint64_t slot);
    void forgetAll() { changedFrom(0); }
    Summary of(const kdc::Entry* index, uint64_t used);
    void swap(IndexDigest& other) { marks.swap(other.marks); }

private:
    static constexpr uint64_t kSlotsPerMark = 64;
    static constexpr size_t kStateBytes = 96;
    // The hash state and the active encrypted blocks after the first k × kSlotsPerMark slots.
    struct Mark {
        alignas(8) unsigned char state[kStateBytes];
        uint64_t encryptedBlocks;
    };
    bool keepMark(const void* state, uint64_t encryptedBlocks);

    vector<Mark> marks;
};

}  // namespace Kestrova
