// The audio device over SDL3_mixer, on SDL's dummy driver.
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>

#include "../core/kit_fixture.h"

using namespace Kestrova;

namespace {
// config() asks Main::instance() for the manager at each call, so no reference to it is held
// across Main::terminate() in the shutdown test.
class AudioSetup : public KitTest {
protected:
    ConfigMgr& config() { return Main::instance().configMgr(); }
};
}  // namespace

TEST_F(AudioSetup, ZerosOpenCdQualityStereoAndCloseGivesTheDeviceBack) {
    ASSERT_TRUE(config().audioInit(CAF_DEFAULT, CAS_DEFAULT, CAM_DEFAULT));
    eConfigAudioFreq freq{};
    eConfigAudioSample sample{};
    eConfigAudioMode mode{};
    // The three values start at zero, so what is compared below can only have been filled in by
    // this call.
    ASSERT_TRUE(config().audioIsReady(&freq, &sample, &mode));
    EXPECT_EQ(freq, 44100);
    EXPECT_EQ(sample, CAS_S16);
    EXPECT_EQ(mode, CAM_STEREO);
    EXPECT_STREQ(config().audioGetDriverInUse(), "dummy");
    EXPECT_NE(config().audioGetMixer(), nullptr);

    // info() writes its report to the log, so the text is looked for there. It has to agree with
    // the values read back above: 44100, 16 bits, stereo.
    ASSERT_TRUE(config().info(-1));
    EXPECT_NE(logText().find("Driver 'dummy' - 44100Hz - 16bits - Stereo"), std::string::npos);

    // Opening again replaces the device with the new format.
    ASSERT_TRUE(config().audioInit(CAF_48000, CAS_F32, CAM_STEREO));
    // A null pointer stands for a value the caller does not want; the call still answers whether
    // the device is open.
    ASSERT_TRUE(config().audioIsReady(&freq, &sample, nullptr));
    EXPECT_EQ(freq, 48000);
    EXPECT_EQ(sample, CAS_F32);

    // Closing undoes everything that opening set up: the mixer and the driver name become null,
    // and SDL's audio subsystem is shut down as well.
    EXPECT_TRUE(config().audioClose());
    EXPECT_FALSE(config().audioIsReady(nullptr, nullptr, nullptr));
    EXPECT_EQ(config().audioGetMixer(), nullptr);
    EXPECT_EQ(config().audioGetDriverInUse(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // Closing a device that is already closed succeeds too, so callers need not ask first.
    EXPECT_TRUE(config().audioClose());
}

TEST_F(AudioSetup, GainsAreClampedAndTheMasterGainReachesTheMixer) {
    // Gains are kept between 0 and 2, both included: 3.5 becomes 2, -1 becomes 0, and 2 itself
    // stays. A clamped value is not an error, as the setters still return true.
    const struct {
        float asked, kept;
    } gains[] = {{3.5f, 2.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}, {2.0f, 2.0f}};
    // No device is open in this loop, so the gains are stored in the manager itself and do not
    // need a mixer.
    for (const auto& g : gains) {
        EXPECT_TRUE(config().audioSetMasterGain(g.asked));
        EXPECT_EQ(config().audioGetMasterGain(), g.kept);
        EXPECT_TRUE(config().audioSetTagGain(ATT_VOICE, g.asked));
        EXPECT_EQ(config().audioGetTagGain(ATT_VOICE), g.kept);
    }
    // The gain stored before the device opened is applied when it opens.
    config().audioSetMasterGain(0.5f);
    ASSERT_TRUE(config().audioInit(CAF_DEFAULT, CAS_DEFAULT, CAM_DEFAULT));
    EXPECT_EQ(MIX_GetMixerGain(config().audioGetMixer()), 0.5f);
    // With the device open a new gain reaches the mixer at once, and it arrives clamped: 9 is
    // heard as 2.
    EXPECT_TRUE(config().audioSetMasterGain(9.0f));
    EXPECT_EQ(MIX_GetMixerGain(config().audioGetMixer()), 2.0f);
    config().audioClose();
}

TEST_F(AudioSetup, TagsOutsideTheFourAreRefused) {
    EXPECT_FALSE(config().audioSetTagGain(static_cast<eAudioTrackTag>(5), 0.5f));
    EXPECT_FALSE(config().audioSetTagGain(static_cast<eAudioTrackTag>(0), 0.5f));
    // Reading a tag that does not exist gives the neutral gain 1, not an error value. ATT_MUSIC is
    // read last to show that the refused calls did not change it.
    EXPECT_EQ(config().audioGetTagGain(static_cast<eAudioTrackTag>(0)), 1.0f);
    EXPECT_EQ(config().audioGetTagGain(static_cast<eAudioTrackTag>(5)), 1.0f);
    EXPECT_EQ(config().audioGetTagGain(ATT_MUSIC), 1.0f);
}

TEST_F(AudioSetup, DriverOffKeepsAudioClosedWithoutTouchingSdl) {
    EXPECT_TRUE(config().audioSetDriver(CAD_OFF));
    // Choosing CAD_OFF succeeds, but opening then reports false before SDL's audio subsystem is
    // started.
    EXPECT_FALSE(config().audioInit(CAF_DEFAULT, CAS_DEFAULT, CAM_DEFAULT));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioSetup, DriverOutsideTheTableIsRefusedAndTheOldOneKept) {
    // The starting driver is not the default one, so a refused call that fell back to the default
    // would be noticed.
    ASSERT_TRUE(config().audioSetDriver(CAD_WASAPI));
    // 3 and -2 lie just outside the accepted values, which run from -1 to 2.
    for (int wrong : {3, 7, -2, 1000}) {
        EXPECT_FALSE(config().audioSetDriver(static_cast<eConfigAudioDriver>(wrong))) << wrong;
        EXPECT_EQ(config().audioGetDriver(), CAD_WASAPI) << wrong;
    }
}

TEST_F(AudioSetup, DriverIsOnlyChangedWhileClosed) {
    ASSERT_TRUE(config().audioInit(CAF_DEFAULT, CAS_DEFAULT, CAM_DEFAULT));
    // While the device is open the call returns true and yet changes nothing. A caller that must
    // know has to read the driver back with audioGetDriver().
    EXPECT_TRUE(config().audioSetDriver(CAD_DIRECTSOUND));
    EXPECT_EQ(config().audioGetDriver(), CAD_DEFAULT);
    config().audioClose();
    EXPECT_TRUE(config().audioSetDriver(CAD_DIRECTSOUND));
    EXPECT_EQ(config().audioGetDriver(), CAD_DIRECTSOUND);
}

// Drivers of another system are missing here: opening fails with SDL's reason, and going
// back to the default driver works again.
TEST_F(AudioSetup, MissingDriverFailsAndTheDefaultWorksAgain) {
    // Choosing a driver only checks it against the table, so this succeeds even where the system
    // lacks it. The failure comes from audioInit().
    ASSERT_TRUE(config().audioSetDriver(CAD_DIRECTSOUND));
    EXPECT_FALSE(config().audioInit(CAF_DEFAULT, CAS_DEFAULT, CAM_DEFAULT));
    EXPECT_FALSE(config().audioIsReady(nullptr, nullptr, nullptr));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // The search stops at the bracket, because SDL's own reason follows it and can differ.
    EXPECT_NE(logText().find("[ConfigMgr] Error: couldn't initialize SDL audio subsystem ("), std::string::npos);

    ASSERT_TRUE(config().audioSetDriver(CAD_DEFAULT));
    EXPECT_TRUE(config().audioInit(CAF_DEFAULT, CAS_DEFAULT, CAM_DEFAULT));
    EXPECT_STREQ(config().audioGetDriverInUse(), "dummy");
    config().audioClose();
}

TEST_F(AudioSetup, ShutdownWithAudioOpenWarnsAndClosesTheDevice) {
    ASSERT_TRUE(config().audioInit(CAF_DEFAULT, CAS_DEFAULT, CAM_DEFAULT));
    // The path is copied and the file read directly, since the warning is written while the kit
    // shuts down and can only be looked for afterwards.
    std::string path = logPath;
    Main::terminate();
    EXPECT_NE(readWholeFile(path).find("[ConfigMgr] Warning: audio subsystem is still opened, closing it now."),
              std::string::npos);
}

TEST_F(AudioSetup, FullResetClosesAnOpenDevice) {
    ASSERT_TRUE(config().audioInit(CAF_DEFAULT, CAS_DEFAULT, CAM_DEFAULT));
    // The gain is moved away from 1 first, so that finding 1 after the reset proves that the reset
    // restored it.
    config().audioSetMasterGain(0.5f);
    config().reset(0);
    EXPECT_FALSE(config().audioIsReady(nullptr, nullptr, nullptr));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(config().audioGetMasterGain(), 1.0f);
}
