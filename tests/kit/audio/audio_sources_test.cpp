// Tracks from files and memory: formats, load modes, sharing, and the refusals of the loaders.
#include <Kestrova/Archive.h>
#include <Kestrova/Routines.h>

#include "audio_fixture.h"
#include "media/audio_file_loops.h"
#include "media/audio_source_decode.h"
#include "media/audio_track_record.h"
#include "media/wave_header.h"
#include "media/wave_pipe_sizes.h"
#include "ogg_vorbis_writer.h"
#include "shell_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

using namespace Kestrova;

namespace {

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Ogg pages: "OggS", version, flags, the granule position at 6 (little-endian, 8 bytes), serial
// and sequence numbers, the CRC at 22, the segment count at 26, the segment table, the data.
constexpr size_t kOggPageHeader = 27;

size_t oggPageEnd(const std::vector<char>& ogg, size_t page) {
    const size_t segments = uint8_t(ogg[page + 26]);
    size_t end = page + kOggPageHeader + segments;
    for (size_t i = 0; i < segments; ++i) end += uint8_t(ogg[page + kOggPageHeader + i]);
    return end;
}

// Puts the page's CRC right again after a change (polynomial 0x04C11DB7, not reflected).
void resealOggPage(std::vector<char>& ogg, size_t page) {
    for (size_t i = 22; i < 26; ++i) ogg[page + i] = 0;
    uint32_t crc = 0;
    for (size_t i = page; i < oggPageEnd(ogg, page); ++i) {
        crc ^= uint32_t(uint8_t(ogg[i])) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (size_t i = 0; i < 4; ++i) ogg[page + 22 + i] = char(crc >> (8 * i));
}

void putLittleEndian(std::vector<char>& bytes, size_t at, uint64_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[at + i] = char(value >> (8 * i));
}

// The process's peak resident size is set back to its current size; false where the system
// does not allow it.
bool resetResidentPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), -1 when it is missing.
int64_t processMemory(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1)) * 1024;
    return -1;
}

// `size` bytes holding "OggS" every 32 bytes, each the head of a page whose segment table (the
// bytes after it, mostly 0xFF) claims a body of some 56 KB, and whose CRC is wrong.
std::vector<uint8_t> pageCapturesEvery32Bytes(size_t size) {
    std::vector<uint8_t> bytes(size, 0xFF);
    for (size_t at = 0; at + 32 <= size; at += 32) {
        std::memcpy(&bytes[at], "OggS", 4);
        bytes[at + 4] = 0;  // version
        bytes[at + 5] = 2;  // the first page of a stream
    }
    return bytes;
}

// The CPU time the process has used, in seconds: unlike the time on a clock, other programs
// on a busy machine do not add to it.
double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// A sanitizer runs the same work several times slower; the CPU bounds below tell a linear
// search from a quadratic one (seconds for a megabyte), so they grow with it.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr double CPU_BOUND_SCALE = 10.0;
#else
constexpr double CPU_BOUND_SCALE = 1.0;
#endif

// A stream that counts the bytes read through it from another, which it closes.
struct CountedReads {
    SDL_IOStream* base = nullptr;
    int64_t bytes = 0;
};

SDL_IOStream* countingReads(CountedReads& counted) {
    SDL_IOStreamInterface callbacks;
    SDL_INIT_INTERFACE(&callbacks);
    callbacks.size = [](void* data) { return SDL_GetIOSize(static_cast<CountedReads*>(data)->base); };
    callbacks.seek = [](void* data, Sint64 offset, SDL_IOWhence whence) {
        return SDL_SeekIO(static_cast<CountedReads*>(data)->base, offset, whence);
    };
    callbacks.read = [](void* data, void* buffer, size_t size, SDL_IOStatus* status) {
        auto* counted = static_cast<CountedReads*>(data);
        const size_t got = SDL_ReadIO(counted->base, buffer, size);
        counted->bytes += int64_t(got);
        if (got < size) *status = SDL_GetIOStatus(counted->base);
        return got;
    };
    callbacks.close = [](void* data) { return SDL_CloseIO(static_cast<CountedReads*>(data)->base); };
    return SDL_OpenIO(&callbacks, &counted);
}

class AudioSources : public AudioKitTest {
protected:
    // A four-channel "M.K." module of one pattern whose first row plays a square-wave sample.
    std::string makeModule(const std::string& file) {
        std::vector<uint8_t> module(20 + 31 * 30 + 2 + 128 + 4, 0);
        std::memcpy(module.data(), "kestrova test", 13);
        uint8_t* sample = module.data() + 20;
        const int sampleWords = 32;
        sample[23] = sampleWords;  // length in big-endian words
        sample[25] = 64;           // volume
        sample[29] = 1;            // no loop
        uint8_t* song = module.data() + 20 + 31 * 30;
        song[0] = 1;    // one order
        song[1] = 127;  // restart
        std::memcpy(song + 2 + 128, "M.K.", 4);
        std::vector<uint8_t> pattern(64 * 4 * 4, 0);
        const int period = 428;
        pattern[0] = uint8_t(period >> 8);
        pattern[1] = uint8_t(period & 0xFF);
        pattern[2] = 0x10;  // sample 1
        module.insert(module.end(), pattern.begin(), pattern.end());
        for (int i = 0; i < sampleWords * 2; ++i) module.push_back(i < sampleWords ? 0x60 : 0xA0);
        const std::string path = dir + file;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
        return path;
    }

    // Each stream, by every route on a small stack, is refused as undecodable within 100 MB more
    // than was resident before it; false when the peak could not be reset, so memory went
    // unmeasured. Track names begin with `prefix`.
    template <size_t N>
    bool refusedByEveryRouteWithin100MB(const std::pair<const char*, ogg_vorbis::Bytes> (&streams)[N],
                                        const std::string& prefix) {
        const bool measured = resetResidentPeak();
        int made = 0;
        for (const auto& [what, bytes] : streams) {
            for (const Route& route : routes(bytes, prefix + std::to_string(++made))) {
                SCOPED_TRACE(std::string(what) + ", " + route.name);
                resetResidentPeak();
                const int64_t before = processMemory("VmRSS");
                EXPECT_EQ(onSmallStack(route.load), -1259);
                if (measured) {
                    EXPECT_LT(processMemory("VmHWM") - before, int64_t(100) << 20);
                }
            }
        }
        return measured;
    }

    struct Route {
        const char* name;
        std::function<int()> load;
    };
    // The ways encoded bytes reach the decoders: a buffer, a file decoded into memory, streamed
    // or as its content picks (ALM_AUTO), and a record in an archive, each with the extension
    // `ext`. Every load names its track `name`, which must be new to the test.
    std::vector<Route> routes(const ogg_vorbis::Bytes& bytes, const std::string& name, const std::string& ext = "ogg") {
        const std::string file = dir + name + "." + ext;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!archiveId) archiveId = Main::instance().archiveMgr().create(k(dir + "tracks.kdc"));
        AudioTrackRecord::Header header;
        header.formatText = k(ext);
        header.sourcePath = k(name + "." + ext);
        header.sourceSize = int32_t(bytes.size());
        header.info.format = audioKindFromExtension(k(ext));
        std::vector<uint8_t> record(AudioTrackRecord::HEADER_SIZE);
        AudioTrackRecord::build(header, record.data());
        record.insert(record.end(), bytes.begin(), bytes.end());
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
        std::snprintf(block.type, sizeof block.type, "%s", AudioTrackRecord::BLOCK_TYPE);
        block.data = record.data();
        block.size = record.size();
        block.store = ABS_RAW;
        EXPECT_EQ(Main::instance().archiveMgr().get(archiveId)->blockAdd(block), 0) << name;
        const int archive = archiveId;
        return {
            {"buffer",
             [&bytes, name, ext] { return tracks().loadFromBuffer(bytes.data(), int(bytes.size()), k(name), k(ext)); }},
            {"memory", [file, name] { return tracks().loadFromFile(k(file), k(name), ATT_SFX, ALM_MEMORY); }},
            {"stream", [file, name] { return tracks().loadFromFile(k(file), k(name), ATT_SFX, ALM_STREAM); }},
            {"auto", [file, name] { return tracks().loadFromFile(k(file), k(name), ATT_SFX, ALM_AUTO); }},
            {"archive", [archive, name] { return tracks().load(archive, k(name)); }},
        };
    }

    // What a track loaded by expectEveryRouteLoadsAndPlays says of itself; a frequency of 0
    // takes any.
    struct Described {
        int durationMs, slackMs, frequency, channels;
    };
    // Each of the routes loads the bytes (under track names beginning with `name`, new to the
    // test) into a track described as `expected`, which plays. `what` names the case.
    void expectEveryRouteLoadsAndPlays(const ogg_vorbis::Bytes& bytes, const std::string& name, const std::string& ext,
                                       const Described& expected, const std::string& what) {
        for (const Route& route : routes(bytes, name, ext)) {
            SCOPED_TRACE(what + ", " + route.name);
            const int id = route.load();
            ASSERT_GT(id, 0) << SDL_GetError();
            AudioInfo info;
            tracks().get(id)->getInfo(nullptr, &info);
            EXPECT_NEAR(info.durationMs, expected.durationMs, expected.slackMs);
            if (expected.frequency) {
                EXPECT_EQ(info.frequency, expected.frequency);
            }
            EXPECT_EQ(info.channels, expected.channels);
            EXPECT_EQ(tracks().get(id)->play(-1), 0);
            EXPECT_EQ(tracks().get(id)->status(), PS_PLAYING);
            tracks().close(id);
        }
    }

    // Played from 300 ms before its end, the track reaches it and stops by itself.
    static void expectPlaysToItsEnd(AudioTrack& track, int durationMs) {
        ASSERT_EQ(track.play(0), 0);
        ASSERT_TRUE(track.seek(durationMs - 300));
        EXPECT_TRUE(waitFor([&] { return track.status() == PS_STOPPED; }, 10000)) << track.getPlaybackPosition();
    }

    // Runs load on a thread whose stack is 1 MiB, what the kit promises a decoding thread needs.
    static int onSmallStack(const std::function<int()>& load) {
        struct Call {
            const std::function<int()>* load;
            int result = 0;
        } call{&load};
        const SDL_ThreadFunction run = [](void* data) {
            auto* c = static_cast<Call*>(data);
            c->result = (*c->load)();
            return 0;
        };
        const SDL_PropertiesID props = SDL_CreateProperties();
        SDL_SetPointerProperty(props, SDL_PROP_THREAD_CREATE_ENTRY_FUNCTION_POINTER, reinterpret_cast<void*>(run));
        SDL_SetStringProperty(props, SDL_PROP_THREAD_CREATE_NAME_STRING, "small stack");
        SDL_SetPointerProperty(props, SDL_PROP_THREAD_CREATE_USERDATA_POINTER, &call);
        SDL_SetNumberProperty(props, SDL_PROP_THREAD_CREATE_STACKSIZE_NUMBER, Sint64(1) << 20);
        SDL_Thread* thread = SDL_CreateThreadWithProperties(props);
        SDL_DestroyProperties(props);
        EXPECT_NE(thread, nullptr) << SDL_GetError();
        SDL_WaitThread(thread, nullptr);
        return call.result;
    }

    // An MP3 made by ffmpeg from a sox tone.
    std::string makeMp3(const std::string& file, double seconds) {
        const std::string wav = makeTone(file + ".src.wav", seconds);
        const std::string path = dir + file;
        const std::string command = "ffmpeg -v quiet -y -i '" + wav + "' '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    // The bytes of a sine tone of `channels` channels at `rate`, encoded as Ogg Vorbis.
    ogg_vorbis::Bytes vorbisTone(double seconds, int rate, int channels) {
        const std::vector<char> read =
            fileBytes(makeEncodedTone("tone" + std::to_string(++made) + ".ogg", seconds, rate, channels));
        return ogg_vorbis::Bytes(read.begin(), read.end());
    }

    int archiveId = 0;
    int made = 0;
};

}  // namespace

