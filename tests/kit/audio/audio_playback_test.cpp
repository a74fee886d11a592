// Playing tracks on the dummy driver, which plays in real time: overlapping sounds, pause and
// resume, settings, tags and PCM stream tracks.
#include "audio_fixture.h"

#include <vector>

using namespace Kestrova;

namespace {
// Plays short tones in real time and checks the tracks from two sides: the public calls, and the
// internals reached through part() and tracksPart(). A track may have several sounds live at once,
// and its status and position follow the current one. A sound that ends by itself moves to
// stoppedTracks until update() runs on the test's thread, while stopping or fading out at once
// leaves nothing there. Since sounds end on their own time, the tests poll with waitFor instead of
// expecting an exact moment.
class AudioPlayback : public AudioKitTest {};
}  // namespace

TEST_F(AudioPlayback, OverlappingPlaysFollowTheNewestAndFallBackToTheOlder) {
    const int id = tracks().loadFromFile(k(makeTone("tone.wav", 1.0)), "tone", ATT_SFX, ALM_MEMORY);
    ASSERT_GT(id, 0);
    AudioTrack& track = *tracks().get(id);
    ASSERT_EQ(track.play(-1), 0);
    // This head start puts the older sound at about 300 ms, so a position under 250 can only be
    // the newer one's.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(track.play(0), 0);
    EXPECT_EQ(liveCount(id), 2u);
    // The newer sound starts near 0 while the older one is well into its first round.
    EXPECT_LT(track.getPlaybackPosition(), 250);
    // The tone lasts 1000 ms, so the newer sound has about 100 ms left and ends well within the
    // wait below.
    ASSERT_TRUE(track.seek(900));
    EXPECT_GE(track.getPlaybackPosition(), 900);
    // The newer sound ends; the looping older one becomes current without any further call.
    ASSERT_TRUE(waitFor([&] { return part(id).current() != nullptr && liveCount(id) == 1; }, 2000));
    EXPECT_EQ(track.status(), PS_PLAYING);
    EXPECT_GE(track.getPlaybackPosition(), 0);
    // The ended sound waits for the application thread, which destroys it on its next call.
    EXPECT_EQ(partOf<AudioTrack::PIMPL>(track).stoppedTracks.size(), 1u);
    tracksPart().update();
    EXPECT_TRUE(partOf<AudioTrack::PIMPL>(track).stoppedTracks.empty());

    EXPECT_TRUE(track.stop());
    EXPECT_EQ(track.status(), PS_STOPPED);
    // With no sound live there is no position to report, and seek has nothing to move.
    EXPECT_EQ(track.getPlaybackPosition(), -1);
    EXPECT_FALSE(track.seek(0));
}

TEST_F(AudioPlayback, PauseResumeAndTheEndOfTheSound) {
    const int id = tracks().loadFromFile(k(makeTone("short.wav", 0.3)), "short", ATT_SFX, ALM_MEMORY);
    AudioTrack& track = *tracks().get(id);
    EXPECT_EQ(track.status(), PS_STOPPED);
    ASSERT_EQ(track.play(0), 0);
    ASSERT_TRUE(track.pause());
    EXPECT_EQ(track.status(), PS_PAUSED);
    // Longer than the 0.3 s tone: had the pause not held, the sound would have ended and the
    // status would be stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(track.status(), PS_PAUSED);
    ASSERT_TRUE(track.resume());
    EXPECT_EQ(track.status(), PS_PLAYING);
    EXPECT_TRUE(waitFor([&] { return track.status() == PS_STOPPED; }, 2000));

    // Fading out at once leaves nothing behind.
    ASSERT_EQ(track.play(-1), 0);
    EXPECT_TRUE(track.fadeOut(0));
    EXPECT_EQ(track.status(), PS_STOPPED);
    EXPECT_EQ(liveCount(id), 0u);
    EXPECT_TRUE(part(id).stoppedTracks.empty());
}

TEST_F(AudioPlayback, StreamedFilesAreReopenedAtEveryStart) {
    const std::string path = makeTone("stream.flac", 0.5);
    const int id = tracks().loadFromFile(k(path), "stream", ATT_MUSIC, ALM_STREAM);
    ASSERT_GT(id, 0);
    // A streamed track keeps no decoded audio to share, so each play opens the file itself. That
    // is why two plays can overlap, and why the third fails with -767 once the file is gone.
    EXPECT_EQ(part(id).sharedAudio, nullptr);
    EXPECT_EQ(tracks().get(id)->play(0), 0);
    EXPECT_EQ(tracks().get(id)->play(0), 0);
    EXPECT_EQ(liveCount(id), 2u);
    std::filesystem::remove(path);
    EXPECT_EQ(tracks().get(id)->play(0), -767);
}

