#pragma once
// Audio tracks played through the mixer the configuration manager opens
// (ConfigMgr::audioInit): loaded from archives, files and memory, played overlapping,
// grouped by tags whose gains the configuration manager keeps.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {

// The gain group of a track; the configuration manager keeps one gain per tag. A tag outside
// 1 to 4 is refused wherever one is taken.
enum eAudioTrackTag : int {
    ATT_MUSIC = 1,
    ATT_SFX = 2,
    ATT_VOICE = 3,
    ATT_CUSTOM = 4,
};

enum ePlaybackStatus : int {
    PS_STOPPED = 0,
    PS_PLAYING = 1,
    PS_PAUSED = 2,
    PS_ENDED = 3,  // videos only: audio tracks never report it
};

enum eAudioLoadMode : int {
    ALM_AUTO = 0,    // Ogg (Vorbis, Opus), MP3 and FLAC stream, by content; the rest is decoded into memory
    ALM_MEMORY = 1,  // decoded completely at load ("Loaded")
    ALM_STREAM = 2,  // the file is reopened and decoded while it plays ("Stream")
};

// The class of a source, from its extension; also stored in archive records.
enum eAudioFormat : int {
    AF_PCM_STREAM = 0,  // raw samples pushed in by a video
    AF_PCM = 1,         // WAV, AIFF or VOC
    AF_MODULE = 2,      // tracker module
    AF_OGG = 3,
    AF_MP3 = 4,
    AF_FLAC = 5,
    AF_UNKNOWN = 6,
};

// What a track's source is: sizes and rates of the encoded and decoded audio.
struct KESTROVA_API AudioInfo {
    AudioInfo();
    int32_t sizeBytes;    // encoded size, capped at 2147483647; 0 for PCM stream tracks
    int32_t format;       // eAudioFormat
    int32_t frequency;    // decoded sample rate in Hz
    int32_t channels;     // decoded channel count
    int32_t durationMs;   // 0 when unknown and for PCM stream tracks
    int32_t bitrateKbps;  // average encoded bit rate
};

// One sound. Every play or fadeIn starts a new mixer track, so a track may sound several times
// at once; status, position and seek follow the newest sound still playing. Every operation
// runs on the application's thread. Created by AudioTrackMgr's loaders, destroyed by
// AudioTrackMgr::close.
class KESTROVA_API AudioTrack : public ObjectBase {
public:
    ~AudioTrack() override;
    // Writes the track's report to the default log; level above 0 adds the stream's queue for
    // PCM stream tracks. Always true.
    bool info(int level) override;

    // Starts the track once more, fading in over fadeMs when fadeMs > 0. repeats is the number
    // of extra plays, -1 for ever. 0, or a negative code: -2047 without a mixer or with a track
    // that holds no playable source, -767 when a streamed file cannot be opened again, another
    // negative code when the mixer refuses a step.
    int fadeIn(int fadeMs, int repeats);
    // fadeIn(0, repeats).
    int play(int repeats = 0);
    // Stops every sound of the track, fading out over fadeMs (0 or less: at once). False
    // without a mixer.
    bool fadeOut(int fadeMs);
    // Stops every sound of the track at once. Always true.
    bool stop();
    // Pause or resume every sound of the track. False without a mixer.
    bool pause();
    bool resume();
    // Moves the newest sound to ms. False for ms < 0 or when nothing sounds.
    bool seek(int ms);
    // PS_STOPPED, PS_PLAYING or PS_PAUSED of the newest sound still playing.
    ePlaybackStatus status();
    // Milliseconds into the newest sound, -1 when nothing sounds.
    int getPlaybackPosition();

    // Settings are stored, applied to the sounds playing now and used by every later start;
    // a setter answers false when a mixer call failed (the value stays stored) or when it
    // refuses the value (nothing stored). Getters taking pointers answer false for a null one.
    // Frequency ratio, 0.01 to 100.
    bool setPitch(float ratio);
    float getPitch() const;
    // Stereo gains in 1/255 steps; switches spatial placement off.
    bool setPanning(uint8_t left, uint8_t right);
    bool getPanning(uint8_t* left, uint8_t* right) const;
    // A place on a circle around the listener: angle in degrees (kept as 0 to 359), distance
    // 0 (on the listener) to 255.
    bool setSpatialPosition(int16_t angle, uint8_t distance);
    bool getSpatialPosition(int16_t* angle, uint8_t* distance) const;
    bool setSpatialDistance(uint8_t distance);
    uint8_t getSpatialDistance() const;
    // Loop points in seconds for later starts: both -1 (any negative) for none; otherwise
    // 0 <= start and end - start >= 0.001.
    bool setLoopPoints(double start, double end);
    bool getLoopPoints(double* start, double* end) const;
    // The gain group; the sounds playing now take the new tag's gain.
    bool setTag(eAudioTrackTag tag);
    eAudioTrackTag getTag() const;
    // type: "pcm" for a PCM stream track, else the extension of the source path ("unknown"
    // without one); info: a copy of the description. Either may be null. Always true.
    bool getInfo(string* type, AudioInfo* info) const;

