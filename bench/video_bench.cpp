// Videos against their peers, in one run:
// - the kit's decode loop over a 10-second 640x480 H.264 file against the same libavcodec
//   loop written bare;
// - the kit's integer YUV-to-ARGB conversion of one 640x480 picture against sws_scale;
// - reading the container through the archive's custom I/O against FFmpeg's own file I/O.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Video.h>
#include <benchmark/benchmark.h>

#include "media/video/video_mgr_pimpl.h"
#include "media/video/video_pimpl.h"
#include "media/video/video_record.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#if KESTROVA_BENCH_SWSCALE
#include <libswscale/swscale.h>
#endif
}

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Compares three stages of video work on one generated clip: decoding, colour conversion and
// reading the container. Each benchmark first calls makeFile and is skipped if the clip could not
// be made. Those that use the kit start it through kit(), load the clip before timing and
// terminate it at the end, so references and frames taken from a video are used only before that.
// Both reading benchmarks share readAll, which leaves the I/O layer beneath as the difference.
const char* const kFile = "/tmp/kestrova_video_bench.mp4";
const char* const kArchive = "/tmp/kestrova_video_bench.kdc";

// Made once per run with ffmpeg.
bool makeFile() {
    // The static runs the command once and keeps its result, so a failure skips every later
    // benchmark too. The output path in the command must stay equal to kFile. At 25 pictures a
    // second for 10 seconds the clip holds 250 pictures.
    static const bool made = std::system(
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=640x480:rate=25:duration=10 "
        "-c:v libx264 -preset fast -pix_fmt yuv420p /tmp/kestrova_video_bench.mp4") == 0;
    return made;
}

Kestrova::Main& kit() {
    // Set before instance() so that SDL starts without a display or sound device; the 1 replaces
    // values already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    return Kestrova::Main::instance();
}

void BM_KitDecodeLoop10s640x480(benchmark::State& state) {
    if (!makeFile()) return state.SkipWithError("ffmpeg could not make the file");
    Kestrova::Main& main = kit();
    const int id = main.videoMgr().loadFromFile(kFile, "bench");
    Kestrova::Video::PIMPL& v = Kestrova::videoPart(*main.videoMgr().get(id));
    for (auto _ : state) {
        // Back to the start, since the previous pass ended at the last picture; the seek is part
        // of the timed work. The target below lies far past any timestamp of the clip, so the loop
        // stops only when decodeTo returns false.
        v.seekPicture(0);
        // Decoded up to the end and accepted picture by picture, as playback does.
        while (v.decodeTo(INT64_MAX / 2, false)) {}
        benchmark::DoNotOptimize(v.currentPts);
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_KitDecodeLoop10s640x480)->Unit(benchmark::kMillisecond);

void BM_BareLibavcodecDecodeLoop10s640x480(benchmark::State& state) {
    if (!makeFile()) return state.SkipWithError("ffmpeg could not make the file");
    // Opening, probing and decoder setup are repeated in every pass and count towards its time.
    for (auto _ : state) {
        AVFormatContext* demuxer = nullptr;
        avformat_open_input(&demuxer, kFile, nullptr, nullptr);
        avformat_find_stream_info(demuxer, nullptr);
        const int stream = av_find_best_stream(demuxer, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(demuxer->streams[stream]->codecpar->codec_id);
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        // Copied before the decoder is opened, because an MP4 keeps the H.264 parameter sets in
        // the stream's parameters and not in the packets.
        avcodec_parameters_to_context(decoder, demuxer->streams[stream]->codecpar);
        avcodec_open2(decoder, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (av_read_frame(demuxer, packet) >= 0) {
            // One packet may yield no picture or several, so the decoder is emptied after each;
            // the inner loop ends when it asks for more input.
            if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) == 0)
                while (avcodec_receive_frame(decoder, frame) == 0) benchmark::DoNotOptimize(frame->pts);
            // Each av_read_frame leaves a new reference in the packet, which must be dropped even
            // for packets of other streams.
            av_packet_unref(packet);
        }
        // A null packet marks the end of input and releases the pictures the decoder still holds
        // back for reordering.
        avcodec_send_packet(decoder, nullptr);
        while (avcodec_receive_frame(decoder, frame) == 0) benchmark::DoNotOptimize(frame->pts);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&demuxer);
    }
}
BENCHMARK(BM_BareLibavcodecDecodeLoop10s640x480)->Unit(benchmark::kMillisecond);

