// Reading a raw block in place, without loading it.
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>

#include "archive/archive_errors.h"
#include "archive/archive_pimpl.h"

namespace Kestrova {

namespace {

class StreamLock {
public:
    explicit StreamLock(SDL_Mutex* m) : mutex(m) { SDL_LockMutex(mutex); }
    ~StreamLock() { SDL_UnlockMutex(mutex); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;

private:
    SDL_Mutex* mutex;
};

}  // namespace

Archive::BlockStream::BlockStream() : pImpl(new (std::nothrow) PIMPL()) {
    if (!pImpl) fatalError("Out of memory for Archive::BlockStream allocation.");
}

Archive::BlockStream::~BlockStream() {
    close();
    delete pImpl;
}

int Archive::BlockStream::PIMPL::open(Archive* owner, Block& block) {
    int result = 0;
    // A copy of the entry, taken under the archive's mutex: once it is released, another
    // thread's write or growth may change or replace the index.
    kdc::Entry entry{};
    int64_t found = -1;
    uint64_t entryLayout = 0;
    if (!owner) {
        result = AE_STREAM_NO_ARCHIVE;
    } else if (!ArchiveContainer::validName(block.name, block.type)) {
        result = AE_INVALID;
    } else {
        ArchiveContainer& c = partOf<Archive::PIMPL>(*owner).container;
        ArchiveFile::Lock guard(c.file());
        found = c.findEntry(block.name, block.type);
        if (found < 0) {
            result = AE_BLOCK_NOT_FOUND;
        } else {
            entry = c.entry(uint64_t(found));
            entryLayout = c.layout();
            result = ArchiveContainer::checkEntry(entry, c.file().size());
            if (result == 0 && (entry.compressed || entry.encrypted)) result = AE_BEYOND_FORMAT;
        }
    }
    if (result != 0) {
        close();
        return result;
    }

    fillBlockMetadata(block, entry);
    Archive::PIMPL& part = partOf<Archive::PIMPL>(*owner);
    {
        // The new use is taken before the old one goes, which may be the last of this archive.
        RegistryLock registry;
        ++part.streamRefs;
    }
    close();
    StreamLock lock(mutex);
    archive = owner;
    archiveId = part.id;
    offset = entry.offset;
    size = entry.storedSize;
    position = 0;
    slot = uint64_t(found);
    checksum = entry.storedChecksum;
    layout = entryLayout;
    return 0;
}

void Archive::BlockStream::PIMPL::close() {
    Archive* attached;
    uint32_t id;
    {
        StreamLock lock(mutex);
        attached = archive;
        id = archiveId;
        archive = nullptr;
        archiveId = 0;
        offset = size = position = 0;
        slot = checksum = layout = 0;
    }
    // Without the kit the archive went with its manager: there is nothing left to release.
    if (attached && Main::isInit()) partOf<ArchiveMgr::PIMPL>(Main::instance().archiveMgr()).releaseStream(attached, id);
}

int64_t Archive::BlockStream::read(void* buffer, uint64_t count) {
    StreamLock lock(pImpl->mutex);
    PIMPL& p = *pImpl;
    if (!p.archive) return AE_STREAM_READ_CLOSED;
    if (count == 0) return 0;
    if (!buffer) return AE_INVALID;
    if (p.position >= p.size) return 0;
    ArchiveContainer& container = partOf<Archive::PIMPL>(*p.archive).container;
    ArchiveFile& file = container.file();
    ArchiveFile::Lock fileLock(file);
    if (!file.isOpen()) return AE_STREAM_NO_FILE;
    if (p.layout != container.layout()) {
        // The archive grew into a new file since the stream was opened: the block is in the
        // same slot at another offset, unless it was replaced meanwhile and its old bytes,
        // which growth does not copy, are gone.
        if (p.slot >= container.header().used) return AE_STREAM_SEEK;
        const kdc::Entry& moved = container.entry(p.slot);
        if (moved.storedSize != p.size || moved.storedChecksum != p.checksum) return AE_STREAM_SEEK;
        p.offset = moved.offset;
        p.layout = container.layout();
    }
    if (file.seekTo(static_cast<int64_t>(p.offset + p.position)) != 0) return AE_STREAM_SEEK;
    const uint64_t wanted = count < p.size - p.position ? count : p.size - p.position;
    const size_t got = file.readSome(buffer, wanted);
    p.position += got;
    return static_cast<int64_t>(got);
}

int Archive::BlockStream::seek(uint64_t position) {
    StreamLock lock(pImpl->mutex);
    if (!pImpl->archive) return AE_STREAM_SEEK_CLOSED;
    if (position > pImpl->size) return AE_INVALID;
    pImpl->position = position;
    return 0;
}

uint64_t Archive::BlockStream::tell() const {
    StreamLock lock(pImpl->mutex);
    return pImpl->archive ? pImpl->position : 0;
}

uint64_t Archive::BlockStream::size() const {
    StreamLock lock(pImpl->mutex);
    return pImpl->archive ? pImpl->size : 0;
}

bool Archive::BlockStream::eof() const {
    StreamLock lock(pImpl->mutex);
    return !pImpl->archive || pImpl->position >= pImpl->size;
}

bool Archive::BlockStream::isOpen() const {
    StreamLock lock(pImpl->mutex);
    return pImpl->archive != nullptr;
}

int Archive::BlockStream::close() {
    pImpl->close();
    return 0;
}

}  // namespace Kestrova