    // Stores the track as a ZOV_AUDIOTRACK block of an open archive, under name (empty: the
    // track's own name). Needs the encoded bytes, kept only for tracks decoded into memory
    // while AudioTrackMgr::getKeepSourceData() was true: -2047 otherwise. -1782 (EC_NOT_OPEN)
    // for an archive that is not open, -511 for a bad name, else the archive's result.
    int save(int archiveId, const string& name = "");
    // The same into an archive file, opened read-write or created; -502 for an empty path.
    int save(const string& archivePath, const string& name = "");
    // Writes the kept encoded bytes as an audio file. The extension of path is replaced by the
    // source's own ("song.wav" of an Ogg track becomes "song.ogg"); missing directories are
    // made. A file already there is replaced whole, keeping its mode and links. 0; -511 empty
    // path; -2047 nothing kept (with a warning); -767 file not opened; -1024 short write (the
    // file is then left as it was); SDL_GetError() tells why.
    int saveToFile(const string& path);
    // The file saveToFile(path) writes: path's directory and name, the extension the source's
    // own as above (or, when the source had none or one that could leave the directory, the
    // decoder's: wav, mod, ogg, mp3, flac, else bin). Empty for an empty path. Ask before
    // writing, so that a question or a message names the file that will be written.
    string savedFilePath(const string& path) const;

    class PIMPL;

private:
    friend class AudioTrackMgr;
    AudioTrack(uint32_t id, const string& name);
};

// The kit's audio-track module, reached through Main::audioTrackMgr(). Track ids carry the
// class tag 0x20000000; get(0) is null. Loaders need the mixer open (ConfigMgr::audioInit):
// EC_AUDIO_NOT_READY (-2016) while it is not.
class KESTROVA_API AudioTrackMgr : public ManagerBase {
public:
    AudioTrackMgr();
    ~AudioTrackMgr() override;
    // The manager's report; key 0 adds every track, a track id that track, -1 none. True.
    bool info(int key) override;
    // 0 closes every track; -511 for a negative id, -1791 for an unknown one.
    int close(int id) override;
    int getCount() const override;
    // 1 to 63 characters, no '@' or '#' first: -511; -1791 unknown id; -2046 name in use.
    int setName(int id, const string& name) override;
    // The track of that id, null for 0 and unknown ids.
    AudioTrack* get(int id);

    // Every sound of the mixer. False without a mixer.
    bool pauseAll();
    bool resumeAll();
    bool stopAll();
    bool fadeOutAll(int fadeMs);
    // Every track of one tag. True only when a track has the tag and nothing failed
    // (stopTag: when a track has the tag); false for a tag outside 1 to 4.
    bool pauseTag(eAudioTrackTag tag);
    bool resumeTag(eAudioTrackTag tag);
    bool stopTag(eAudioTrackTag tag);
    bool fadeOutTag(eAudioTrackTag tag, int fadeMs);

    // Whether loaders keep the encoded bytes of tracks decoded into memory, which saving needs.
    // Affects tracks loaded afterwards. The setter always answers true.
    bool setKeepSourceData(bool keep);
    bool getKeepSourceData() const;

    // Loaders answer the track id or a negative code; after a failure no track of that name
    // remains, and on -1259 SDL_GetError() tells why (a sound decoded into memory keeps at most
    // 512 MiB of samples, about 23 minutes of 48 kHz stereo: a longer one is refused before it
    // is decoded. Tracks from archives and buffers are always decoded into memory; longer music
    // is streamed from its file, loadFromFile in ALM_STREAM mode, which reads its length from
    // the file's headers and keeps no samples). Without allowCopy, a name a loaded track already
    // has gives that track's id and loads nothing; with it the name gets "_c" and a number, and
    // a source already decoded for another track (same archive block or same file) is shared,
    // not decoded again. A track is as long as its file's samples by every route: loops the file
    // carries (a WAVE's sampler loop, LOOPSTART comments) are left out; play(repeats) loops it.
    // The ZOV_AUDIOTRACK block name of an open archive. -511 bad name; -1782 (EC_NOT_OPEN)
    // archive not open; the archive's code when the block cannot be read; -1279, -1278, -2288,
    // -1263 a damaged record; -1259 undecodable audio.
    int load(int archiveId, const string& name, bool allowCopy = false);
    // The same from an archive file, opened read-only without a key for the load.
    int load(const string& archivePath, const string& name, bool allowCopy = false);
    // An audio file; an empty name takes the file's name without directory and extension.
    // ALM_AUTO streams what holds Ogg (Vorbis, Opus), MP3 or FLAC, told by the file's first
    // bytes whatever its name, and decodes the others into memory. -511 bad path or name, -510
    // bad tag, -767 not opened, -1279 empty or unreadable, -1259 undecodable.
    int loadFromFile(const string& file, const string& name = "", eAudioTrackTag tag = ATT_SFX,
                     eAudioLoadMode mode = ALM_AUTO, bool allowCopy = false);
    // An encoded file image in memory; ext names its format ("ogg", "wav" ...). The caller
    // keeps its bytes; the name is cut to 64 characters (and a 64-character name refused).
    // -511 no data or bad name, -510 empty name, -509 empty ext, -508 bad tag, -1259
    // undecodable.
    int loadFromBuffer(const void* data, int size, const string& name, const string& ext,
                       eAudioTrackTag tag = ATT_SFX);
    // Deletes the ZOV_AUDIOTRACK block name; -2047 while a loaded track has that name.
    int remove(int archiveId, const string& name);
    bool exists(const string& archivePath, const string& name);
    bool exists(int archiveId, const string& name);

    class PIMPL;

private:
    // Only the loaders create tracks.
    int create(const string& name, unsigned version) override;
};

}  // namespace Kestrova
