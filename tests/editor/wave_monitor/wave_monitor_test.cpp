// The Audio tab's waveform monitor: how blocks of mixed output fold into min/max columns, the
// envelope's pixels, and the capture running on SDL's real audio thread while the
// application's thread draws (run this program under the tsan preset too).
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Main.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "../../kit/core/kit_fixture.h"
#include "gui_driver.h"
#include "tabs/wave_monitor.h"

namespace {

using namespace std::chrono_literals;

// Only the channel count differs between cases; the sample format and the 44100 Hz rate stay
// fixed.
SDL_AudioSpec specOf(int channels) { return SDL_AudioSpec{SDL_AUDIO_F32, channels, 44100}; }

// count frames of `channels` channels, every frame holding `values` in channel order.
std::vector<float> frames(int count, std::vector<float> values) {
    // The result holds count * values.size() floats, so frames(500, {0.25f, 0.25f}) is 1000
    // floats. Captures are given that float count, not the number of frames.
    std::vector<float> block;
    for (int i = 0; i < count; ++i) block.insert(block.end(), values.begin(), values.end());
    return block;
}

// One block fed to a fresh monitor, with the write index, the frames left in the unfinished column
// and the extremes of column 0 expected afterwards.
struct FoldCase {
    const char* what;
    int channels;
    std::vector<float> block;
    int writeIndex;
    int framesInColumn;
    float min0, max0;
};

TEST(WaveMonitorCapture, BlocksFoldIntoColumnsOf256FramesAveragedOverTheirChannels) {
    std::vector<float> rising;
    // i = 0 gives -1 and i = 255 gives exactly +1, so both extremes lie in the first and last
    // frame of a single column.
    for (int i = 0; i < 256; ++i) rising.push_back(-1.0f + 2.0f * static_cast<float>(i) / 255.0f);
    std::vector<float> clipped = frames(255, {0.25f});
    clipped.push_back(2.0f);
    // The 5.1 mean is (0.6 + 0.6) / 6 = 0.2, and 500 stereo frames are 256 + 244. The five-float
    // case expects 0 for column 0 although 1.0 was fed: a column's extremes show only once its 256
    // frames are complete.
    const FoldCase cases[] = {
        {"stereo +0.5 / -0.5 folds to 0", 2, frames(256, {0.5f, -0.5f}), 1, 0, 0.0f, 0.0f},
        {"1000 stereo floats: a column and 244 frames over", 2, frames(500, {0.25f, 0.25f}), 1, 244, 0.25f, 0.25f},
        {"5 stereo floats: two frames, the fifth ignored", 2, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, 0, 2, 0.0f, 0.0f},
        {"mono ramp: its extremes", 1, rising, 1, 0, -1.0f, 1.0f},
        {"5.1: the mean of six channels", 6, frames(256, {0.6f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f}), 1, 0, 0.2f, 0.2f},
        {"silence", 2, frames(256, {0.0f, 0.0f}), 1, 0, 0.0f, 0.0f},
        {"clipping is kept as it is", 1, clipped, 1, 0, 0.25f, 2.0f},
        {"a whole 1024-frame stereo period: four columns", 2, frames(1024, {-0.5f, -0.5f}), 4, 0, -0.5f, -0.5f},
    };
    for (const FoldCase& c : cases) {
        auto monitor = std::make_unique<WaveMonitor>();
        const SDL_AudioSpec spec = specOf(c.channels);
        // The callback takes a non-const sample pointer, hence the cast. The monitor travels as
        // the user data, and the mixer argument may be null here.
        WaveMonitor::onPostMix(monitor.get(), nullptr, &spec, const_cast<float*>(c.block.data()),
                               static_cast<int>(c.block.size()));
        EXPECT_EQ(monitor->writeIndex(), c.writeIndex) << c.what;
        EXPECT_EQ(monitor->framesInColumn(), c.framesInColumn) << c.what;
        // The float comparison allows a few units of rounding, which the mean of six channels
        // needs.
        EXPECT_FLOAT_EQ(monitor->columnMin(0), c.min0) << c.what;
        EXPECT_FLOAT_EQ(monitor->columnMax(0), c.max0) << c.what;
    }
}

TEST(WaveMonitorCapture, BlocksItCannotReadChangeNothing) {
    auto monitor = std::make_unique<WaveMonitor>();
    const SDL_AudioSpec stereo = specOf(2), none = specOf(0), negative = specOf(-2);
    // Starting from 200 frames makes a wrongly accepted block visible: another 400 floats would
    // finish the column and leave write index 1 with 144 frames over.
    std::vector<float> block = frames(200, {0.75f, 0.75f});
    monitor->capture(&stereo, block.data(), static_cast<int>(block.size()));
    ASSERT_EQ(monitor->framesInColumn(), 200);

    // With null user data there is no monitor to inspect; the check is that the call returns.
    WaveMonitor::onPostMix(nullptr, nullptr, &stereo, block.data(), 400);
    monitor->capture(&none, block.data(), 400);
    monitor->capture(&negative, block.data(), 400);
    monitor->capture(nullptr, block.data(), 400);
    monitor->capture(&stereo, nullptr, 400);
    monitor->capture(&stereo, block.data(), 0);
    monitor->capture(&stereo, block.data(), -4);
    monitor->capture(&stereo, block.data(), 1);  // half a frame
    EXPECT_EQ(monitor->framesInColumn(), 200);
    EXPECT_EQ(monitor->writeIndex(), 0);

    // The partly filled column carries over: 56 more frames complete it, with both blocks'
    // extremes, and the column after it starts afresh.
    std::vector<float> rest = frames(57, {-0.25f, -0.25f});
    // The minimum comes from this block and the maximum from the earlier one. The 57th frame is
    // the single one counted in the next column.
    monitor->capture(&stereo, rest.data(), static_cast<int>(rest.size()));
    EXPECT_EQ(monitor->writeIndex(), 1);
    EXPECT_FLOAT_EQ(monitor->columnMin(0), -0.25f);
    EXPECT_FLOAT_EQ(monitor->columnMax(0), 0.75f);
    EXPECT_EQ(monitor->framesInColumn(), 1);

    monitor->clear();
    EXPECT_EQ(monitor->writeIndex(), 0);
    EXPECT_EQ(monitor->framesInColumn(), 0);
    EXPECT_FLOAT_EQ(monitor->columnMax(0), 0.0f);
}

TEST(WaveMonitorCapture, The801stColumnOverwritesTheOldest) {
    auto monitor = std::make_unique<WaveMonitor>();
    const SDL_AudioSpec mono = specOf(1);
    std::vector<float> column(256);
    // Each call completes exactly one column. The ring holds 800, so n = 800 lands on index 0 with
    // 0.8, the write index wraps to 1, and index 1 still holds n = 1, which is 0.001.
    for (int n = 0; n < 801; ++n) {
        std::fill(column.begin(), column.end(), static_cast<float>(n) / 1000.0f);
        monitor->capture(&mono, column.data(), 256);
    }
    EXPECT_EQ(monitor->writeIndex(), 1);
    EXPECT_FLOAT_EQ(monitor->columnMax(0), 0.8f) << "the 801st column";
    EXPECT_FLOAT_EQ(monitor->columnMax(1), 0.001f) << "the oldest one left";
}

// The envelope drawn on the driver's screen.
class WaveMonitorDrawing : public KitTest {
protected:
    static constexpr float X = 100, Y = 100, WIDTH = 800, HEIGHT = 400;
    static constexpr int MID = 300;  // Y + HEIGHT / 2

