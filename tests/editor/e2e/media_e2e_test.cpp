// The built EditorZov on its own Xvfb with an archive holding a sound and a video: the Audio
// and Videos tabs each show their item when its list entry is clicked, and a click on Play
// changes what the window shows (the live waveform; the video's red picture in its box).
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Video.h>

#include "editor_program_fixture.h"

namespace {

using namespace std::chrono_literals;

// Places in the 1400 x 1000 window: the tab boxes of the Menu panel, the first entry of a
// tab's block list, and Play at the tab panel's bottom left.
constexpr int AUDIO_TAB_X = 885, VIDEOS_TAB_X = 965, TAB_Y = 20;
constexpr int FIRST_ENTRY_X = 60, FIRST_ENTRY_Y = 68;
constexpr int PLAY_X = 44, PLAY_Y = 616;

class MediaProgram : public EditorProgram {
protected:
    // A KDC file with a three-second tone "tone" and a two-second red video "red", written by
    // the kit from files sox and ffmpeg make.
    std::string makeMediaArchive() {
        const std::string dir = uniqueTempPath("media");
        std::filesystem::create_directories(dir);
        const std::string tone = dir + "/tone.wav", video = dir + "/red.mp4";
        EXPECT_EQ(run("sox -D -q -n -r 44100 -c 2 -b 16 '" + tone + "' synth 3 sine 300 gain -n -1"), 0);
        EXPECT_EQ(run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                      "color=c=red:size=320x240:rate=25:duration=2 -c:v libx264 -preset ultrafast "
                      "-pix_fmt yuv420p '" + video + "'"),
                  0);
        const std::string path = dir + "/media.kdc";
        Kestrova::Main& kit = Kestrova::Main::instance();
        EXPECT_TRUE(kit.configMgr().audioInit(Kestrova::CAF_44100, Kestrova::CAS_S16, Kestrova::CAM_STEREO));
        kit.audioTrackMgr().setKeepSourceData(true);
        const int archive = kit.archiveMgr().create(path.c_str());
        EXPECT_GT(archive, 0);
        const int track = kit.audioTrackMgr().loadFromFile(tone.c_str(), "tone", Kestrova::ATT_SFX,
                                                           Kestrova::ALM_MEMORY);
        EXPECT_GT(track, 0);
        EXPECT_EQ(kit.audioTrackMgr().get(track)->save(archive), 0);
        const int clip = kit.videoMgr().loadFromFile(video.c_str(), "red");
        EXPECT_GT(clip, 0);
        EXPECT_EQ(kit.videoMgr().get(clip)->save(archive), 0);
        kit.audioTrackMgr().close(track);
        kit.videoMgr().close(clip);
        kit.archiveMgr().close(archive);
        mediaDirectory = dir;
        return path;
    }
    void TearDown() override {
        EditorProgram::TearDown();
        if (!mediaDirectory.empty()) std::filesystem::remove_all(mediaDirectory);
    }

    void clickAt(int px, int py) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) +
              " sleep 0.3 mousedown 1 sleep 0.2 mouseup 1 sleep 0.3"));
    }
    // Screenshots until `holds` is true of one, for up to five seconds; that one, or null.
    SDL_Surface* shotWhere(const std::function<bool(SDL_Surface*)>& holds) {
        for (int i = 0; i < 50; ++i) {
            SDL_Surface* pixels = screenshot(window);
            if (pixels && holds(pixels)) return pixels;
            SDL_DestroySurface(pixels);
            std::this_thread::sleep_for(100ms);
        }
        return nullptr;
    }
    static int countWhere(SDL_Surface* pixels, const SDL_Rect& area, const std::function<bool(SDL_Color)>& match) {
        int count = 0;
        for (int py = area.y; py < area.y + area.h; ++py)
            for (int px = area.x; px < area.x + area.w; ++px) count += match(at(pixels, px, py));
        return count;
    }
    static bool near(SDL_Color c, int r, int g, int b) {
        return std::abs(c.r - r) < 24 && std::abs(c.g - g) < 24 && std::abs(c.b - b) < 24;
    }

    std::string window;
    std::string mediaDirectory;
};

TEST_F(MediaProgram, EachMediaTabShowsItsItemAndPlayChangesTheWindow) {
    const std::string archive = makeMediaArchive();
    startEditor({archive});
    window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty()) << "the editor's window never showed the open archive";
    SDL_DestroySurface(firstFrame(window));

    // Audio: the 800 x 400 box at (400, 320), its zero line at y 520.
    const auto green = [](SDL_Color c) { return c.r < 30 && c.g > 200 && c.b < 30; };
    clickAt(AUDIO_TAB_X, TAB_Y);
    clickAt(FIRST_ENTRY_X, FIRST_ENTRY_Y);
    SDL_Surface* loaded = shotWhere([&](SDL_Surface* s) { return countWhere(s, {400, 520, 800, 1}, green) == 800; });
    ASSERT_NE(loaded, nullptr) << "the sound's cleared waveform never showed";
    EXPECT_TRUE(grey(at(loaded, 300, 200), 128));
    EXPECT_EQ(countWhere(loaded, {400, 320, 800, 190}, green), 0);
    SDL_DestroySurface(loaded);
    clickAt(PLAY_X, PLAY_Y);
    SDL_Surface* playing =
        shotWhere([&](SDL_Surface* s) { return countWhere(s, {400, 320, 800, 190}, green) > 2000; });
    EXPECT_NE(playing, nullptr) << "Play never drew the tone's waveform";
    SDL_DestroySurface(playing);

    // Videos: the 800 x 450 box at (400, 295); 320 x 240 fits as 600 x 450 from x 500.
    clickAt(VIDEOS_TAB_X, TAB_Y);
    clickAt(FIRST_ENTRY_X, FIRST_ENTRY_Y);
    // The progress bar under the box is drawn only for an open video.
    SDL_Surface* shown = shotWhere([](SDL_Surface* s) { return near(at(s, 700, 765), 48, 48, 48); });
    ASSERT_NE(shown, nullptr) << "the video's progress bar never showed";
    EXPECT_TRUE(near(at(shown, 800, 520), 32, 32, 32));
    SDL_DestroySurface(shown);
    clickAt(PLAY_X, PLAY_Y);
    SDL_Surface* red = shotWhere([](SDL_Surface* s) { return near(at(s, 800, 520), 255, 0, 0); });
    ASSERT_NE(red, nullptr) << "Play never drew the red picture";
    EXPECT_TRUE(near(at(red, 450, 520), 32, 32, 32)) << "the box beside the fitted picture";
    EXPECT_TRUE(near(at(red, 1150, 520), 32, 32, 32));
    SDL_DestroySurface(red);

    kill(editor, SIGTERM);
    const int status = waitForExit(editor, 20s, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
    editor = -1;
    EXPECT_EQ(status, 0);
}

}  // namespace
