#pragma once
// KDC archives: files of named, typed blocks of bytes, stored raw, compressed or encrypted.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {

enum eArchiveBlockStore : int {
    ABS_RAW = 1,
    ABS_ZLIB = 2,
    ABS_ENCRYPTED = 3,
};

enum eArchiveOpenMode : int {
    AOM_READONLY = 0,
    AOM_READWRITE = 1,  // one writer per file: a second one, in this process or another, is refused
};

class ArchiveMgr;

// One open archive, shared by every caller that loaded the same file in the same mode.
// Obtained from ArchiveMgr::load or ArchiveMgr::create and released through ArchiveMgr::close.
// Every operation returns 0 (or a count, an index) on success and a negative code on failure,
// and a failure leaves the archive as it was.
class KESTROVA_API Archive : public ObjectBase {
public:
    // The descriptor every block operation takes: name and type say which block; the rest
    // is what to write, or what the archive reports back.
    struct Block {
        Block();
        eArchiveBlockStore store;
        uint8_t* data;        // after blockLoad, the caller's until blockFree
        uint64_t size;
        char name[64];        // 1 to 63 characters
        char type[16];        // 1 to 15 characters
        uint64_t storedSize;  // filled by the archive
        uint64_t hash;        // XXH64 of the data, filled by the archive
        bool deleted;         // filled by the archive
    };

    // Reads the stored bytes of one raw block in place, for blocks too large to load. While
    // open it keeps its archive alive, even past the archive's last close.
    class KESTROVA_API BlockStream : public CMemAllocator {
    public:
        BlockStream();
        ~BlockStream();
        BlockStream(const BlockStream&) = delete;
        BlockStream& operator=(const BlockStream&) = delete;

        // Bytes read (0 at the end), or a negative code.
        int64_t read(void* buffer, uint64_t count);
        int seek(uint64_t position);
        uint64_t tell() const;
        uint64_t size() const;
        bool eof() const;
        bool isOpen() const;
        int close();

        class PIMPL;

    private:
        friend class Archive;
        PIMPL* pImpl;
    };

    // Supplies up to count bytes of a streamed block: the number given, or a negative value.
    using BlockReadCallback = int64_t (*)(void* context, void* buffer, uint64_t count);

    ~Archive() override;
    bool info(int key) override;

    // Keys: the key of an archive that holds encrypted data never changes.
    int setKey(const uint8_t* key, unsigned length);
    int clearKey();
    bool hasKey() const;
    bool isEncrypted() const;        // the index is encrypted
    bool isEncryptedBlocks() const;  // some active block is encrypted
    int encrypt();                   // switches index encryption on
    int decrypt();                   // switches index encryption off

    // Adds and replacements between beginBatch and endBatch reach the index once, at
    // endBatch (one index write, two syncs, instead of per block); a crash or a failed
    // endBatch leaves the archive as it was before beginBatch. Other changes, closing the
    // archive included, commit what the batch holds so far. -2072 read-only, -477 nested
    // or without a batch.
    int beginBatch();
    int endBatch();
    int blockAdd(Block& block);
    int blockAddStream(Block& block, BlockReadCallback read, void* context);
    int blockAddFile(const string& path, eArchiveBlockStore store);
    int blockLoad(Block& block);
    int blockFree(Block& block);
    int blockAt(unsigned index, Block& block);
    int blockSearch(Block& block);
    int blockDelete(Block& block);
    int blockUndelete(unsigned index, const char* newName);
    int blockVerify(Block& block);
    int blockOpenStream(Block& block, BlockStream& stream);

    unsigned getBlockCount() const;  // active blocks
    unsigned getBlockLimit() const;  // capacity of the index
    unsigned getIndexCount() const;  // used entries, active and deleted
    float getFragmentation();        // percent of the data area that no active block uses
    uint64_t getCreationTime() const;
    uint64_t getModificationTime() const;
    string getCreationDate() const;
    string getModificationDate() const;

    class PIMPL;

private:
    friend class ArchiveMgr;
    explicit Archive(const string& name);
};

class KESTROVA_API ArchiveMgr : public ManagerBase {
public:
    ArchiveMgr();
    ~ArchiveMgr() override;
    bool info(int key) override;
    // Drops one use of the archive; 0 drops every use of every archive.
    int close(int id) override;
    int getCount() const override;
    // Always -2204: an archive's name is its path.
    int setName(int id, const string& name) override;
    // A new archive file with at least 512 index entries, open read-write.
    int create(const string& path, unsigned entries = 0) override;
    Archive* get(int id);

    // Opens an archive file, or shares the archive already open for that path and mode. An
    // encrypted archive needs its key: EC_KEY_NEEDED (-477) without one, EC_WRONG_KEY (-2777)
    // when another key does not open its encrypted index or decrypt its encrypted blocks. The key of an archive encrypted in
    // EditorZov is the password typed there, as its bytes (UTF-8, no terminating NUL; the first
    // 32 bytes of a longer password): load(path, AOM_READONLY, (const uint8_t*)"pw123", 5).
    // While the file is held open with its key, a read-only load without one reads it under
    // that key (a level's kdc:// addresses, a resource loaded by the archive's path).
    int load(const string& path, eArchiveOpenMode mode, const uint8_t* key = nullptr, unsigned keyLength = 0);
    int validate(int id, bool deep);
    // Rewrites an archive file that nobody has open with its active blocks packed in index
    // order; deleted blocks are dropped. entries 0 keeps the capacity. The key opens an
    // encrypted archive.
    int defrag(const string& path, unsigned entries = 0, const uint8_t* key = nullptr, unsigned keyLength = 0);

    class PIMPL;
};

}  // namespace Kestrova