TEST_F(AudioPlayback, TracksThatCannotSoundRefuseToStart) {
    // 7 is not a load mode of the kit. Loading stores it and still gives an id; the refusal comes
    // only from play.
    const int id = tracks().loadFromFile(kAlsaWav, "odd", ATT_SFX, eAudioLoadMode(7));
    ASSERT_GT(id, 0);
    EXPECT_EQ(part(id).loadMode, 7);
    EXPECT_EQ(tracks().get(id)->play(0), -2047);
    EXPECT_NE(logText().find("[AudioTrack] Warning: Track 'odd' is not correctly loaded or mode is unknown (Mode: 7)."),
              std::string::npos);
}

TEST_F(AudioPlayback, SettingsAreCheckedStoredAndReachTheSoundingTracks) {
    const int id = tracks().loadFromFile(k(makeTone("tone.wav", 1.0)), "tone", ATT_SFX, ALM_MEMORY);
    AudioTrack& track = *tracks().get(id);
    ASSERT_EQ(track.play(-1), 0);
    // The pointer stays good for the whole test because the sound loops and is never stopped.
    MIX_Track* sound = part(id).current();

    // Both limits, 0.01 and 100, are accepted, and a refused ratio leaves the old one in place.
    // 1.5 comes last because the mixer's own ratio is checked against it after the loop.
    const struct {
        float ratio;
        bool accepted;
    } pitches[] = {{0.009f, false}, {100.5f, false}, {0.01f, true}, {100.0f, true}, {1.5f, true}};
    for (const auto& p : pitches) {
        const float before = track.getPitch();
        EXPECT_EQ(track.setPitch(p.ratio), p.accepted) << p.ratio;
        EXPECT_EQ(track.getPitch(), p.accepted ? p.ratio : before) << p.ratio;
    }
    EXPECT_FLOAT_EQ(MIX_GetTrackFrequencyRatio(sound), 1.5f);

    int16_t angle = 0;
    uint8_t distance = 0;
    // Angles are stored from 0 up, so -90 reads back as 270. That is directly to the left: at
    // distance 10 the mixer's point is x = -10, z = 0.
    ASSERT_TRUE(track.setSpatialPosition(-90, 10));
    ASSERT_TRUE(track.getSpatialPosition(&angle, &distance));
    EXPECT_EQ(angle, 270);
    EXPECT_EQ(distance, 10);
    MIX_Point3D point{};
    ASSERT_TRUE(MIX_GetTrack3DPosition(sound, &point));
    EXPECT_NEAR(point.x, -10.0f, 1e-3);
    EXPECT_NEAR(point.z, 0.0f, 1e-3);
    // Panning replaces the spatial position, so the distance falls back to 0.
    ASSERT_TRUE(track.setPanning(255, 0));
    EXPECT_EQ(track.getSpatialDistance(), 0);
    EXPECT_FALSE(track.getSpatialPosition(nullptr, &distance));
    EXPECT_FALSE(track.getPanning(nullptr, nullptr));

    // The refused pairs are a start of -1 with a real end, a loop of only 0.5 ms, and an end
    // before the start. The last row, both at -1, is accepted and replaces 0.25 to 0.75, which is
    // why -1 is read back below.
    const struct {
        double start, end;
        bool accepted;
    } loops[] = {{-1, 5, false}, {2, 2.0005, false}, {3, 2, false}, {0.25, 0.75, true}, {-1, -1, true}};
    for (const auto& l : loops) EXPECT_EQ(track.setLoopPoints(l.start, l.end), l.accepted) << l.start << " " << l.end;
    double start = 0, end = 0;
    ASSERT_TRUE(track.getLoopPoints(&start, &end));
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);

    // A tag gain set through the configuration manager reaches the sounds of that tag only.
    ASSERT_TRUE(config().audioSetTagGain(ATT_SFX, 0.25f));
    EXPECT_FLOAT_EQ(MIX_GetTrackGain(sound), 0.25f);
    ASSERT_TRUE(config().audioSetTagGain(ATT_MUSIC, 0.75f));
    EXPECT_FLOAT_EQ(MIX_GetTrackGain(sound), 0.25f);
    // A new tag brings its gain along at once: the sound goes from 0.25 to 0.75 without being
    // restarted.
    ASSERT_TRUE(track.setTag(ATT_MUSIC));
    EXPECT_FLOAT_EQ(MIX_GetTrackGain(sound), 0.75f);
    // A refused tag leaves the old one in force.
    EXPECT_FALSE(track.setTag(eAudioTrackTag(5)));
    EXPECT_EQ(track.getTag(), ATT_MUSIC);
}

