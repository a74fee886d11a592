// Index entries read by position, the deleted ones included.
#include "archive/entry_load.h"

#include "archive/archive_errors.h"
#include "archive/archive_pimpl.h"

namespace Kestrova {

int loadEntryAt(Archive& archive, unsigned index, Archive::Block& block) {
    if (block.data) return AE_DATA_NOT_FREED;
    ArchiveContainer& c = partOf<Archive::PIMPL>(archive).container;
    // Held until return, so that the bound check, the data read and the metadata copy all see the
    // same index.
    ArchiveFile::Lock guard(c.file());
    if (index >= c.header().used) return AE_INVALID;
    uint8_t* data = nullptr;
    const int result = c.readBlockData(c.entry(index), data);
    if (result != 0) return result;
    // Set only once the read has succeeded: after a failure block.data is still null.
    block.data = data;
    fillBlockMetadata(block, c.entry(index));
    return 0;
}

}  // namespace Kestrova