TEST_F(AudioSources, EveryFormatLoadsWithItsClassModeAndDescription) {
    std::filesystem::copy_file(kBellOga, dir + "music.OGG");
    std::filesystem::copy_file(kAlsaWav, dir + "named.ogg");
    const struct Case {
        std::string path;
        eAudioLoadMode asked;
        int format, mode, frequency, channels, durationMs;
    } cases[] = {
        {kAlsaWav, ALM_AUTO, AF_PCM, ALM_MEMORY, 48000, 1, 1428},
        // ALM_AUTO streams by content: ".oga" and ".opus" are no extensions of ours, but they
        // hold Ogg; a WAVE named ".ogg" is decoded into memory.
        {kBellOga, ALM_AUTO, AF_UNKNOWN, ALM_STREAM, 44100, 2, 139},
        {makeEncodedTone("tone.opus", 0.5, 48000, 2), ALM_AUTO, AF_UNKNOWN, ALM_STREAM, 48000, 2, 500},
        {dir + "named.ogg", ALM_AUTO, AF_OGG, ALM_MEMORY, 48000, 1, 1428},
        {dir + "music.OGG", ALM_AUTO, AF_OGG, ALM_STREAM, 44100, 2, 139},
        {makeTone("tone.aiff", 0.5, 22050, 1), ALM_AUTO, AF_PCM, ALM_MEMORY, 22050, 1, 500},
        {makeTone("tone.voc", 0.5, 22050, 1), ALM_AUTO, AF_PCM, ALM_MEMORY, 22050, 1, 500},
        {makeTone("tone.flac", 0.5), ALM_AUTO, AF_FLAC, ALM_STREAM, 44100, 2, 500},
        {makeTone("forced.flac", 0.5), ALM_MEMORY, AF_FLAC, ALM_MEMORY, 44100, 2, 500},
        {makeTone("forced.wav", 0.5), ALM_STREAM, AF_PCM, ALM_STREAM, 44100, 2, 500},
        {makeMp3("tone.mp3", 0.5), ALM_AUTO, AF_MP3, ALM_STREAM, 44100, 2, 500},
    };
    for (const Case& c : cases) {
        const int id = tracks().loadFromFile(k(c.path), "", ATT_MUSIC, c.asked, true);
        ASSERT_GT(id, 0) << c.path;
        AudioInfo info;
        ASSERT_TRUE(tracks().get(id)->getInfo(nullptr, &info));
        EXPECT_EQ(info.format, c.format) << c.path;
        EXPECT_EQ(part(id).loadMode, c.mode) << c.path;
        EXPECT_EQ(info.frequency, c.frequency) << c.path;
        EXPECT_EQ(info.channels, c.channels) << c.path;
        // MP3 encoders pad the stream.
        const int slack = c.format == AF_MP3 ? 60 : 2;
        EXPECT_NEAR(info.durationMs, c.durationMs, slack) << c.path;
        EXPECT_EQ(info.sizeBytes, int(std::filesystem::file_size(c.path))) << c.path;
        EXPECT_GT(info.bitrateKbps, 0) << c.path;
        // Repeating for ever: a 139 ms sound may end before a busy machine reads its status.
        EXPECT_EQ(tracks().get(id)->play(-1), 0) << c.path;
        EXPECT_EQ(tracks().get(id)->status(), PS_PLAYING) << c.path;
        tracks().get(id)->stop();
    }
    // The name without directory and extension.
    EXPECT_NE(tracks().get(tracks().loadFromFile(kAlsaWav)), nullptr);
    EXPECT_EQ(tracks().get(tracks().loadFromFile(kAlsaWav))->getName(), "Front_Center");
}

TEST_F(AudioSources, TrackerModulesAreDecodedIntoMemoryAndKeepTheirExtension) {
    tracks().setKeepSourceData(true);
    const std::string path = makeModule("tune.mod");
    const int id = tracks().loadFromFile(k(path), "", ATT_MUSIC, ALM_AUTO);
    ASSERT_GT(id, 0);
    AudioInfo info;
    tracks().get(id)->getInfo(nullptr, &info);
    EXPECT_EQ(info.format, AF_MODULE);
    EXPECT_EQ(part(id).loadMode, ALM_MEMORY);
    EXPECT_GT(info.durationMs, 0);
    EXPECT_EQ(tracks().get(id)->play(0), 0);
    ASSERT_EQ(tracks().get(id)->saveToFile(k(dir + "out/song.ogg")), 0);
    EXPECT_EQ(fileBytes(dir + "out/song.mod"), fileBytes(path));
}

TEST_F(AudioSources, ATakenNameGivesTheLoadedTrackAndCopiesShareTheDecodedAudio) {
    tracks().setKeepSourceData(true);
    const int first = tracks().loadFromFile(kAlsaWav, "voice", ATT_VOICE, ALM_MEMORY, false);
    ASSERT_GT(first, 0);
    // Another file under the same name still gives the loaded track.
    EXPECT_EQ(tracks().loadFromFile(kBellOga, "voice", ATT_SFX, ALM_MEMORY, false), first);

    const int copy = tracks().loadFromFile(kAlsaWav, "voice", ATT_VOICE, ALM_MEMORY, true);
    ASSERT_GT(copy, 0);
    EXPECT_NE(copy, first);
    EXPECT_EQ(tracks().get(copy)->getName().rfind("voice_c", 0), 0u);
    EXPECT_EQ(part(copy).sharedAudio, part(first).sharedAudio);
    EXPECT_EQ(part(first).sharedAudio->count(), 2);
    ASSERT_TRUE(tracks().info(0));
    EXPECT_NE(logText().find("Raw data: 133 KB (Refs: 2)"), std::string::npos) << logText();

    // Closing one leaves the other playable.
    EXPECT_EQ(tracks().close(first), 0);
    EXPECT_EQ(part(copy).sharedAudio->count(), 1);
    EXPECT_EQ(tracks().get(copy)->play(0), 0);
}

TEST_F(AudioSources, BuffersDecodeTheirOwnCopy) {
    const std::vector<char> bytes = fileBytes(kBellOga);
    const int id = tracks().loadFromBuffer(bytes.data(), int(bytes.size()), "@bell", "OGG", ATT_SFX);
    ASSERT_GT(id, 0);
    EXPECT_EQ(tracks().get(id)->getName(), "@bell");
    string type;
    AudioInfo info;
    tracks().get(id)->getInfo(&type, &info);
    EXPECT_EQ(type, "ogg");
    EXPECT_EQ(info.format, AF_OGG);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(part(id).sourcePath, "@bell.ogg");
    EXPECT_EQ(part(id).loadMode, ALM_MEMORY);
    EXPECT_EQ(tracks().loadFromBuffer(bytes.data(), int(bytes.size()), "@bell", "ogg", ATT_SFX), id);
    EXPECT_EQ(tracks().get(id)->play(0), 0);
}

TEST_F(AudioSources, AudioThatDecodesToNoSamplesIsRefusedAtLoad) {
    // A flac cut after its stream header and a WAVE whose data chunk is empty both decode to
    // nothing; a track of them could never play.
    const std::string flac = makeTone("whole.flac", 1.0);
    std::ifstream in(flac, std::ios::binary);
    std::vector<char> head(200);
    in.read(head.data(), std::streamsize(head.size()));
    const std::string cut = dir + "cut.flac";
    std::ofstream(cut, std::ios::binary).write(head.data(), std::streamsize(head.size()));
    const uint8_t wave[44] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a'};
    for (const eAudioLoadMode mode : {ALM_MEMORY, ALM_STREAM})
        EXPECT_EQ(tracks().loadFromFile(k(cut), "cut", ATT_SFX, mode), -1259) << int(mode);
    EXPECT_EQ(tracks().loadFromBuffer(wave, sizeof wave, "silent", "wav"), -1259);
    EXPECT_EQ(tracks().getCount(), 0);
    EXPECT_NE(logText().find("'silent' could not be loaded"), std::string::npos) << logText();
    // The line gives the decoder's reason, not what closing the half-made track said after it.
    EXPECT_EQ(logText().find("Parameter 'audio' is invalid"), std::string::npos) << logText();
}

