// Audio tracks against their peers, in one run:
// - loadFromBuffer of a 30-second Ogg Vorbis file (decoded completely by SDL3_mixer) against
//   decoding the same bytes with libavcodec into interleaved float PCM;
// - 32 tracks sounding at once on the dummy driver against 32 plain SDL audio streams bound
//   to a device and fed the same PCM. Their "time" is process CPU seconds per second of audio.
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Shared by the kit's and the SDL playing benchmarks, so both sound the same number of voices.
constexpr int kSoundCount = 32;
constexpr double kListenSeconds = 0.5;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Made once per run with sox: a 30-second stereo Ogg and a 2-second stereo WAV.
const std::vector<uint8_t>& soundFile(const char* kind) {
    static std::vector<uint8_t> ogg, wav;
    std::vector<uint8_t>& bytes = std::string(kind) == "ogg" ? ogg : wav;
    // Empty means not made yet. After a failure the bytes stay empty, so the next call tries
    // again.
    if (bytes.empty()) {
        const std::string path = std::string("/tmp/kestrova_audio_bench.") + kind;
        const std::string length = std::string(kind) == "ogg" ? "30" : "2";
        // With -n sox reads no input and synthesises one sine per channel: a sweep from 220 to 880
        // Hz and a steady 330 Hz. The gain lowers both by 3 dB.
        const std::string command = "sox -q -n -r 44100 -c 2 " + path + " synth " + length +
                                    " sine 220-880 sine 330 gain -3 2>/dev/null";
        if (std::system(command.c_str()) != 0) return bytes;
        bytes = readFile(path);
        std::remove(path.c_str());
    }
    return bytes;
}

// This clock adds up the CPU time of all threads in the process, so mixing done on an audio thread
// is counted too.
double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The CPU the whole process spent while the sounds played kListenSeconds, per second of audio.
double cpuPerAudioSecond() {
    // The calling thread sleeps, so nearly all the time measured belongs to other threads. For
    // example, 0.01 s of CPU over the 0.5 s window gives 0.02.
    const double start = processCpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(kListenSeconds));
    return (processCpuSeconds() - start) / kListenSeconds;
}

// The driver has to be chosen before audioInit opens the audio. Each benchmark that calls this
// ends with Main::terminate, so none inherits another's tracks.
Kestrova::Main& kitWithAudio() {
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    Kestrova::Main& kit = Kestrova::Main::instance();
    kit.configMgr().audioInit(Kestrova::CAF_44100, Kestrova::CAS_S16, Kestrova::CAM_STEREO);
    return kit;
}

