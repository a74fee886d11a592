// The picture path of a video: opening its streams, decoding up to a position, seeking and
// uploading each accepted picture into the video's texture.
#include "core/log/default_log.h"
#include "media/video/video_pimpl.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace Kestrova {

namespace {

// Opens a video's streams and keeps displayFrame at the picture due for a given time. openStreams
// picks the streams, fills info and decodes the first picture; after that decodeTo moves forward
// and seekPicture jumps. Packets go from the demuxer through pendingPacket to the decoder, and
// pictures come out into decodeFrame, from where acceptPicture moves them to displayFrame and the
// texture. packetPending and framePending mark a packet or picture held over between calls, so one
// that could not be used yet is not lost.
constexpr double kAssumedFps = 30.0;

void logError(const char* format, const char* text) {
    if (Log* log = defaultLog()) log->msg(LL_ERROR, format, text);
}

// Both planar formats have the same memory layout and differ only in colour range, which
// makeTexture expresses through the colour space.
SDL_PixelFormat textureFormatOf(int format) {
    switch (format) {
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P: return SDL_PIXELFORMAT_IYUV;
        case AV_PIX_FMT_NV12: return SDL_PIXELFORMAT_NV12;
        default: return SDL_PIXELFORMAT_UNKNOWN;
    }
}

const char* formatName(int format) {
    const char* name = format >= 0 ? av_get_pix_fmt_name(AVPixelFormat(format)) : nullptr;
    return name ? name : "unknown";
}

// At most 31 characters are copied over a zeroed field, so the name always ends in a zero; null
// gives an empty name.
void copyName(char (&field)[32], const char* text) {
    std::memset(field, 0, sizeof field);
    if (text) std::strncpy(field, text, sizeof field - 1);
}

// NV12 interleaves U and V in its second plane, where the planar formats have one for each.
int planesOf(int format) { return format == AV_PIX_FMT_NV12 ? 2 : 3; }

}  // namespace

// Milliseconds since the stream's start, or -1 without a timestamp. With a time base of 1/90000
// and a start of 9000, 99000 becomes 90000 and then 1000 ms. Times before the start count as 0, so
// they are not taken for the -1.
int64_t streamTimeMs(const AVStream* stream, int64_t timestamp) {
    if (timestamp == AV_NOPTS_VALUE) return -1;
    if (stream->start_time != AV_NOPTS_VALUE) timestamp -= stream->start_time;
    if (timestamp < 0) timestamp = 0;
    return av_rescale_q(timestamp, stream->time_base, AVRational{1, 1000});
}

// The way back from streamTimeMs: with the same time base and start, 1000 ms gives 90000 + 9000 =
// 99000.
int64_t streamTimestampOf(const AVStream* stream, int ms) {
    int64_t timestamp = av_rescale_q(ms, AVRational{1, 1000}, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE) timestamp += stream->start_time;
    return timestamp;
}