TEST_F(AudioPlayback, TagsGroupTheirTracks) {
    const std::string tone = makeTone("tone.wav", 1.0);
    const int music = tracks().loadFromFile(k(tone), "music", ATT_MUSIC, ALM_MEMORY);
    const int sfx = tracks().loadFromFile(k(tone), "sfx", ATT_SFX, ALM_MEMORY);
    ASSERT_EQ(tracks().get(music)->play(-1), 0);
    ASSERT_EQ(tracks().get(sfx)->play(-1), 0);

    // No track carries this tag, so there is nothing to pause and the answer is false, as it is
    // for a value that is no tag.
    EXPECT_FALSE(tracks().pauseTag(ATT_VOICE));
    EXPECT_FALSE(tracks().stopTag(eAudioTrackTag(5)));
    EXPECT_TRUE(tracks().pauseTag(ATT_MUSIC));
    EXPECT_EQ(tracks().get(music)->status(), PS_PAUSED);
    EXPECT_EQ(tracks().get(sfx)->status(), PS_PLAYING);
    EXPECT_TRUE(tracks().resumeTag(ATT_MUSIC));
    EXPECT_EQ(tracks().get(music)->status(), PS_PLAYING);
    EXPECT_TRUE(tracks().stopTag(ATT_SFX));
    EXPECT_EQ(tracks().get(sfx)->status(), PS_STOPPED);
    // Only the music still sounds here, and one sound is enough for a true answer.
    EXPECT_TRUE(tracks().pauseAll());
    EXPECT_EQ(tracks().get(music)->status(), PS_PAUSED);
    EXPECT_TRUE(tracks().resumeAll());
    EXPECT_TRUE(tracks().stopAll());
    EXPECT_EQ(tracks().get(music)->status(), PS_STOPPED);
    EXPECT_EQ(liveCount(music), 0u);
    EXPECT_TRUE(part(music).stoppedTracks.empty());
}