TEST_F(AudioSources, LoadersRefuseWithTheirCodesAndLeaveNoTrack) {
    const std::string empty = dir + "empty.wav";
    std::ofstream(empty).close();
    const std::string garbage = dir + "garbage.wav";
    std::ofstream(garbage) << "this is not a sound at all, only text that no decoder takes";
    const char bytes[] = "RIFF????WAVEnot really";
    const struct Case {
        const char* what;
        std::function<int()> load;
        int code;
    } cases[] = {
        {"empty path", [] { return tracks().loadFromFile("", "x"); }, -511},
        {"bad tag", [] { return tracks().loadFromFile(kAlsaWav, "x", eAudioTrackTag(5)); }, -510},
        {"reserved name", [] { return tracks().loadFromFile(kAlsaWav, "#x"); }, -511},
        {"missing file", [this] { return tracks().loadFromFile(k(dir + "none.wav"), "x"); }, -767},
        {"empty file", [&] { return tracks().loadFromFile(k(empty), "x"); }, -1279},
        {"undecodable file", [&] { return tracks().loadFromFile(k(garbage), "x"); }, -1259},
        {"undecodable streamed file", [&] { return tracks().loadFromFile(k(garbage), "x", ATT_SFX, ALM_STREAM); }, -1259},
        {"null buffer", [] { return tracks().loadFromBuffer(nullptr, 4, "x", "wav"); }, -511},
        {"empty buffer", [&] { return tracks().loadFromBuffer(bytes, 0, "x", "wav"); }, -511},
        {"empty buffer name", [&] { return tracks().loadFromBuffer(bytes, 4, "", "wav"); }, -510},
        {"empty extension", [&] { return tracks().loadFromBuffer(bytes, 4, "x", ""); }, -509},
        {"bad buffer tag", [&] { return tracks().loadFromBuffer(bytes, 4, "x", "wav", eAudioTrackTag(0)); }, -508},
        {"64-character name", [&] { return tracks().loadFromBuffer(bytes, 4, string(70, 'n'), "wav"); }, -511},
        {"undecodable buffer", [&] { return tracks().loadFromBuffer(bytes, sizeof bytes, "x", "wav"); }, -1259},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.load(), c.code) << c.what;
        EXPECT_EQ(tracks().getCount(), 0) << c.what;
    }
    EXPECT_NE(logText().find("[AudioTrackMgr] Error: '" + dir + "none.wav' audio file could not be opened."),
              std::string::npos);
    EXPECT_NE(logText().find("[AudioTrackMgr] Error: '" + empty + "' audio file size is invalid or unsupported."),
              std::string::npos);
    EXPECT_NE(logText().find("[AudioTrackMgr] Error: '" + garbage + "' could not be loaded: "), std::string::npos);

    // Without a mixer nothing decodes and no track is created.
    config().audioClose();
    EXPECT_EQ(tracks().loadFromBuffer(bytes, 4, "x", "wav"), -2016);
    EXPECT_NE(logText().find("[AudioTrackMgr] Warning: Audio system is not initialized."), std::string::npos);
    EXPECT_EQ(tracks().getCount(), 0);
}

// Set-ups of a few bytes that make the decoders build gigabytes of tables for seconds, or crash:
// six codebooks of the largest size the format allows (one decoder passes over a page whose CRC
// fails, the other reads it all the same), or such a book after an ordinary small one; a book
// of a million entries, which libvorbis sorts on its stack at 12 bytes each (2^19 entries are
// too many for a thread of 1 MiB, 2^20 for a main thread of 8 MiB); residues classified by a
// book of 16384 entries, which stb_vorbis expands into a row of 65535 numbers each; and streams
// chained one after the other, whose set-ups libvorbis reads and keeps for every link.
TEST_F(AudioSources, VorbisSetupsBeyondWhatTheDecodersTakeAreRefusedBeforeDecoding) {
    using ogg_vorbis::BitWriter;
    // Silent packets behind a set-up of `books` codebooks that `put` writes.
    const auto streamOf = [](int books, const std::function<void(BitWriter&)>& put, uint32_t serial = 1) {
        BitWriter bits = ogg_vorbis::setupOf(books);
        put(bits);
        return ogg_vorbis::silentStream(bits.bytes, 400, serial);
    };
    // One book of code words counts[i] of firstLength + i bits, classifying `residues` residues.
    const auto oneBook = [&](int dims, int firstLength, const std::vector<uint64_t>& counts, int residues = 1) {
        return streamOf(1, [&](BitWriter& bits) {
            ogg_vorbis::putOrderedCodebook(bits, dims, firstLength, counts);
            ogg_vorbis::putSilentSetupTail(bits, 0, residues);
        });
    };
    const ogg_vorbis::Bytes millionEntries = oneBook(1, 19, {1, 1048574});
    const std::vector<char> bell = fileBytes(kBellOga);
    ogg_vorbis::Bytes afterBell(bell.begin(), bell.end());
    afterBell.insert(afterBell.end(), millionEntries.begin(), millionEntries.end());
    // Each link has a table of 128 entries of 20000 dimensions: 2,560,000 values, which
    // libvorbis keeps at 8 bytes each for every link.
    ogg_vorbis::Bytes sixLinks;
    for (uint32_t serial = 1; serial <= 6; ++serial) {
        const ogg_vorbis::Bytes link = streamOf(2, [](BitWriter& bits) {
            ogg_vorbis::putOrderedCodebook(bits, 1, 1, {2});
            ogg_vorbis::putOrderedCodebook(bits, 20000, 7, {128}, 128 * 20000);
            ogg_vorbis::putSilentSetupTail(bits, 0);
        }, serial);
        sixLinks.insert(sixLinks.end(), link.begin(), link.end());
    }
    BitWriter sixLargest = ogg_vorbis::setupOf(6);
    for (int book = 0; book < 6; ++book) ogg_vorbis::putLargestCodebook(sixLargest);
    const ogg_vorbis::Bytes bomb =
        ogg_vorbis::paged({ogg_vorbis::identification(), ogg_vorbis::comments(), sixLargest.bytes});
    // The second page holds the comments and the set-up; its CRC lies 22 bytes in.
    ogg_vorbis::Bytes brokenCrc = bomb;
    brokenCrc[kOggPageHeader + 1 + ogg_vorbis::identification().size() + 22] ^= 0x01;
    const std::pair<const char*, ogg_vorbis::Bytes> streams[] = {
        {"six largest books", bomb},
        {"six largest books behind a broken CRC", brokenCrc},
        {"the largest book after a small one", streamOf(2, [](BitWriter& bits) {
             ogg_vorbis::putOrderedCodebook(bits, 1, 1, {2});
             ogg_vorbis::putLargestCodebook(bits);
             ogg_vorbis::putSilentSetupTail(bits, 0);
         })},
        {"a book of 2^20 - 1 entries", millionEntries},
        {"a book of 2^19 entries", oneBook(1, 19, {524288})},
        {"a class book of 16384 entries of 65535 dimensions", oneBook(65535, 14, {16384})},
        {"two residues classified by that book", oneBook(65535, 14, {16384}, 2)},
        {"a book of 2^20 - 1 entries in a stream chained after a real one", afterBell},
        {"six chained streams whose tables fit one by one", sixLinks},
    };
    const bool measured = refusedByEveryRouteWithin100MB(streams, "bomb");
    EXPECT_EQ(tracks().getCount(), 0);
    if (!measured) GTEST_SKIP() << "the peak resident size cannot be reset here, so the memory was not measured";
}

// Comment headers whose lengths claim far more than their packet holds, which stb_vorbis (the
// mixer's second Vorbis decoder) allocates and reads byte by byte: 1.7 GB and seconds of CPU
// for a file of a few kilobytes. Each on a whole page, behind a broken CRC (libvorbisfile
// passes over that page, stb_vorbis reads it) and on a page that the file's end cuts, as a
// damaged or unfinished file leaves it (libvorbisfile waits for the rest of the page in vain,
// stb_vorbis reads on, taking zeros past the end); the six largest books on such a page too.
// The file a fuzzer found is one of them: its comment of 1.7 GB lies on a page that claims
// 2,540 bytes where the file ends after 2,194.
TEST_F(AudioSources, VorbisHeadersClaimingMoreThanTheirPacketsAreRefusedOnEveryPage) {
    using ogg_vorbis::BitWriter;
    const auto commentsOf = [](uint32_t vendorLength, uint32_t count, uint32_t commentLength) {
        BitWriter bits;
        bits.putBytes("\x03vorbis", 7);
        bits.put(vendorLength, 32);
        bits.put(count, 32);
        if (count > 0) bits.put(commentLength, 32);
        bits.put(1, 8);
        return bits.bytes;
    };
    BitWriter setup = ogg_vorbis::setupOf(1);
    ogg_vorbis::putOrderedCodebook(setup, 1, 1, {2});
    ogg_vorbis::putSilentSetupTail(setup, 0);
    const auto withComments = [&](const ogg_vorbis::Bytes& comments) {
        return ogg_vorbis::paged({ogg_vorbis::identification(), comments, setup.bytes});
    };
    // The comments and the set-up share the second page, whose CRC lies 22 bytes in.
    const auto crcBroken = [](ogg_vorbis::Bytes bytes) {
        bytes[kOggPageHeader + 1 + ogg_vorbis::identification().size() + 22] ^= 0x01;
        return bytes;
    };
    const auto cut = [](ogg_vorbis::Bytes bytes, size_t dropped) {
        bytes.resize(bytes.size() - dropped);
        return bytes;
    };
    const ogg_vorbis::Bytes longComment = withComments(commentsOf(0, 1, 0x69620000));
    BitWriter sixLargest = ogg_vorbis::setupOf(6);
    for (int book = 0; book < 6; ++book) ogg_vorbis::putLargestCodebook(sixLargest);
    const ogg_vorbis::Bytes bomb =
        ogg_vorbis::paged({ogg_vorbis::identification(), ogg_vorbis::comments(), sixLargest.bytes});
    const std::vector<char> found = fileBytes(std::string(KESTROVA_TEST_DATA) +
                                              "/audio/vorbis_setup_corpus/comment_past_a_cut_page.ogg");
    ASSERT_EQ(found.size(), 2290u);
    const std::pair<const char*, ogg_vorbis::Bytes> streams[] = {
        {"a comment of 1.7 GB", longComment},
        {"a vendor string of 1.7 GB", withComments(commentsOf(0x69620000, 0, 0))},
        {"268 million comments", withComments(commentsOf(0, 0x0FFFFFFF, 0))},
        {"a comment of 1.7 GB behind a broken CRC", crcBroken(longComment)},
        {"a comment of 1.7 GB on a page the file's end cuts", cut(longComment, 8)},
        {"the six largest books on a page the file's end cuts", cut(bomb, 16)},
        {"the file the fuzzer found", ogg_vorbis::Bytes(found.begin(), found.end())},
    };
    const bool measured = refusedByEveryRouteWithin100MB(streams, "claims");
    EXPECT_EQ(tracks().getCount(), 0);
    EXPECT_NE(logText().find("could not be loaded: the Vorbis comments run past their header."), std::string::npos)
        << logText();
    if (!measured) GTEST_SKIP() << "the peak resident size cannot be reset here, so the memory was not measured";
}

