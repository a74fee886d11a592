#pragma once
// An open KDC file: the master copies of its header and index, its key material, its file
// handle and its writer lock. Every archive's private part is one of these; growth and
// defragmentation use unregistered ones as scratch containers.
#include <Kestrova/Memory.h>

#include <cstdint>

#include "archive/active_names.h"
#include "archive/archive_file.h"
#include "archive/container_crypto.h"
#include "archive/index_digest.h"
#include "archive/kdc_format.h"
#include "archive/writer_lock.h"

namespace Kestrova {

// How a block is stored; the values are those of eArchiveBlockStore.
enum class BlockStore : int { Raw = 1, Zlib = 2, Encrypted = 3 };

// The read callback of streamed blocks: fills up to count bytes, returns how many, or a
// negative value on failure.
using BlockReadCallback = int64_t (*)(void* context, void* buffer, uint64_t count);

// Called by every open between its reading of the header and of the index, told whether the
// open holds the commit gate (see ArchiveContainer::open): where a test makes a writer commit,
// so that the writer wins every race with the reader it can win. Null outside such tests.
inline void (*openBetweenHeaderAndIndex)(bool gated) = nullptr;

class ArchiveContainer : public CMemAllocator {
public:
    ArchiveContainer() = default;
    ~ArchiveContainer();
    ArchiveContainer(const ArchiveContainer&) = delete;
    ArchiveContainer& operator=(const ArchiveContainer&) = delete;

    // Opens an existing file, read-only (mode 0) or read-write (mode 1, which takes the
    // writer lock), checks its header and index, and installs the key when one is given.
    int open(const char* path, int mode, const uint8_t* key, uint32_t keyLength);
    // Opens an existing file read-only without a key although some of its blocks are encrypted:
    // its plain blocks read, its encrypted ones are refused (AE_INVALID). An encrypted index
    // still needs its key.
    int openWithoutBlockKey(const char* path);
    // Writes a new file with max(entries, 512) index slots and keeps it open read-write.
    int create(const char* path, uint64_t entries);
    // Brings the file up to the header and index in memory (the commit of every change).
    int commit();
    // While a batch is open, new and replaced slots wait in memory for endBatch's one commit;
    // a failed commit puts memory and file back as the batch found them.
    int beginBatch();
    int endBatch();
    // The structure check; with deep, also the data check of every active block.
    int validate(bool deep);
    // Appends the stored bytes of every active block (and every deleted one with withDeleted),
    // unchanged and in index order, to a freshly created target and gives each its next slot;
    // the target takes the salt, key, index encryption and creation time, and is committed.
    int copyBlocksTo(ArchiveContainer& target, bool withDeleted);
    static int checkEntry(const kdc::Entry& entry, uint64_t fileSize);

    // Key material
    int setKey(const uint8_t* key, uint32_t length);
    void clearKey();
    bool hasKey() const { return keyInstalled; }
    bool isEncrypted() const { return (head.flags & kdc::kFlagEncryptedIndex) != 0; }
    bool isEncryptedBlocks() const { return (head.flags & kdc::kFlagEncryptedBlocks) != 0; }
    bool holdsKey(const uint8_t* key, uint32_t length) const;
    // Copies the key it holds into `out`: its length, 0 when it holds none.
    uint32_t copyKey(uint8_t (&out)[kdc::kUserKeyMax]) const;
    int encryptIndex();
    int decryptIndex();

    // Blocks. name and type are the descriptor's 64- and 16-byte fields.
    static bool validName(const char* name, const char* type);
    // Slot of the first active entry of that name and type, or -1.
    int64_t findEntry(const char* name, const char* type);
    int writeBlock(const char* name, const char* type, BlockStore store, const uint8_t* data, uint64_t size,
                   uint64_t& storedSize, uint64_t& hash);
    int writeBlockStream(const char* name, const char* type, BlockStore store, uint64_t size,
                         BlockReadCallback read, void* context, uint64_t& storedSize, uint64_t& hash);
    // The decoded data of an entry, in a buffer from the kit's allocator that the caller frees.
    int readBlockData(const kdc::Entry& entry, uint8_t*& data);
    int checkBlockData(const kdc::Entry& entry);
    int deleteBlock(const char* name, const char* type);
    int undeleteBlock(uint64_t slot, const char* newName);

