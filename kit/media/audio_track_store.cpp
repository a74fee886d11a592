// Where tracks go: ZOV_AUDIOTRACK blocks of archives and audio files, both written from the
// encoded bytes the track kept when it was loaded.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "archive/block_name_type.h"
#include "core/framework/names.h"
#include "core/log/default_log.h"
#include "core/tool/whole_file_write.h"
#include "media/audio_track_mgr_pimpl.h"
#include "media/audio_track_pimpl.h"
#include "media/audio_track_record.h"

#include <cstring>

namespace Kestrova {

namespace {

constexpr int kErrNothingKept = -2047;
constexpr int kErrEmptyArchivePath = -502;
constexpr int kErrOutOfMemory = -1535;
constexpr int kErrFileNotOpened = -767;
constexpr int kErrShortWrite = -1024;
constexpr size_t kMaxExtension = 8;

eArchiveBlockStore storeModeFor(int format, bool archiveHasKey) {
    // WAV, AIFF and VOC samples are stored compressed and never encrypted, whatever the key;
    // encoded formats, which do not compress, are encrypted when the archive has a key.
    if (format == AF_PCM) return ABS_ZLIB;
    return archiveHasKey ? ABS_ENCRYPTED : ABS_RAW;
}

const char* extensionOfFormat(int format) {
    switch (format) {
        case AF_PCM: return "wav";
        case AF_MODULE: return "mod";
        case AF_OGG: return "ogg";
        case AF_MP3: return "mp3";
        case AF_FLAC: return "flac";
        default: return "bin";
    }
}

// The source path of an archive track comes from the record, so its extension is taken
// only when it cannot change where the file goes: 1 to 8 ASCII letters or digits.
bool plainExtension(const string& ext) {
    if (ext.empty() || ext.size() > kMaxExtension) return false;
    for (char c : ext)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

int AudioTrack::save(int archiveId, const string& name) {
    PIMPL& p = trackPart(*this);
    if (!p.hasKeptBytes()) return kErrNothingKept;
    const string blockName = name.empty() ? p.name : name;
    Archive* archive = openArchiveForBlock(archiveId, blockName);
    if (!archive) return EC_NOT_OPEN;
    if (checkBlockNameLimit(blockName, kNameLimit, false) != 0) return kErrBadArgument;

    AudioTrackRecord::Header header;
    string formatText;
    getInfo(&formatText, nullptr);
    header.formatText = formatText;
    header.sourcePath = p.sourcePath;
    header.name = blockName;
    header.info = p.info;
    header.info.sizeBytes = p.sharedAudio->size;
    header.sourceSize = p.sharedAudio->size;
    header.loadMode = p.loadMode;
    header.tag = p.tag;

    const size_t total = AudioTrackRecord::HEADER_SIZE + size_t(p.sharedAudio->size);
    auto* staging = static_cast<uint8_t*>(CMem::alloc(total, MM_ZOV));
    if (!staging) return kErrOutOfMemory;
    AudioTrackRecord::build(header, staging);
    std::memcpy(staging + AudioTrackRecord::HEADER_SIZE, p.sharedAudio->bytes, size_t(p.sharedAudio->size));
    Archive::Block block;
    setBlockNameType(block, blockName, AudioTrackRecord::BLOCK_TYPE);
    block.data = staging;
    block.size = total;
    block.store = storeModeFor(p.info.format, archive->hasKey());
    const int written = archive->blockAdd(block);
    CMem::free(staging);
    return written;
}

int AudioTrack::save(const string& archivePath, const string& name) {
    if (archivePath.empty()) return kErrEmptyArchivePath;
    return saveIntoArchiveFile(archivePath, [&](int archiveId) { return save(archiveId, name); });
}

string AudioTrack::savedFilePath(const string& path) const {
    const PIMPL& p = trackPart(*this);
    if (path.empty()) return string();
    Tool& tool = Main::instance().tool();
    const string normalized = tool.pathNormalize(path);
    string directory, stem;
    tool.fileGetDir(normalized, directory);
    tool.fileGetName(normalized, stem);
    const string stored = p.sourcePath.empty() ? string() : p.sourceExtension();
    const string extension = plainExtension(stored) ? stored : string(extensionOfFormat(p.info.format));
    // A bare file name stays in the current directory, not in the root.
    string file = directory.empty() ? string() : directory == "/" ? directory : directory + "/";
    return file + stem + "." + extension;
}

int AudioTrack::saveToFile(const string& path) {
    PIMPL& p = trackPart(*this);
    if (path.empty()) return kErrBadArgument;
    if (!p.hasKeptBytes()) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING,
                     "\n[AudioTrack] Warning: Cannot save '%s'. 'Keep Source Data' was disabled when this track was "
                     "loaded, or it is using streaming mode.\n",
                     p.name.c_str());
        return kErrNothingKept;
    }
    const string file = savedFilePath(path);
    Main::instance().tool().dirCreate(file);

    const size_t size = size_t(p.sharedAudio->size);
    bool opened = false;
    const bool written = writeFileWhole(file, [&](SDL_IOStream* out) {
        opened = true;
        return SDL_WriteIO(out, p.sharedAudio->bytes, size) == size;
    });
    return written ? 0 : opened ? kErrShortWrite : kErrFileNotOpened;
}

int AudioTrackMgr::remove(int archiveId, const string& name) {
    PIMPL& p = managerPart(*this);
    if (checkBlockNameLimit(name, kNameLimit, false) != 0) return kErrBadArgument;
    // A block a loaded track came from stays.
    if (p.findIdByName(name) != 0) return kErrNothingKept;
    return p.removeBlock(archiveId, name, AudioTrackRecord::BLOCK_TYPE, EC_NOT_OPEN);
}

bool AudioTrackMgr::exists(const string& archivePath, const string& name) {
    return managerPart(*this).existsInFile(archivePath, name, AudioTrackRecord::BLOCK_TYPE);
}

bool AudioTrackMgr::exists(int archiveId, const string& name) {
    return managerPart(*this).existsInArchive(archiveId, name, AudioTrackRecord::BLOCK_TYPE);
}

}  // namespace Kestrova
