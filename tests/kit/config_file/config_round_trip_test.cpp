// A saved configuration applied again gives the same screens and audio device: at start-up
// and over a running kit, without stopping what the game loaded.
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "../audio/audio_fixture.h"

using namespace Kestrova;

namespace {

// What a screen answers, and what its renderer really draws in.
struct ScreenState {
    int mode = 0;
    int width = 0, height = 0;  // the window's in window mode
    int logicalWidth = 0, logicalHeight = 0;
    int logicalMode = 0;
    int drawnWidth = 0, drawnHeight = 0;  // the renderer's logical size; 0 without a renderer
    int drawnMode = 0;
    bool operator==(const ScreenState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ScreenState& s) {
    return out << "mode " << s.mode << " size " << s.width << "x" << s.height << " logical " << s.logicalWidth << "x"
               << s.logicalHeight << "/" << s.logicalMode << " drawn " << s.drawnWidth << "x" << s.drawnHeight << "/"
               << s.drawnMode;
}

ScreenState stateOf(Screen& screen) {
    ScreenState s;
    s.mode = screen.getMode();
    if (s.mode == CSM_WINDOW) {
        s.width = screen.getWidth();
        s.height = screen.getHeight();
    }
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    screen.getLogicalPresentation(&s.logicalWidth, &s.logicalHeight, &mode);
    s.logicalMode = mode;
    if (SDL_Renderer* renderer = screen.getRenderer()) {
        SDL_GetRenderLogicalPresentation(renderer, &s.drawnWidth, &s.drawnHeight, &mode);
        s.drawnMode = mode;
    }
    return s;
}

class ConfigRoundTrip : public AudioKitTest {
protected:
    ConfigMgr& configMgr() { return Main::instance().configMgr(); }
    // The screen named "default": a reset makes it again under a new id.
    Screen& screen() {
        for (int local = 0; local < 256; ++local)
            if (Screen* found = configMgr().get(0x04000000 | local); found && found->getName() == "default") return *found;
        throw std::runtime_error("no default screen");
    }
    std::string file(const char* name) { return dir + name; }

    // The document's `screen` element for the default screen.
    std::string screenLine(const std::string& path) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            if (line.find("<screen name=\"default\"") != std::string::npos) return line;
        return {};
    }
    static std::string audioLine(const std::string& path) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            if (line.find("<audio ") != std::string::npos) return line;
        return {};
    }
    static int attributeOf(const std::string& line, const std::string& name) {
        const size_t at = line.find(" " + name + "=\"");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size() + 3);
    }
};

// Each case sets the default screen up, shown or not; saving and loading at start-up and
// over the same running screen must give the same screen back.
struct ScreenCase {
    const char* name;
    bool shown;
    int mode;
    int width, height;
    int logicalWidth, logicalHeight;
    SDL_RendererLogicalPresentation logicalMode;
};

const ScreenCase kScreenCases[] = {
    {"window", true, CSM_WINDOW, 1024, 768, 0, 0, SDL_LOGICAL_PRESENTATION_DISABLED},
    {"letterboxed", true, CSM_WINDOW, 960, 720, 320, 240, SDL_LOGICAL_PRESENTATION_LETTERBOX},
    {"stretched, never shown", false, CSM_WINDOW, 640, 400, 320, 200, SDL_LOGICAL_PRESENTATION_STRETCH},
    {"fullscreen", true, CSM_FULLSCREEN, 1280, 720, 0, 0, SDL_LOGICAL_PRESENTATION_DISABLED},
    {"fullscreen, never shown", false, CSM_FULLSCREEN, 1024, 768, 0, 0, SDL_LOGICAL_PRESENTATION_DISABLED},
};

void setUp(Screen& screen, const ScreenCase& c) {
    screen.setDriver(CRD_SOFTWARE);
    ASSERT_EQ(screen.setSize(c.width, c.height), 0);
    if (c.logicalWidth > 0) {
        ASSERT_TRUE(screen.setLogicalPresentation(c.logicalWidth, c.logicalHeight, c.logicalMode));
    }
    ASSERT_EQ(screen.setMode(static_cast<eConfigScreenMode>(c.mode)), 0);
    if (c.shown) {
        ASSERT_EQ(screen.show(), 0);
    }
}

}  // namespace

TEST_F(ConfigRoundTrip, ScreensComeBackAsSavedAtStartAndOverTheRunningKit) {
    for (const ScreenCase& c : kScreenCases) {
        SCOPED_TRACE(c.name);
        configMgr().reset(1);
        setUp(screen(), c);
        const ScreenState saved = stateOf(screen());
        const std::string path = file("screens.xml");
        ASSERT_EQ(configMgr().save(path.c_str(), ""), 0);
        const std::string line = screenLine(path);
        // The size asked for is stored, also where the window has the display's.
        EXPECT_EQ(attributeOf(line, "width"), c.width) << line;
        EXPECT_EQ(attributeOf(line, "height"), c.height) << line;

        // Over the same running screen nothing changes, and the renderer draws as it says.
        ASSERT_EQ(configMgr().loadFromFile(path.c_str()), 0);
        EXPECT_EQ(stateOf(screen()), saved);

        // At start-up the screen is made again as it was.
        configMgr().reset(1);
        ASSERT_EQ(configMgr().loadFromFile(path.c_str()), 0);
        EXPECT_EQ(stateOf(screen()), saved);
        ASSERT_EQ(configMgr().save(file("again.xml").c_str(), ""), 0);
        EXPECT_EQ(screenLine(file("again.xml")), line);
    }
}

