// Loading videos from files: what each container reports, and what is refused.
#include "video_fixture.h"

using namespace Kestrova;

// Loads the test videos from files and compares what the manager and each video report with what
// is known of the streams. The other tests cover the ways a load ends without a new video: refused
// arguments or files answer a negative code, and a name already in use answers the id of the video
// that has it.
TEST_F(VideoKitTest, EachTestFileLoadsWithWhatItsStreamsSay) {
    const struct {
        const char* file;
        const char* codec;
        const char* pixelFormat;
        int width, height;
        bool audio;
        int durationMs;  // 0: not checked
    } cases[] = {
        {"clip.mp4", "h264", "yuv420p", 160, 120, true, 2000},
        {"clip.avi", "mjpeg", "yuvj420p", 160, 120, true, 1000},
        {"flat_yuv420p.nut", "rawvideo", "yuv420p", 64, 48, false, 400},
        {"flat_nv12.nut", "rawvideo", "nv12", 64, 48, false, 400},
        {"silent.mp4", "h264", "yuv420p", 160, 120, false, 1000},
        {"raw.h264", "h264", "yuv420p", 160, 120, false, 0},
    };
    for (const auto& c : cases) {
        // The file name doubles as the video's name. It differs from row to row, which matters
        // because a repeated name would answer the earlier video instead of loading.
        const int id = load(c.file, c.file);
        ASSERT_GT(id, 0) << c.file;
        Video& v = *videos().get(id);
        VideoInfo info;
        ASSERT_TRUE(v.getInfo(&info));
        EXPECT_STREQ(info.videoCodec, c.codec) << c.file;
        EXPECT_STREQ(info.pixelFormat, c.pixelFormat) << c.file;
        EXPECT_EQ(info.width, c.width) << c.file;
        EXPECT_EQ(info.height, c.height) << c.file;
        EXPECT_EQ(v.hasAudio(), c.audio) << c.file;
        EXPECT_GT(info.fps, 0.0f) << c.file;
        // A bare H.264 stream has no container to state its length, so that row skips the check.
        // The others may be off by 60 ms.
        if (c.durationMs) {
            EXPECT_NEAR(info.durationMs, c.durationMs, 60) << c.file;
        }
        EXPECT_EQ(v.status(), PS_STOPPED);
        EXPECT_EQ(v.getPlaybackPosition(), 0);
        // The first picture is decoded at load.
        EXPECT_NE(videoOf(id).displayFrame->data[0], nullptr) << c.file;
    }
    VideoInfo info;
    // Loaded once more without a name, it is called "clip" rather than "clip.mp4", so it does not
    // meet the copy from the loop.
    videos().get(load("clip.mp4"))->getInfo(&info);
    EXPECT_STREQ(info.audioCodec, "aac");
    EXPECT_EQ(info.audioChannels, 1);
    EXPECT_EQ(info.audioFrequency, 44100);
    EXPECT_EQ(info.frameCount, 50u);
}

TEST_F(VideoKitTest, RefusedLoadsAnswerTheirCodesAndLeaveNothing) {
    const struct {
        std::string file;
        const char* name;
        eAudioTrackTag tag;
        int code;
    } cases[] = {
        {"", "x", ATT_MUSIC, -511},
        {video("clip.mp4"), "x", eAudioTrackTag(0), -510},
        {video("clip.mp4"), "#x", ATT_MUSIC, -509},
        {video("missing.mp4"), "x", ATT_MUSIC, -767},
        {video("yuv444p.nut"), "x", ATT_MUSIC, -767},
    };
    // The first three rows each break one argument, the path, the tag or the name, and have codes
    // of their own. The last two have valid arguments but a file that is missing or can't be used,
    // and share -767.
    for (const auto& c : cases) EXPECT_EQ(videos().loadFromFile(k(c.file), c.name, c.tag), c.code) << c.file;
    EXPECT_EQ(videos().getCount(), 0);
    EXPECT_NE(logText().find("[Video] Error: unsupported video pixel format 'yuv444p'. Supported formats are yuv420p, "
                             "yuvj420p and nv12.\n"),
              std::string::npos);
}

TEST_F(VideoKitTest, ANameInUseAnswersTheLoadedVideo) {
    const int id = load("silent.mp4", "intro");
    // The name decides before the file does: another file is asked for, but the id of the first
    // video comes back. It still has no audio, unlike clip.mp4, so nothing was replaced.
    EXPECT_EQ(videos().loadFromFile(k(video("clip.mp4")), "intro"), id);
    EXPECT_EQ(videos().get(id)->hasAudio(), false);
    EXPECT_EQ(videos().getCount(), 1);
    const int other = load("clip.mp4");
    // Without a given name the video takes its file name minus the extension.
    EXPECT_EQ(videos().get(other)->getName(), "clip");
    EXPECT_EQ(videos().setName(other, "intro"), -2047);
    // Its own present name is no conflict, while the name of another video is.
    EXPECT_EQ(videos().setName(other, "clip"), 0);
    EXPECT_EQ(videos().setName(0x24000999, "x"), -1791);
}