// Set-ups whose packets cost a decoder far more for each sample than real sound does, though
// they are only a few bits long: a floor of type 0 of order 255 on a bark map of 65,535 points,
// residue partitions of one value through eight stages (a book of two dimensions decodes into
// none of them, so no bit is read), and 256 coupling steps, each over blocks of 8,192 samples.
// Streams of some 10 to 15 KB of such packets took libvorbis seconds to decode and, as an
// editor's track, kept it from answering meanwhile.
TEST_F(AudioSources, VorbisSetupsWhosePacketsCostFarMoreThanRealSoundAreRefused) {
    using ogg_vorbis::BitWriter;
    ogg_vorbis::SetupParts floor0;
    floor0.floor0Order = 255;
    floor0.barkMapSize = 65535;
    ogg_vorbis::SetupParts partitionsOfOne;
    partitionsOfOne.residueType = 0;
    partitionsOfOne.end = 4096;
    partitionsOfOne.partitionSize = 1;
    partitionsOfOne.cascade = 0xFF;
    partitionsOfOne.stageBook = 1;
    ogg_vorbis::SetupParts coupled;
    coupled.couplingSteps = 256;
    const int packets = 3000;
    const ogg_vorbis::Bytes floor0Stream = ogg_vorbis::nonzeroStream(floor0, 13, 1, [](BitWriter& bits) {
        ogg_vorbis::putOrderedCodebook(bits, 255, 1, {2}, 2 * 255);
    }, packets);
    const std::vector<char> bell = fileBytes(kBellOga);
    ogg_vorbis::Bytes afterBell(bell.begin(), bell.end());
    afterBell.insert(afterBell.end(), floor0Stream.begin(), floor0Stream.end());
    const std::pair<const char*, ogg_vorbis::Bytes> streams[] = {
        {"a floor of type 0 of order 255", floor0Stream},
        {"that stream chained after a real one", afterBell},
        {"partitions of one value through eight stages",
         ogg_vorbis::nonzeroStream(partitionsOfOne, 13, 2, [](BitWriter& bits) {
             ogg_vorbis::putOrderedCodebook(bits, 4096, 1, {2});
             ogg_vorbis::putOrderedCodebook(bits, 2, 1, {2}, 2 * 2);
         }, packets)},
        {"256 coupling steps",
         ogg_vorbis::nonzeroStream(coupled, 13, 1, [](BitWriter& bits) {
             ogg_vorbis::putOrderedCodebook(bits, 1, 1, {2});
         }, packets)},
    };
    const bool measured = refusedByEveryRouteWithin100MB(streams, "costly");
    EXPECT_EQ(tracks().getCount(), 0);
    EXPECT_NE(logText().find("could not be loaded: the Vorbis set-up asks more work of each sample than the kit decodes."),
              std::string::npos) << logText();
    if (!measured) GTEST_SKIP() << "the peak resident size cannot be reset here, so the memory was not measured";
}

// The set-ups real encoders write stay within the bounds: the system's sounds, and files made
// by libvorbis (through ffmpeg and through sox) and by ffmpeg's own encoder (stereo only), mono
// and stereo at every rate from 8 to 48 kHz, the qualities -1 to 10 taken in turn, load by
// every route on a thread whose stack is 1 MiB. (Longer files share these set-ups: an encoder
// writes its set-up from the rate, channels and quality alone.)
TEST_F(AudioSources, RealVorbisFilesLoadByEveryRouteOnASmallStack) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(kBellOga).parent_path()))
        if (entry.path().extension() == ".oga") files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << "no sounds beside " << kBellOga;
    // One ffmpeg run makes all of its files, from an input per rate.
    const int rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
    std::string inputs, outputs;
    int made = 0;
    for (size_t input = 0; input < std::size(rates); ++input) {
        const std::string rate = std::to_string(rates[input]);
        inputs += " -f lavfi -i sine=frequency=441:duration=0.2:sample_rate=" + rate;
        for (const int channels : {1, 2}) {
            const std::string quality = std::to_string(made % 12 - 1);
            const std::string soxQuality = std::to_string((made + 6) % 12 - 1);
            const std::string stem = dir + rate + "_" + std::to_string(channels) + "_q";
            const std::string shape =
                " -map " + std::to_string(input) + " -ac " + std::to_string(channels) + " -q:a " + quality;
            files.push_back(stem + quality + "_libvorbis.ogg");
            outputs += shape + " -c:a libvorbis '" + files.back() + "'";
            if (channels == 2) {
                files.push_back(stem + quality + "_native.ogg");
                outputs += shape + " -c:a vorbis -strict -2 '" + files.back() + "'";
            }
            files.push_back(stem + soxQuality + "_sox.ogg");
            const std::string sox = "sox -D -q -n -r " + rate + " -c " + std::to_string(channels) + " -C " +
                                    soxQuality + " '" + files.back() + "' synth 0.2 sine 441";
            ASSERT_EQ(std::system(sox.c_str()), 0) << sox;
            ++made;
        }
    }
    const std::string ffmpeg = "ffmpeg -v quiet -y" + inputs + outputs;
    ASSERT_EQ(std::system(ffmpeg.c_str()), 0) << ffmpeg;
    std::vector<std::pair<std::string, ogg_vorbis::Bytes>> streams;
    for (const std::string& file : files) {
        const std::vector<char> read = fileBytes(file);
        streams.emplace_back(file, ogg_vorbis::Bytes(read.begin(), read.end()));
    }
    // The largest book the kit takes, 16384 code words of 14 bits, is sorted on that stack too.
    ogg_vorbis::BitWriter largest = ogg_vorbis::setupOf(1);
    ogg_vorbis::putOrderedCodebook(largest, 1, 14, {16384});
    ogg_vorbis::putSilentSetupTail(largest, 0);
    streams.emplace_back("the largest book taken", ogg_vorbis::silentStream(largest.bytes, 400));
    // A floor of type 0, which no encoder of these writes, of an order such as early ones used
    // loads: the kit bounds what a floor costs, not its kind.
    ogg_vorbis::SetupParts floor0;
    floor0.floor0Order = 32;
    streams.emplace_back("a floor of type 0 of order 32",
                         ogg_vorbis::nonzeroStream(floor0, 11, 1, [](ogg_vorbis::BitWriter& bits) {
                             ogg_vorbis::putOrderedCodebook(bits, 32, 1, {2}, 2 * 32);
                         }, 400));
    int loaded = 0;
    for (const auto& [what, bytes] : streams) {
        for (const Route& route : routes(bytes, "real" + std::to_string(++loaded))) {
            const int id = onSmallStack(route.load);
            EXPECT_GT(id, 0) << what << ", " << route.name;
            if (id > 0) tracks().close(id);
        }
    }
}

// Decoding into memory stays within what the stream declares: a Vorbis stream whose last page
// says it is far shorter than its packets, or whose rate no device plays, is refused instead
// of being decoded (a few kilobytes of such a stream decoded for seconds into gigabytes).
TEST_F(AudioSources, StreamsBeyondWhatTheyDeclareAreRefused) {
    const std::string wav = makeTone("long.wav", 3.0);
    const std::string ogg = dir + "long.ogg";
    const std::string command = "ffmpeg -v quiet -y -i '" + wav + "' -c:a libvorbis '" + ogg + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<char> whole = fileBytes(ogg);
    const int id = tracks().loadFromBuffer(whole.data(), int(whole.size()), "whole", "ogg", ATT_SFX);
    ASSERT_GT(id, 0);
    AudioInfo info;
    tracks().get(id)->getInfo(nullptr, &info);
    EXPECT_NEAR(info.durationMs, 3000, 50);

    size_t lastPage = 0;
    for (size_t page = 0; page + kOggPageHeader <= whole.size(); page = oggPageEnd(whole, page)) lastPage = page;
    std::vector<char> shortDeclared = whole;
    putLittleEndian(shortDeclared, lastPage + 6, 4410, 8);
    resealOggPage(shortDeclared, lastPage);
    // The identification header opens the first page: "\x01vorbis", version, channels, rate.
    std::vector<char> fastRate = whole;
    const size_t identification = kOggPageHeader + uint8_t(whole[26]);
    ASSERT_EQ(std::string(&whole[identification], 7), "\x01vorbis");
    putLittleEndian(fastRate, identification + 12, 9999999, 4);
    resealOggPage(fastRate, 0);
    for (const auto& [what, bytes] : {std::pair{"0.1 s declared", &shortDeclared}, std::pair{"10 MHz", &fastRate}}) {
        EXPECT_EQ(tracks().loadFromBuffer(bytes->data(), int(bytes->size()), "bomb", "ogg", ATT_SFX), -1259) << what;
        EXPECT_EQ(tracks().getCount(), 1) << what;
    }
}

// A sound longer than a track may keep decoded in memory plays in stream mode, which keeps no
// samples: a real 40-minute file made by ffmpeg (at 8 kHz mono, 77 MB of samples, so that it
// is made in seconds) streams within a few megabytes, its length read from its last page, and
// plays to its end; decoded into memory by the other routes it fits the limit and loads too.
TEST_F(AudioSources, ALongSoundStreamsInBoundedMemoryAndPlaysToItsEnd) {
    const std::string made = dir + "made.ogg";
    const std::string command = "ffmpeg -v quiet -y -f lavfi -i sine=frequency=441:sample_rate=8000:duration=2400 "
                                "-c:a libvorbis -q:a 0 '" + made + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<char> read = fileBytes(made);
    const ogg_vorbis::Bytes bytes(read.begin(), read.end());
    const bool measured = resetResidentPeak();
    for (const Route& route : routes(bytes, "long")) {
        SCOPED_TRACE(route.name);
        // ALM_AUTO streams Ogg by its content.
        const bool streamed = std::string(route.name) == "stream" || std::string(route.name) == "auto";
        resetResidentPeak();
        const int64_t before = processMemory("VmRSS");
        const int id = route.load();
        ASSERT_GT(id, 0) << SDL_GetError();
        if (measured && streamed) {
            EXPECT_LT(processMemory("VmHWM") - before, int64_t(24) << 20);
        }
        AudioInfo info;
        tracks().get(id)->getInfo(nullptr, &info);
        EXPECT_EQ(info.durationMs, 2400000);
        EXPECT_EQ(info.frequency, 8000);
        EXPECT_EQ(info.channels, 1);
        EXPECT_GT(info.bitrateKbps, 0);
        if (streamed) {
            expectPlaysToItsEnd(*tracks().get(id), info.durationMs);
        }
        tracks().close(id);
    }
    if (!measured) GTEST_SKIP() << "the peak resident size cannot be reset here, so the memory was not measured";
}

