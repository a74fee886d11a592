#pragma once
// Videos: files and ZOV_VIDEO archive blocks demuxed and decoded by FFmpeg, shown through one
// SDL streaming texture per video on a screen, their sound played through a PCM stream track
// of the audio-track manager. Everything runs on the application's thread: Main::update
// advances playing videos once per logic tick and draws them once per drawn frame, after the
// screens' render callbacks and before the GUI.
#include <Kestrova/Audio.h>
#include <Kestrova/Base.h>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>

#include <cstdint>

namespace Kestrova {

// What a video holds, as the demuxer and the decoders report it; 176 bytes, zeroed by its
// constructor. Names are NUL-terminated and cut to 31 characters.
struct KESTROVA_API VideoInfo {
    VideoInfo();
    int32_t width, height;     // picture size
    float fps;                 // frames per second (30 when fpsEstimated)
    int32_t durationMs;        // 0 when the container does not say
    uint64_t frameCount;       // frames of the video stream, counted or estimated; 0 unknown
    int32_t videoBitrateKbps;  // 0 when unknown
    int32_t audioChannels, audioFrequency, audioBitrateKbps;  // of the first audio stream; 0 without one
    char videoCodec[32];       // decoder name, such as "h264"
    char audioCodec[32];       // empty without an audio stream
    char container[32];        // demuxer name, such as "mov,mp4,m4a,3gp,3g2,mj2"
    char pixelFormat[32];      // "yuv420p", "yuvj420p" or "nv12"
    uint8_t fpsEstimated;      // 1: the container gave no frame rate and 30 was assumed
};

// One video. Ids carry the class tag 0x24000000. Created by VideoMgr's loaders and destroyed
// by VideoMgr::close; a video streamed from an archive is also closed by ArchiveMgr::close(0).
// Only yuv420p, yuvj420p and nv12 pictures are played; other formats are refused at load.
class KESTROVA_API Video : public ObjectBase {
public:
    ~Video() override;
    // Writes the video's report to the default log; level above 0 adds the sound's state.
    // Always true.
    bool info(int level) override;

    // Starts (or, when paused, resumes) playing; repeats is the number of extra plays, -1 for
    // ever. A stopped or ended video starts again from 0. On a playing video only the repeat
    // count changes. 0; -2047 for a video without streams; -2046 when going back to 0 failed.
    // A sound that cannot be set up never fails play: the video goes on silently and
    // hasAudioError() turns true.
    int play(int repeats = 0);
    // Pause keeps the current picture drawn. False unless playing (pause) or paused (resume),
    // or when the sound track refuses; true when already in the state asked for.
    bool pause();
    bool resume();
    // Back to the first picture, which is no longer drawn. Always true.
    bool stop();
    // Moves to ms, clamped to 0 and the duration; the status does not change. False when the
    // demuxer cannot seek there or the sound cannot follow.
    bool seek(int ms);
    ePlaybackStatus status() const;
    // Milliseconds: the sound clock while it runs, else the logic-time clock.
    int getPlaybackPosition();
    int getDuration() const;  // ms, 0 when unknown
    int getWidth() const;
    int getHeight() const;
    uint64_t getFrameCount() const;
    // The frame shown at the current position, 0 when the frame rate is unknown.
    uint64_t getFrameCurrent() const;
    // A copy of the description; false for null.
    bool getInfo(VideoInfo* out) const;
    // Whether the file has an audio stream; whether its sound was given up (until the next
    // load), in which case the video runs on the logic-time clock.
    bool hasAudio() const;
    bool hasAudioError() const;
    // The gain group of the sound; false outside 1..4 or when the sound track refuses it.
    bool setTag(eAudioTrackTag tag);
    eAudioTrackTag getTag() const;

