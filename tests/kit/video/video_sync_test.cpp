// Sound and picture together in real time on the dummy audio driver: the picture shown is
// always the one the sound clock asks for, and the sound clock keeps up with the wall clock.
#include "video_fixture.h"

#include <chrono>
#include <thread>

using namespace Kestrova;

TEST_F(VideoKitTest, SoundAndPictureStayWithinOneFrameOverTenSeconds) {
    const int id = load("long.mp4");
    Video& v = *videos().get(id);
    const Video::PIMPL& p = videoOf(id);
    const AVStream* stream = p.demuxer->streams[p.videoStream];
    const int frameMs = int(1000.0f / p.info.fps);
    ASSERT_EQ(v.play(0), 0);
    ASSERT_GT(p.audioTrackId, 0);

    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    int worstPicture = 0, checks = 0;
    while (v.status() == PS_PLAYING && std::chrono::steady_clock::now() - start < std::chrono::seconds(13)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = std::chrono::steady_clock::now();
        videosPart().update(std::chrono::duration<float>(now - last).count());
        last = now;
        if (v.status() != PS_PLAYING || p.positionMs >= p.info.durationMs) break;
        // The picture against the clock that chose it.
        const int64_t picture = streamTimeMs(stream, p.currentPts);
        const int drift = int(p.positionMs - picture);
        worstPicture = std::max(worstPicture, std::abs(drift));
        ++checks;
    }
    EXPECT_FALSE(v.hasAudioError());
    EXPECT_EQ(logText().find("underrun"), std::string::npos);
    EXPECT_LT(worstPicture, frameMs);
    EXPECT_GT(checks, 100);
    // The sound clock ran the whole ten seconds, so the video ends at its duration.
    for (int i = 0; i < 200 && v.status() == PS_PLAYING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        videosPart().update(0.01f);
    }
    EXPECT_EQ(v.status(), PS_ENDED);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NEAR(seconds, 10.0, 1.5);
}

TEST_F(VideoKitTest, APictureLongerThanItsSoundEndsOnLogicTimeAfterTheSound) {
    const int id = load("short_sound.mp4");
    Video& v = *videos().get(id);
    const Video::PIMPL& p = videoOf(id);
    ASSERT_EQ(v.play(0), 0);
    ASSERT_GT(p.audioTrackId, 0);
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (v.status() == PS_PLAYING && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = std::chrono::steady_clock::now();
        videosPart().update(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    EXPECT_EQ(v.status(), PS_ENDED) << "stopped at " << p.positionMs << " ms";
    EXPECT_GE(p.positionMs, 1960);
}

namespace {

// Ticks the video manager on the wall clock until the video leaves PS_PLAYING or `limit` passes.
void playInRealTime(Video& v, std::chrono::milliseconds limit, const std::function<bool()>& until = {}) {
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (v.status() == PS_PLAYING && std::chrono::steady_clock::now() - start < limit && !(until && until())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = std::chrono::steady_clock::now();
        videoMgrPart(Main::instance().videoMgr()).update(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

}  // namespace

// An application that stops updating for 0.6 s early on lets the mixer play out all the sound
// queued ahead; the sound left then plays, and the longer picture runs on to its end.
TEST_F(VideoKitTest, AStallEarlyInPlaybackDoesNotStopTheClock) {
    for (const char* file : {"short_sound_3s.mp4", "short_sound_3s.webm"}) {
        SCOPED_TRACE(file);
        const int id = load(file);
        Video& v = *videos().get(id);
        const Video::PIMPL& p = videoOf(id);
        ASSERT_EQ(v.play(0), 0);
        ASSERT_GT(p.audioTrackId, 0);
        playInRealTime(v, std::chrono::seconds(2), [&] { return p.positionMs >= 100; });
        ASSERT_EQ(v.status(), PS_PLAYING);
        const auto stall = std::chrono::steady_clock::now();
        EXPECT_TRUE(waitFor(
            [&] {
                return std::chrono::steady_clock::now() - stall >= std::chrono::milliseconds(600) &&
                       tracksPart().getStreamQueued(p.audioTrackId) == 0;
            },
            5000));
        videosPart().update(std::chrono::duration<float>(std::chrono::steady_clock::now() - stall).count());
        playInRealTime(v, std::chrono::seconds(8));
        EXPECT_EQ(v.status(), PS_ENDED) << "stopped at " << p.positionMs << " ms";
        EXPECT_GE(p.positionMs, 2900);
        videos().close(id);
    }
}

// A picture shorter than its sound is held at its last picture until the sound has played.
TEST_F(VideoKitTest, APictureShorterThanItsSoundEndsWithTheSound) {
    const int id = load("short_picture.mp4");
    Video& v = *videos().get(id);
    const Video::PIMPL& p = videoOf(id);
    ASSERT_EQ(v.play(0), 0);
    ASSERT_GT(p.audioTrackId, 0);
    playInRealTime(v, std::chrono::seconds(3), [&] { return p.positionMs >= 2000; });
    EXPECT_EQ(v.status(), PS_PLAYING) << "ended at " << p.positionMs << " ms";
    EXPECT_GE(streamTimeMs(p.demuxer->streams[p.videoStream], p.currentPts), 900) << "the last picture is shown";
    playInRealTime(v, std::chrono::seconds(5));
    EXPECT_EQ(v.status(), PS_ENDED);
    EXPECT_GE(p.positionMs, 2900);
}
