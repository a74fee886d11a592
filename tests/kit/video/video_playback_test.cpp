// Playback on the logic-time clock: repeats, the end, pause, stop and seek.
#include "video_fixture.h"

using namespace Kestrova;

namespace {

// Ticks a playing video until it leaves PS_PLAYING (or a bound is hit), counting the times
// its position went back to 0.
int playThrough(Video& video, float step, int bound) {
    int restarts = 0, last = video.getPlaybackPosition();
    for (int i = 0; i < bound && video.status() == PS_PLAYING; ++i) {
        Kestrova::videoMgrPart(Kestrova::Main::instance().videoMgr()).update(step);
        const int now = videoPart(video).positionMs;
        if (now < last) ++restarts;
        last = now;
    }
    return restarts;
}

}  // namespace

TEST_F(VideoKitTest, PlayZeroEndsOnceAndPlayTwoShowsTheVideoThreeTimes) {
    Video& v = *videos().get(load("silent.mp4"));
    ASSERT_EQ(v.play(0), 0);
    EXPECT_EQ(playThrough(v, 0.04f, 1000), 0);
    EXPECT_EQ(v.status(), PS_ENDED);
    EXPECT_EQ(v.getPlaybackPosition(), v.getDuration());

    ASSERT_EQ(v.play(2), 0);
    EXPECT_EQ(v.getPlaybackPosition(), 0);
    EXPECT_EQ(playThrough(v, 0.04f, 1000), 2);
    EXPECT_EQ(v.status(), PS_ENDED);

    ASSERT_EQ(v.play(-1), 0);
    EXPECT_GE(playThrough(v, 0.04f, 200), 6);
    EXPECT_EQ(v.status(), PS_PLAYING);
}

TEST_F(VideoKitTest, AFileWithoutSoundRunsOnTheLogicClock) {
    const int id = load("silent.mp4");
    Video& v = *videos().get(id);
    ASSERT_EQ(v.play(0), 0);
    tick(8, 0.0625f);
    EXPECT_EQ(v.getPlaybackPosition(), 500);
    // A long step counts as a quarter of a second.
    tick(1, 3.0f);
    EXPECT_EQ(v.getPlaybackPosition(), 750);
    EXPECT_FALSE(v.hasAudio());
    EXPECT_FALSE(v.hasAudioError());
    EXPECT_EQ(videoOf(id).audioTrackId, 0);
    EXPECT_EQ(tracks().getCount(), 0);
    EXPECT_EQ(v.getFrameCurrent(), 18u);
    // The picture follows the clock: the frame shown is the one at or just before it.
    const AVStream* stream = videoOf(id).demuxer->streams[videoOf(id).videoStream];
    EXPECT_EQ(streamTimeMs(stream, videoOf(id).currentPts), 720);
    EXPECT_TRUE(v.info(1));
    EXPECT_NE(logText().find("Audio stream: None - None"), std::string::npos);
}

TEST_F(VideoKitTest, PauseStopAndSeekMoveTheClockAsAsked) {
    Video& v = *videos().get(load("silent.mp4"));
    EXPECT_FALSE(v.pause());
    EXPECT_FALSE(v.resume());
    ASSERT_EQ(v.play(0), 0);
    tick(4, 0.0625f);
    EXPECT_TRUE(v.pause());
    EXPECT_TRUE(v.pause());
    tick(4, 0.0625f);
    EXPECT_EQ(v.getPlaybackPosition(), 250);
    EXPECT_TRUE(v.resume());
    tick(4, 0.0625f);
    EXPECT_EQ(v.getPlaybackPosition(), 500);

    EXPECT_TRUE(v.seek(-5));
    EXPECT_EQ(v.getPlaybackPosition(), 0);
    EXPECT_TRUE(v.seek(700));
    EXPECT_EQ(v.getPlaybackPosition(), 700);
    EXPECT_EQ(v.status(), PS_PLAYING);
    EXPECT_TRUE(v.seek(99999));
    EXPECT_EQ(v.getPlaybackPosition(), v.getDuration());
    // Playing on at the end with no repeat left ends it.
    tick(1, 0.04f);
    EXPECT_EQ(v.status(), PS_ENDED);

    EXPECT_TRUE(v.stop());
    EXPECT_EQ(v.status(), PS_STOPPED);
    EXPECT_EQ(v.getPlaybackPosition(), 0);
    // Play on a playing video changes only the repeats.
    ASSERT_EQ(v.play(0), 0);
    tick(2, 0.0625f);
    ASSERT_EQ(v.play(3), 0);
    EXPECT_EQ(v.getPlaybackPosition(), 125);
    EXPECT_EQ(videoOf(v.getID()).repeats, 3);
}