    // Statistics
    uint64_t activeCount() const;
    float fragmentation();

    const kdc::Header& header() const { return head; }
    const kdc::Entry& entry(uint64_t slot) const { return index[slot]; }
    ArchiveFile& file() { return handle; }
    bool isReadOnly() const { return readOnly; }
    const string& path() const { return filePath; }
    // Changes whenever the file is rewritten and its blocks move (growth); offsets taken
    // under another value are stale, while slots keep their blocks.
    uint64_t layout() const { return layoutGeneration; }

private:
    int commitIndex();
    // gated: the open holds the commit gate.
    int readContents(const uint8_t* key, uint32_t keyLength, bool gated);
    bool headerChangedSinceRead(const char* path);
    // Set by openWithoutBlockKey.
    bool withoutBlockKey = false;
    int readAndCheckHeader();
    int readIndex();
    int recoverInterruptedCommit(int failure);
    int storedIndexMatches(uint8_t* stored);
    int allocateIndex(uint64_t capacity);
    void installKey(const uint8_t* key, uint32_t length);
    // 0 when the installed key decrypts the encrypted index and one encrypted block, if the
    // archive has them; AE_WRONG_KEY when it does not.
    int keyDecryptsStoredData();
    // The same for the blocks alone.
    int keyDecryptsBlocks();
    void markChanged(uint64_t slot);
    void markAllChanged();
    int writeSlots(const uint8_t* source, uint64_t first, uint64_t end);
    int writeJournal(uint64_t first, uint64_t end, uint8_t*& record, uint64_t& recordSize, int64_t& start);
    void undoFailedCommit(const uint8_t* journalRecord, uint64_t first, uint64_t end, int64_t journalStart);
    int readStoredBytes(const kdc::Entry& entry, uint8_t*& stored);
    int replaceSlot(uint64_t slot, const kdc::Entry& entry, uint64_t oldEnd);
    int growIndex(uint64_t capacity);
    // Appends to a target that holds copies of this container's committed slots (copyBlocksTo)
    // the stored bytes of a batch's new and replaced entries, given as the batch left the
    // index (its first batchUsed slots), and puts those entries in the target's index with
    // their new offsets, uncommitted.
    int copyBatchTo(ArchiveContainer& target, const kdc::Entry* batchIndex, uint64_t batchUsed);
    void takeOver(ArchiveContainer& grown);
    int copyStoredBytes(const kdc::Entry& entry, ArchiveContainer& target, uint8_t* buffer, uint64_t& offset);
    int reserveSlot(int64_t existing);
    int hashRawBlock(const kdc::Entry& entry);

    kdc::Header head{};
    kdc::Entry* index = nullptr;

    bool keyInstalled = false;
    uint8_t blockKey[kdc::kBlockKeySize] = {};
    uint8_t userKey[kdc::kUserKeyMax] = {};
    uint32_t userKeyLength = 0;

    WriterLock lock;
    ArchiveFile handle;
    bool readOnly = true;
    string filePath;
    uint64_t layoutGeneration = 0;

    // What the file holds: the header of the last commit, and the slots below its used count
    // that have changed in memory since then.
    kdc::Header committedHeader{};
    uint64_t dirtyFrom = UINT64_MAX;
    uint64_t dirtyTo = 0;
    bool batching = false;
    // The file's size when the batch began; a failed batch cuts its bytes away.
    uint64_t batchStart = 0;

    // Every active entry's slot by its name and type, kept with every change of the index.
    ActiveNames names;
    // What the last commit hashed of the index, for the next one to start from.
    IndexDigest digest;
};

}  // namespace Kestrova