    // Drawing. The target is a screen id (0: the default screen); false unless the screen
    // exists and has a renderer. Without a viewport the picture is drawn at (0, 0), shrunk to
    // fit the screen (its logical size when one is set) but never enlarged. A null rectangle
    // clears a viewport; a viewport needs a positive size; a source viewport must lie inside
    // the picture (false keeps the previous one).
    bool setTarget(int screenId);
    bool setViewport(const SDL_FRect* rect);
    bool setSourceViewport(const SDL_FRect* rect);
    // Rotation in degrees about center (null: the destination's centre) and flip. True.
    bool setRenderEx(double angle, const SDL_FPoint* center, SDL_FlipMode flip);
    bool setAlphaMod(int alpha);  // clamped to 0..255; true
    int getAlphaMod() const;
    bool setColorMod(uint8_t r, uint8_t g, uint8_t b);  // true
    int getColorMod(uint8_t& r, uint8_t& g, uint8_t& b) const;  // 0
    bool setBlendMode(unsigned mode);  // an SDL_BlendMode, stored as given; true
    unsigned getBlendMode() const;

    // The picture at ms (clamped to 0 and the duration) as a new ARGB8888 surface that the
    // caller frees with SDL_DestroySurface. Seeks back when ms lies before the current
    // position. 0; -511 null out; -1791 no streams; -2047 while playing; -1278 seek failed;
    // -1277 no picture there; -2044 surface not made. *out is null on failure.
    int decodeFrameAt(int ms, SDL_Surface** out);

    // Stores the video as a ZOV_VIDEO block (a 1024-byte header and the container bytes
    // unchanged, always raw whatever the archive's key) under name (empty: the video's own).
    // 0 or a negative code: -1782 (EC_NOT_OPEN) archive not open; -511 bad name; -767 source file not
    // opened; -1279 empty source; -2046 the video's own block as target; -2047 nothing to
    // copy from; the archive's own codes.
    int save(int archiveId, const string& name = "");
    // The same into an archive file, opened read-write or created, and closed again.
    int save(const string& archivePath, const string& name = "");
    // Writes the container bytes to a file, byte for byte. The extension follows the
    // container (mp4, avi or h264) and is appended when path lacks it; missing directories
    // are made; a file already there is replaced whole, keeping its mode and links, and is
    // left as it was on any failure (SDL_GetError() tells why). Saving a file video onto its
    // own source writes nothing. 0; -511 empty path;
    // -767 file or directory not made; -1024 short write; -1278, -1279 short or empty
    // source; -1791 archive closed; -2047 nothing to copy from.
    int saveToFile(const string& path);

    class PIMPL;

private:
    friend class VideoMgr;
    Video(uint32_t id, const string& name);
};

// The kit's video module, reached through Main::videoMgr(). get(0) is null.
class KESTROVA_API VideoMgr : public ManagerBase {
public:
    VideoMgr();
    ~VideoMgr() override;
    // The manager's report; key 0 adds every video, a video id that video, -1 none. True.
    bool info(int key) override;
    // 0 closes every video; -511 for a negative id, -1791 for an unknown one.
    int close(int id) override;
    int getCount() const override;
    // -511 bad name; -1791 unknown id; -2047 another video has the name; 0.
    int setName(int id, const string& name) override;
    Video* get(int id);

    // Loaders answer the video id or a negative code; a name a loaded video already has gives
    // that video's id and loads nothing.
    // A video file; an empty name takes the file's name without directory and extension.
    // -511 empty file name; -510 tag outside 1..4; -509 bad name; -767 not opened or no
    // playable video stream.
    int loadFromFile(const string& file, const string& name = "", eAudioTrackTag tag = ATT_MUSIC);
    // The ZOV_VIDEO block name of an open archive, read in place while the video lives: the
    // archive must stay open as long. -511 bad name; -1782 (EC_NOT_OPEN) archive not open; -767 a block
    // that is not a playable video record.
    int load(int archiveId, const string& name);
    // The same from an archive file, opened read-only without a key; the video keeps that
    // archive open and closes it when the video is closed.
    int load(const string& archivePath, const string& name);
    bool exists(int archiveId, const string& name);
    // Deletes the ZOV_VIDEO block name: -511 bad name; -2047 a loaded video has that name;
    // -1782 (EC_NOT_OPEN) archive not open; else the archive's result.
    int remove(int archiveId, const string& name);

    class PIMPL;

private:
    int create(const string& name, unsigned version) override;
};

}  // namespace Kestrova