    void SetUp() override {
        KitTest::SetUp();
        driver = std::make_unique<GuiDriver>();
        ASSERT_EQ(driver->screen().setSize(1000, 600), 0);
        driver->runFrames(2);  // the window takes its new size
        monitor = std::make_unique<WaveMonitor>();
    }
    void TearDown() override {
        // Members are destroyed only after TearDown has returned, so the driver is released by
        // hand to go before the kit's own teardown.
        driver.reset();
        KitTest::TearDown();
    }
    void draw(float width) {
        // The width is captured by value because the callback runs later, inside runFrames.
        // Clearing to black first leaves only this draw's pixels to count.
        driver->screen().setRenderCallback([this, width](int) {
            driver->screen().clear(0, 0, 0, 255);
            monitor->draw(X, Y, width, HEIGHT);
            return 0;
        });
        driver->runFrames(1);
    }
    // One mono column of 256 frames going from low to high.
    void feedColumn(float low, float high) {
        std::vector<float> block(256, low);
        // One differing frame is enough, since a column keeps only its extremes. low must not
        // exceed high, and the previous column must be complete, or the block would straddle two
        // columns.
        block[100] = high;
        const SDL_AudioSpec mono = specOf(1);
        monitor->capture(&mono, block.data(), 256);
    }
    static bool green(SDL_Color c) { return c.r == 0 && c.g == 238 && c.b == 0; }
    static bool zeroGrey(SDL_Color c) { return c.r == 96 && c.g == 96 && c.b == 96; }
    // The first and last rows of column x that are green, read from one snapshot.
    std::pair<int, int> greenSpan(int x) {
        // The snapshot is the caller's to destroy. Without one, or without a green pixel, the
        // result is {-1, -1}; gaps between the first and last green rows go unnoticed.
        SDL_Surface* frame = driver->screen().getSnapshot();
        int first = -1, last = -1;
        for (int y = 0; frame && y < frame->h; ++y) {
            SDL_Color c{};
            SDL_ReadSurfacePixel(frame, x, y, &c.r, &c.g, &c.b, &c.a);
            if (!green(c)) continue;
            if (first < 0) first = y;
            last = y;
        }
        SDL_DestroySurface(frame);
        return {first, last};
    }

