// The sound path of a video: a second demuxer over the same source, an audio decoder and a
// resampler to the mixer's output format, feeding a PCM stream track whose playback position
// is the video's clock while the sound runs.
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>

#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "media/audio_track_mgr_pimpl.h"
#include "media/video/video_pimpl.h"
#include "media/video/video_record.h"

#include <climits>

namespace Kestrova {

namespace {

// Upper bound on the rounds of drainResampler, so that a resampler that keeps reporting samples
// cannot hold the loop for good.
constexpr int kDrainRounds = 64;

AudioTrackMgr::PIMPL& tracks() { return managerPart(Main::instance().audioTrackMgr()); }

// Maps the output format to its interleaved FFmpeg counterpart, so convertSound needs a single
// output plane. AV_SAMPLE_FMT_NONE marks a format the sound path does not feed, and setupSound
// refuses it.
AVSampleFormat sampleFormatOf(SDL_AudioFormat format) {
    switch (format) {
        case SDL_AUDIO_U8: return AV_SAMPLE_FMT_U8;
        case SDL_AUDIO_S16LE: return AV_SAMPLE_FMT_S16;
        case SDL_AUDIO_S32LE: return AV_SAMPLE_FMT_S32;
        case SDL_AUDIO_F32LE: return AV_SAMPLE_FMT_FLT;
        default: return AV_SAMPLE_FMT_NONE;
    }
}

void logError(const char* format, const char* text) {
    if (Log* log = defaultLog()) log->msg(LL_ERROR, format, text);
}

}  // namespace

// Returns the sound path to its unopened state. setupSound calls it from its failure paths, so it
// has to cope with members that were never filled; the FFmpeg free functions used here accept null
// and reset the pointer they are given. audioError is left as it is, because giveUpSound relies on
// it surviving.
void Video::PIMPL::teardownSound() {
    // Also runs while the kit shuts down, when the audio module may be gone already.
    if (AudioTrackMgr* audio = kitAudioTrackMgr(); audio && audioTrackId > 0) audio->close(audioTrackId);
    audioTrackId = 0;
    if (layoutSet) av_channel_layout_uninit(&outputLayout);
    layoutSet = 0;
    swr_free(&resampler);
    av_frame_free(&audioFrame);
    avcodec_free_context(&audioDecoder);
    avformat_close_input(&soundDemuxer);
    // Has to follow the closing of the demuxer, which reads through this IO and, with
    // AVFMT_FLAG_CUSTOM_IO set, does not free it.
    closeVideoIO(soundIO);
    outputSpec = SDL_AudioSpec{};
    outputSampleFormat = -1;
    bytesPerFrame = 0;
    audioEnded = clockValid = 0;
    audioStartMs = 0;
    bytesQueued = 0;
    conversion.clear();
    conversion.shrink_to_fit();
    audioStreamIndex = -1;
}

// Drops the sound for good: with audioError set, setupSound refuses to build it again and
// restartSound reports success without doing anything.
void Video::PIMPL::giveUpSound(const char* warning) {
    if (Log* log = defaultLog()) log->msg(LL_WARNING, warning, name.c_str());
    audioError = 1;
    teardownSound();
}

// Builds the chain from demuxer to track on first use and returns at once when a track exists, so
// topUpSound and seekSound call it freely. A failure tears down what was built but does not set
// audioError, so a later call tries again.
bool Video::PIMPL::setupSound() {
    if (audioTrackId > 0) return true;
    if (audioError || audioStream < 0 || (sourcePath.empty() && !soundStream.isOpen())) return false;
    eConfigAudioFreq frequency{};
    eConfigAudioSample sample{};
    eConfigAudioMode mode{};
    if (!Main::instance().configMgr().audioIsReady(&frequency, &sample, &mode)) {
        teardownSound();
        return false;
    }
    outputSpec = SDL_AudioSpec{SDL_AudioFormat(sample), int(mode), int(frequency)};
    const AVSampleFormat format = sampleFormatOf(outputSpec.format);
    if (format == AV_SAMPLE_FMT_NONE) {
        if (Log* log = defaultLog())
            log->msg(LL_ERROR, "[Video] Error: unsupported audio output format %u for video streaming.\n",
                     unsigned(outputSpec.format));
        teardownSound();
        return false;
    }
    outputSampleFormat = format;
    // Stereo 16-bit output gives 2 * 2 = 4 bytes. Queue targets, the clock and the conversion
    // buffer are all computed from this value.
    bytesPerFrame = outputSpec.channels * av_get_bytes_per_sample(format);
    if (bytesPerFrame <= 0 || outputSpec.freq <= 0) {
        teardownSound();
        return false;
    }

    bool opened = false;
    if (sourcePath.empty()) {
        soundDemuxer = avformat_alloc_context();
        // The container starts after the record header, so the stream must stand at byte 1024
        // before FFmpeg probes it.
        if (soundDemuxer && soundStream.seek(VideoRecord::HEADER_SIZE) == 0 && (soundIO = openVideoIO(soundStream))) {
            soundDemuxer->pb = soundIO;
            soundDemuxer->flags |= AVFMT_FLAG_CUSTOM_IO;
            opened = avformat_open_input(&soundDemuxer, nullptr, nullptr, nullptr) == 0;
        }
    } else {
        opened = avformat_open_input(&soundDemuxer, sourcePath.c_str(), nullptr, nullptr) == 0;
    }
    if (!opened || avformat_find_stream_info(soundDemuxer, nullptr) < 0) {
        teardownSound();
        return false;
    }
    // Stops at the first audio stream. The search depends on audioStreamIndex being negative
    // beforehand, which teardownSound restores.
    for (unsigned i = 0; i < soundDemuxer->nb_streams && audioStreamIndex < 0; ++i)
        if (soundDemuxer->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) audioStreamIndex = int(i);
    const AVCodec* codec =
        audioStreamIndex >= 0 ? avcodec_find_decoder(soundDemuxer->streams[audioStreamIndex]->codecpar->codec_id) : nullptr;
    if (!codec || !(audioDecoder = avcodec_alloc_context3(codec)) ||
        avcodec_parameters_to_context(audioDecoder, soundDemuxer->streams[audioStreamIndex]->codecpar) < 0 ||
        avcodec_open2(audioDecoder, codec, nullptr) < 0 || !(audioFrame = av_frame_alloc())) {
        teardownSound();
        return false;
    }
    av_channel_layout_default(&outputLayout, outputSpec.channels);
    layoutSet = 1;
    if (swr_alloc_set_opts2(&resampler, &outputLayout, format, outputSpec.freq, &audioDecoder->ch_layout,
                            audioDecoder->sample_fmt, audioDecoder->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
        teardownSound();
        return false;
    }
    const int id = tracks().createStreamTrack("video_" + name + "_audio", outputSpec, tag);
    AudioTrack* track = id > 0 ? Main::instance().audioTrackMgr().get(id) : nullptr;
    // Stored before the track is checked, so that teardownSound closes it if the lookup or the tag
    // fails.
    audioTrackId = id > 0 ? id : 0;
    if (!track || !track->setTag(tag)) {
        teardownSound();
        return false;
    }
    audioEnded = 0;
    return true;
}

// Resamples count frames and queues the result on the track; a null input with count 0 pulls out
// what the resampler still holds. swr_get_out_samples gives an upper bound, so the buffer is sized
// by it and only the frames really produced are queued.
bool Video::PIMPL::convertSound(const uint8_t** input, int count) {
    const int wanted = swr_get_out_samples(resampler, count);
    if (wanted < 1) return true;
    // The byte count is passed on as an int, so the bound is checked before anything is allocated.
    if (int64_t(wanted) * bytesPerFrame > INT_MAX) return false;
    conversion.resize(size_t(wanted) * size_t(bytesPerFrame));
    uint8_t* out = conversion.data();
    const int produced = swr_convert(resampler, &out, wanted, input, count);
    if (produced < 0) return false;
    // Not an error: the resampler may keep the input until more arrives.
    if (produced == 0) return true;
    const int bytes = produced * bytesPerFrame;
    if (!tracks().putStreamData(audioTrackId, out, bytes)) {
        logError("[Video] Error: could not write decoded audio to SDL stream: %s\n", SDL_GetError());
        return false;
    }
    bytesQueued += bytes;
    return true;
}

// Sends one packet and converts every frame that comes out; a null packet tells the decoder to
// give up its remaining frames. On EAGAIN the decoder has not taken the packet, so the frames are
// fetched first and the outer loop sends the same packet again.
bool Video::PIMPL::decodeAudioPacket(const AVPacket* packet) {
    for (;;) {
        const int sent = avcodec_send_packet(audioDecoder, packet);
        if (sent == AVERROR_EOF) return true;
        if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
        for (;;) {
            const int received = avcodec_receive_frame(audioDecoder, audioFrame);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
            if (received < 0) return false;
            const bool converted =
                convertSound(const_cast<const uint8_t**>(audioFrame->extended_data), audioFrame->nb_samples);
            // Released before the result is looked at, so the failure path does not keep the
            // frame's buffers.
            av_frame_unref(audioFrame);
            if (!converted) return false;
        }
        if (sent == 0) return true;
    }
}

bool Video::PIMPL::drainResampler() {
    int previousDelay = -1;
    for (int round = 0; round < kDrainRounds; ++round) {
        const int delay = int(swr_get_delay(resampler, outputSpec.freq));
        const int expected = swr_get_out_samples(resampler, 0);
        const int count = delay > expected ? delay : expected;
        // Ends when nothing is left or when the last round did not shrink the delay; the first
        // round always passes the second test, since previousDelay starts at -1.
        if (count < 1 || delay == previousDelay) break;
        previousDelay = delay;
        if (!convertSound(nullptr, 0)) return false;
    }
    return true;
}

// Decodes until at least ms milliseconds of sound wait on the track. For 500 ms at 48000 Hz with
// 4-byte frames the target is 96000 bytes; the last packet may take the queue past it.
bool Video::PIMPL::topUpSound(int ms) {
    if (!setupSound()) return false;
    if (audioEnded) return true;
    const int64_t target = int64_t(outputSpec.freq) * bytesPerFrame * ms / 1000;
    if (target <= 0) return false;
    AVPacket* packet = av_packet_alloc();
    if (!packet) return false;
    bool ok = true;
    while (tracks().getStreamQueued(audioTrackId) < target && !audioEnded) {
        if (av_read_frame(soundDemuxer, packet) < 0) {
            // At the end the order matters: the decoder's last frames go into the resampler, the
            // resampler's remainder goes to the track, and only then is the track flushed.
            // audioEnded is set even if draining fails, so the demuxer is not read again until a
            // seek.
            ok = decodeAudioPacket(nullptr) && drainResampler();
            tracks().flushStream(audioTrackId);
            audioEnded = 1;
            break;
        }
        if (packet->stream_index == audioStreamIndex) ok = decodeAudioPacket(packet);
        av_packet_unref(packet);
        if (!ok) break;
    }
    av_packet_free(&packet);
    return ok;
}

// Answers the video position in milliseconds according to the sound, or -1 without a valid clock.
// A track position of 2000 after a seek to 10000, with 40 ms of device latency, gives 11960.
int Video::PIMPL::soundClock() {
    if (!clockValid || audioTrackId <= 0 || outputSpec.freq <= 0 || bytesPerFrame <= 0) return -1;
    AudioTrackMgr::PIMPL& t = tracks();
    const int played = t.getStreamPosition(audioTrackId);
    int64_t clock;
    if (played >= 0) {
        clock = int64_t(played) + audioStartMs - t.getDeviceLatency();
    } else {
        // With no track position, the bytes already taken from the queue stand in for it: 192000
        // queued in all and 96000 still waiting, at 192000 bytes per second, is 500 ms after
        // audioStartMs.
        int64_t consumed = bytesQueued - t.getStreamQueued(audioTrackId);
        if (consumed < 0) consumed = 0;
        clock = consumed * 1000 / (int64_t(bytesPerFrame) * outputSpec.freq) + audioStartMs;
    }
    if (clock < 0) clock = 0;
    if (info.durationMs > 0 && clock > info.durationMs) clock = info.durationMs;
    return clock > INT_MAX ? INT_MAX : int(clock);
}

bool Video::PIMPL::soundPlayedOut() {
    // Both tests are needed: the queue can run dry between top-ups, and audioEnded is set while
    // decoded sound is still waiting.
    return audioTrackId > 0 && audioEnded && tracks().getStreamQueued(audioTrackId) <= 0;
}

bool Video::PIMPL::seekSound(int ms) {
    if (!setupSound() || audioStreamIndex < 0) return false;
    const AVStream* stream = soundDemuxer->streams[audioStreamIndex];
    const int64_t timestamp = streamTimestampOf(stream, ms > 0 ? ms : 0);
    // The backward flag lands on a point at or before the timestamp rather than after it.
    if (av_seek_frame(soundDemuxer, audioStreamIndex, timestamp, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(audioDecoder);
    // Initialising the resampler again drops the samples it held from before the seek, as the
    // flush above does for the decoder.
    if (swr_init(resampler) < 0) {
        if (Log* log = defaultLog()) log->msg(LL_ERROR, "[Video] Error: swr_init failed after audio seek.\n");
        return false;
    }
    tracks().clearStream(audioTrackId);
    audioEnded = 0;
    int start = ms > 0 ? ms : 0;
    if (info.durationMs > 0 && start > info.durationMs) start = info.durationMs;
    // soundClock adds this to the played time, so it changes together with bytesQueued, which
    // counts from the same point. clockValid is set last, once every step that can fail has
    // passed.
    audioStartMs = start;
    bytesQueued = 0;
    clockValid = 1;
    return true;
}

bool Video::PIMPL::restartSound() {
    // A video without sound, or one whose sound was given up, has nothing to restart, and that
    // counts as success.
    if (audioStream < 0 || audioError) return true;
    if (!setupSound()) return false;
    AudioTrack* track = Main::instance().audioTrackMgr().get(audioTrackId);
    if (!track) return false;
    const bool tagged = track->setTag(tag);
    track->stop();
    // The track is stopped first, then moved to positionMs and given half a second of sound before
    // it plays, so playback does not start on an empty queue.
    return tagged && seekSound(positionMs) && topUpSound(500) && track->play(0) >= 0;
}

}  // namespace Kestrova