// Needs an open demuxer. On failure, what was made so far stays in the members for reset() to
// free.
bool Video::PIMPL::openStreams(const string& text) {
    if (avformat_find_stream_info(demuxer, nullptr) < 0) return false;
    for (unsigned i = 0; i < demuxer->nb_streams; ++i) {
        const AVMediaType type = demuxer->streams[i]->codecpar->codec_type;
        // The first stream of each kind wins, which relies on both indices being negative
        // beforehand.
        if (type == AVMEDIA_TYPE_VIDEO && videoStream < 0) videoStream = int(i);
        if (type == AVMEDIA_TYPE_AUDIO && audioStream < 0) audioStream = int(i);
    }
    if (videoStream < 0) return false;
    AVStream* stream = demuxer->streams[videoStream];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return false;
    decoder = avcodec_alloc_context3(codec);
    if (!decoder || avcodec_parameters_to_context(decoder, stream->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0)
        return false;

    pixelFormat = decoder->pix_fmt != AV_PIX_FMT_NONE ? decoder->pix_fmt : stream->codecpar->format;
    textureFormat = textureFormatOf(pixelFormat);
    if (pixelFormat == AV_PIX_FMT_NONE) {
        logError("[Video] Error: the video stream of '%s' could not be decoded.\n", text.c_str());
        return false;
    }
    if (textureFormat == SDL_PIXELFORMAT_UNKNOWN) {
        logError("[Video] Error: unsupported video pixel format '%s'. Supported formats are yuv420p, yuvj420p and nv12.\n",
                 formatName(pixelFormat));
        return false;
    }
    displayFrame = av_frame_alloc();
    decodeFrame = av_frame_alloc();
    if (!displayFrame || !decodeFrame) return false;

    info.width = decoder->width;
    info.height = decoder->height;
    copyName(info.container, demuxer->iformat ? demuxer->iformat->name : nullptr);
    // FFmpeg counts duration in microseconds, so 2500000 becomes 2500 ms; an unknown duration is
    // negative and becomes 0.
    info.durationMs = demuxer->duration > 0 ? int32_t(demuxer->duration * 1000 / AV_TIME_BASE) : 0;
    // The average rate is preferred, then r_frame_rate, then an assumed rate marked as estimated.
    // Testing den keeps av_q2d from dividing by zero.
    if (stream->avg_frame_rate.num && stream->avg_frame_rate.den)
        info.fps = float(av_q2d(stream->avg_frame_rate));
    else if (stream->r_frame_rate.num && stream->r_frame_rate.den)
        info.fps = float(av_q2d(stream->r_frame_rate));
    else {
        info.fps = float(kAssumedFps);
        info.fpsEstimated = 1;
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "[Video] Warning: could not determine FPS for '%s'; defaulting to 30.0 fps.\n", text.c_str());
    }
    if (stream->nb_frames > 0)
        info.frameCount = uint64_t(stream->nb_frames);
    else if (info.durationMs > 0 && info.fps > 0)
        info.frameCount = uint64_t(double(info.durationMs) * info.fps / 1000.0 + 0.5);
    copyName(info.videoCodec, codec->name);
    if (stream->codecpar->bit_rate > 0) info.videoBitrateKbps = int32_t(stream->codecpar->bit_rate / 1000);
    copyName(info.pixelFormat, formatName(pixelFormat));
    if (audioStream >= 0) {
        const AVCodecParameters* sound = demuxer->streams[audioStream]->codecpar;
        const AVCodec* audioCodec = avcodec_find_decoder(sound->codec_id);
        copyName(info.audioCodec, audioCodec ? audioCodec->name : nullptr);
        info.audioChannels = sound->ch_layout.nb_channels;
        info.audioFrequency = sound->sample_rate;
        if (sound->bit_rate > 0) info.audioBitrateKbps = int32_t(sound->bit_rate / 1000);
    }

    sourceText = text;
    currentPts = AV_NOPTS_VALUE;
    positionMs = 0;
    clockMs = 0.0;
    videoEnded = 0;
    audioError = 0;
    // Forced, so the first picture is taken whatever its timestamp says.
    return decodeTo(0, true);
}

bool Video::PIMPL::uploadPicture(const AVFrame* frame) {
    const SDL_PixelFormat format = textureFormatOf(frame->format);
    if (format == SDL_PIXELFORMAT_UNKNOWN) {
        logError("[Video] Error: unsupported decoded pixel format '%s'. Supported formats are yuv420p, yuvj420p and nv12.\n",
                 formatName(frame->format));
        return false;
    }
    // With no texture yet there is nothing to fill. The format of the real picture is noted, and
    // draw() makes the texture from it and uploads displayFrame then.
    if (!texture) {
        textureFormat = format;
        return true;
    }
    // A texture's format is fixed when it is made, so a picture in another format cannot go into
    // it.
    if (format != textureFormat) {
        if (Log* log = defaultLog())
            log->msg(LL_ERROR,
                     "[Video] Error: decoded pixel format changed during playback. Reload the video with a stable "
                     "yuv420p or nv12 format.\n");
        return false;
    }
    const bool uploaded =
        format == SDL_PIXELFORMAT_NV12
            ? SDL_UpdateNVTexture(texture, nullptr, frame->data[0], frame->linesize[0], frame->data[1], frame->linesize[1])
            : SDL_UpdateYUVTexture(texture, nullptr, frame->data[0], frame->linesize[0], frame->data[1],
                                   frame->linesize[1], frame->data[2], frame->linesize[2]);
    if (!uploaded) logError("[Video] Error: could not upload decoded YUV frame to SDL texture: %s\n", SDL_GetError());
    return uploaded;
}

// Offers the picture waiting in decodeFrame. stop tells the loop to end for now.
bool Video::PIMPL::acceptPicture(int64_t targetMs, bool force, bool& accepted, bool& stop) {
    const AVStream* stream = demuxer->streams[videoStream];
    int64_t timestamp = decodeFrame->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) timestamp = decodeFrame->pts;
    const int64_t ms = streamTimeMs(stream, timestamp);
    // Too early to show: the picture stays in decodeFrame with framePending set, and the next
    // decodeTo offers it again. One timed at 120 ms waits while the target is 100.
    if (!force && ms > targetMs) {
        stop = true;
        return true;
    }
    currentPts = timestamp;
    // av_frame_move_ref does not free what its destination holds, so displayFrame is emptied
    // first. The move leaves decodeFrame blank for the next picture.
    av_frame_unref(displayFrame);
    av_frame_move_ref(displayFrame, decodeFrame);
    framePending = 0;
    const int planes = planesOf(displayFrame->format);
    for (int plane = 0; plane < planes; ++plane) {
        if (!displayFrame->data[plane]) {
            logError("[Video] Error: decoded an unusable frame in '%s'.\n", name.c_str());
            return false;
        }
    }
    if (!uploadPicture(displayFrame)) return false;
    accepted = true;
    // A picture without a time cannot be compared with the target, so only one is taken per call.
    if (force || ms < 0) stop = true;
    return true;
}