void BM_KitLoadFromBufferOgg30s(benchmark::State& state) {
    const std::vector<uint8_t>& ogg = soundFile("ogg");
    Kestrova::Main& kit = kitWithAudio();
    Kestrova::AudioTrackMgr& tracks = kit.audioTrackMgr();
    for (auto _ : state) {
        const int id = tracks.loadFromBuffer(ogg.data(), int(ogg.size()), "music", "ogg", Kestrova::ATT_MUSIC);
        if (id < 0) state.SkipWithError("the Ogg file did not load");
        tracks.close(id);
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_KitLoadFromBufferOgg30s)->Unit(benchmark::kMillisecond);

// SDL3_mixer's own decoding of the same bytes on the kit's mixer: what loadFromBuffer adds.
void BM_MixerLoadAudioOgg30s(benchmark::State& state) {
    const std::vector<uint8_t>& ogg = soundFile("ogg");
    Kestrova::Main& kit = kitWithAudio();
    MIX_Mixer* mixer = kit.configMgr().audioGetMixer();
    for (auto _ : state) {
        // The first true decodes the whole file now instead of during playback, which is the work
        // being compared; the second hands the stream over to be closed by the call.
        MIX_Audio* audio = MIX_LoadAudio_IO(mixer, SDL_IOFromConstMem(ogg.data(), ogg.size()), true, true);
        if (!audio) state.SkipWithError("the Ogg file did not decode");
        // Shows in the results which decoder SDL3_mixer picked, or "?" if the property is not set.
        state.SetLabel(SDL_GetStringProperty(MIX_GetAudioProperties(audio), MIX_PROP_AUDIO_DECODER_STRING, "?"));
        MIX_DestroyAudio(audio);
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_MixerLoadAudioOgg30s)->Unit(benchmark::kMillisecond);

// A read position over bytes it does not own; the vector must outlive the AVIOContext that uses
// it. The position stays between 0 and the size.
struct MemoryInput {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// Read callback for libavformat. The end of the data must be reported as AVERROR_EOF, not as 0.
// Near the end the read is short: with 100 bytes left and 65,536 asked for, it returns 100.
int readMemory(void* opaque, uint8_t* buffer, int size) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const size_t left = in->bytes->size() - in->at;
    if (left == 0) return AVERROR_EOF;
    const size_t count = std::min(left, size_t(size));
    std::memcpy(buffer, in->bytes->data() + in->at, count);
    in->at += count;
    return int(count);
}

// Seek callback. AVSEEK_SIZE asks for the total size and must not move the position. Other targets
// are clamped: in 1,000 bytes, SEEK_END with -10 gives 990, while +50 gives 1,000, where the next
// read reports the end.
int64_t seekMemory(void* opaque, int64_t offset, int whence) {
    auto* in = static_cast<MemoryInput*>(opaque);
    if (whence == AVSEEK_SIZE) return int64_t(in->bytes->size());
    const int64_t base = whence == SEEK_CUR ? int64_t(in->at) : whence == SEEK_END ? int64_t(in->bytes->size()) : 0;
    in->at = size_t(std::clamp<int64_t>(base + offset, 0, int64_t(in->bytes->size())));
    return int64_t(in->at);
}

// Every sample of the file as interleaved float, the way a mixer holds decoded audio.
size_t decodeWithLibavcodec(const std::vector<uint8_t>& bytes, std::vector<float>& out) {
    MemoryInput input{&bytes, 0};
    // Has to come from av_malloc, because libavformat may free this buffer and put another in its
    // place.
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(65536));
    AVIOContext* io = avio_alloc_context(ioBuffer, 65536, 0, &input, readMemory, nullptr, seekMemory);
    AVFormatContext* format = avformat_alloc_context();
    // Set before opening, so that avformat_open_input reads through the callbacks and needs no
    // file name.
    format->pb = io;
    avformat_open_input(&format, nullptr, nullptr, nullptr);
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    AVCodecContext* decoder = avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id));
    avcodec_parameters_to_context(decoder, parameters);
    avcodec_open2(decoder, nullptr, nullptr);
    SwrContext* resampler = nullptr;
    // Only the sample format changes, from the decoder's own to interleaved float; rate and layout
    // are the same on both sides. So each frame yields as many samples as it holds, and nb_samples
    // is enough room for the output.
    swr_alloc_set_opts2(&resampler, &decoder->ch_layout, AV_SAMPLE_FMT_FLT, decoder->sample_rate, &decoder->ch_layout,
                        decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
    swr_init(resampler);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    out.clear();
    const int channels = decoder->ch_layout.nb_channels;
    // Takes every frame the decoder has ready; a non-zero result means it wants more input or has
    // finished.
    auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            const size_t at = out.size();
            // A stereo frame of 1,024 samples adds 2,048 floats. The resize may move the storage,
            // so the target pointer is taken after it, from the saved index.
            out.resize(at + size_t(frame->nb_samples) * size_t(channels));
            auto* target = reinterpret_cast<uint8_t*>(out.data() + at);
            swr_convert(resampler, &target, frame->nb_samples, const_cast<const uint8_t**>(frame->extended_data),
                        frame->nb_samples);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) == 0) drain();
        // Runs for packets of other streams as well, since av_read_frame hands over a reference
        // each time.
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, so the drain that follows gets the
    // frames it was still holding back.
    avcodec_send_packet(decoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    // avformat_close_input leaves a caller's own AVIOContext alone, so it is freed here. The
    // buffer is reached through io, not ioBuffer, because it may have been replaced since.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return out.size();
}

