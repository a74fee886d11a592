/*
 * Turns one legacy music or sound record into a stored audio track and then removes the record.
 * Both entry points share migrateAudio and differ only in the log texts and the tag given to the
 * track. The encoded audio is copied out of the loaded block, loaded into the shared track manager
 * under a temporary name, saved into the archive and closed again. The legacy block is deleted
 * last, so a failure before that point leaves it in the archive.
 */
#include <Kestrova/Audio.h>
#include <Kestrova/Main.h>

#include <cstring>
#include <memory>

#include "archive/kdc_format.h"
#include "importers/editor_memory.h"
#include "importers/free_block_name.h"
#include "importers/kdc_v1_format.h"
#include "importers/legacy_migration.h"

namespace EditorZov {

using Kestrova::Archive;
using Kestrova::LL_ERROR;
using Kestrova::LL_INFO;

namespace {

constexpr uint64_t kRecordHeader = 1024;
constexpr size_t kExtensionAt = 32;
constexpr size_t kExtensionSize = 8;
constexpr size_t kAudioSizeAt = 296;

struct Words {
    const char* tooSmall;
    const char* badSize;
    const char* migrated;
    Kestrova::eAudioTrackTag tag;
};

constexpr Words kMusic{"  Error: Legacy music block is too small. Skipping.\n",
                       "  Error: Legacy music block has invalid audio size. Skipping.\n",
                       "  Migrated to ZOV_AUDIOTRACK (ATT_MUSIC).\n", Kestrova::ATT_MUSIC};
constexpr Words kSound{"  Error: Legacy sound block is too small. Skipping.\n",
                       "  Error: Legacy sound block has invalid audio size. Skipping.\n",
                       "  Migrated to ZOV_AUDIOTRACK (ATT_SFX).\n", Kestrova::ATT_SFX};

// Loads the encoded audio under a name no other track has, so a track the user already holds
// under the block's name is never the one saved in the block's place.
int loadUnderFreshName(Kestrova::AudioTrackMgr& tracks, const void* audio, int size, const Kestrova::string& ext,
                       Kestrova::eAudioTrackTag tag) {
    // The serial runs on across calls, so a later call does not retry the names of earlier ones.
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const Kestrova::string name = ("~legacy_audio_" + std::to_string(++serial)).c_str();
        const int before = tracks.getCount();
        const int id = tracks.loadFromBuffer(audio, size, name, ext, tag);
        // An unchanged count is taken to mean that the manager handed back a track already held
        // under this name, so the next serial is tried and that track is left open. An id below 1
        // is an error and is passed on at once.
        if (id < 1 || tracks.getCount() > before) return id;
    }
    return -2046;
}

int migrateAudio(Archive* archive, int archiveId, const LegacyBlockRef& ref, Kestrova::Log* log, const Words& words) {
    Archive::Block block = legacyBlockDescriptor(ref);
    if (const int failed = archive->blockLoad(block); failed < 0) {
        log->msg(LL_ERROR, "  Error: Could not load block (error 0x%X). Skipping.\n", unsigned(failed));
        return failed;
    }
    // Checked before the size field at offset 296 and the extension are read, since a shorter
    // block may not reach them.
    if (block.size < kRecordHeader) {
        log->msg(LL_ERROR, "%s", words.tooSmall);
        archive->blockFree(block);
        return -1238;
    }
    // Read as signed, so a stored 0xFFFFFFFF becomes -1 and fails the test below.
    const int64_t audioSize = int32_t(kdcv1::readU32(block.data + kAudioSizeAt));
    // The audio has to lie wholly behind the 1024-byte header: in a block of 5000 bytes at most
    // 3976 are accepted.
    if (audioSize < 1 || uint64_t(audioSize) + kRecordHeader > block.size ||
        uint64_t(audioSize) > Kestrova::kdc::kMaxCodedSize) {
        log->msg(LL_ERROR, "%s", words.badSize);
        archive->blockFree(block);
        return -1238;
    }
    EditorBytes audio(editorAlloc(audioSize));
    if (!audio) {
        log->msg(LL_ERROR, "  Error: Memory allocation failed. Skipping.\n");
        archive->blockFree(block);
        return -1536;
    }
    std::memcpy(audio.get(), block.data + kRecordHeader, audioSize);
    const Kestrova::string ext = kdcv1::readText(block.data + kExtensionAt, kExtensionSize).c_str();
    archive->blockFree(block);

    Kestrova::AudioTrackMgr& tracks = Kestrova::Main::instance().audioTrackMgr();
    // The setting belongs to the shared manager, so its former value is put back right after the
    // load, whether or not that worked.
    const bool keeping = tracks.getKeepSourceData();
    tracks.setKeepSourceData(true);  // saving needs the encoded bytes
    const int id = loadUnderFreshName(tracks, audio.get(), int(audioSize), ext, words.tag);
    tracks.setKeepSourceData(keeping);
    audio.reset();
    if (id < 1) {
        log->msg(LL_ERROR, "  Error: Could not create AudioTrack (error 0x%X). Skipping.\n", unsigned(id));
        // An id of 0 would read as success to the caller, so it becomes a negative code.
        return id == 0 ? -1792 : id;
    }
    Kestrova::AudioTrack* track = tracks.get(id);
    if (!track) {
        tracks.close(id);
        log->msg(LL_ERROR, "  Error: Could not get AudioTrack object. Skipping.\n");
        return -1792;
    }
    // An audio track of the same name (one stored before, or a legacy music and a legacy sound
    // of one name) is kept: the newcomer takes a name of its own.
    const Kestrova::string name = freeBlockName(*archive, ref.name, "ZOV_AUDIOTRACK");
    if (name.empty()) {
        tracks.close(id);
        log->msg(LL_ERROR, "  Error: No free name for the audio track '%s'. Skipping.\n", ref.name.c_str());
        return -1238;
    }
    if (name != ref.name)
        log->msg(Kestrova::LL_WARNING, "  Warning: An audio track named '%s' exists already; this one is saved as '%s'.\n",
                 ref.name.c_str(), name.c_str());
    // The save works on the track object, so the track is closed only afterwards, on success and
    // failure alike.
    const int saved = track->save(archiveId, name);
    tracks.close(id);
    if (saved != 0) {
        if (saved == -72)
            log->msg(LL_ERROR,
                     "  Error: Failed to save AudioTrack. The KDC has no free block slots left. Defrag/resize is "
                     "required.\n");
        else
            log->msg(LL_ERROR, "  Error: Failed to save AudioTrack (error 0x%X). Skipping.\n", unsigned(saved));
        return saved;
    }
    // The descriptor carries the legacy name and type, not the new ones. A failed deletion is only
    // a warning, because the track is already stored by now.
    Archive::Block old = legacyBlockDescriptor(ref);
    if (const int failed = archive->blockDelete(old); failed < 0)
        log->msg(Kestrova::LL_WARNING, "  Warning: Could not delete legacy block (error 0x%X). Block duplicated.\n",
                 unsigned(failed));
    log->msg(LL_INFO, "%s", words.migrated);
    return 0;
}

}  // namespace

int migrateLegacyMusic(Archive* archive, int archiveId, const LegacyBlockRef& ref, Kestrova::Log* log) {
    return migrateAudio(archive, archiveId, ref, log, kMusic);
}

int migrateLegacySound(Archive* archive, int archiveId, const LegacyBlockRef& ref, Kestrova::Log* log) {
    return migrateAudio(archive, archiveId, ref, log, kSound);
}

}  // namespace EditorZov