TEST_F(VideoKitTest, PlayingWithSoundFeedsAStreamTrackNamedAfterTheVideo) {
    const int id = load("clip.mp4");
    Video& v = *videos().get(id);
    ASSERT_EQ(v.play(0), 0);
    EXPECT_FALSE(v.hasAudioError());
    const Video::PIMPL& p = videoOf(id);
    ASSERT_GT(p.audioTrackId, 0);
    EXPECT_EQ(tracks().get(p.audioTrackId)->getName(), "video_clip_audio");
    EXPECT_EQ(tracks().get(p.audioTrackId)->getTag(), ATT_MUSIC);
    // Half a second is queued ahead of the mixer: 44100 Hz stereo S16.
    EXPECT_GE(tracksPart().getStreamQueued(p.audioTrackId), 44100 * 4 / 2 - 8192);
    EXPECT_TRUE(v.setTag(ATT_VOICE));
    EXPECT_EQ(tracks().get(p.audioTrackId)->getTag(), ATT_VOICE);
    EXPECT_FALSE(v.setTag(eAudioTrackTag(5)));
    EXPECT_TRUE(v.pause());
    EXPECT_EQ(tracks().get(p.audioTrackId)->status(), PS_PAUSED);
    EXPECT_TRUE(v.resume());
    videos().close(id);
    EXPECT_EQ(tracks().getCount(), 0);
}

TEST_F(VideoKitTest, AVideoWhoseSoundCannotBeSetUpPlaysSilently) {
    const int id = load("clip.mp4", "a_video_name_long_enough_that_its_sound_track_name_is_refused");
    Video& v = *videos().get(id);
    ASSERT_EQ(v.play(0), 0);
    EXPECT_TRUE(v.hasAudioError());
    EXPECT_NE(logText().find("[Video] Warning: audio setup failed for "), std::string::npos);
    tick(4, 0.0625f);
    EXPECT_EQ(v.getPlaybackPosition(), 250);
    EXPECT_EQ(v.status(), PS_PLAYING);
}

TEST_F(VideoKitTest, AVideoEndsWhenItsPicturesRunOutWhateverItsHeaderDeclares) {
    const int id = load("long_header.avi");
    Video& v = *videos().get(id);
    ASSERT_GT(v.getDuration(), 1000000);
    ASSERT_EQ(v.play(0), 0);
    tick(40, 0.04f);
    EXPECT_EQ(v.status(), PS_ENDED);
    EXPECT_LT(v.getPlaybackPosition(), 1000);
    // Where it ended is its duration from then on, so that a progress bar stands full.
    EXPECT_EQ(v.getDuration(), v.getPlaybackPosition());
    EXPECT_GE(v.getDuration(), 360);
    // With a repeat it starts over once, as at the end of its duration.
    ASSERT_EQ(v.play(1), 0);
    int restarts = 0, previous = 0;
    for (int i = 0; i < 60 && v.status() == PS_PLAYING; ++i) {
        tick(1, 0.04f);
        restarts += videoOf(id).positionMs < previous;
        previous = videoOf(id).positionMs;
    }
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(v.status(), PS_ENDED);
}
