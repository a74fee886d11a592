// The built EditorZov on its own Xvfb with an archive holding a sound and a video: the Audio
// and Videos tabs each show their item when its list entry is clicked, and a click on Play
// changes what the window shows (the live waveform; the video's red picture in its box).
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Video.h>

#include "editor_program_fixture.h"

namespace {

// Play at the bottom left of each tab's panel (the Videos panel is the taller), and the tab panel.
constexpr int PLAY_X = 44, AUDIO_PLAY_Y = 616, VIDEO_PLAY_Y = 632;
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};

class MediaProgram : public EditorProgram {
protected:
    // A KDC file with a tone "tone" and a red video "red", written by the kit from files sox and
    // ffmpeg make. Each plays for half a minute, long enough to be seen playing even when a
    // screenshot takes seconds on a loaded machine.
    std::string makeMediaArchive() {
        const std::string dir = uniqueTempPath("media");
        std::filesystem::create_directories(dir);
        const std::string tone = dir + "/tone.wav", video = dir + "/red.mp4";
        EXPECT_EQ(run("sox -D -q -n -r 44100 -c 2 -b 16 '" + tone + "' synth 30 sine 300 gain -n -1"), 0);
        EXPECT_EQ(run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                      "color=c=red:size=320x240:rate=25:duration=30 -c:v libx264 -preset ultrafast "
                      "-pix_fmt yuv420p '" + video + "'"),
                  0);
        const std::string path = dir + "/media.kdc";
        const int archive = createSoundArchive(path);
        storeSound(archive, tone, "tone");
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int clip = kit.videoMgr().loadFromFile(video.c_str(), "red");
        EXPECT_GT(clip, 0);
        EXPECT_EQ(kit.videoMgr().get(clip)->save(archive), 0);
        kit.videoMgr().close(clip);
        kit.archiveMgr().close(archive);
        mediaDirectory = dir;
        return path;
    }
    // An archive at path for sounds the kit stores with their source bytes, as the editor keeps them.
    static int createSoundArchive(const std::string& path) {
        Kestrova::Main& kit = Kestrova::Main::instance();
        EXPECT_TRUE(kit.configMgr().audioInit(Kestrova::CAF_44100, Kestrova::CAS_S16, Kestrova::CAM_STEREO));
        kit.audioTrackMgr().setKeepSourceData(true);
        const int archive = kit.archiveMgr().create(path.c_str());
        EXPECT_GT(archive, 0);
        return archive;
    }
    static void storeSound(int archive, const std::string& file, const char* name) {
        Kestrova::AudioTrackMgr& tracks = Kestrova::Main::instance().audioTrackMgr();
        const int track = tracks.loadFromFile(file.c_str(), name, Kestrova::ATT_SFX, Kestrova::ALM_MEMORY);
        ASSERT_GT(track, 0) << name;
        EXPECT_EQ(tracks.get(track)->save(archive), 0) << name;
        tracks.close(track);
    }

    // Clicks the Audio tab's row at rowY: the chosen sound shows its cleared waveform, the zero
    // line at y 520 whole and nothing drawn above it in the 800 x 400 box at (400, 320).
    void chooseSound(const std::string& window, int rowY, const std::string& what) {
        click(window, FIRST_ROW_X, rowY);
        SDL_Surface* loaded = screenshotWhen(window, [](SDL_Surface* s) {
            return countWhere(s, {400, 520, 800, 1}, green) == 800 && countWhere(s, {400, 320, 800, 190}, green) == 0;
        });
        ASSERT_NE(loaded, nullptr) << what << "'s cleared waveform never showed";
        EXPECT_TRUE(grey(at(loaded, 300, 200), 128));
        SDL_DestroySurface(loaded);
    }
    // Play draws the chosen tone's live waveform above the zero line.
    void playAndSeeTheWaveform(const std::string& window, const std::string& what) {
        click(window, PLAY_X, AUDIO_PLAY_Y);
        SDL_Surface* playing =
            screenshotWhen(window, [](SDL_Surface* s) { return countWhere(s, {400, 320, 800, 190}, green) > 2000; });
        EXPECT_NE(playing, nullptr) << "Play never drew " << what << "'s waveform";
        SDL_DestroySurface(playing);
    }

    static bool green(SDL_Color c) { return c.r < 30 && c.g > 200 && c.b < 30; }
    void TearDown() override {
        EditorProgram::TearDown();
        if (!mediaDirectory.empty()) std::filesystem::remove_all(mediaDirectory);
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

    std::string mediaDirectory;
};