// What the setup dialog writes: a size and a fullscreen mode, over a screen in window mode
// or already in fullscreen.
TEST_F(ConfigRoundTrip, AStoredSizeIsTakenWithAFullscreenMode) {
    for (const int before : {CSM_WINDOW, CSM_FULLSCREEN}) {
        SCOPED_TRACE(before);
        configMgr().reset(1);
        screen().setDriver(CRD_SOFTWARE);
        ASSERT_EQ(screen().setMode(static_cast<eConfigScreenMode>(before)), 0);
        ASSERT_EQ(screen().show(), 0);
        const std::string path = file("setup.xml");
        std::ofstream(path) << "<zov_config><general/><video><screen name=\"default\" status=\"9\" mode=\"1\" "
                               "width=\"1280\" height=\"720\" logical_presentation_mode=\"0\"/></video>"
                               "<audio status=\"0\"/></zov_config>";
        ASSERT_EQ(configMgr().loadFromFile(path.c_str()), 0);
        EXPECT_EQ(screen().getMode(), CSM_FULLSCREEN);
        ASSERT_EQ(configMgr().save(file("saved.xml").c_str(), ""), 0);
        const std::string line = screenLine(file("saved.xml"));
        EXPECT_EQ(attributeOf(line, "width"), 1280) << line;
        EXPECT_EQ(attributeOf(line, "height"), 720) << line;
        // Back in window mode, the window has that size.
        ASSERT_EQ(screen().setMode(CSM_WINDOW), 0);
        EXPECT_EQ(screen().getWidth(), 1280);
        EXPECT_EQ(screen().getHeight(), 720);
    }
}

TEST_F(ConfigRoundTrip, AudioSettingsComeBackAndTheGameKeepsItsTracks) {
    const int music = tracks().loadFromFile(k(makeTone("music.wav", 2.0)), "music", ATT_MUSIC, ALM_MEMORY);
    const int bell = tracks().loadFromFile(kBellOga, "bell", ATT_SFX, ALM_STREAM);
    ASSERT_GT(music, 0);
    ASSERT_GT(bell, 0);
    ASSERT_EQ(tracks().get(music)->play(-1), 0);
    configMgr().audioSetMasterGain(0.5f);
    configMgr().audioSetTagGain(ATT_MUSIC, 0.25f);
    configMgr().audioSetTagGain(ATT_VOICE, 1.75f);
    const std::string path = file("audio.xml");
    ASSERT_EQ(configMgr().save(path.c_str(), ""), 0);

    // Settings equal to those in force leave the device and what plays on it alone.
    MIX_Mixer* mixer = configMgr().audioGetMixer();
    ASSERT_EQ(configMgr().loadFromFile(path.c_str()), 0);
    EXPECT_EQ(configMgr().audioGetMixer(), mixer);
    ASSERT_NE(tracks().get(music), nullptr);
    EXPECT_EQ(liveCount(music), 1u) << "the music goes on";

    // Another format opens the device again: the tracks and their ids stay and play on it.
    std::string text;
    {
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = text.find("frequency=\"44100\"");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 17, "frequency=\"48000\"");
    std::ofstream(file("other.xml")) << text;
    ASSERT_EQ(configMgr().loadFromFile(file("other.xml").c_str()), 0);
    ASSERT_TRUE(configMgr().audioIsReady(nullptr, nullptr, nullptr));
    ASSERT_EQ(configMgr().save(file("other again.xml").c_str(), ""), 0);
    EXPECT_EQ(audioLine(file("other again.xml")), audioLine(file("other.xml")));
    EXPECT_EQ(tracks().getCount(), 2);
    for (const int id : {music, bell}) {
        SCOPED_TRACE(id);
        ASSERT_NE(tracks().get(id), nullptr);
        EXPECT_EQ(tracks().get(id)->play(0), 0);
        EXPECT_EQ(liveCount(id), 1u);
    }
    EXPECT_FLOAT_EQ(configMgr().audioGetMasterGain(), 0.5f);
    EXPECT_FLOAT_EQ(configMgr().audioGetTagGain(ATT_MUSIC), 0.25f);
    EXPECT_FLOAT_EQ(configMgr().audioGetTagGain(ATT_SFX), 1.0f);
    EXPECT_FLOAT_EQ(configMgr().audioGetTagGain(ATT_VOICE), 1.75f);

    // The game's own audioInit in another format keeps them too; audioClose closes them.
    ASSERT_TRUE(configMgr().audioInit(CAF_22050, CAS_F32, CAM_MONO));
    ASSERT_NE(tracks().get(music), nullptr);
    EXPECT_EQ(tracks().get(music)->play(0), 0);
    ASSERT_EQ(configMgr().save(file("third.xml").c_str(), ""), 0);
    configMgr().audioClose();
    EXPECT_EQ(tracks().getCount(), 0);
    EXPECT_EQ(tracks().get(music), nullptr);

    // Applied to a kit without audio, the saved block opens the device as it was asked for
    // (the device itself may give another rate: audioIsReady says which).
    ASSERT_EQ(configMgr().loadFromFile(file("third.xml").c_str()), 0);
    ASSERT_TRUE(configMgr().audioIsReady(nullptr, nullptr, nullptr));
    ASSERT_EQ(configMgr().save(file("fourth.xml").c_str(), ""), 0);
    const std::string asked = audioLine(file("third.xml"));
    EXPECT_NE(asked.find("frequency=\"22050\" sampling=\"33056\" mode=\"1\""), std::string::npos) << asked;
    EXPECT_EQ(audioLine(file("fourth.xml")), asked);
}