    std::unique_ptr<GuiDriver> driver;
    std::unique_ptr<WaveMonitor> monitor;
};

TEST_F(WaveMonitorDrawing, ACleanMonitorDrawsTheZeroLineWithAGreenPointPerColumn) {
    draw(WIDTH);
    EXPECT_EQ(driver->countPixels({100, MID, 800, 1}, green), 800);
    EXPECT_TRUE(zeroGrey(driver->pixel(900, MID))) << "the zero line reaches x + width";
    // The 800 green points cover the grey line from x = 100 to 899, leaving one grey pixel at 900:
    // 801 lit pixels and nothing else in the box.
    EXPECT_EQ(driver->countPixels({100, 100, 801, 400}, [](SDL_Color c) { return c.r || c.g || c.b; }), 801);
}

TEST_F(WaveMonitorDrawing, FullScaleReaches90PercentOfEachHalfAndLouderIsCutAtTheBox) {
    // Half the box is 200 rows, so 1.0 spans 180 and 0.5 spans 90. A level of 2.0 would reach 360
    // rows up and stops at row 100; -3.0 would reach 540 down and stops at row 500.
    feedColumn(-1.0f, 1.0f);
    feedColumn(-0.5f, 2.0f);
    feedColumn(-3.0f, 0.0f);
    draw(WIDTH);
    // Columns 0 to 2 are the newest three, drawn at the right edge.
    EXPECT_EQ(greenSpan(897), std::make_pair(MID - 180, MID + 180));
    EXPECT_EQ(greenSpan(898), std::make_pair(100, MID + 90));
    EXPECT_EQ(greenSpan(899), std::make_pair(MID, 500));
    EXPECT_EQ(greenSpan(896), std::make_pair(MID, MID)) << "older columns are still clean";
}

TEST_F(WaveMonitorDrawing, ANarrowBoxDrawsTheOldestColumnsFromTheWriteIndex) {
    // n = 800 overwrites index 0 with a full-scale peak, while n = 1 leaves a half-scale peak at
    // index 1, so the newest and oldest columns can be told apart by height.
    for (int n = 0; n < 801; ++n) feedColumn(0.0f, n == 800 ? 1.0f : n == 1 ? 0.5f : 0.0f);
    ASSERT_EQ(monitor->writeIndex(), 1);
    draw(WIDTH);
    EXPECT_EQ(greenSpan(100).first, MID - 90) << "index 1, the oldest, at x";
    EXPECT_EQ(greenSpan(899).first, MID - 180) << "index 0, the newest, at x + 799";
    draw(500);
    EXPECT_EQ(greenSpan(100).first, MID - 90);
    EXPECT_EQ(driver->countPixels({600, 100, 300, 400}, green), 0) << "nothing right of 500 columns";
    // Every column fed has 0 as its low, so each of the 500 drawn touches the middle row.
    EXPECT_EQ(driver->countPixels({100, MID, 500, 1}, green), 500);
}

// The real mixer on SDL's dummy device: the audio thread captures while this thread draws.
class WaveMonitorOnTheMixer : public WaveMonitorDrawing {
protected:
    void SetUp() override {
        WaveMonitorDrawing::SetUp();
        ASSERT_TRUE(config().audioInit(Kestrova::CAF_44100, Kestrova::CAS_S16, Kestrova::CAM_STEREO));
        tone = uniqueTempPath("tone") + ".wav";
        const std::string command =
            "sox -D -q -n -r 44100 -c 2 -b 16 '" + tone + "' synth 3 sine 441 gain -n -1 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void TearDown() override {
        // The mixer's callback works on the monitor, so it must be off before the fixture destroys
        // the monitor, also when an assertion ended the test early.
        WaveMonitor::remove(config().audioGetMixer());
        std::filesystem::remove(tone);
        WaveMonitorDrawing::TearDown();
    }
    static Kestrova::ConfigMgr& config() { return Kestrova::Main::instance().configMgr(); }
    // Draws until the write index has moved `columns` on, or two seconds passed.
    bool drawUntilMoved(int from, int columns) {
        const auto end = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < end) {
            draw(WIDTH);
            // Adding COLUMNS keeps the left side of % from going negative after a wrap: from 790
            // to 5 is (5 - 790 + 800) % 800 = 15 columns.
            if ((monitor->writeIndex() - from + WaveMonitor::COLUMNS) % WaveMonitor::COLUMNS >= columns) return true;
        }
        return false;
    }