// Takes every picture the decoder has ready, as long as decoding should go on.
bool Video::PIMPL::receivePictures(int64_t targetMs, bool force, bool& accepted, bool& stop) {
    while (!stop) {
        const int received = avcodec_receive_frame(decoder, decodeFrame);
        // Neither is a failure: the decoder wants more input, or is fully drained.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0) return false;
        framePending = 1;
        if (!acceptPicture(targetMs, force, accepted, stop)) return false;
    }
    return true;
}

// Takes pictures until one is later than targetMs; force takes just the next one. With pictures at
// 0, 40, 80 and 120 ms and a target of 100, the first three are uploaded in turn, 80 stays on
// display and 120 waits. True means a picture was taken or one is waiting.
bool Video::PIMPL::decodeTo(int64_t targetMs, bool force) {
    if (!demuxer || !decoder || videoStream < 0 || videoEnded) return false;
    bool accepted = false, stop = false;
    // The held picture comes before anything the decoder still has, so it is offered first.
    if (framePending && !acceptPicture(targetMs, force, accepted, stop)) return false;
    if (!pendingPacket && !(pendingPacket = av_packet_alloc())) return false;

    // A packet the decoder would not take last time goes in before another is read, which keeps
    // the packets in order.
    if (!stop && packetPending) {
        const int sent = avcodec_send_packet(decoder, pendingPacket);
        if (sent == 0) {
            av_packet_unref(pendingPacket);
            packetPending = 0;
        } else if (sent != AVERROR(EAGAIN)) {
            return false;
        }
        if (!receivePictures(targetMs, force, accepted, stop)) return false;
    }
    while (!stop && !demuxEnded) {
        if (packetPending) {
            // The decoder was full: its pictures were taken, so it takes the packet now.
            const int sent = avcodec_send_packet(decoder, pendingPacket);
            if (sent == AVERROR(EAGAIN)) break;
            if (sent < 0) return false;
            av_packet_unref(pendingPacket);
            packetPending = 0;
            if (!receivePictures(targetMs, force, accepted, stop)) return false;
            continue;
        }
        if (av_read_frame(demuxer, pendingPacket) < 0) {
            demuxEnded = 1;
            break;
        }
        if (pendingPacket->stream_index != videoStream) {
            // The same packet is reused for each read, so its data is let go first.
            av_packet_unref(pendingPacket);
            continue;
        }
        packetPending = 1;
        const int sent = avcodec_send_packet(decoder, pendingPacket);
        if (sent == 0) {
            av_packet_unref(pendingPacket);
            packetPending = 0;
        } else if (sent != AVERROR(EAGAIN)) {
            return false;
        }
        if (!receivePictures(targetMs, force, accepted, stop)) return false;
    }
    if (!stop && demuxEnded) {
        if (!decoderFlushed) {
            // A null packet makes the decoder give out the pictures it holds back for reordering.
            // It is sent once; seekPicture clears the flag so that a later end can drain again.
            avcodec_send_packet(decoder, nullptr);
            decoderFlushed = 1;
        }
        if (!receivePictures(targetMs, force, accepted, stop)) return false;
        // A picture still waiting for its time keeps the video from counting as ended.
        if (!framePending && !stop) videoEnded = 1;
    }
    return accepted || framePending;
}

// Only moves the reading position, to a keyframe at or before ms; displayFrame keeps the old
// picture until decodeTo runs. With keyframes at 0 and 2000 ms, a seek to 3500 lands on 2000 and
// decodeTo(3500) works through the rest.
bool Video::PIMPL::seekPicture(int ms) {
    if (!demuxer || !decoder || videoStream < 0) return false;
    const int64_t timestamp = streamTimestampOf(demuxer->streams[videoStream], ms);
    if (av_seek_frame(demuxer, videoStream, timestamp, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops pictures and references from the old position, and lets a drained decoder take packets
    // again. The held picture and packet below belong to that position too.
    avcodec_flush_buffers(decoder);
    videoEnded = demuxEnded = decoderFlushed = framePending = 0;
    av_frame_unref(decodeFrame);
    if (pendingPacket) av_packet_unref(pendingPacket);
    packetPending = 0;
    currentPts = AV_NOPTS_VALUE;
    return true;
}

}  // namespace Kestrova