// A sound whose headers declare more samples than a track keeps in memory (an hour of 44.1 kHz
// stereo, declared by the last page of a real file) is refused by every route that decodes
// into memory before it is decoded, and SDL's error says why: the limit, and that stream mode
// plays it. Streamed, it loads with the length it declares.
TEST_F(AudioSources, ASoundBeyondWhatMemoryKeepsIsRefusedFromItsDeclaredLengthAndStreams) {
    const std::string wav = makeTone("hour.wav", 3.0);
    const std::string ogg = dir + "hour.ogg";
    const std::string command = "ffmpeg -v quiet -y -i '" + wav + "' -c:a libvorbis '" + ogg + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<char> hour = fileBytes(ogg);
    size_t lastPage = 0;
    for (size_t page = 0; page + kOggPageHeader <= hour.size(); page = oggPageEnd(hour, page)) lastPage = page;
    putLittleEndian(hour, lastPage + 6, uint64_t(3600) * 44100, 8);
    resealOggPage(hour, lastPage);
    const ogg_vorbis::Bytes bytes(hour.begin(), hour.end());
    const bool measured = resetResidentPeak();
    for (const Route& route : routes(bytes, "hour")) {
        SCOPED_TRACE(route.name);
        resetResidentPeak();
        const int64_t before = processMemory("VmRSS");
        const int id = route.load();
        if (measured) {
            EXPECT_LT(processMemory("VmHWM") - before, int64_t(24) << 20);
        }
        // ALM_AUTO streams Ogg by its content.
        if (std::string(route.name) == "stream" || std::string(route.name) == "auto") {
            ASSERT_GT(id, 0) << SDL_GetError();
            AudioInfo info;
            tracks().get(id)->getInfo(nullptr, &info);
            EXPECT_EQ(info.durationMs, 3600000);
            tracks().close(id);
            continue;
        }
        EXPECT_EQ(id, -1259);
        const std::string reason = SDL_GetError();
        EXPECT_NE(reason.find("1212 MiB, more than the 512 MiB a track decoded into memory may keep"), std::string::npos)
            << reason;
        // Archives and buffers have no stream mode: the reason says where the limit comes from.
        EXPECT_NE(reason.find("as every archive and buffer track is; stream it from its file in ALM_STREAM mode"),
                  std::string::npos) << reason;
    }
    EXPECT_EQ(tracks().getCount(), 0);
    if (!measured) GTEST_SKIP() << "the peak resident size cannot be reset here, so the memory was not measured";
}

// Every sound's bytes are searched for Ogg pages as libogg searches them. A page capture every
// 32 bytes, each claiming a 56 KB body whose CRC fails, once cost the kit's search a read of
// each claimed page, and costs libogg under the decoders a checksum of each: seconds for a
// megabyte. Such bytes as an Ogg file and as the samples of a WAVE file are refused after a
// search that reads each byte once.
TEST_F(AudioSources, PageCapturesEveryFewBytesAreRefusedAfterASearchLinearInTheData) {
    const std::vector<uint8_t> captures = pageCapturesEvery32Bytes(1 << 20);
    std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a'};
    for (size_t i = 0; i < 4; ++i) wave.push_back(uint8_t(captures.size() >> (8 * i)));
    wave.insert(wave.end(), captures.begin(), captures.end());
    for (size_t i = 0; i < 4; ++i) wave[4 + i] = uint8_t((wave.size() - 8) >> (8 * i));
    const bool measured = resetResidentPeak();
    const std::pair<const char*, const std::vector<uint8_t>*> cases[] = {{"ogg", &captures}, {"wav", &wave}};
    for (const auto& [ext, bytes] : cases) {
        resetResidentPeak();
        const int64_t before = processMemory("VmRSS");
        const double start = cpuSeconds();
        EXPECT_EQ(tracks().loadFromBuffer(bytes->data(), int(bytes->size()), "captures", ext), -1259) << ext;
        EXPECT_LT(cpuSeconds() - start, 0.5 * CPU_BOUND_SCALE) << ext;
        EXPECT_NE(std::string(SDL_GetError()).find("Ogg page captures"), std::string::npos) << SDL_GetError();
        if (measured) {
            EXPECT_LT(processMemory("VmHWM") - before, int64_t(100) << 20) << ext;
        }
    }
    EXPECT_EQ(tracks().getCount(), 0);
    if (!measured) GTEST_SKIP() << "the peak resident size cannot be reset here, so the memory was not measured";
}

// Ogg files joined one after the other (a chain, which players play link after link) whose later
// link has other channels or another rate. Decoding such a chain into memory made the mixer's
// decoder switch SDL's stream to the later link's channel map, which SDL read again after
// freeing it: a crash, by every route that decodes into memory. Its length counted every link
// at the first one's rate. Each route loads it with its links' lengths, each at its own rate,
// in its widest format, and plays it; the ordinary chain of one format loads as before.
TEST_F(AudioSources, ChainsWhoseLinksChangeFormatLoadByEveryRouteWithTheirLinksLengths) {
    const struct Case {
        const char* what;
        std::vector<std::array<int, 3>> links;  // tenths of seconds, rate, channels
        int durationMs, frequency, channels;
    } cases[] = {
        {"mono then 7.1", {{30, 44100, 1}, {30, 44100, 8}}, 6000, 44100, 8},
        {"mono then 6.1", {{30, 44100, 1}, {30, 44100, 7}}, 6000, 44100, 7},
        {"stereo then 5.1 at half the rate", {{30, 44100, 2}, {100, 22050, 6}}, 13000, 44100, 6},
        {"stereo at 22 kHz then mono at 48 kHz", {{20, 22050, 2}, {20, 48000, 1}}, 4000, 48000, 2},
        {"stereo twice", {{20, 44100, 2}, {20, 44100, 2}}, 4000, 44100, 2},
    };
    int chain = 0;
    for (const Case& c : cases) {
        ogg_vorbis::Bytes joined;
        for (const auto& [tenths, rate, channels] : c.links) {
            const ogg_vorbis::Bytes link = vorbisTone(tenths / 10.0, rate, channels);
            joined.insert(joined.end(), link.begin(), link.end());
        }
        expectEveryRouteLoadsAndPlays(joined, "chain" + std::to_string(++chain), "ogg",
                                      {c.durationMs, 30, c.frequency, c.channels}, c.what);
    }
}

// MP3 files of different rates joined with `cat` play one after the other. Their length was
// counted as if every frame had the first one's rate and samples: streamed, the length was
// wrong, and decoded into memory, a second file of a higher rate decoded past the length
// declared and was refused. Each route loads them with the length of both files, in the
// widest format of the two, and plays them.
TEST_F(AudioSources, JoinedMp3FilesOfDifferentRatesLoadByEveryRouteWithBothLengths) {
    const std::string mono = makeEncodedTone("mono.mp3", 1.0, 22050, 1);
    const std::string stereo = makeEncodedTone("stereo.mp3", 1.0, 44100, 2);
    int made = 0;
    for (const auto& [first, second] : {std::pair{mono, stereo}, std::pair{stereo, mono}}) {
        std::vector<char> joined = fileBytes(first);
        const std::vector<char> after = fileBytes(second);
        joined.insert(joined.end(), after.begin(), after.end());
        const ogg_vorbis::Bytes bytes(joined.begin(), joined.end());
        // Streamed, one decoder plays both and keeps the second file's encoder delay and
        // padding.
        const std::string name = "joined" + std::to_string(++made);
        expectEveryRouteLoadsAndPlays(bytes, name, "mp3", {2000, 150, 44100, 2}, first + " then " + second);
        // Decoded into memory, each file has a decoder of its own that drops its delay and
        // padding, and keeps its last frame, though the second file's tag follows that.
        const int id = tracks().loadFromFile(k(dir + name + ".mp3"), k(name + "_memory"), ATT_MUSIC, ALM_MEMORY);
        ASSERT_GT(id, 0) << SDL_GetError();
        AudioInfo info;
        tracks().get(id)->getInfo(nullptr, &info);
        EXPECT_NEAR(info.durationMs, 2000, 2) << first << " then " << second;
        tracks().close(id);
    }
}

// ffmpeg writing to a pipe cannot go back to its headers: a FLAC then says it holds 0 samples
// (which FLAC defines as unknown) and a WAVE gives its RIFF and data sizes as 0xFFFFFFFF (to the
// end of the file, for other readers). The routes that decode into memory refused such a FLAC
// as longer than it declares, and streamed it showed 0 ms; every route refused such a WAVE as
// no sound at all. Each loads by every route with its real length and plays, as the same sounds
// written to files do.
TEST_F(AudioSources, FilesWrittenThroughAPipeLoadByEveryRouteWithTheirLength) {
    int made = 0;
    for (const std::string format : {"wav", "flac"}) {
        for (const bool piped : {true, false}) {
            const std::string name = format + (piped ? "_piped" : "_written");
            const std::string path = dir + name + "." + format;
            const std::string command = "ffmpeg -v quiet -y -f lavfi -i sine=frequency=441:sample_rate=44100:duration=12 "
                                        "-ac 2 -c:a " + std::string(format == "wav" ? "pcm_s16le" : "flac") + " -f " +
                                        format + (piped ? " pipe:1 > '" : " '") + path + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            const std::vector<char> read = fileBytes(path);
            const ogg_vorbis::Bytes bytes(read.begin(), read.end());
            expectEveryRouteLoadsAndPlays(bytes, "pipe" + std::to_string(++made), format, {12000, 2, 0, 2}, name);
        }
    }
}

// Finding which decoder takes a file once read the whole file into memory, so that streaming a
// long WAVE or FLAC cost its size. Ten-minute files of noise, which FLAC cannot shrink, made by
// sox (106 MB and some 100 MB), stream within a few megabytes of what was resident, with their
// length, and play to their end.
TEST_F(AudioSources, LongWaveAndFlacFilesStreamAtTheCostOfTheirHeadersAndPlayToTheEnd) {
    const std::string wav = dir + "noise.wav";
    const std::string flac = dir + "noise.flac";
    const std::string command = "sox -D -q -n -r 44100 -c 2 -b 16 '" + wav + "' synth 600 whitenoise gain -n -6 && sox -D -q '" +
                                wav + "' '" + flac + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const bool measured = resetResidentPeak();
    for (const std::string& path : {wav, flac}) {
        SCOPED_TRACE(path);
        resetResidentPeak();
        const int64_t before = processMemory("VmRSS");
        const int id = tracks().loadFromFile(k(path), "", ATT_MUSIC, ALM_STREAM);
        ASSERT_GT(id, 0) << SDL_GetError();
        if (measured) {
            EXPECT_LT(processMemory("VmHWM") - before, int64_t(24) << 20);
        }
        AudioTrack& track = *tracks().get(id);
        AudioInfo info;
        track.getInfo(nullptr, &info);
        EXPECT_NEAR(info.durationMs, 600000, 150);
        expectPlaysToItsEnd(track, info.durationMs);
        tracks().close(id);
    }
    if (!measured) GTEST_SKIP() << "the peak resident size cannot be reset here, so the memory was not measured";
}

