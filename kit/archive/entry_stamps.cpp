// The time stamps of index entries read by position.
#include "archive/entry_stamps.h"

#include "archive/archive_errors.h"
#include "archive/archive_pimpl.h"

namespace Kestrova {

int entryStampsAt(Archive& archive, unsigned index, uint64_t& created, uint64_t& changed) {
    ArchiveContainer& c = partOf<Archive::PIMPL>(archive).container;
    ArchiveFile::Lock guard(c.file());
    if (index >= c.header().used) return AE_INVALID;
    created = c.entry(index).created;
    changed = c.entry(index).modified;
    return 0;
}

}  // namespace Kestrova
