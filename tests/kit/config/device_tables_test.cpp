// Device tables and the validators that read stored settings back.
#include <gtest/gtest.h>

#include "core/config/audio_drivers.h"
#include "core/config/audio_format_names.h"
#include "core/config/device_validators.h"
#include "core/config/renderer_drivers.h"
#include "core/config/window_flag_words.h"

using namespace Kestrova;

// Every value goes through all four validators, because a number can be valid for one setting and
// not for another. 8, for example, is a sample format but no frequency, channel mode or renderer.
TEST(DeviceValidators, KeepKnownValuesAndReplaceTheRest) {
    // For the three audio settings an unknown value becomes 0, which stands for the default: a
    // stored 32000 Hz is read back as 0. The renderer has no such zero result and takes the
    // caller's fallback.
    struct Case {
        int value;
        int freq, sample, mode, driver;
    };
    // driver column: validateRendererDriver(value, CRD_OPENGL)
    const Case cases[] = {
        {0, 0, 0, 0, CRD_OPENGL},           {1, 0, 0, 1, CRD_SOFTWARE},
        {2, 0, 0, 2, CRD_OPENGL},           {3, 0, 0, 3, CRD_OPENGL},
        {4, 0, 0, 0, CRD_VULKAN},           {5, 0, 0, 5, CRD_DIRECT3D},
        {6, 0, 0, 0, CRD_DIRECT3D11},       {7, 0, 0, 0, CRD_DIRECT3D12},
        {8, 0, 8, 0, CRD_OPENGL},           {9, 0, 0, 0, CRD_OPENGL},
        {10, 0, 0, 0, CRD_GPU},             {11, 0, 0, 0, CRD_OPENGL},
        {-1, 0, 0, 0, CRD_OPENGL},          {22050, 22050, 0, 0, CRD_OPENGL},
        {32000, 0, 0, 0, CRD_OPENGL},       {44100, 44100, 0, 0, CRD_OPENGL},
        {48000, 48000, 0, 0, CRD_OPENGL},   {0x8010, 0, 0x8010, 0, CRD_OPENGL},
        {0x8120, 0, 0x8120, 0, CRD_OPENGL}, {0x8008, 0, 0, 0, CRD_OPENGL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(validateAudioFreq(c.value), c.freq);
        EXPECT_EQ(validateAudioSample(c.value), c.sample);
        EXPECT_EQ(validateAudioMode(c.value), c.mode);
        // The fallback also replaces 0, the "default" entry, so a caller gets a real driver back.
        // 3, 8 and 9 are replaced too, though they lie between accepted values.
        EXPECT_EQ(validateRendererDriver(c.value, CRD_OPENGL), c.driver);
    }
}

// Names are found by index from 0 to 10. Outside that range the result is null, not an empty
// string, so it must be checked before it is used as text.
TEST(RendererDrivers, NamesAndLookupIgnoringCase) {
    EXPECT_STREQ(rendererDriverName(0), "default");
    EXPECT_STREQ(rendererDriverName(1), "software");
    EXPECT_STREQ(rendererDriverName(6), "direct3d11");
    EXPECT_STREQ(rendererDriverName(10), "gpu");
    EXPECT_EQ(rendererDriverName(11), nullptr);
    EXPECT_EQ(rendererDriverName(-1), nullptr);

    // The way back from name to index ignores case but needs the whole name: "direct3d1" is only
    // the beginning of "direct3d11" and gives -1, as does a null pointer.
    EXPECT_EQ(rendererDriverFromName("Direct3D11"), 6);
    EXPECT_EQ(rendererDriverFromName("SOFTWARE"), 1);
    EXPECT_EQ(rendererDriverFromName("gpu"), 10);
    // "default" is what the kit asks for, never what SDL reports.
    EXPECT_EQ(rendererDriverFromName("default"), -1);
    EXPECT_EQ(rendererDriverFromName("direct3d1"), -1);
    EXPECT_EQ(rendererDriverFromName(nullptr), -1);
}

// Valid does not mean named: -1 is accepted as a driver setting but has no entry in the table, so
// its name is null.
TEST(AudioDrivers, OnlyTheTableAndOffAreValid) {
    EXPECT_TRUE(isAudioDriverValid(-1));
    EXPECT_TRUE(isAudioDriverValid(2));
    EXPECT_FALSE(isAudioDriverValid(3));
    EXPECT_FALSE(isAudioDriverValid(-2));
    EXPECT_STREQ(audioDriverName(1), "wasapi");
    EXPECT_STREQ(audioDriverName(2), "directsound");
    EXPECT_EQ(audioDriverName(-1), nullptr);
    EXPECT_EQ(audioDriverName(3), nullptr);
}

TEST(AudioFormatNames, KnownAndUnknownValues) {
    EXPECT_EQ(audioSampleFormatName(8), "8bits");
    EXPECT_EQ(audioSampleFormatName(0x8010), "16bits");
    EXPECT_EQ(audioSampleFormatName(0x8120), "32bits floating point");
    // An unknown sample format is shown by its number in decimal: 0x9010 is 36864 + 16 = 36880.
    EXPECT_EQ(audioSampleFormatName(0x9010), "Format 36880");
    EXPECT_EQ(audioChannelLayoutName(1), "Mono");
    EXPECT_EQ(audioChannelLayoutName(3), "Surround 2.1");
    EXPECT_EQ(audioChannelLayoutName(8), "Surround 7.1");
    // Channel counts outside the known layouts, 0 included, still give readable text with the
    // number in it, so a report has no gap.
    EXPECT_EQ(audioChannelLayoutName(9), "Mode 9 (channels)");
    EXPECT_EQ(audioChannelLayoutName(0), "Mode 0 (channels)");
}

TEST(WindowFlagWords, FullscreenWordFollowsTheModeAndOthersKeepTheirOrder) {
    string words;
    // The function appends, and puts a space after each word, so the string has to be cleared
    // between the calls.
    appendWindowFlagWords(0x1 | 0x10 | 0x80000000ull, 1, words);
    EXPECT_EQ(words, "fullscreen borderless not_focusable ");
    words.clear();
    // The same flag 0x1 gives "fullscreen" in mode 1 and "exclusive-fullscreen" in mode 2. Without
    // it, in mode 0, the list begins with "window".
    appendWindowFlagWords(0x1, 2, words);
    EXPECT_EQ(words, "exclusive-fullscreen ");
    words.clear();
    appendWindowFlagWords(0x8 | 0x2000 | 0x100000, 0, words);
    EXPECT_EQ(words, "window hidden high_dpi keyboard_focus ");
}