TEST_F(MediaProgram, EachMediaTabShowsItsItemAndPlayChangesTheWindow) {
    const std::string archive = makeMediaArchive();
    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());

    ASSERT_TRUE(clickAndWait(window, tabX(TAB_AUDIO), MENU_Y, TAB_PANEL)) << "the Audio tab never showed";
    ASSERT_NO_FATAL_FAILURE(chooseSound(window, FIRST_ROW_Y, "the tone"));
    playAndSeeTheWaveform(window, "the tone");

    // Videos: the 800 x 450 box at (400, 295); 320 x 240 fits as 600 x 450 from x 500.
    ASSERT_TRUE(clickAndWait(window, tabX(TAB_VIDEOS), MENU_Y, TAB_PANEL)) << "the Videos tab never showed";
    click(window, FIRST_ROW_X, FIRST_ROW_Y);
    // The progress bar under the box is drawn only for an open video.
    SDL_Surface* shown = screenshotWhen(window, [](SDL_Surface* s) { return near(at(s, 700, 765), 48, 48, 48); });
    ASSERT_NE(shown, nullptr) << "the video's progress bar never showed";
    EXPECT_TRUE(near(at(shown, 800, 520), 32, 32, 32));
    SDL_DestroySurface(shown);
    click(window, PLAY_X, VIDEO_PLAY_Y);
    SDL_Surface* red = screenshotWhen(window, [](SDL_Surface* s) { return near(at(s, 800, 520), 255, 0, 0); });
    ASSERT_NE(red, nullptr) << "Play never drew the red picture";
    EXPECT_TRUE(near(at(red, 450, 520), 32, 32, 32)) << "the box beside the fitted picture";
    EXPECT_TRUE(near(at(red, 1150, 520), 32, 32, 32));
    SDL_DestroySurface(red);

    EXPECT_EQ(quitEditor(window), 0);
}

// An A-law WAVE ended the editor when its stored track was chosen, and a 0.3-second FLAC
// lost its first block. Each is chosen and played in the real window, and the editor lives
// on to quit cleanly: the A-law tone long enough to see its waveform drawn.
TEST_F(MediaProgram, AnALawWaveAndAShortFlacAreChosenAndPlayedAndTheEditorLivesOn) {
    const std::string dir = uniqueTempPath("sounds");
    std::filesystem::create_directories(dir);
    mediaDirectory = dir;
    const std::string alaw = dir + "/alaw.wav", flac = dir + "/short.flac", path = dir + "/sounds.kdc";
    ASSERT_EQ(run("sox -D -q -n -r 8000 -c 1 -e a-law '" + alaw + "' synth 30 sine 300 gain -n -1"), 0);
    ASSERT_EQ(run("sox -D -q -n -r 44100 -c 2 -b 16 '" + flac + "' synth 0.3 sine 500 gain -n -1"), 0);
    const int archive = createSoundArchive(path);
    storeSound(archive, alaw, "alaw");
    storeSound(archive, flac, "short");
    Kestrova::Main::instance().archiveMgr().close(archive);

    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickAndWait(window, tabX(TAB_AUDIO), MENU_Y, TAB_PANEL)) << "the Audio tab never showed";
    ASSERT_NO_FATAL_FAILURE(chooseSound(window, FIRST_ROW_Y, "the A-law sound"));
    playAndSeeTheWaveform(window, "the A-law tone");
    ASSERT_NO_FATAL_FAILURE(chooseSound(window, FIRST_ROW_Y + ROW_HEIGHT, "the FLAC"));
    click(window, PLAY_X, AUDIO_PLAY_Y);
    EXPECT_EQ(quitEditor(window), 0);
}

}  // namespace
