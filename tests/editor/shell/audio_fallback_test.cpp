// The editor's audio output: a driver that cannot be opened (named by SDL_AUDIO_DRIVER, as a
// machine without a sound server would leave it) gives way to the dummy driver with a log line
// saying why, and a driver that opens is kept without one.
#include <Kestrova/Config.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_stdinc.h>

#include <string>

#include "../../kit/core/kit_fixture.h"
#include "shell/audio_fallback.h"

namespace {

constexpr const char* FALLBACK_LINE =
    " [EditorZov] Warning: the audio device could not be opened (Audio target 'no-such-driver' not available); "
    "using the dummy audio driver.\n";

class AudioFallback : public KitTest {
protected:
    void TearDown() override {
        Kestrova::Main::instance().configMgr().audioClose();
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "SDL_AUDIO_DRIVER", "dummy", true);
        KitTest::TearDown();
    }
    // SDL reads its environment from its own copy, which setenv does not reach.
    static void driverNamedByEnvironment(const char* name) {
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "SDL_AUDIO_DRIVER", name, true);
    }
};

TEST_F(AudioFallback, ADriverThatCannotBeOpenedGivesWayToTheDummyDriverWithALogLine) {
    driverNamedByEnvironment("no-such-driver");
    Kestrova::ConfigMgr& config = Kestrova::Main::instance().configMgr();
    EXPECT_TRUE(openAudioOrDummy(config));
    EXPECT_TRUE(config.audioIsReady(nullptr, nullptr, nullptr));
    EXPECT_NE(config.audioGetMixer(), nullptr);
    ASSERT_NE(config.audioGetDriverInUse(), nullptr);
    EXPECT_STREQ(config.audioGetDriverInUse(), "dummy");
    const std::string log = logText();
    EXPECT_NE(log.find(FALLBACK_LINE), std::string::npos) << log;
    EXPECT_EQ(log.find("no audio at all"), std::string::npos) << log;
}

TEST_F(AudioFallback, ADriverThatOpensIsKeptWithoutAWarning) {
    driverNamedByEnvironment("dummy");
    Kestrova::ConfigMgr& config = Kestrova::Main::instance().configMgr();
    EXPECT_TRUE(openAudioOrDummy(config));
    EXPECT_NE(config.audioGetMixer(), nullptr);
    EXPECT_EQ(logText().find("could not be opened"), std::string::npos) << logText();
}

}  // namespace
