// Where tracks come from: ZOV_AUDIOTRACK blocks of archives, audio files and encoded files in
// memory. Sources decoded into memory from the same block or file are decoded once and shared.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "core/framework/names.h"
#include "core/log/default_log.h"
#include "graphics/resource/loaded_block.h"
#include "media/audio_source_decode.h"
#include "media/audio_streamed_content.h"
#include "media/audio_track_mgr_pimpl.h"
#include "media/audio_track_record.h"

#include <climits>
#include <cstring>

namespace Kestrova {

namespace {

constexpr int kErrOutOfMemory = -1535;
constexpr int kErrNoMixer = -2047;
constexpr int kErrNoMixerForFile = -2045;
constexpr int kErrFileNotOpened = -767;
constexpr int kErrFileUnreadable = -1279;

// The format must hold exactly one %s, which receives what.
void logError(const char* format, const string& what) {
    if (Log* log = defaultLog()) log->msg(LL_ERROR, format, what.c_str());
}

// Reads SDL's current error, so it has to run before any call that could replace it.
void logNotLoaded(const string& what) {
    if (Log* log = defaultLog())
        log->msg(LL_ERROR, "\n[AudioTrackMgr] Error: '%s' could not be loaded: %s.\n", what.c_str(), SDL_GetError());
}

bool validTag(int tag) { return tag >= ATT_MUSIC && tag <= ATT_CUSTOM; }

// What ALM_AUTO does with the file at path: stream compressed music, whatever the file's name.
// A file that cannot be read is decoded into memory, whose loader then says why it fails.
bool streamsByDefault(const string& path) {
    // Uses a handle of its own, because the content test leaves the position anywhere;
    // loadFromFile opens the file afresh afterwards.
    SDL_IOStream* io = SDL_IOFromFile(path.c_str(), "rb");
    if (!io) return false;
    const bool streamed = holdsStreamedContent(io);
    SDL_CloseIO(io);
    return streamed;
}

// The name a loader gives its track: a free one with "_c" and a number when copies are
// allowed. found receives the id of a loaded track of that name when they are not.
int chooseName(AudioTrackMgr::PIMPL& p, const string& wanted, bool allowCopy, bool allowPrefix, string& out,
               int& found) {
    // 0 means that no track was found, so callers can test found as a truth value and return it as
    // the id.
    found = 0;
    if (allowCopy) return p.makeUniqueName(wanted, out, "_c", allowPrefix, kNameLimit);
    out = wanted;
    found = p.findIdByName(wanted);
    return 0;
}

// A file opened for reading with its size checked; the messages name the path.
int openSourceFile(const string& path, SDL_IOStream*& io, int64_t& size) {
    io = SDL_IOFromFile(path.c_str(), "rb");
    if (!io) {
        logError("\n[AudioTrackMgr] Error: '%s' audio file could not be opened.\n", path);
        return kErrFileNotOpened;
    }
    size = SDL_GetIOSize(io);
    int result = 0;
    if (size < 0) {
        logError("\n[AudioTrackMgr] Error: '%s' audio file size could not be determined.\n", path);
        result = kErrFileNotOpened;
    } else if (size == 0 || size > INT_MAX) {
        // Sizes are handed on as int32_t, so a file of 2 GiB (one byte over INT_MAX) is refused,
        // even if it would be streamed.
        logError("\n[AudioTrackMgr] Error: '%s' audio file size is invalid or unsupported.\n", path);
        result = kErrFileUnreadable;
    }
    // On failure io is closed and null, which leaves the caller nothing to clean up.
    if (result != 0) {
        SDL_CloseIO(io);
        io = nullptr;
    }
    return result;
}

// A track decoded into memory from the same source, other than `self`, or null.
AudioTrack::PIMPL* sharableSource(AudioTrackMgr::PIMPL& p, const AudioTrack::PIMPL& self, const string& key) {
    AudioTrack::PIMPL* found = nullptr;
    p.forEachTrack([&](AudioTrack& track) {
        AudioTrack::PIMPL& other = trackPart(track);
        // The walk cannot be ended early, so the test of found keeps the first match. The track
        // being loaded is already listed under the same key and must not be its own source.
        if (!found && &other != &self && other.isMemoryTrackWithAudio() && other.sourceKey == key) found = &other;
    });
    return found;
}

// Closes a track whose load failed. SDL's error keeps the reason the load gave, which closing
// would replace, so that the caller can still show it.
void closeKeepingReason(AudioTrackMgr& manager, int id) {
    // Copied out because SDL_GetError points at storage that the next error overwrites. A reason
    // longer than 255 bytes is cut.
    char reason[256];
    SDL_strlcpy(reason, SDL_GetError(), sizeof reason);
    manager.close(id);
    // Passed through %s so that a percent sign in the reason is not read as a format.
    SDL_SetError("%s", reason);
}

// Needs track.sourceKey to be set. On success the track holds the other's decoded audio and takes
// over its info, since no decoding will fill that in; tag and load mode stay its own. On false
// nothing has changed.
bool shareExisting(AudioTrackMgr::PIMPL& p, AudioTrack::PIMPL& track) {
    AudioTrack::PIMPL* source = sharableSource(p, track, track.sourceKey);
    if (!source) return false;
    track.shareSource(source->sharedAudio);
    track.info = source->info;
    return true;
}

}  // namespace

int AudioTrackMgr::load(int archiveId, const string& name, bool allowCopy) {
    PIMPL& p = managerPart(*this);
    if (checkBlockNameLimit(name, kNameLimit, true) != 0) return kErrBadArgument;
    string trackName;
    int found = 0;
    const int named = chooseName(p, name, allowCopy, true, trackName, found);
    if (named != 0) return named;
    // Without copies, a loaded track of this name is the answer, and the archive is not even
    // opened.
    if (found) return found;
    Archive* archive = openArchiveForBlock(archiveId, name);
    if (!archive) return EC_NOT_OPEN;

    uint8_t* source = nullptr;
    AudioTrack* track = nullptr;
    int id = 0;
    {
        // The inner scope ends the block's life before decoding starts. What the decoder needs is
        // copied into source first.
        LoadedBlock block(*archive, name, AudioTrackRecord::BLOCK_TYPE);
        if (block.result() != 0) return block.result();
        AudioTrackRecord::Header header;
        const int parsed = AudioTrackRecord::parse(block.data(), block.size(), header);
        if (parsed != 0) return parsed;
        // Created only once the header has parsed, so the returns above have no track to close;
        // failures from here on must close it.
        id = p.createTrack(*this, trackName, track);
        if (id < 0) return id;
        AudioTrack::PIMPL& t = trackPart(*track);
        t.tag = static_cast<eAudioTrackTag>(header.tag);
        t.loadMode = ALM_MEMORY;
        t.sourcePath = header.sourcePath;
        // Built from the archive's and the block's names, not the track's, so that a copy named
        // with "_c" finds the audio of the first: block B of archive A gives "kdc:A:B" for both.
        t.sourceKey = "kdc:" + archive->getName() + ":" + name;
        t.info = header.info;
        // A shared source needs neither a copy of the encoded bytes nor the mixer.
        if (shareExisting(p, t)) return id;
        // Allocated with CMem because decodeOwnedBuffer, which takes the buffer over, frees it
        // with CMem.
        source = static_cast<uint8_t*>(CMem::alloc(size_t(header.sourceSize), MM_ZOV));
        if (!source) {
            close(id);
            return kErrOutOfMemory;
        }
        std::memcpy(source, block.data() + AudioTrackRecord::HEADER_SIZE, size_t(header.sourceSize));
    }
    MIX_Mixer* mixer = kitMixer();
    if (!mixer) {
        CMem::free(source);
        close(id);
        return kErrNoMixer;
    }
    AudioTrack::PIMPL& t = trackPart(*track);
    // Owns source from here on, whether it succeeds or fails, so the error path below must not
    // free it.
    const int decoded = decodeOwnedBuffer(t, source, t.info.sizeBytes, mixer, p.keepSourceData);
    if (decoded != 0) {
        // Logged before closing, while SDL's error still holds the decoder's reason.
        logNotLoaded(name);
        closeKeepingReason(*this, id);
        return decoded;
    }
    return id;
}

int AudioTrackMgr::load(const string& archivePath, const string& name, bool allowCopy) {
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int archiveId = archives.load(archivePath, AOM_READONLY);
    if (archiveId < 0) return archiveId;
    const int id = load(archiveId, name, allowCopy);
    // Closed whether or not the load worked; a loaded track has its audio in memory and does not
    // read the archive again.
    archives.close(archiveId);
    return id;
}

namespace {

// Decodes an open file into memory for the track, keeping its bytes when asked.
int decodeFile(AudioTrack::PIMPL& t, SDL_IOStream* io, int64_t size, MIX_Mixer* mixer, bool keep) {
    // With keep, the file is read whole and decoded from that buffer, which then stays with the
    // source. Without it, decoding reads straight from io and no buffer of encoded bytes is made
    // here. Either way io is closed on every path.
    if (keep) {
        auto* buffer = static_cast<uint8_t*>(CMem::alloc(size_t(size), MM_ZOV));
        if (!buffer) {
            SDL_CloseIO(io);
            return kErrOutOfMemory;
        }
        const size_t read = SDL_ReadIO(io, buffer, size_t(size));
        SDL_CloseIO(io);
        // The file may have changed since its size was taken, so a short read is a failure rather
        // than a shorter sound.
        if (read != size_t(size)) {
            CMem::free(buffer);
            logError("\n[AudioTrackMgr] Error: '%s' could not be fully read.\n", t.sourcePath);
            return kErrFileUnreadable;
        }
        // The cast loses nothing, as openSourceFile refuses sizes above INT_MAX.
        const int decoded = decodeOwnedBuffer(t, buffer, int32_t(size), mixer, true);
        if (decoded != 0) logNotLoaded(t.sourcePath);
        return decoded;
    }
    MIX_Audio* audio = decodeWholeStream(mixer, io);
    if (!audio) {
        logNotLoaded(t.sourcePath);
        return kErrUndecodable;
    }
    SharedAudio* shared = SharedAudio::make(audio, nullptr, 0);
    if (!shared) {
        // No shared source exists to own the audio yet, so it is destroyed here.
        MIX_DestroyAudio(audio);
        logNotLoaded(t.sourcePath);
        return kErrOutOfMemory;
    }
    t.shareSource(shared);
    // Drops the reference make gave, leaving the track's. Released before shareSource, the audio
    // would lose its only holder.
    shared->release();
    describeDecodedAudio(t, audio, size);
    return 0;
}

// Describes the file without decoding it; the track reopens it at every start.
int describeStreamedFile(AudioTrack::PIMPL& t, SDL_IOStream* io, int64_t size) {
    const int described = describeStreamedSource(t, io, size);
    if (described != 0) logNotLoaded(t.sourcePath);
    return described;
}

}  // namespace

int AudioTrackMgr::loadFromFile(const string& file, const string& name, eAudioTrackTag tag, eAudioLoadMode mode,
                                bool allowCopy) {
    PIMPL& p = managerPart(*this);
    if (file.empty()) return kErrBadArgument;
    if (!validTag(tag)) return -510;
    Tool& tool = Main::instance().tool();
    // The normalized path also goes into sourceKey, so different spellings that normalize alike
    // share one decoded source.
    const string path = tool.pathNormalize(file);
    string wanted = name;
    if (wanted.empty()) tool.fileGetName(path, wanted);
    if (p.checkName(wanted, false, kNameLimit) != 0) return kErrBadArgument;
    string trackName;
    int found = 0;
    const int named = chooseName(p, wanted, allowCopy, false, trackName, found);
    if (named != 0) return named;
    // The name alone decides: the existing track is returned whatever file it came from, and the
    // tag and mode given here are not applied to it.
    if (found) return found;

    AudioTrack* track = nullptr;
    const int id = p.createTrack(*this, trackName, track);
    if (id < 0) return id;
    AudioTrack::PIMPL& t = trackPart(*track);
    t.tag = tag;
    t.sourcePath = path;
    t.sourceKey = "file:" + path;
    string extension;
    tool.fileGetExtension(path, extension);
    // Goes by the extension alone, whereas the choice to stream under ALM_AUTO goes by the
    // content.
    t.info.format = audioKindFromExtension(extension);

    // Only ALM_AUTO opens the file to look at its first bytes; the explicit modes skip that.
    const bool stream = mode == ALM_STREAM || (mode == ALM_AUTO && streamsByDefault(path));
    // A mode outside the three is kept as given: the track loads but refuses to play.
    const bool knownMode = mode == ALM_AUTO || mode == ALM_MEMORY || mode == ALM_STREAM;
    // ALM_AUTO is resolved before it is stored: an Ogg file becomes ALM_STREAM, a PCM WAVE file
    // ALM_MEMORY.
    t.loadMode = knownMode ? (stream ? ALM_STREAM : ALM_MEMORY) : int(mode);

    MIX_Mixer* mixer = kitMixer();
    // Checked before sharing, so this fails without a mixer even when a decoded source is at hand;
    // the archive loader shares first.
    if (!mixer) {
        close(id);
        return kErrNoMixerForFile;
    }
    // Streamed tracks are left out, since they hold no decoded audio to share.
    if (!stream && shareExisting(p, t)) return id;
    SDL_IOStream* io = nullptr;
    int64_t size = 0;
    int result = openSourceFile(path, io, size);
    // From here io belongs to the chosen function, which closes it on failure too.
    if (result == 0)
        result = stream ? describeStreamedFile(t, io, size) : decodeFile(t, io, size, mixer, p.keepSourceData);
    if (result != 0) {
        closeKeepingReason(*this, id);
        return result;
    }
    return id;
}

int AudioTrackMgr::loadFromBuffer(const void* data, int size, const string& name, const string& ext,
                                  eAudioTrackTag tag) {
    PIMPL& p = managerPart(*this);
    if (!data || size <= 0) return kErrBadArgument;
    if (name.empty()) return -510;
    if (ext.empty()) return -509;
    if (!validTag(tag)) return -508;
    // A long name is cut, not refused, so two names that agree in their first kNameLimit
    // characters mean the same track.
    const string trackName = name.substr(0, kNameLimit);
    // Returns the loaded track without looking at data, so new bytes under a used name are
    // ignored.
    if (const int found = p.findIdByName(trackName)) return found;

    AudioTrack* track = nullptr;
    const int id = p.createTrack(*this, trackName, track);
    if (id < 0) return id;
    AudioTrack::PIMPL& t = trackPart(*track);
    string lowerExt = ext;
    Main::instance().tool().strToLowerCase(lowerExt);
    t.tag = tag;
    t.loadMode = ALM_MEMORY;
    // Put together from name and extension, so that getInfo does not call the type unknown:
    // "click" with "WAV" gives "click.wav".
    t.sourcePath = trackName + "." + lowerExt;
    // The prefix keeps buffer tracks apart from files and archive blocks in the search for a
    // shared source. No sharing is tried here.
    t.sourceKey = "buffer:" + trackName;
    t.info.format = audioKindFromExtension(ext);

    auto* buffer = static_cast<uint8_t*>(CMem::alloc(size_t(size), MM_ZOV));
    if (!buffer) {
        close(id);
        return kErrOutOfMemory;
    }
    // The caller keeps its data and may free it on return; decodeOwnedBuffer needs a buffer it can
    // free or hold.
    std::memcpy(buffer, data, size_t(size));
    MIX_Mixer* mixer = kitMixer();
    if (!mixer) {
        CMem::free(buffer);
        close(id);
        return kErrNoMixerForFile;
    }
    const int decoded = decodeOwnedBuffer(t, buffer, size, mixer, p.keepSourceData);
    // The buffer is already freed at this point, so only the track is left to close.
    if (decoded != 0) {
        logNotLoaded(trackName);
        closeKeepingReason(*this, id);
        return decoded;
    }
    return id;
}

}  // namespace Kestrova