// Streaming a WAVE once read its whole data twice at load, searching it for what would cost
// the decoders of Ogg pages, which never see a WAVE the mixer's WAVE decoder takes: 1.2 GB for
// an hour. An hour of 44.1 kHz stereo (a sparse file) is described reading its headers alone,
// loads streamed with its length and plays to its end; a WAVE whose channel count the WAVE
// decoder would divide by zero on is still refused.
TEST_F(AudioSources, AStreamedWaveIsDescribedFromItsHeadersAlone) {
    const int64_t hourBytes = int64_t(3600) * 44100 * 4;
    std::vector<char> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1, 0, 2, 0, 0x44, char(0xAC), 0, 0, 0x10, char(0xB1), 2, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a',
                              0, 0, 0, 0};
    putLittleEndian(wave, 4, uint64_t(hourBytes + 36), 4);
    putLittleEndian(wave, 40, uint64_t(hourBytes), 4);
    const std::string path = dir + "hour.wav";
    std::ofstream(path, std::ios::binary).write(wave.data(), std::streamsize(wave.size()));
    std::filesystem::resize_file(path, uintmax_t(hourBytes + 44));

    const int probe = tracks().loadFromFile(kAlsaWav, "probe", ATT_MUSIC, ALM_STREAM);
    ASSERT_GT(probe, 0);
    CountedReads counted{SDL_IOFromFile(path.c_str(), "rb")};
    ASSERT_NE(counted.base, nullptr);
    EXPECT_EQ(describeStreamedSource(part(probe), countingReads(counted), hourBytes + 44), 0) << SDL_GetError();
    EXPECT_LT(counted.bytes, 256 * 1024);
    EXPECT_EQ(part(probe).info.durationMs, 3600000);

    const int id = tracks().loadFromFile(k(path), "hour", ATT_MUSIC, ALM_STREAM);
    ASSERT_GT(id, 0) << SDL_GetError();
    AudioTrack& track = *tracks().get(id);
    AudioInfo info;
    track.getInfo(nullptr, &info);
    EXPECT_EQ(info.durationMs, 3600000);
    EXPECT_EQ(info.channels, 2);
    ASSERT_NO_FATAL_FAILURE(expectPlaysToItsEnd(track, info.durationMs));

    wave[22] = 0;  // no channels
    const std::string none = dir + "none.wav";
    std::ofstream(none, std::ios::binary).write(wave.data(), std::streamsize(wave.size()));
    std::filesystem::resize_file(none, 1 << 20);
    EXPECT_EQ(tracks().loadFromFile(k(none), "none", ATT_MUSIC, ALM_STREAM), -1259);
    EXPECT_NE(std::string(SDL_GetError()).find("WAVE channel count out of range"), std::string::npos) << SDL_GetError();
}

// A WAVE or FLAC whose header declares more than a track keeps in memory (an hour of 44.1 kHz
// stereo, 606 MiB of samples) is refused for memory from that header alone: the kit's checks
// and the mixer read the whole file first, 635 MB for the WAVE. Sparse files hold the hour
// without taking the disk.
TEST_F(AudioSources, AMemoryLoadBeyondTheLimitIsRefusedFromItsHeaderAlone) {
    const int64_t hourBytes = int64_t(3600) * 44100 * 4;
    std::vector<char> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1, 0, 2, 0, 0x44, char(0xAC), 0, 0, 0x10, char(0xB1), 2, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a',
                              0, 0, 0, 0};
    putLittleEndian(wave, 4, uint64_t(hourBytes + 36), 4);
    putLittleEndian(wave, 40, uint64_t(hourBytes), 4);
    // A real FLAC whose STREAMINFO says it holds the hour: the 36 bits of its sample count
    // end at byte 26, big-endian.
    std::vector<char> flac = fileBytes(makeTone("small.flac", 0.5));
    ASSERT_EQ(std::string(flac.data(), 4), "fLaC");
    flac[21] = char((flac[21] & 0xF0) | ((uint64_t(3600) * 44100) >> 32));
    for (size_t i = 0; i < 4; ++i) flac[22 + i] = char((uint64_t(3600) * 44100) >> (24 - 8 * i));
    const std::pair<const char*, std::vector<char>*> files[] = {{"hour.wav", &wave}, {"hour.flac", &flac}};
    for (const auto& [file, bytes] : files) {
        SCOPED_TRACE(file);
        const std::string path = dir + file;
        std::ofstream(path, std::ios::binary).write(bytes->data(), std::streamsize(bytes->size()));
        std::filesystem::resize_file(path, uintmax_t(hourBytes + 44));
        CountedReads counted{SDL_IOFromFile(path.c_str(), "rb")};
        ASSERT_NE(counted.base, nullptr);
        EXPECT_EQ(decodeWholeStream(config().audioGetMixer(), countingReads(counted)), nullptr);
        EXPECT_LT(counted.bytes, 64 * 1024);
        const std::string reason = SDL_GetError();
        EXPECT_NE(reason.find("decodes to 606 MiB, more than the 512 MiB a track decoded into memory may keep"),
                  std::string::npos) << reason;
        EXPECT_EQ(tracks().loadFromFile(k(path), "hour", ATT_MUSIC, ALM_MEMORY), -1259);
        EXPECT_NE(std::string(SDL_GetError()).find("606 MiB"), std::string::npos) << SDL_GetError();
    }
    EXPECT_EQ(tracks().getCount(), 0);
}

