// Files joined one after the other (chains, which players play link after link) whose links
// change channels or rate, streamed from their files as they play. The mixer's decoder switches
// its input to each link's format as it reaches it: a read that spanned the change once made
// SDL convert with a channel map it had freed (a crash), and positions were counted at one
// link's rate and told at another's, past the track's length.
#include "audio_fixture.h"

#include <algorithm>
#include <fstream>
#include <vector>

using namespace Kestrova;

namespace {

struct Link {
    double seconds;
    int rate;
    int channels;
};

struct Chain {
    const char* what;
    const char* ext;
    std::vector<Link> links;
    int durationMs;
    // How far the length may lie from durationMs: streamed, joined MP3 files play through one
    // decoder, which keeps every later file's encoder delay and padding.
    int slackMs;
    // How far before its length the sound may end: a resampled Ogg link's last few frames.
    // Joined MP3 files end exactly at their length.
    int endSlackMs;
};

class AudioStreamedChains : public AudioKitTest {
protected:
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_AUDIO_DEVICE_SAMPLE_FRAMES);
        AudioKitTest::TearDown();
    }

    // Opens the device again with `frames` sample frames a buffer: what one read of the mixer
    // asks of a track at pitch 1.
    void reopenWithBuffer(int frames) {
        ASSERT_TRUE(config().audioClose());
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_SAMPLE_FRAMES, std::to_string(frames).c_str());
        ASSERT_TRUE(config().audioInit(CAF_44100, CAS_S16, CAM_STEREO));
    }

    // The links encoded one by one by ffmpeg (Vorbis at quality 3, or MP3) and joined as `cat`
    // joins them.
    std::string makeChain(const std::string& name, const Chain& chain) {
        const std::string path = dir + name + "." + chain.ext;
        std::ofstream joined(path, std::ios::binary);
        int made = 0;
        for (const Link& link : chain.links) {
            const std::string part = makeEncodedTone(name + "_" + std::to_string(++made) + "." + chain.ext,
                                                     link.seconds, link.rate, link.channels);
            joined << std::ifstream(part, std::ios::binary).rdbuf();
        }
        return path;
    }
};

const Chain kChains[] = {
    {"mono then 7.1", "ogg", {{0.3, 44100, 1}, {0.3, 44100, 8}}, 600, 15, 15},
    {"mono then 6.1", "ogg", {{0.3, 44100, 1}, {0.3, 44100, 7}}, 600, 15, 15},
    {"stereo 44.1 kHz then 5.1 32 kHz", "ogg", {{0.3, 44100, 2}, {0.5, 32000, 6}}, 800, 15, 15},
    {"stereo then 7.1", "ogg", {{0.3, 44100, 2}, {0.3, 44100, 8}}, 600, 15, 15},
    {"three links: mono 22 kHz, 7.1, stereo 48 kHz", "ogg", {{0.2, 22050, 1}, {0.3, 44100, 8}, {0.2, 48000, 2}}, 700, 15, 15},
    {"four links: 5.1 48 kHz, mono 8 kHz, 6.1, stereo", "ogg",
     {{0.2, 48000, 6}, {0.3, 8000, 1}, {0.2, 32000, 7}, {0.2, 44100, 2}}, 900, 15, 15},
    {"MP3 mono 22 kHz then stereo 44.1 kHz", "mp3", {{0.4, 22050, 1}, {0.4, 44100, 2}}, 800, 150, 0},
    {"MP3 stereo 44.1 kHz then mono 22 kHz", "mp3", {{0.4, 44100, 2}, {0.4, 22050, 1}}, 800, 150, 0},
};

// Every chain at pitches 1 to 10 with device buffers of 512 to 16,384 frames, through both modes
// that stream: the whole of it sounds, its position never passes its length, and where it ends
// the position is its length.
TEST_F(AudioStreamedChains, EveryReadSizeAndPitchTakesTheLinksAtTheirBoundaryInTheTracksOwnTime) {
    std::vector<std::string> files;
    for (const Chain& chain : kChains) files.push_back(makeChain("chain" + std::to_string(files.size()), chain));
    const float pitches[] = {1.0f, 2.5f, 6.0f, 10.0f};
    const int bufferFrames[] = {512, 4096, 16384};
    for (const int frames : bufferFrames) {
        reopenWithBuffer(frames);
        for (size_t c = 0; c < files.size(); ++c) {
            const Chain& chain = kChains[c];
            for (const float pitch : pitches) {
                const eAudioLoadMode mode = pitch == 1.0f ? ALM_STREAM : ALM_AUTO;
                SCOPED_TRACE(std::string(chain.what) + ", " + std::to_string(frames) + " frames, pitch " +
                             std::to_string(pitch) + (mode == ALM_AUTO ? ", ALM_AUTO" : ", ALM_STREAM"));
                const int id = tracks().loadFromFile(k(files[c]), "chain", ATT_MUSIC, mode);
                ASSERT_GT(id, 0) << SDL_GetError();
                AudioTrack& track = *tracks().get(id);
                EXPECT_EQ(part(id).loadMode, ALM_STREAM);
                AudioInfo info;
                track.getInfo(nullptr, &info);
                EXPECT_NEAR(info.durationMs, chain.durationMs, chain.slackMs);
                ASSERT_TRUE(track.setPitch(pitch));
                ASSERT_EQ(track.play(0), 0);
                int highest = 0;
                EXPECT_TRUE(waitFor(
                    [&] {
                        highest = std::max(highest, track.getPlaybackPosition());
                        return track.status() == PS_STOPPED;
                    },
                    10000))
                    << highest;
                EXPECT_LE(highest, info.durationMs);
                // The ended sound waits for the application thread with the position it ended at.
                ASSERT_EQ(part(id).stoppedTracks.size(), 1u);
                MIX_Track* ended = *part(id).stoppedTracks.begin();
                const Sint64 endMs = MIX_TrackFramesToMS(ended, MIX_GetTrackPlaybackPosition(ended));
                EXPECT_LE(endMs, info.durationMs);
                EXPECT_GE(endMs, info.durationMs - chain.endSlackMs);
                tracks().close(id);
            }
        }
    }
}

}  // namespace
