// Where videos go: ZOV_VIDEO blocks of archives, fed piecewise from the source file or the
// block the video streams from, and plain files written back byte for byte.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "archive/block_name_type.h"
#include "core/framework/names.h"
#include "core/framework/pimpl_manager.h"
#include "core/tool/whole_file_write.h"
#include "media/video/video_pimpl.h"
#include "media/video/video_record.h"

#include <SDL3/SDL_iostream.h>

#include <cctype>
#include <cstring>

namespace Kestrova {

namespace {

constexpr int kErrNotOpened = -767;
constexpr int kErrOwnBlock = -2046;
constexpr int kErrNoSource = -2047;
constexpr int kErrEmptySource = -1279;
constexpr int kErrShortRead = -1278;
constexpr int kErrNotPositioned = -1277;
constexpr int kErrTooLarge = -1276;
constexpr int kErrStreamNotOpened = -766;
constexpr int kErrShortWrite = -1024;
constexpr int kErrProducerArguments = -492;
constexpr int kErrProducerNoHeader = -491;
constexpr int kErrProducerNoSource = -490;

// What the archive's streaming add pulls from: the header first, then the container bytes.
struct Producer {
    // Points at HEADER_SIZE bytes owned by the caller, which must outlive the streaming add.
    const uint8_t* header = nullptr;
    uint64_t headerGiven = 0;
    SDL_IOStream* file = nullptr;
    Archive::BlockStream* stream = nullptr;
    // Container bytes still to be delivered; the header is not counted.
    uint64_t left = 0;
};

// Fills destination with up to room bytes and returns how many, 0 once header and data are used
// up, or a negative code. With room for 4096 bytes the first call gives the 1024 header bytes and
// asks the source for up to 3072 more; a smaller room spreads the header over several calls.
int64_t produce(void* context, void* destination, uint64_t room) {
    auto* p = static_cast<Producer*>(context);
    if (!p || !destination || room == 0) return kErrProducerArguments;
    if (!p->header) return kErrProducerNoHeader;
    auto* out = static_cast<uint8_t*>(destination);
    uint64_t given = 0;
    if (p->headerGiven < VideoRecord::HEADER_SIZE) {
        given = VideoRecord::HEADER_SIZE - p->headerGiven;
        if (given > room) given = room;
        std::memcpy(out, p->header + p->headerGiven, size_t(given));
        p->headerGiven += given;
    }
    if (p->left == 0 || given == room) return int64_t(given);
    uint64_t wanted = room - given;
    if (wanted > p->left) wanted = p->left;
    int64_t got;
    if (p->file)
        got = int64_t(SDL_ReadIO(p->file, out + given, size_t(wanted)));
    else if (p->stream)
        got = p->stream->read(out + given, wanted);
    else
        return kErrProducerNoSource;
    // left is above 0 here, so a source that yields nothing has ended before the size announced to
    // the archive, and that is an error rather than an end.
    if (got <= 0) return kErrEmptySource;
    p->left -= uint64_t(got);
    return int64_t(given) + got;
}

// The extension a saved file takes from the container name.
string extensionOf(const char* container) {
    string name = container;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Searched as a part of the name because FFmpeg gives one name to the whole family,
    // "mov,mp4,m4a,3gp,3g2,mj2". An unknown container also ends up as mp4.
    if (name.find("mov") != string::npos || name.find("mp4") != string::npos) return "mp4";
    if (name.find("avi") != string::npos) return "avi";
    if (name == "h264" || name == "raw h264") return "h264";
    return "mp4";
}

// Copies everything read from `read` (count wanted, answers bytes or <= 0) into out.
template <class Read>
int copyInChunks(Read read, uint64_t total, SDL_IOStream* out, bool zeroIsShort) {
    vector<uint8_t> buffer(kVideoIOBufferSize);
    while (total > 0) {
        const uint64_t wanted = total < buffer.size() ? total : buffer.size();
        const int64_t got = read(buffer.data(), wanted);
        // With zeroIsShort a read must deliver all it was asked for; without it a partial read is
        // accepted and the loop asks for the rest, so 100 bytes may arrive as 60 and 40.
        if (got <= 0 || (zeroIsShort && uint64_t(got) != wanted)) return kErrShortRead;
        if (SDL_WriteIO(out, buffer.data(), size_t(got)) != size_t(got)) return kErrShortWrite;
        total -= uint64_t(got);
    }
    return 0;
}

// Replaces `file` whole with the copy; 0, or the code of the first failure.
template <class Read>
int replaceWithCopy(const string& file, Read read, uint64_t total, bool zeroIsShort) {
    // Stays in place if the copy callback is never run, so the caller then learns that the file
    // was not opened.
    int copied = kErrNotOpened;
    const bool written = writeFileWhole(file, [&](SDL_IOStream* out) {
        copied = copyInChunks(read, total, out, zeroIsShort);
        return copied == 0;
    });
    // If the copy itself succeeded but the file was still not written, copied is 0 and the failure
    // is reported as a short write.
    return written ? 0 : copied != 0 ? copied : kErrShortWrite;
}

}  // namespace

// Builds a fresh header from the current state and streams it with the container bytes into a
// block. The bytes come from the source file if there is one, else from the archive block the
// video was loaded from; a video with neither gives kErrNoSource. An empty name keeps the video's
// own.
int Video::save(int archiveId, const string& name) {
    PIMPL& p = videoPart(*this);
    const string blockName = name.empty() ? p.name : name;
    Archive* archive = openArchiveForBlock(archiveId, blockName);
    if (!archive) return EC_NOT_OPEN;
    if (checkBlockNameLimit(blockName, kNameLimit, false) != 0) return kErrBadArgument;

    VideoRecord::Header record;
    record.sourceText = p.sourceText;
    record.name = blockName;
    record.info = p.info;
    record.tag = p.tag;
    uint8_t header[VideoRecord::HEADER_SIZE];
    VideoRecord::build(record, header);

    Producer producer;
    producer.header = header;
    // Declared outside the branch that opens it, because producer keeps a pointer to it until
    // blockAddStream returns.
    Archive::BlockStream source;
    uint64_t dataSize = 0;
    if (!p.sourcePath.empty()) {
        producer.file = SDL_IOFromFile(p.sourcePath.c_str(), "rb");
        if (!producer.file) return kErrNotOpened;
        const Sint64 size = SDL_GetIOSize(producer.file);
        if (size <= 0) {
            SDL_CloseIO(producer.file);
            return kErrEmptySource;
        }
        dataSize = uint64_t(size);
    } else if (p.archiveId > 0 && !p.blockName.empty()) {
        Archive* from = Main::instance().archiveMgr().get(p.archiveId);
        if (!from) return kErrUnknownId;
        // Refused because the block would be read while it is being replaced.
        if (from == archive && blockName == p.blockName) return kErrOwnBlock;
        Archive::Block block;
        setBlockNameType(block, p.blockName, VideoRecord::BLOCK_TYPE);
        const int opened = from->blockOpenStream(block, source);
        if (opened != 0) return opened;
        if (source.size() <= VideoRecord::HEADER_SIZE) return kErrShortRead;
        // Skips the old record header, since producer supplies the new one.
        if (source.seek(VideoRecord::HEADER_SIZE) != 0) return kErrNotPositioned;
        dataSize = source.size() - VideoRecord::HEADER_SIZE;
        producer.stream = &source;
    } else {
        return kErrNoSource;
    }
    int result = kErrTooLarge;
    // Keeps the block size below from wrapping around when the header is added.
    if (dataSize <= UINT64_MAX - VideoRecord::HEADER_SIZE) {
        producer.left = dataSize;
        Archive::Block block;
        setBlockNameType(block, blockName, VideoRecord::BLOCK_TYPE);
        block.store = ABS_RAW;
        block.size = dataSize + VideoRecord::HEADER_SIZE;
        result = archive->blockAddStream(block, produce, &producer);
    }
    // Reached whether or not the add succeeded, so the source file is closed in both cases.
    if (producer.file) SDL_CloseIO(producer.file);
    return result;
}

int Video::save(const string& archivePath, const string& name) {
    if (archivePath.empty()) return kErrBadArgument;
    // The callback runs the overload above with the id it is handed for the archive file.
    return saveIntoArchiveFile(archivePath, [&](int archiveId) { return save(archiveId, name); });
}

// Writes only the container bytes, without the record header, picking the source in the same order
// as save.
int Video::saveToFile(const string& path) {
    PIMPL& p = videoPart(*this);
    if (path.empty()) return kErrBadArgument;
    Tool& tool = Main::instance().tool();
    string file = tool.pathNormalize(path);
    // Only the container decides the extension: nothing taken from the record reaches the path.
    const string extension = extensionOf(p.info.container);
    // The extension is appended, not swapped: "clip" from an mp4 container becomes "clip.mp4".
    if (!tool.fileCheckExtension(file, extension)) file += "." + extension;
    if (!tool.dirCreate(file)) return kErrNotOpened;

    if (!p.sourcePath.empty()) {
        bool same = false;
        const int compared = tool.fileIsSame(file, p.sourcePath, same);
        if (compared < 0) return compared;
        // Saving onto the source itself is already done; copying would replace the file being
        // read.
        if (same) return 0;
        SDL_IOStream* in = SDL_IOFromFile(p.sourcePath.c_str(), "rb");
        if (!in) return kErrNotOpened;
        const Sint64 size = SDL_GetIOSize(in);
        if (size < 0) {
            SDL_CloseIO(in);
            return kErrEmptySource;
        }
        // File reads must come back full, hence true; the block stream further down may answer in
        // pieces and passes false.
        const int copied = replaceWithCopy(
            file, [in](uint8_t* buffer, uint64_t wanted) { return int64_t(SDL_ReadIO(in, buffer, size_t(wanted))); },
            uint64_t(size), true);
        SDL_CloseIO(in);
        return copied;
    }
    if (p.archiveId > 0 && !p.blockName.empty()) {
        Archive* from = Main::instance().archiveMgr().get(p.archiveId);
        if (!from) return kErrUnknownId;
        Archive::Block block;
        setBlockNameType(block, p.blockName, VideoRecord::BLOCK_TYPE);
        Archive::BlockStream stream;
        if (from->blockOpenStream(block, stream) != 0) return kErrStreamNotOpened;
        // The size includes the record header, so a block of 1024 bytes or less holds no container
        // data.
        if (stream.size() <= VideoRecord::HEADER_SIZE) return kErrEmptySource;
        if (stream.seek(VideoRecord::HEADER_SIZE) != 0) return kErrEmptySource;
        return replaceWithCopy(
            file, [&stream](uint8_t* buffer, uint64_t wanted) { return stream.read(buffer, wanted); },
            stream.size() - VideoRecord::HEADER_SIZE, false);
    }
    return kErrNoSource;
}

}  // namespace Kestrova