void BM_KitYuvToArgb640x480(benchmark::State& state) {
    if (!makeFile()) return state.SkipWithError("ffmpeg could not make the file");
    Kestrova::Main& main = kit();
    const int id = main.videoMgr().loadFromFile(kFile, "bench");
    const Kestrova::Video::PIMPL& v = Kestrova::videoPart(*main.videoMgr().get(id));
    for (auto _ : state) {
        // Every call yields a new surface that the caller destroys, so allocation is timed along
        // with the conversion.
        SDL_Surface* surface = v.pictureToSurface();
        benchmark::DoNotOptimize(surface->pixels);
        SDL_DestroySurface(surface);
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_KitYuvToArgb640x480)->Unit(benchmark::kMicrosecond);

#if KESTROVA_BENCH_SWSCALE
void BM_SwsScaleYuvToArgb640x480(benchmark::State& state) {
    if (!makeFile()) return state.SkipWithError("ffmpeg could not make the file");
    Kestrova::Main& main = kit();
    const int id = main.videoMgr().loadFromFile(kFile, "bench");
    // Borrowed from the loaded video: it is not freed here and is used only until terminate.
    const AVFrame* frame = Kestrova::videoPart(*main.videoMgr().get(id)).displayFrame;
    // The same work as the kit: a new surface each time, filled by the converter.
    SwsContext* scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                        frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    for (auto _ : state) {
        // ARGB8888 is a packed 32-bit value, which on a little-endian machine lies in memory as B,
        // G, R, A, the scaler's BGRA output.
        SDL_Surface* surface = SDL_CreateSurface(frame->width, frame->height, SDL_PIXELFORMAT_ARGB8888);
        uint8_t* planes[1] = {static_cast<uint8_t*>(surface->pixels)};
        // Taken from the surface because rows may be padded beyond 640 * 4 = 2,560 bytes.
        const int pitches[1] = {surface->pitch};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches);
        benchmark::DoNotOptimize(surface->pixels);
        SDL_DestroySurface(surface);
    }
    sws_freeContext(scaler);
    Kestrova::Main::terminate();
}
BENCHMARK(BM_SwsScaleYuvToArgb640x480)->Unit(benchmark::kMicrosecond);
#endif

// Reads the whole container through io in pieces of the custom I/O buffer's size.
int64_t readAll(AVIOContext* io) {
    // Allocated once and shared, so both readers ask for pieces of the same size. End of file and
    // a read error both end the loop, and the total counts the bytes received until then.
    static std::vector<uint8_t> buffer(Kestrova::kVideoIOBufferSize);
    int64_t total = 0;
    for (int got; (got = avio_read(io, buffer.data(), int(buffer.size()))) > 0;) total += got;
    return total;
}

void BM_ArchiveIORead(benchmark::State& state) {
    if (!makeFile()) return state.SkipWithError("ffmpeg could not make the file");
    Kestrova::Main& main = kit();
    // Clears an archive left by an earlier run before a new one is created at the same path.
    std::remove(kArchive);
    const int archiveId = main.archiveMgr().create(kArchive);
    const int id = main.videoMgr().loadFromFile(kFile, "bench");
    main.videoMgr().get(id)->save(archiveId, "bench");
    Kestrova::Archive::Block block;
    // Name and type together select the block, so the name must match the one given to save above.
    std::snprintf(block.name, sizeof block.name, "bench");
    std::snprintf(block.type, sizeof block.type, "ZOV_VIDEO");
    for (auto _ : state) {
        Kestrova::Archive::BlockStream stream;
        main.archiveMgr().get(archiveId)->blockOpenStream(block, stream);
        // The container starts after the record's header; reading from 0 would put the header's
        // bytes in front of it.
        stream.seek(Kestrova::VideoRecord::HEADER_SIZE);
        AVIOContext* io = Kestrova::openVideoIO(stream);
        benchmark::DoNotOptimize(readAll(io));
        // Closed before the stream it reads from goes out of scope at the end of the pass.
        Kestrova::closeVideoIO(io);
    }
    Kestrova::Main::terminate();
    std::remove(kArchive);
}
BENCHMARK(BM_ArchiveIORead)->Unit(benchmark::kMicrosecond);

void BM_PlainFileIORead(benchmark::State& state) {
    if (!makeFile()) return state.SkipWithError("ffmpeg could not make the file");
    for (auto _ : state) {
        AVIOContext* io = nullptr;
        // Opened and closed in every pass, as the archive's stream is, so both sides include their
        // setup.
        avio_open(&io, kFile, AVIO_FLAG_READ);
        benchmark::DoNotOptimize(readAll(io));
        avio_closep(&io);
    }
}
BENCHMARK(BM_PlainFileIORead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