void BM_LibavcodecDecodeOgg30s(benchmark::State& state) {
    av_log_set_level(AV_LOG_QUIET);
    const std::vector<uint8_t>& ogg = soundFile("ogg");
    // Kept outside the loop: clearing a vector keeps its capacity, so later iterations need not
    // grow it again.
    std::vector<float> pcm;
    for (auto _ : state) benchmark::DoNotOptimize(decodeWithLibavcodec(ogg, pcm));
    // 30 seconds of stereo are 2,646,000 samples; the check accepts anything from 29 seconds,
    // 2,557,800, upwards.
    if (pcm.size() < size_t(44100) * 2 * 29) state.SkipWithError("the Ogg file did not decode");
}
BENCHMARK(BM_LibavcodecDecodeOgg30s)->Unit(benchmark::kMillisecond);

void BM_Kit32TracksPlaying(benchmark::State& state) {
    const std::vector<uint8_t>& wav = soundFile("wav");
    Kestrova::Main& kit = kitWithAudio();
    Kestrova::AudioTrackMgr& tracks = kit.audioTrackMgr();
    const int id = tracks.loadFromBuffer(wav.data(), int(wav.size()), "tone", "wav", Kestrova::ATT_SFX);
    Kestrova::AudioTrack* track = tracks.get(id);
    if (!track) state.SkipWithError("the WAV file did not load");
    for (auto _ : state) {
        // All 32 sounds are play calls on one track. They come before the measurement, so the cost
        // of starting them is not in the result.
        for (int i = 0; track && i < kSoundCount; ++i) track->play(-1);
        state.SetIterationTime(cpuPerAudioSecond());
        if (track) track->stop();
    }
    Kestrova::Main::terminate();
}
// With manual time the reported figure is the value given to SetIterationTime, not elapsed time:
// 0.02 CPU seconds per audio second prints as 20 ms. Four iterations listen for about 2 seconds.
BENCHMARK(BM_Kit32TracksPlaying)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_Sdl32StreamsPlaying(benchmark::State& state) {
    const std::vector<uint8_t>& wav = soundFile("wav");
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_AudioSpec spec{};
    Uint8* pcm = nullptr;
    Uint32 length = 0;
    SDL_IOStream* io = SDL_IOFromConstMem(wav.data(), wav.size());
    // The true closes the stream after loading. The samples are allocated by SDL and freed with
    // SDL_free at the end.
    SDL_LoadWAV_IO(io, true, &spec, &pcm, &length);
    const SDL_AudioSpec output{SDL_AUDIO_S16, 2, 44100};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &output);
    if (!device || !pcm) state.SkipWithError("no device or no PCM");
    SDL_AudioStream* streams[kSoundCount];
    // Each stream converts from the WAV's own format to the output format, so any conversion is
    // part of the cost measured.
    for (SDL_AudioStream*& stream : streams) stream = SDL_CreateAudioStream(&spec, &output);
    SDL_BindAudioStreams(device, streams, kSoundCount);
    for (auto _ : state) {
        // The clip lasts 2 seconds and the window 0.5, so no stream runs dry while it is measured.
        for (SDL_AudioStream* stream : streams) SDL_PutAudioStreamData(stream, pcm, int(length));
        state.SetIterationTime(cpuPerAudioSecond());
        // Drops the roughly 1.5 seconds still queued; otherwise the data would build up from one
        // iteration to the next.
        for (SDL_AudioStream* stream : streams) SDL_ClearAudioStream(stream);
    }
    for (SDL_AudioStream* stream : streams) SDL_DestroyAudioStream(stream);
    SDL_CloseAudioDevice(device);
    SDL_free(pcm);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
BENCHMARK(BM_Sdl32StreamsPlaying)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