    std::string tone;
};

TEST_F(WaveMonitorOnTheMixer, CapturesWhileInstalledAndFreezesOnceRemoved) {
    Kestrova::AudioTrackMgr& tracks = Kestrova::Main::instance().audioTrackMgr();
    MIX_Mixer* mixer = config().audioGetMixer();
    ASSERT_NE(mixer, nullptr);
    const int track = tracks.loadFromFile(tone.c_str(), "tone", Kestrova::ATT_SFX, Kestrova::ALM_MEMORY);
    ASSERT_GT(track, 0);
    ASSERT_TRUE(monitor->install(mixer));
    ASSERT_EQ(tracks.get(track)->play(0), 0);
    ASSERT_TRUE(drawUntilMoved(0, 40)) << "the audio thread never filled columns";

    ASSERT_TRUE(WaveMonitor::remove(mixer));
    const int frozen = monitor->writeIndex();
    // 100 ms at 44100 Hz is about 17 columns, enough for a capture still running to move the
    // index.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(monitor->writeIndex(), frozen) << "no capture after remove returned";
    float loudest = 0;
    // Reading from 0 up to the frozen index covers the finished columns, as long as the ring has
    // not wrapped since the start.
    for (int column = 0; column < frozen; ++column) loudest = std::max(loudest, monitor->columnMax(column));
    EXPECT_GT(loudest, 0.5f) << "a near full-scale tone";
    draw(WIDTH);
    // The area stops at row 299, just above the zero line, so only the wave counts. A tone column
    // fills about 160 rows there, so seven or so pass 1000.
    EXPECT_GT(driver->countPixels({100, 100, 800, 200}, [](SDL_Color c) { return c.g == 238; }), 1000);

    // Installed again, it appends to the frozen rings; cleared while removed, it starts over.
    ASSERT_TRUE(monitor->install(mixer));
    EXPECT_TRUE(drawUntilMoved(frozen, 5));
    ASSERT_TRUE(WaveMonitor::remove(mixer));
    monitor->clear();
    EXPECT_EQ(monitor->writeIndex(), 0);
    tracks.close(track);
    EXPECT_FALSE(monitor->install(nullptr));
    EXPECT_FALSE(WaveMonitor::remove(nullptr));
}

}  // namespace
