// The block operations of an archive over its container.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <cstring>

#include "archive/archive_errors.h"
#include "archive/archive_pimpl.h"
#include "core/log/default_log.h"

namespace Kestrova {

namespace {

ArchiveContainer& containerOf(const Archive& archive) { return partOf<Archive::PIMPL>(archive).container; }

// Used by the operations that look an entry up themselves; adding, deleting and undeleting pass
// the names to the container without this test.
bool validDescriptor(const Archive::Block& block) { return ArchiveContainer::validName(block.name, block.type); }

constexpr char kFileType[] = "ZOV_FILE";

// A block that does not decrypt is said to be the key's fault: every encrypted block answers a
// wrong key alike, and the code alone reads as one more failed load.
int sayIfWrongKey(int result, const Archive& archive, const Archive::Block& block) {
    // Every other code passes through without a message, so callers can return this function's
    // result directly.
    if (result != AE_WRONG_KEY) return result;
    if (Log* log = defaultLog())
        log->msg(LL_ERROR,
                 "\n[Archive] Error: block '%s' (%s) of '%s' does not decrypt with the archive's key: the key given is "
                 "wrong (code %d).\n",
                 block.name, block.type, archive.getName().c_str(), result);
    return result;
}

}  // namespace

void fillBlockMetadata(Archive::Block& block, const kdc::Entry& entry) {
    // Encryption wins over compression: an entry with both marks is reported as ABS_ENCRYPTED, and
    // ABS_RAW means neither is set.
    block.store = entry.encrypted ? ABS_ENCRYPTED : entry.compressed ? ABS_ZLIB : ABS_RAW;
    block.size = entry.dataSize;
    block.storedSize = entry.storedSize;
    block.hash = entry.dataChecksum;
    block.deleted = entry.state == kdc::kStateDeleted;
    // Copies the whole fixed-size field, so the bytes after the terminator replace whatever name
    // was there before.
    std::memcpy(block.name, entry.name, sizeof block.name);
    std::memcpy(block.type, entry.type, sizeof block.type);
}

// The empty name and type matter to code that fills them in part, such as blockAddFile, and the
// null data is what blockLoad demands.
Archive::Block::Block()
    : store(ABS_ZLIB), data(nullptr), size(0), name{}, type{}, storedSize(0), hash(0), deleted(false) {}

// The lock is held for this call only, not for the whole batch, so other threads can use the
// archive between beginBatch and endBatch.
int Archive::beginBatch() {
    ArchiveContainer& c = containerOf(*this);
    ArchiveFile::Lock guard(c.file());
    return c.beginBatch();
}

int Archive::endBatch() {
    ArchiveContainer& c = containerOf(*this);
    ArchiveFile::Lock guard(c.file());
    return c.endBatch();
}

int Archive::blockAdd(Block& block) {
    ArchiveContainer& c = containerOf(*this);
    ArchiveFile::Lock guard(c.file());
    return c.writeBlock(block.name, block.type, BlockStore(block.store), block.data, block.size,
                                         block.storedSize, block.hash);
}

int Archive::blockAddStream(Block& block, BlockReadCallback read, void* context) {
    ArchiveContainer& c = containerOf(*this);
    ArchiveFile::Lock guard(c.file());
    // The lock stays held for the whole write, so a slow read callback keeps other users of this
    // archive waiting.
    return c.writeBlockStream(block.name, block.type, BlockStore(block.store), block.size, read,
                                               context, block.storedSize, block.hash);
}

int Archive::blockAddFile(const string& path, eArchiveBlockStore store) {
    // A NUL inside the path would end it early once it is passed on as a C string.
    if (hasNul(path)) return AE_INVALID;
    const string normal = Main::instance().tool().pathNormalize(path);
    ArchiveFile file;
    if (file.open(normal.c_str(), "rb") != 0) return AE_ADD_FILE_OPEN;
    const uint64_t size = file.size();
    if (size == 0) return AE_ADD_FILE_EMPTY;
    // Tested before the allocation, so a file too large for the format costs no memory.
    if (size > kdc::kMaxCodedSize) return AE_BEYOND_FORMAT;
    uint8_t* bytes = static_cast<uint8_t*>(CMem::alloc(size, MM_ZOV));
    if (!bytes) return AE_NO_MEMORY_FILE_READ;
    // From here on there is no early return, so a failed read still reaches the free below and its
    // code is returned.
    int result = file.readExact(bytes, size);
    file.close();
    if (result == 0) {
        // The archive's lock is taken only inside blockAdd, after the file has been read, so slow
        // reading does not hold up other threads.
        Block block;
        block.store = store;
        block.data = bytes;
        block.size = size;
        // Copying at most one byte less than the field keeps the last zero from the constructor as
        // terminator.
        std::strncpy(block.name, normal.c_str(), sizeof block.name - 1);
        // The size of the array includes its terminator, so nine bytes are copied.
        std::memcpy(block.type, kFileType, sizeof kFileType);
        result = blockAdd(block);
    }
    CMem::free(bytes);
    return result;
}

int Archive::blockLoad(Block& block) {
    // Refusing a block that still has data keeps the old buffer from being overwritten and leaked;
    // blockFree resets the pointer for the next load.
    if (block.data) return AE_DATA_NOT_FREED;
    if (!validDescriptor(block)) return AE_INVALID;
    ArchiveContainer& c = containerOf(*this);
    ArchiveFile::Lock guard(c.file());
    const int64_t slot = c.findEntry(block.name, block.type);
    if (slot < 0) return AE_BLOCK_NOT_FOUND;
    uint8_t* data = nullptr;
    const int result = c.readBlockData(c.entry(uint64_t(slot)), data);
    if (result != 0) return sayIfWrongKey(result, *this, block);
    block.data = data;
    // The block is filled in only after the data has been read, so a failed load leaves its fields
    // as the caller set them.
    fillBlockMetadata(block, c.entry(uint64_t(slot)));
    return 0;
}

int Archive::blockFree(Block& block) {
    CMem::free(block.data);
    block.data = nullptr;
    return 0;
}

int Archive::blockAt(unsigned index, Block& block) {
    ArchiveContainer& c = containerOf(*this);
    ArchiveFile::Lock guard(c.file());
    // The index is a slot, not a count of active blocks: deleted entries are returned too, with
    // deleted set.
    if (index >= c.header().used) return AE_INVALID;
    fillBlockMetadata(block, c.entry(index));
    return 0;
}

int Archive::blockSearch(Block& block) {
    if (!validDescriptor(block)) return AE_INVALID;
    ArchiveContainer& c = containerOf(*this);
    ArchiveFile::Lock guard(c.file());
    const int64_t slot = c.findEntry(block.name, block.type);
    if (slot < 0) return AE_BLOCK_NOT_FOUND;
    fillBlockMetadata(block, c.entry(uint64_t(slot)));
    // Success returns the slot, so 0 is a valid hit and a caller has to tell errors by their
    // codes.
    return static_cast<int>(slot);
}

int Archive::blockDelete(Block& block) {
    ArchiveContainer& c = containerOf(*this);
    ArchiveFile::Lock guard(c.file());
    return c.deleteBlock(block.name, block.type);
}

int Archive::blockUndelete(unsigned index, const char* newName) {
    ArchiveContainer& c = containerOf(*this);
    ArchiveFile::Lock guard(c.file());
    return c.undeleteBlock(index, newName);
}

int Archive::blockVerify(Block& block) {
    if (!validDescriptor(block)) return AE_INVALID;
    ArchiveContainer& c = containerOf(*this);
    ArchiveFile::Lock guard(c.file());
    const int64_t slot = c.findEntry(block.name, block.type);
    if (slot < 0) return AE_BLOCK_NOT_FOUND;
    // Checks the stored data without handing any of it to the caller, unlike blockLoad; block.data
    // is left alone.
    const int result = c.checkBlockData(c.entry(uint64_t(slot)));
    if (result != 0) return sayIfWrongKey(result, *this, block);
    fillBlockMetadata(block, c.entry(uint64_t(slot)));
    return 0;
}

// No lock is taken here; the stream's own open receives the archive and does the rest.
int Archive::blockOpenStream(Block& block, BlockStream& stream) { return stream.pImpl->open(this, block); }

}  // namespace Kestrova