TEST_F(AudioPlayback, StreamTracksPlayWhatIsPushedAndSoundOnce) {
    SDL_AudioSpec spec{SDL_AUDIO_S16, 2, 44100};
    const int id = tracksPart().createStreamTrack("video_clip_audio", spec, ATT_MUSIC);
    ASSERT_GT(id, 0);
    EXPECT_EQ(tracks().get(id)->getTag(), ATT_MUSIC);
    AudioInfo info;
    string type;
    tracks().get(id)->getInfo(&type, &info);
    // The bitrate follows from the spec: 44100 Hz x 2 channels x 16 bits = 1411200 bits per
    // second, cut to 1411 Kbps.
    EXPECT_EQ(type, "pcm");
    EXPECT_EQ(info.format, AF_PCM_STREAM);
    EXPECT_EQ(info.bitrateKbps, 1411);
    // The same name again is made unique.
    const int second = tracksPart().createStreamTrack("video_clip_audio", spec, ATT_MUSIC);
    // rfind from position 0 tests for a prefix, so the text after "_c" is left open.
    EXPECT_EQ(tracks().get(second)->getName().rfind("video_clip_audio_c", 0), 0u);

    // 44100 frames of two channels are 88200 samples, or 176400 bytes: one second of sound.
    std::vector<int16_t> second_of_sound(44100 * 2, 1000);
    const int bytes = int(second_of_sound.size() * sizeof(int16_t));
    ASSERT_TRUE(tracksPart().putStreamData(id, second_of_sound.data(), bytes));
    EXPECT_EQ(tracksPart().getStreamQueued(id), bytes);
    // Data may be queued before the track plays; until then the position is -1 and the stream is
    // inactive.
    EXPECT_EQ(tracksPart().getStreamPosition(id), -1);
    EXPECT_FALSE(tracksPart().isStreamActive(id));
    ASSERT_EQ(tracks().get(id)->play(0), 0);
    // Unlike a track loaded from a file, a stream track doesn't overlap itself: the second play
    // answers 0 but adds no sound.
    ASSERT_EQ(tracks().get(id)->play(0), 0);
    EXPECT_EQ(liveCount(id), 1u);
    EXPECT_TRUE(tracksPart().isStreamActive(id));
    EXPECT_TRUE(waitFor([&] { return tracksPart().getStreamPosition(id) >= 200; }, 2000));
    EXPECT_LT(tracksPart().getStreamQueued(id), bytes);
    ASSERT_TRUE(tracks().get(id)->info(1));
    EXPECT_NE(logText().find("PCM stream: SDL_AUDIO_S16LE - 44100Hz - 2ch - Queue: "), std::string::npos);
    // Clearing drops what is still queued and flushing marks the end of the input, so the sound
    // can run out and the stream turn inactive.
    EXPECT_TRUE(tracksPart().clearStream(id));
    EXPECT_TRUE(tracksPart().flushStream(id));
    EXPECT_EQ(tracksPart().getStreamQueued(id), 0);
    EXPECT_TRUE(waitFor([&] { return !tracksPart().isStreamActive(id); }, 2000));
    EXPECT_GE(tracksPart().getDeviceLatency(), 0);

    // An empty name answers -511; a spec with no channels, no rate or an unknown format answers
    // -510.
    const struct {
        const char* name;
        SDL_AudioSpec spec;
        int code;
    } refused[] = {{"", spec, -511},
                   {"bad", {SDL_AUDIO_S16, 0, 44100}, -510},
                   {"bad", {SDL_AUDIO_S16, 2, 0}, -510},
                   {"bad", {SDL_AUDIO_UNKNOWN, 2, 44100}, -510}};
    for (const auto& r : refused) EXPECT_EQ(tracksPart().createStreamTrack(r.name, r.spec, ATT_SFX), r.code);
    EXPECT_FALSE(tracksPart().putStreamData(id, nullptr, 4));
    EXPECT_FALSE(tracksPart().putStreamData(0x20FFFFFF, second_of_sound.data(), 4));
    EXPECT_EQ(tracksPart().getStreamQueued(0x20FFFFFF), 0);
    // A file track has a valid id but no stream, so the stream queries answer as they do for a
    // stream that isn't playing.
    const int file = tracks().loadFromFile(kAlsaWav, "file");
    EXPECT_FALSE(tracksPart().isStreamActive(file));
    EXPECT_EQ(tracksPart().getStreamPosition(file), -1);
}

TEST_F(AudioPlayback, ReportsNameTheTrackAndTheManager) {
    // Set before the load, so that the track keeps its source bytes and the report can give their
    // size.
    tracks().setKeepSourceData(true);
    const int id = tracks().loadFromFile(kAlsaWav, "center", ATT_VOICE, ALM_MEMORY);
    // -1 reports the manager alone, while 0 adds the tracks. The check that no track is listed
    // must come before that second call, because the log keeps growing.
    ASSERT_TRUE(tracks().info(-1));
    std::string text = logText();
    EXPECT_NE(text.find("[AudioTrack Manager] Info:"), std::string::npos);
    EXPECT_NE(text.find("Keep Source Data: Yes"), std::string::npos);
    EXPECT_NE(text.find("Tag Gains: Music 1.00 - SFX 1.00 - Voice 1.00 - Custom 1.00"), std::string::npos);
    EXPECT_NE(text.find("Decoders: "), std::string::npos);
    EXPECT_EQ(text.find("- Track id"), std::string::npos);
    ASSERT_TRUE(tracks().info(0));
    text = logText();
    char head[96];
    // The width of 6 counts the 0x prefix and must match the report's own format for the search to
    // succeed.
    std::snprintf(head, sizeof head, "- Track id %#6x 'center' [Voice] (Loaded):", unsigned(id));
    EXPECT_NE(text.find(head), std::string::npos) << text;
    // 48000 Hz x 1 channel x 16 bits gives the 768 Kbps.
    EXPECT_NE(text.find("Duration: 1.4s - Channels: 1 - Freq: 48000Hz - Bitrate: 768 Kbps"), std::string::npos) << text;
    EXPECT_NE(text.find("Pitch: 1.00 - Type: 'wav' - Status: Stopped"), std::string::npos);
    EXPECT_NE(text.find(std::string("Source: '") + kAlsaWav + "' - Format: 'WAV' - Raw data: 133 KB"), std::string::npos);
    EXPECT_EQ(tracks().get(0), nullptr);
}
