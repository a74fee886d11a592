// What reaches the device: SDL's disk driver writes the mixed samples to a file the test reads.
#include "audio_fixture.h"

#include <cmath>
#include <fstream>
#include <vector>

using namespace Kestrova;

namespace {

// Plays a tone at several gains into a raw file and compares the file's peak with the peak of the
// source times both gains. Each round opens the device on its own file, plays the tone to its end
// and closes the device before reading. The hints that choose the driver hold for the whole
// process, so TearDown resets them for the tests that follow.
class AudioOutput : public AudioKitTest {
protected:
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
        SDL_ResetHint(SDL_HINT_AUDIO_DISK_OUTPUT_FILE);
        AudioKitTest::TearDown();
    }

    // Reopens the device on the disk driver, writing to output.
    void openOnDisk(const std::string& output) {
        // SDL picks the driver when audio starts, so the device must be closed before the hints
        // change. The override priority also wins over a driver named in the environment.
        config().audioClose();
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, output.c_str());
        ASSERT_TRUE(config().audioInit(CAF_44100, CAS_S16, CAM_STEREO));
        ASSERT_STREQ(config().audioGetDriverInUse(), "disk");
    }

    // Peak of signed 16-bit little-endian samples, 1.0 for full scale.
    static double peakOf(const uint8_t* bytes, size_t size) {
        int peak = 0;
        // An odd last byte is skipped, since it is only half a sample.
        for (size_t i = 0; i + 1 < size; i += 2) {
            const int16_t sample = int16_t(uint16_t(bytes[i]) | uint16_t(bytes[i + 1]) << 8);
            // Widened to int because -32768 has no positive 16-bit counterpart.
            peak = std::max(peak, std::abs(int(sample)));
        }
        return peak / 32767.0;
    }
    static double peakOfRawFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return peakOf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    static double peakOfWav(const std::string& path) {
        SDL_AudioSpec spec{};
        Uint8* samples = nullptr;
        Uint32 length = 0;
        EXPECT_TRUE(SDL_LoadWAV(path.c_str(), &spec, &samples, &length));
        EXPECT_EQ(spec.format, SDL_AUDIO_S16LE);
        const double peak = peakOf(samples, length);
        SDL_free(samples);
        return peak;
    }
};

}  // namespace

TEST_F(AudioOutput, TagAndMasterGainsScaleTheSamples) {
    const std::string tone = makeTone("tone.wav", 0.3);
    const double sourcePeak = peakOfWav(tone);
    // The tone must be near full scale, or the expected peaks below would be off by more than
    // their tolerance.
    ASSERT_GT(sourcePeak, 0.99);
    const struct {
        float tagGain, masterGain;
        double peak;
    } cases[] = {{0.5f, 1.0f, 0.5}, {1.0f, 1.0f, 1.0}, {1.0f, 0.5f, 0.5}, {0.5f, 0.5f, 0.25}};
    int round = 0;
    for (const auto& c : cases) {
        // A file per round keeps the louder samples of an earlier round out of the peak.
        const std::string output = dir + "out" + std::to_string(++round) + ".raw";
        openOnDisk(output);
        ASSERT_TRUE(config().audioSetTagGain(ATT_CUSTOM, c.tagGain));
        ASSERT_TRUE(config().audioSetMasterGain(c.masterGain));
        const int id = tracks().loadFromFile(k(tone), "tone", ATT_CUSTOM, ALM_MEMORY);
        ASSERT_GT(id, 0);
        ASSERT_EQ(tracks().get(id)->play(0), 0);
        ASSERT_TRUE(waitFor([&] { return tracks().get(id)->status() == PS_STOPPED; }, 3000));
        // Closing ends the writing, so the file is complete when it is read.
        config().audioClose();
        // The tolerance is 2% of the expected gain: for 0.5 and 0.5 the peak must lie within 0.005
        // of a quarter of the source's.
        EXPECT_NEAR(peakOfRawFile(output), c.peak * sourcePeak, c.peak * 0.02) << c.tagGain << " " << c.masterGain;
    }
}