namespace {

// One row of the decoder table: how ffmpeg or sox writes the file, and how far the decoders'
// sample count may stray from ffmpeg's own decode of it (0 for lossless encodings; a lossy
// codec's padding otherwise). A row that expects a refusal has a slack of -1.
struct EncodedSound {
    std::string name;
    std::string ext;
    std::string command;  // writes to {out}
    int slack;
    // The file ffmpeg decodes for the samples expected: the row's own, or the one it was
    // rewritten from, where a tag that ffmpeg misreads was added to the same samples.
    std::string samplesOf = "{out}";
};

// A 441 Hz tone written by ffmpeg with `codec` and its channels laid out as `layout`.
EncodedSound byFfmpeg(const std::string& name, const std::string& ext, const std::string& codec,
                      const std::string& layout, int rate, double seconds, int slack = 0) {
    return {name, ext,
            "ffmpeg -v error -y -f lavfi -i sine=frequency=441:sample_rate=" + std::to_string(rate) +
                ":duration=" + std::to_string(seconds) + " -af aformat=channel_layouts=" + layout + " -c:a " + codec +
                " '{out}'",
            slack};
}

// The same tone written by sox with the encoding `options` ("-e a-law", "-b 24").
EncodedSound bySox(const std::string& name, const std::string& ext, const std::string& options, int channels,
                   int rate, double seconds, int slack = 0) {
    return {name, ext,
            "sox -q -D -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " " + options + " '{out}'" +
                " synth " + std::to_string(seconds) + " sine 441 gain -3",
            slack};
}

// A row's sound rewritten into a shape ffmpeg and sox do not write (tests/data/audio/
// rewrite_sound.py: tag comments, sampler loops, markers, cue points, tags of MP3 files),
// from the sound `row` writes.
EncodedSound reshaped(const std::string& name, const EncodedSound& row, const std::string& shape) {
    const std::string source = "'{out}.src." + row.ext + "'";
    std::string command = row.command;
    command.replace(command.find("'{out}'"), 7, source);
    return {name, row.ext,
            command + " && /usr/bin/python3 '" + KESTROVA_TEST_DATA + "/audio/rewrite_sound.py' " + shape + " " +
                source + " '{out}'",
            row.slack, "{out}.src." + row.ext};
}

// What a decode gave: its sample frames, channels and the root mean square of its samples.
struct DecodedSound {
    int64_t frames = -1;
    int channels = 0;
    double rms = 0;
};

double rootMeanSquare(const std::vector<float>& samples) {
    double sum = 0;
    for (const float sample : samples) sum += double(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// The command that writes ffmpeg's own decode of `input` beside the file at path, to floats in
// its channels (a WAVE of them, whose header gives the channels), for decodedByFfmpeg to read.
std::string ffmpegDecodeCommand(const std::string& input, const std::string& path) {
    return "ffmpeg -v error -y -i '" + input + "' -c:a pcm_f32le '" + path + ".f32.wav'";
}

// What ffmpegDecodeCommand wrote for the file; no frames when it wrote nothing readable.
DecodedSound decodedByFfmpeg(const std::string& path) {
    DecodedSound decoded;
    const std::string wave = path + ".f32.wav";
    SDL_IOStream* io = SDL_IOFromFile(wave.c_str(), "rb");
    WaveHeader header;
    const bool read = io && readWaveHeader(io, header) && header.dataSizeAt >= 0;
    SDL_CloseIO(io);
    if (!read) return decoded;
    decoded.channels = header.channels;
    const std::vector<char> bytes = fileBytes(wave);
    const size_t start = size_t(header.dataSizeAt) + 4;
    std::vector<float> samples(std::min<size_t>(header.dataSize, bytes.size() - start) / sizeof(float));
    std::memcpy(samples.data(), bytes.data() + start, samples.size() * sizeof(float));
    if (decoded.channels > 0) decoded.frames = int64_t(samples.size()) / decoded.channels;
    decoded.rms = rootMeanSquare(samples);
    return decoded;
}

// The file decoded as a streamed track plays it: opened as playback opens it, decoded to the end.
DecodedSound decodedAsStreamed(const std::string& path) {
    DecodedSound decoded;
    SDL_IOStream* io = withWaveSizesToTheEnd(SDL_IOFromFile(path.c_str(), "rb"));
    MIX_AudioDecoder* decoder = io ? createSamplesDecoder(io, true) : nullptr;
    SDL_AudioSpec spec{};
    if (!decoder || !MIX_GetAudioDecoderFormat(decoder, &spec)) {
        MIX_DestroyAudioDecoder(decoder);
        return decoded;
    }
    spec.format = SDL_AUDIO_F32;
    std::vector<float> samples;
    std::vector<float> chunk(4096);
    for (int got; (got = MIX_DecodeAudio(decoder, chunk.data(), int(chunk.size() * sizeof(float)), &spec)) > 0;)
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got / int(sizeof(float)));
    MIX_DestroyAudioDecoder(decoder);
    decoded.channels = spec.channels;
    decoded.frames = int64_t(samples.size()) / spec.channels;
    decoded.rms = rootMeanSquare(samples);
    return decoded;
}

// The table's rows: every encoding and channel layout ffmpeg and sox write for WAVE, AIFF,
// FLAC, Ogg Vorbis, Opus and MP3, and the tags, loops and chunks other programs add to them.
std::vector<EncodedSound> encodedSounds() {
    constexpr int kMp3Padding = 1152 + 576 + 529;  // a frame, a granule and LAME's decoder delay
    constexpr int kAdpcmBlock = 2048;              // the samples of one block, at most
    constexpr int kVorbisBlock = 2048;             // a long block: sox's files end inside one
    return {
        byFfmpeg("wav_u8", "wav", "pcm_u8", "mono", 8000, 0.02),
        byFfmpeg("wav_s16", "wav", "pcm_s16le", "stereo", 44100, 0.5),
        byFfmpeg("wav_s24_51", "wav", "pcm_s24le", "5.1", 48000, 0.1),
        byFfmpeg("wav_s32_71", "wav", "pcm_s32le", "7.1", 96000, 0.05),
        byFfmpeg("wav_f32", "wav", "pcm_f32le", "stereo", 22050, 0.3),
        byFfmpeg("wav_f64", "wav", "pcm_f64le", "mono", 16000, 0.2),
        byFfmpeg("wav_alaw", "wav", "pcm_alaw", "mono", 8000, 3.0),
        byFfmpeg("wav_alaw_stereo", "wav", "pcm_alaw", "stereo", 44100, 0.5),
        byFfmpeg("wav_alaw_quad", "wav", "pcm_alaw", "quad", 8000, 0.02),
        byFfmpeg("wav_mulaw", "wav", "pcm_mulaw", "stereo", 8000, 0.5),
        byFfmpeg("wav_mulaw_mono", "wav", "pcm_mulaw", "mono", 44100, 1.0),
        byFfmpeg("wav_ima", "wav", "adpcm_ima_wav", "stereo", 22050, 0.5, kAdpcmBlock),
        byFfmpeg("wav_msadpcm", "wav", "adpcm_ms", "mono", 11025, 0.5, kAdpcmBlock),
        bySox("sox_u8", "wav", "-b 8 -e unsigned", 2, 8000, 10.0),
        bySox("sox_s16", "wav", "-b 16", 1, 96000, 0.02),
        bySox("sox_s24", "wav", "-b 24", 4, 32000, 0.3),
        bySox("sox_s32", "wav", "-b 32 -e signed", 3, 11025, 0.2),
        bySox("sox_f32", "wav", "-b 32 -e float", 2, 44100, 0.1),
        bySox("sox_f64", "wav", "-b 64 -e float", 1, 8000, 0.3),
        bySox("sox_alaw", "wav", "-e a-law", 2, 44100, 0.5),
        bySox("sox_mulaw", "wav", "-e mu-law", 1, 8000, 0.5),
        bySox("sox_ima", "wav", "-e ima-adpcm", 1, 8000, 1.0, kAdpcmBlock),
        bySox("sox_msadpcm", "wav", "-e ms-adpcm", 2, 22050, 0.5, kAdpcmBlock),
        bySox("sox_gsm", "wav", "-e gsm-full-rate", 1, 8000, 0.5, -1),
        byFfmpeg("aiff_s8", "aiff", "pcm_s8", "mono", 8000, 0.3),
        byFfmpeg("aiff_s16_71", "aiff", "pcm_s16be", "7.1", 48000, 0.05),
        byFfmpeg("aiff_s24", "aiff", "pcm_s24be", "stereo", 44100, 0.2),
        byFfmpeg("aiff_s32", "aiff", "pcm_s32be", "mono", 22050, 0.2),
        byFfmpeg("aifc_f32", "aifc", "pcm_f32be", "stereo", 16000, 0.2),
        byFfmpeg("aifc_f64", "aifc", "pcm_f64be", "mono", 8000, 0.3),
        byFfmpeg("aifc_alaw", "aifc", "pcm_alaw", "stereo", 8000, 0.5),
        byFfmpeg("aifc_mulaw", "aifc", "pcm_mulaw", "mono", 44100, 0.3),
        byFfmpeg("aifc_sowt", "aifc", "pcm_s16le", "stereo", 32000, 0.1),
        bySox("sox_aiff_s8_odd", "aiff", "-b 8", 1, 8000, 0.0201),
        bySox("sox_aiff_s24", "aiff", "-b 24", 2, 44100, 0.2),
        bySox("sox_aifc_s8", "aifc", "-b 8", 1, 11025, 0.3),
        bySox("sox_aifc_s16", "aifc", "-b 16", 6, 48000, 0.1),
        bySox("sox_aifc_f32", "aifc", "-b 32 -e float", 1, 22050, 0.2),
        byFfmpeg("flac_effect", "flac", "flac", "stereo", 44100, 0.3),
        byFfmpeg("flac_short", "flac", "flac", "mono", 44100, 0.05),
        byFfmpeg("flac_24_51", "flac", "flac -sample_fmt s32", "5.1", 48000, 0.2),
        byFfmpeg("flac_3ch", "flac", "flac", "2.1", 8000, 0.1),
        byFfmpeg("flac_long", "flac", "flac", "mono", 8000, 10.0),
        bySox("sox_flac_8", "flac", "-b 8", 1, 96000, 0.02),
        bySox("sox_flac_16", "flac", "-b 16", 2, 44100, 0.3),
        bySox("sox_flac_24_8ch", "flac", "-b 24", 8, 22050, 0.2),
        byFfmpeg("vorbis_mono", "ogg", "libvorbis", "mono", 44100, 0.3, kVorbisBlock),
        byFfmpeg("vorbis_71", "ogg", "libvorbis", "7.1", 48000, 0.2, kVorbisBlock),
        bySox("sox_vorbis", "ogg", "", 2, 22050, 0.5, kVorbisBlock),
        byFfmpeg("opus_mono", "opus", "libopus", "mono", 48000, 0.3, 960),
        byFfmpeg("opus_51", "opus", "libopus", "5.1", 48000, 0.2, 960),
        byFfmpeg("opus_stereo", "opus", "libopus", "stereo", 48000, 0.02, 960),
        byFfmpeg("mp3_mono", "mp3", "libmp3lame", "mono", 44100, 0.3, kMp3Padding),
        byFfmpeg("mp3_stereo", "mp3", "libmp3lame", "stereo", 8000, 0.5, kMp3Padding),
        byFfmpeg("mp3_long", "mp3", "libmp3lame", "mono", 22050, 10.0, kMp3Padding),
        // FLAC in Ogg, whose STREAMINFO says 0 samples, "unknown".
        byFfmpeg("ogg_flac", "oga", "flac", "stereo", 44100, 0.3),
        byFfmpeg("ogg_flac_mono", "ogg", "flac -f ogg", "mono", 22050, 0.2),
        // Tags as taggers leave them: a comment of no bytes (libFLAC hands it over as a null
        // pointer), empty keys and values and an empty vendor, loop comments (LOOPSTART without
        // LOOPCOUNT loops for ever), tags of every kind an MP3 may carry.
        reshaped("flac_empty_comment", byFfmpeg("", "flac", "flac", "stereo", 44100, 0.3), "comments ''"),
        reshaped("flac_odd_comments", byFfmpeg("", "flac", "flac", "mono", 8000, 0.2),
                 "comments --vendor= '' 'TITLE=' '=' 'TRACKNUMBER=3/12'"),
        reshaped("flac_loop_comments", byFfmpeg("", "flac", "flac", "stereo", 22050, 0.3),
                 "comments LOOPSTART=1000 LOOPLENGTH=2000"),
        reshaped("vorbis_empty_comment", byFfmpeg("", "ogg", "libvorbis", "stereo", 44100, 0.3, kVorbisBlock),
                 "comments ''"),
        reshaped("vorbis_loop_comments", byFfmpeg("", "ogg", "libvorbis", "stereo", 44100, 0.3, kVorbisBlock),
                 "comments --vendor= LOOPSTART=0:00.05 LOOPEND=0:00.2 ''"),
        reshaped("opus_empty_comment", byFfmpeg("", "opus", "libopus", "stereo", 48000, 0.3, 960), "comments ''"),
        // A file joined after another and cut inside its set-up, as a download stops: the first
        // plays (libvorbisfile leaked what it had read of the second).
        reshaped("vorbis_chain_cut", byFfmpeg("", "ogg", "libvorbis", "stereo", 44100, 0.3, kVorbisBlock), "chain-cut"),
        byFfmpeg("mp3_id3v1_id3v23", "mp3", "libmp3lame -write_id3v1 1 -id3v2_version 3 -metadata title=Tone "
                 "-metadata track=3/12", "mono", 44100, 0.3, kMp3Padding),
        reshaped("mp3_id3v22", byFfmpeg("", "mp3", "libmp3lame -id3v2_version 0", "stereo", 22050, 0.3, kMp3Padding),
                 "id3v22"),
        reshaped("mp3_ape", byFfmpeg("", "mp3", "libmp3lame -write_id3v1 1", "mono", 44100, 0.3, kMp3Padding), "ape"),
        // Chunks of sample editors and sample packs: sampler loops (a play count of 0 loops
        // for ever), AIFF markers and a sustain loop, cue points with their labels, the
        // broadcast extension, an INFO list, and chunks of no bytes before the samples.
        reshaped("wav_smpl_forever", byFfmpeg("", "wav", "pcm_s16le", "stereo", 44100, 0.3), "smpl 0"),
        reshaped("wav_smpl_once", byFfmpeg("", "wav", "pcm_s16le", "mono", 22050, 0.2), "smpl 1"),
        reshaped("wav_smpl_twice", byFfmpeg("", "wav", "pcm_s24le", "stereo", 8000, 0.3), "smpl 2"),
        reshaped("aiff_loop", byFfmpeg("", "aiff", "pcm_s16be", "stereo", 44100, 0.3), "aiff-loop"),
        reshaped("wav_cue", byFfmpeg("", "wav", "pcm_s16le", "mono", 8000, 0.3), "cue"),
        byFfmpeg("wav_bext_info", "wav", "pcm_s16le -write_bext 1 -metadata title=Odd -metadata artist=Kestrova "
                 "-metadata comment=x", "stereo", 16000, 0.2),
        reshaped("wav_empty_chunks", byFfmpeg("", "wav", "pcm_u8", "mono", 8000, 0.2), "empty-chunk"),
    };
}

// Each row's file and ffmpeg's decode of it, made once per program run (the encoders and
// ffmpeg's decodes cost far more than the loads compared with them), a few side by side, into
// a folder of their own that goes with the program. The tests only read them.
struct EncodedSoundFiles {
    std::vector<EncodedSound> sounds = encodedSounds();
    std::string folder;
    std::vector<std::string> files;         // each row's file
    std::vector<int> written;               // each row's commands' exit status
    std::vector<DecodedSound> references;   // ffmpeg's decode; none for rows refused

    EncodedSoundFiles() : folder(uniqueTempPath("encoded") + "/") {
        std::filesystem::create_directories(folder);
        std::vector<std::string> commands;
        for (const EncodedSound& sound : sounds) {
            files.push_back(folder + sound.name + "." + sound.ext);
            const auto written = [&](std::string text) {
                for (size_t at; (at = text.find("{out}")) != std::string::npos;) text.replace(at, 5, files.back());
                return text;
            };
            std::string command = written(sound.command);
            if (sound.slack >= 0) command += " && " + ffmpegDecodeCommand(written(sound.samplesOf), files.back());
            commands.push_back(command);
        }
        written = runShellCommands(commands);
        for (size_t i = 0; i < sounds.size(); ++i)
            references.push_back(sounds[i].slack < 0 ? DecodedSound{} : decodedByFfmpeg(files[i]));
    }
    ~EncodedSoundFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static const EncodedSoundFiles& once() {
        static const EncodedSoundFiles made;
        return made;
    }
};

}  // namespace

// Every encoding and channel layout ffmpeg and sox write for WAVE, AIFF, FLAC, Ogg Vorbis, Opus
// and MP3, with the tags, loops and chunks other programs add, loaded by every route: none may
// crash (A-law and mu-law wrote past a stack buffer of the mixer's WAVE and AIFF decoders, a
// FLAC comment of no bytes was read through a null pointer), lossless files give exactly the
// sample frames ffmpeg decodes (every FLAC lost its first block, 64-bit floats their last
// frames, an AIFF with a pad byte gained one; a WAVE's sampler loop decoded for ever into
// memory and streamed with a length of 0, a finite one twice), lossy ones stay within their
// codec's padding, and the samples are ffmpeg's (a WAVE whose channel mask is 0, as sox writes
// three channels, played silence). A FLAC in Ogg was refused for a format it never read.
TEST_F(AudioSources, EveryEncodingDecodesByEveryRouteAsFfmpegDecodesIt) {
    const EncodedSoundFiles& table = EncodedSoundFiles::once();
    int made = 0;
    for (size_t row = 0; row < table.sounds.size(); ++row) {
        const EncodedSound& sound = table.sounds[row];
        SCOPED_TRACE(sound.name + ": " + sound.command);
        const std::string& file = table.files[row];
        ASSERT_EQ(table.written[row], 0);
        const std::vector<char> read = fileBytes(file);
        const ogg_vorbis::Bytes bytes(read.begin(), read.end());
        std::vector<Route> ways = routes(bytes, "table" + std::to_string(++made), sound.ext);
        const std::string autoFile = dir + "table" + std::to_string(made) + "." + sound.ext;
        ways.push_back({"auto", [autoFile, made] {
                            return tracks().loadFromFile(k(autoFile), k("auto" + std::to_string(made)), ATT_SFX, ALM_AUTO);
                        }});
        if (sound.slack < 0) {
            for (const Route& route : ways) {
                SCOPED_TRACE(route.name);
                SDL_ClearError();
                EXPECT_EQ(route.load(), -1259);
                EXPECT_STRNE(SDL_GetError(), "");
            }
            continue;
        }
        const DecodedSound& reference = table.references[row];
        ASSERT_GT(reference.frames, 0);
        const DecodedSound streamed = decodedAsStreamed(file);
        EXPECT_EQ(streamed.channels, reference.channels);
        EXPECT_NEAR(double(streamed.frames), double(reference.frames), sound.slack);
        // Layouts of more than two channels may be remapped to SDL's (a FLAC's front centre has
        // no place in SDL's 2.1), which moves their level, but none may fall silent.
        if (reference.channels <= 2) {
            EXPECT_NEAR(streamed.rms, reference.rms, reference.rms * 0.02 + 1e-4);
        }
        EXPECT_GT(streamed.rms, reference.rms * 0.25);
        for (const Route& route : ways) {
            SCOPED_TRACE(route.name);
            const int id = route.load();
            ASSERT_GT(id, 0) << SDL_GetError();
            AudioInfo info;
            ASSERT_TRUE(tracks().get(id)->getInfo(nullptr, &info));
            EXPECT_EQ(info.channels, reference.channels);
            // A memory track holds its samples: count them. A streamed one says the length its
            // headers declare, which the stream decoded above played in full.
            if (part(id).isMemoryTrackWithAudio()) {
                EXPECT_NEAR(double(MIX_GetAudioDuration(part(id).sharedAudio->audio)), double(reference.frames),
                            sound.slack);
            } else {
                EXPECT_NEAR(info.durationMs, reference.frames * 1000 / info.frequency,
                            1 + sound.slack * 1000 / info.frequency);
            }
            EXPECT_EQ(tracks().get(id)->play(-1), 0);
            tracks().close(id);
        }
    }
}

// A file's own loops made a streamed track play for ever: a WAVE's sampler loop of play count
// 0, as sample packs write it, and LOOPSTART comments without LOOPCOUNT in Ogg Vorbis, also
// where a damaged page makes libvorbisfile refuse the stream and stb_vorbis read it (which
// decoded it into memory for a minute, to the limit). Each plays as long as its samples by
// every route and stops at its end; a game loops it with play(repeats).
TEST_F(AudioSources, FilesWithLoopsOfTheirOwnPlayToTheirEndByEveryRoute) {
    const struct Case {
        const char* name;
        const char* ext;
        const char* codec;
        const char* shape;
        bool breakCommentPageCrc;
    } cases[] = {
        {"sampler_loop", "wav", "pcm_s16le", "smpl 0", false},
        {"loop_comments", "ogg", "libvorbis", "comments LOOPSTART=0 LOOPLENGTH=8000", false},
        {"loop_comments_damaged", "ogg", "libvorbis", "comments LOOPSTART=0 LOOPLENGTH=8000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir + c.name + ".src." + c.ext;
        const std::string file = dir + c.name + "." + c.ext;
        // Half a second: the end of its last 300 ms, where the play starts, lies in the loop.
        const std::string command = "ffmpeg -v error -y -f lavfi -i sine=frequency=441:sample_rate=44100:duration=0.5 "
                                    "-c:a " + std::string(c.codec) + " '" + source + "' && /usr/bin/python3 '" +
                                    KESTROVA_TEST_DATA + "/audio/rewrite_sound.py' " + c.shape + " '" + source + "' '" +
                                    file + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<char> read = fileBytes(file);
        // The second page holds the comments; its CRC lies 22 bytes in.
        if (c.breakCommentPageCrc) read[oggPageEnd(read, 0) + 22] ^= 0x01;
        const ogg_vorbis::Bytes bytes(read.begin(), read.end());
        for (const Route& route : routes(bytes, c.name, c.ext)) {
            SCOPED_TRACE(route.name);
            const int id = route.load();
            ASSERT_GT(id, 0) << SDL_GetError();
            AudioInfo info;
            tracks().get(id)->getInfo(nullptr, &info);
            EXPECT_NEAR(info.durationMs, 500, 30);
            ASSERT_NO_FATAL_FAILURE(expectPlaysToItsEnd(*tracks().get(id), info.durationMs));
            tracks().close(id);
        }
    }
}

// Other readers play a WAVE sox wrote through a pipe (its sizes 0x7FFFF048 and 0x7FFFF000), one
// cut short (a stopped recording, a cut download: its header promises more data than there is)
// and an RF64 WAVE (its sizes in a ds64 chunk); every route refused them as an unknown format.
// Each loads by every route with the whole frames it holds, a cut one with a warning.
TEST_F(AudioSources, WavesWhoseSizesDoNotFitTheFileLoadByEveryRouteWithWhatTheyHold) {
    const std::string tone = "ffmpeg -v error -y -f lavfi -i sine=frequency=441:sample_rate=8000:duration=0.5 -ac 2 ";
    struct Case {
        const char* name;
        std::string command;
        int64_t cutTo;  // the file's size after the command, -1 to leave it
        int64_t frames;
        bool warned;
    } cases[] = {
        {"sox_pipe", "sox -q -D -n -t wav -r 8000 -c 2 -b 16 - synth 0.5 sine 441 | cat > '{out}'", -1, 4000, false},
        {"cut_mid_frame", tone + "-c:a pcm_s16le -bitexact '{out}'", 44 + 4 * 1500 + 3, 1500, true},
        {"cut_alaw", tone + "-c:a pcm_alaw -bitexact '{out}'", 58 + 2 * 999 + 1, 999, true},
        {"rf64", tone + "-c:a pcm_s16le -rf64 always '{out}'", -1, 4000, false},
        {"rf64_cut", tone + "-c:a pcm_s24le -rf64 always -bitexact '{out}'", 104 + 6 * 700 + 5, 700, true},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + c.name + ".wav";
        std::string command = c.command;
        command.replace(command.find("{out}"), 5, file);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        if (c.cutTo >= 0) {
            ASSERT_GT(int64_t(std::filesystem::file_size(file)), c.cutTo);
            std::filesystem::resize_file(file, uintmax_t(c.cutTo));
        }
        const std::vector<char> read = fileBytes(file);
        const ogg_vorbis::Bytes bytes(read.begin(), read.end());
        for (const Route& route : routes(bytes, "unfit" + std::to_string(++made), "wav")) {
            SCOPED_TRACE(route.name);
            const size_t logged = logText().size();
            const int id = route.load();
            ASSERT_GT(id, 0) << SDL_GetError();
            AudioInfo info;
            ASSERT_TRUE(tracks().get(id)->getInfo(nullptr, &info));
            EXPECT_EQ(info.channels, 2);
            EXPECT_EQ(info.durationMs, c.frames * 1000 / 8000);
            if (part(id).isMemoryTrackWithAudio()) {
                EXPECT_EQ(MIX_GetAudioDuration(part(id).sharedAudio->audio), c.frames);
            }
            EXPECT_EQ(logText().find("[AudioTrackMgr] Warning: a WAVE cut short", logged) != std::string::npos, c.warned);
            EXPECT_EQ(tracks().get(id)->play(-1), 0);
            EXPECT_EQ(tracks().get(id)->status(), PS_PLAYING);
            tracks().close(id);
        }
        EXPECT_EQ(decodedAsStreamed(file).frames, c.frames);
    }
}
