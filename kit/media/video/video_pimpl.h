#pragma once
// The private part of a video: its description, source, playback clock, drawing settings,
// the picture demuxer and decoder, the archive binding and the sound path.
#include <Kestrova/Archive.h>
#include <Kestrova/Video.h>

#include "core/framework/pimpl.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <SDL3/SDL.h>

namespace Kestrova {

// Every demuxer over an archive block and every file copy reads in pieces of this size.
inline constexpr int kVideoIOBufferSize = 262144;

class Video::PIMPL : public PIMPL_O {
public:
    PIMPL(uint32_t objectId, const string& objectName) : PIMPL_O(objectId, objectName) {}
    ~PIMPL() override;

    // Frees everything a load made; status, tag and the drawing settings survive. A video that
    // opened its own archive closes it.
    void reset();

    // Picture path (video_decode.cpp).
    bool openStreams(const string& text);
    bool decodeTo(int64_t targetMs, bool force);
    bool seekPicture(int ms);
    bool uploadPicture(const AVFrame* frame);
    // A streaming texture of the picture's size and format on renderer, whose conversion to RGB
    // is the one pictureToSurface does; null with SDL's error set when it cannot be made.
    SDL_Texture* makeTexture(SDL_Renderer* renderer) const;
    SDL_Surface* pictureToSurface() const;

    // Sound path (video_sound.cpp).
    bool setupSound();
    bool topUpSound(int ms);
    bool convertSound(const uint8_t** input, int count);
    int soundClock();
    // The sound input reached its end and everything queued of it has been played.
    bool soundPlayedOut();
    bool seekSound(int ms);
    bool restartSound();
    void giveUpSound(const char* warning);
    void teardownSound();
    bool hasSound() const { return audioStream >= 0 && !audioError; }

    // One logic tick of a playing video (video_playback.cpp).
    void advance(float seconds);
    // Draws the current picture on the target screen: 0 or a negative code.
    int draw();

    // description
    VideoInfo info;
    // source
    string sourceText;
    string sourcePath;
    eAudioTrackTag tag = ATT_MUSIC;
    // playback
    ePlaybackStatus status = PS_STOPPED;
    int32_t positionMs = 0;
    double clockMs = 0.0;
    int32_t repeats = 0;
    int32_t repeatsDone = 0;
    // drawing
    unsigned blendMode = SDL_BLENDMODE_BLEND;
    uint8_t alphaMod = 255;
    uint8_t colorMod[3] = {255, 255, 255};
    int target = 0;
    SDL_FRect sourceRect{};
    SDL_FRect viewport{};
    SDL_FPoint center{};
    double angle = 0.0;
    SDL_FlipMode flip = SDL_FLIP_NONE;
    uint8_t hasSourceRect = 0, hasViewport = 0, hasCenter = 0;
    // picture decoding
    AVFormatContext* demuxer = nullptr;
    AVCodecContext* decoder = nullptr;
    AVFrame* displayFrame = nullptr;
    AVFrame* decodeFrame = nullptr;
    AVIOContext* io = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    int64_t currentPts = AV_NOPTS_VALUE;
    int pixelFormat = -1;
    SDL_PixelFormat textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    uint8_t videoEnded = 0, demuxEnded = 0, decoderFlushed = 0, framePending = 0;
    AVPacket* pendingPacket = nullptr;
    uint8_t packetPending = 0;
    // archive streaming
    uint8_t fromArchive = 0, ownsArchive = 0;
    int archiveId = 0;
    string blockName;
    Archive::BlockStream pictureStream;
    Archive::BlockStream soundStream;
    uint64_t dataOffset = 0, dataSize = 0;
    // sound
    int audioTrackId = 0;
    AVFormatContext* soundDemuxer = nullptr;
    AVCodecContext* audioDecoder = nullptr;
    SwrContext* resampler = nullptr;
    AVIOContext* soundIO = nullptr;
    AVFrame* audioFrame = nullptr;
    AVChannelLayout outputLayout{};
    uint8_t layoutSet = 0;
    SDL_AudioSpec outputSpec{};
    int outputSampleFormat = -1;
    int32_t bytesPerFrame = 0;
    uint8_t audioEnded = 0, clockValid = 0, audioError = 0;
    int32_t audioStartMs = 0;
    int64_t bytesQueued = 0;
    vector<uint8_t> conversion;
    int audioStreamIndex = -1;
    // texture
    SDL_Texture* texture = nullptr;

private:
    bool acceptPicture(int64_t targetMs, bool force, bool& accepted, bool& stop);
    bool receivePictures(int64_t targetMs, bool force, bool& accepted, bool& stop);
    bool decodeAudioPacket(const AVPacket* packet);
    bool drainResampler();
};

inline Video::PIMPL& videoPart(const Video& video) { return partOf<Video::PIMPL>(video); }

// Whether a picture's samples span the full range (JPEG) rather than the studio range: a still
// and the played picture convert it the same way.
inline bool isFullRange(const AVFrame& frame) {
    return frame.format == AV_PIX_FMT_YUVJ420P || frame.color_range == AVCOL_RANGE_JPEG;
}

// Milliseconds of a stream timestamp: minus the stream's start time when known, clamped at 0;
// -1 for no value.
int64_t streamTimeMs(const AVStream* stream, int64_t timestamp);
// A stream timestamp of ms: rescaled and the stream's start time added when known.
int64_t streamTimestampOf(const AVStream* stream, int ms);

// FFmpeg custom I/O over a block stream of a ZOV_VIDEO block, whose container bytes start
// after the record header (video_record.cpp).
int videoBlockRead(void* opaque, uint8_t* buffer, int wanted);
int64_t videoBlockSeek(void* opaque, int64_t offset, int whence);
// A read-only custom I/O context over stream (positioned at the data) with its own buffer of
// kVideoIOBufferSize; null when it cannot be made. avio_context_free and av_freep of its
// buffer release it (closeVideoIO).
AVIOContext* openVideoIO(Archive::BlockStream& stream);
void closeVideoIO(AVIOContext*& io);

}  // namespace Kestrova
