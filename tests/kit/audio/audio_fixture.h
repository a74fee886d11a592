#pragma once
// A running kit with the mixer open, and the sounds the tests play: real ones shipped with
// the system and tones made with sox in the test's own directory.
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <gtest/gtest.h>

#include "../core/kit_fixture.h"
#include "media/audio_track_mgr_pimpl.h"
#include "media/audio_track_pimpl.h"

#include <SDL3/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

// Debian's alsa-utils: 48000 Hz mono 16-bit, 1.43 s.
inline const char* const kAlsaWav = "/usr/share/sounds/alsa/Front_Center.wav";
// Debian's sound-theme-freedesktop: Ogg Vorbis, 44100 Hz stereo, 0.14 s.
inline const char* const kBellOga = "/usr/share/sounds/freedesktop/stereo/bell.oga";

class AudioKitTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        dir = uniqueTempPath("audio") + "/";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(config().audioInit(Kestrova::CAF_44100, Kestrova::CAS_S16, Kestrova::CAM_STEREO));
    }
    void TearDown() override {
        KitTest::TearDown();
        std::filesystem::remove_all(dir);
    }

    static Kestrova::ConfigMgr& config() { return Kestrova::Main::instance().configMgr(); }
    static Kestrova::AudioTrackMgr& tracks() { return Kestrova::Main::instance().audioTrackMgr(); }
    static Kestrova::AudioTrackMgr::PIMPL& tracksPart() { return Kestrova::managerPart(tracks()); }
    static Kestrova::AudioTrack::PIMPL& part(int id) { return Kestrova::trackPart(*tracks().get(id)); }
    static size_t liveCount(int id) { return part(id).liveSnapshot().size(); }

    // The kit's strings from the test's own.
    static Kestrova::string k(const std::string& text) { return Kestrova::string(text.data(), text.size()); }

    // A sine tone made by sox, normalised to full scale.
    std::string makeTone(const std::string& file, double seconds, int rate = 44100, int channels = 2) {
        const std::string path = dir + file;
        const std::string command = "sox -D -q -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                                    " -b 16 '" + path + "' synth " + std::to_string(seconds) +
                                    " sine 441 gain -n 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    // A sine tone of `channels` channels at `rate` encoded by ffmpeg as the extension of `file`
    // says: Ogg Vorbis with libvorbis at quality 3, channels laid out as ffmpeg lays that many
    // out; MP3 with LAME; Opus with libopus.
    std::string makeEncodedTone(const std::string& file, double seconds, int rate, int channels) {
        const std::string path = dir + file;
        const std::string ext = std::filesystem::path(file).extension().string();
        const std::string codec = ext == ".ogg" ? "-c:a libvorbis -q:a 3" : ext == ".mp3" ? "-c:a libmp3lame" : "-c:a libopus";
        const std::string command = "ffmpeg -v quiet -y -f lavfi -i sine=frequency=441:sample_rate=" +
                                    std::to_string(rate) + ":duration=" + std::to_string(seconds) + " -ac " +
                                    std::to_string(channels) + " " + codec + " '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    // Polls until done() holds or timeoutMs has passed.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    std::string dir;
};
