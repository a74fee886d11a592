// The Audio tab as a user meets it: importing every sound format the kit reads, what each
// state enables, playback with the live waveform and the progress bar, tags, saving and
// reloading, deleting, and the files an export writes.
#include <fstream>
#include <set>
#include <thread>

#include "media/audio_track_record.h"
#include "media_fixture.h"
#include "ogg_vorbis_writer.h"

using namespace Kestrova;

namespace {

using namespace std::chrono_literals;

using Tab = CtrlAudioTracks;

class AudioTab : public MediaTabTest {
protected:
    void SetUp() override {
        MediaTabTest::SetUp();
        // The tab is opened before its controller and panel are looked up, and a test that finds
        // either missing stops here instead of using a null pointer.
        openTab(Tab::TAB_ID);
        audio = controller<Tab>();
        panel = panelNamed("Audio");
        ASSERT_NE(audio, nullptr);
        ASSERT_NE(panel, nullptr);
    }
    // Null when no item is open, which the tests use to check that New, Delete or a refused load
    // left nothing behind.
    AudioTrack* track() { return kit().audioTrackMgr().get(audio->getItemId()); }
    void importFile(const std::string& path) { importThrough(Tab::ID_IMPORT, path); }
    // Saves the item under name through the name field and Save.
    void saveAs(const std::string& name) {
        // The name has to be in the field before Save is pressed, because saving reads it from
        // there and refuses an empty one.
        setField(panel, CtrlBase::ID_NAME_FIELD, name);
        act(CtrlBase::ID_SAVE);
    }
    // Runs frames (and the application's per-pass update) for a while of real time, so that
    // the dummy audio device moves on.
    void playFor(std::chrono::milliseconds span) {
        // The audio device runs on real time while frames are drawn as fast as they come, so the
        // loop is bounded by the clock and not by a number of frames.
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            app->updateFrame();
            runFrames(1);
        }
    }
    // Waits until the waveform has at least this many columns, running frames in steps of 20 ms,
    // and gives up with false after 3 seconds. The count is read before any waiting, so columns
    // from an earlier playback count too; a test that resumes adds the old count to the number it
    // waits for.
    bool waitForColumns(int columns) {
        const auto end = std::chrono::steady_clock::now() + 3s;
        while (std::chrono::steady_clock::now() < end) {
            if (audio->waveMonitor().writeIndex() >= columns) return true;
            playFor(20ms);
        }
        return false;
    }

    Tab* audio = nullptr;
    Panel* panel = nullptr;
};

// A box's text with each run of line breaks and spaces as one space: the box breaks a long line
// where it must.
std::string oneLine(const std::string& text) {
    std::string line;
    // A gap adds a space only after a character that is not one, so leading gaps vanish and "a\n\n
    // b" becomes "a b". A gap at the end leaves one space, which does no harm as both sides of a
    // comparison pass through here.
    for (char c : text) {
        const bool gap = c == '\n' || c == ' ';
        if (!gap) line += c;
        else if (!line.empty() && line.back() != ' ') line += ' ';
    }
    return line;
}

// These widgets switch together: they are enabled exactly when an item is open, whatever its play
// state.
const int ITEM_WIDGETS[] = {Tab::ID_EXPORT,        Tab::ID_DURATION_BOX, Tab::ID_CHANNELS_BOX, Tab::ID_FREQUENCY_BOX,
                            Tab::ID_BITRATE_BOX,   Tab::ID_PLAY,         Tab::ID_PAUSE,        Tab::ID_STOP,
                            Tab::ID_MUSIC,         Tab::ID_SFX,          Tab::ID_VOICE,        Tab::ID_CUSTOM};

TEST_F(AudioTab, EachStateEnablesWhatItCanDo) {
    struct Step {
        const char* what;
        std::function<void()> action;
        bool item;
        int playState;
        bool pauseTicked;
    };
    // The steps form one run, each starting from the state the one before left, so their order
    // matters. Pause is pressed three times: it does nothing while stopped, pauses while playing,
    // and resumes while paused.
    const Step steps[] = {
        {"no item", [] {}, false, Tab::STOPPED, false},
        {"imported", [&] { importFile(media("long.wav")); }, true, Tab::STOPPED, false},
        {"pause while stopped", [&] { act(Tab::ID_PAUSE); }, true, Tab::STOPPED, false},
        {"playing", [&] { act(Tab::ID_PLAY); }, true, Tab::PLAYING, false},
        {"paused", [&] { act(Tab::ID_PAUSE); }, true, Tab::PAUSED, true},
        {"resumed", [&] { act(Tab::ID_PAUSE); }, true, Tab::PLAYING, false},
        {"stopped", [&] { act(Tab::ID_STOP); }, true, Tab::STOPPED, false},
        {"new", [&] { act(CtrlBase::ID_NEW); }, false, Tab::STOPPED, false},
    };
    for (const Step& step : steps) {
        step.action();
        for (int id : ITEM_WIDGETS) EXPECT_EQ(enabled(panel, id), step.item) << step.what << " widget " << id;
        EXPECT_EQ(audio->getPlayState(), step.playState) << step.what;
        EXPECT_EQ(checked(panel, Tab::ID_PAUSE), step.pauseTicked) << step.what;
        EXPECT_TRUE(enabled(panel, Tab::ID_IMPORT)) << step.what;
        // The spectrum box stays disabled in every step, with or without an item.
        EXPECT_FALSE(enabled(panel, Tab::ID_SPECTRUM)) << step.what;
        // Save is checked just in the steps without an item, where it has to be off.
        if (!step.item) {
            EXPECT_FALSE(enabled(panel, CtrlBase::ID_SAVE)) << step.what;
        }
    }
    // The last step was New, so these are the texts of an empty tab.
    EXPECT_EQ(labelText(panel, Tab::ID_TYPE), "No sound");
    EXPECT_EQ(labelText(panel, Tab::ID_SIZE), "Size: 0 B");
    EXPECT_EQ(fieldText(panel, Tab::ID_FREQUENCY_BOX), "0");
    EXPECT_TRUE(checked(panel, Tab::ID_SFX)) << "a new item is a sound effect";
}

TEST_F(AudioTab, EverySoundFormatImportsShowsItsFactsAndSurvivesSaveAndReload) {
    struct Format {
        std::string file;
        const char* type;
        const char* channels;
        const char* frequency;
        const char* seconds;
    };
    // SDL_mixer decodes this VOC two frames short: the tab shows the length that was decoded,
    // which is not checked here.
    const Format formats[] = {
        {media("tone.wav"), "wav", "2", "44100", "0.5"},  {media("tone.flac"), "flac", "2", "44100", "0.5"},
        {media("tone.aiff"), "aiff", "2", "44100", "0.5"}, {media("tone.voc"), "voc", "2", "44100", nullptr},
        {media("tone.mp3"), "mp3", "2", "44100", "0.5"},  {kAlsaWav, "wav", "1", "48000", "1.428"},
        {kBellOga, "oga", "2", "44100", "0.139"},
    };
    int number = 0;
    for (const Format& format : formats) {
        const std::string name = "sound" + std::to_string(++number);
        act(CtrlBase::ID_NEW);
        importFile(format.file);
        ASSERT_NE(track(), nullptr) << format.file;
        EXPECT_TRUE(audio->isModified()) << format.file;
        EXPECT_EQ(labelText(panel, Tab::ID_TYPE), format.type) << format.file;
        // rfind with position 0 looks at the start alone, so this is a test for the prefix.
        EXPECT_EQ(labelText(panel, Tab::ID_SIZE).rfind("Size: ", 0), 0u);
        EXPECT_NE(labelText(panel, Tab::ID_SIZE), "Size: 0 B") << format.file;
        EXPECT_EQ(fieldText(panel, Tab::ID_CHANNELS_BOX), format.channels) << format.file;
        EXPECT_EQ(fieldText(panel, Tab::ID_FREQUENCY_BOX), format.frequency) << format.file;
        // A null length in the table means that it is not checked for that format.
        if (format.seconds) {
            EXPECT_EQ(fieldText(panel, Tab::ID_DURATION_BOX), format.seconds) << format.file;
        }
        EXPECT_EQ(fieldText(panel, CtrlBase::ID_NAME_FIELD), "") << "an import leaves the name field";

        saveAs(name);
        EXPECT_FALSE(audio->isModified()) << format.file;
        // The stored bytes are kept to compare with a second save. The track is closed, read back
        // from the archive and saved again, and the block must come out byte for byte the same, so
        // nothing is lost or added on the way.
        const std::string saved = blockBytes(name.c_str(), "ZOV_AUDIOTRACK");
        ASSERT_FALSE(saved.empty()) << format.file;
        act(CtrlBase::ID_NEW);
        EXPECT_EQ(track(), nullptr);
        choose(panel, name);
        ASSERT_NE(track(), nullptr) << format.file;
        EXPECT_EQ(fieldText(panel, Tab::ID_CHANNELS_BOX), format.channels) << format.file;
        act(CtrlBase::ID_SAVE);
        EXPECT_EQ(blockBytes(name.c_str(), "ZOV_AUDIOTRACK"), saved) << format.file;
    }
    // The list is in order of name. With seven sounds the numbers have one digit each, so that
    // order is also the order of saving; a sound10 would sort before sound2.
    std::vector<std::string> names;
    for (int i = 1; i <= number; ++i) names.push_back("sound" + std::to_string(i));
    EXPECT_EQ(listed(panel), names);
}

// The seconds a sound lasts, to the millisecond: never cut to whole seconds, which shows 1.5 s
// as 1 and half a second as no sound at all.
TEST_F(AudioTab, ASoundShowsTheSecondsItLastsToTheMillisecond) {
    // Zeros at the end are dropped: half a second shows as 0.5, not 0.500, and eight seconds as 8.
    const std::pair<std::string, const char*> sounds[] = {
        {media("tone.wav"), "0.5"}, {media("sesqui.wav"), "1.5"}, {kAlsaWav, "1.428"}, {media("long.wav"), "8"}};
    for (const auto& [file, seconds] : sounds) {
        act(CtrlBase::ID_NEW);
        importFile(file);
        ASSERT_NE(track(), nullptr) << file;
        EXPECT_EQ(fieldText(panel, Tab::ID_DURATION_BOX), seconds) << file;
    }
}

// An A-law WAVE killed the editor as it was imported, and again when its stored track was
// chosen; a 0.3-second FLAC showed 0.207 s. Clicked through as a user does, each imports with
// its length, plays with its waveform, is stored, and chosen from the list plays again.
TEST_F(AudioTab, AnALawWaveAndAShortFlacImportPlayAndPlayAgainFromTheList) {
    const std::pair<std::string, const char*> sounds[] = {{media("alaw.wav"), "0.5"}, {media("effect.flac"), "0.3"}};
    int number = 0;
    for (const auto& [file, seconds] : sounds) {
        SCOPED_TRACE(file);
        act(CtrlBase::ID_NEW);
        // The answer is laid ready first, because the click on Import asks for a file at once.
        dialogAnswer() = file;
        clickWidget(panel, Tab::ID_IMPORT);
        ASSERT_NE(track(), nullptr);
        EXPECT_EQ(fieldText(panel, Tab::ID_DURATION_BOX), seconds);
        EXPECT_EQ(fieldText(panel, Tab::ID_CHANNELS_BOX), "2");
        EXPECT_EQ(fieldText(panel, Tab::ID_FREQUENCY_BOX), "44100");
        clickWidget(panel, Tab::ID_PLAY);
        EXPECT_EQ(audio->getPlayState(), Tab::PLAYING);
        // A play state of PLAYING alone would not show that sound is decoded; columns in the
        // waveform do.
        EXPECT_TRUE(waitForColumns(5)) << "the imported sound plays";
        clickWidget(panel, Tab::ID_STOP);

        const std::string name = "played" + std::to_string(++number);
        typeInto(panel, CtrlBase::ID_NAME_FIELD, name);
        clickWidget(panel, CtrlBase::ID_SAVE);
        ASSERT_FALSE(blockBytes(name.c_str(), "ZOV_AUDIOTRACK").empty());
        // New also clears the waveform, so the second wait for five columns counts what the stored
        // sound plays and not what the import left.
        act(CtrlBase::ID_NEW);
        choose(panel, name);
        ASSERT_NE(track(), nullptr);
        EXPECT_EQ(fieldText(panel, Tab::ID_DURATION_BOX), seconds);
        clickWidget(panel, Tab::ID_PLAY);
        EXPECT_EQ(audio->getPlayState(), Tab::PLAYING);
        EXPECT_TRUE(waitForColumns(5)) << "the stored sound plays";
        clickWidget(panel, Tab::ID_STOP);
    }
}

TEST_F(AudioTab, PlayingDrawsTheWaveformAndProgressPauseFreezesBothStopEndsIt) {
    // The 800 x 400 box at (400, 320) of the 1400 x 1000 window; the bar from y 730 to 750.
    const auto blue = [](SDL_Color c) { return c.r == 0 && c.g == 0 && c.b == 170; };
    // The green channel alone is compared, so the waveform is counted whatever its red and blue.
    const auto green = [](SDL_Color c) { return c.g == 238; };
    // Pixels are read from the last frame drawn, so a frame has to run after each change before
    // its picture is checked.
    runFrames(1);
    EXPECT_EQ(driver->pixel(300, 200).r, 128) << "the grey screen";
    EXPECT_EQ(driver->pixel(520, 400).r, 64) << "the dark box";
    EXPECT_EQ(driver->pixel(520, 740).r, 48) << "the empty bar";
    EXPECT_EQ(driver->countPixels({400, 320, 800, 400}, green), 0) << "no waveform without a track";

    importFile(media("long.wav"));
    runFrames(1);
    // The box spans y 320 to 720, so its middle is 320 + 200 = 520. A cleared monitor draws a flat
    // line there across all 800 columns.
    EXPECT_EQ(driver->countPixels({400, 520, 800, 1}, green), 800) << "the cleared monitor's zero line";
    EXPECT_EQ(driver->pixel(400, 740).r, 255) << "the white mark at the start";
    // The bar includes both y 730 and y 750, which makes 21 rows.
    EXPECT_EQ(driver->countPixels({400, 730, 800, 21}, blue), 0);

    act(Tab::ID_PLAY);
    ASSERT_EQ(audio->getPlayState(), Tab::PLAYING);
    ASSERT_TRUE(waitForColumns(40)) << "the audio thread fills the rings while playing";
    runFrames(1);
    // The area ends at y 509, above the zero line at 520, so a flat line adds nothing and the
    // count proves that the wave swings.
    EXPECT_GT(driver->countPixels({400, 320, 800, 190}, green), 500) << "the tone above the zero line";
    EXPECT_GT(driver->countPixels({400, 730, 800, 21}, blue), 0) << "the progress bar fills";

    act(Tab::ID_PAUSE);
    ASSERT_EQ(audio->getPlayState(), Tab::PAUSED);
    // The index is taken after the pause, and one more frame is drawn before the bar is measured.
    // The values compared after 200 ms are then those of a paused track.
    const int frozen = audio->waveMonitor().writeIndex();
    runFrames(1);
    const int progress = driver->countPixels({400, 730, 800, 21}, blue);
    playFor(200ms);
    EXPECT_EQ(audio->waveMonitor().writeIndex(), frozen) << "the waveform freezes";
    EXPECT_EQ(driver->countPixels({400, 730, 800, 21}, blue), progress) << "the bar freezes";
    EXPECT_EQ(audio->getPlayState(), Tab::PAUSED) << "update leaves a paused track alone";

    act(Tab::ID_PAUSE);
    EXPECT_EQ(audio->getPlayState(), Tab::PLAYING);
    // Ten more than the frozen index, which a waveform started again from zero would take longer
    // to reach than one that goes on.
    EXPECT_TRUE(waitForColumns(frozen + 10)) << "resume appends to the frozen rings";
    act(Tab::ID_STOP);
    EXPECT_EQ(track()->status(), PS_STOPPED);
    // After Stop the index must stand still but not return to 0. New clears it, as the last check
    // shows.
    const int stopped = audio->waveMonitor().writeIndex();
    playFor(100ms);
    EXPECT_EQ(audio->waveMonitor().writeIndex(), stopped);
    EXPECT_GT(stopped, 0) << "the last waveform stays until the item closes";
    act(CtrlBase::ID_NEW);
    EXPECT_EQ(audio->waveMonitor().writeIndex(), 0);
}

TEST_F(AudioTab, ATrackThatEndsOrALeftTabReturnsToStopped) {
    importFile(media("tone.wav"));
    act(Tab::ID_PLAY);
    // The tone lasts half a second. The limit of 3 seconds keeps a track that fails to end from
    // hanging the test.
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (audio->getPlayState() != Tab::STOPPED && std::chrono::steady_clock::now() < end) playFor(50ms);
    EXPECT_EQ(audio->getPlayState(), Tab::STOPPED) << "the half-second tone ended by itself";
    EXPECT_FALSE(checked(panel, Tab::ID_PAUSE));
    EXPECT_GT(audio->waveMonitor().writeIndex(), 0) << "its waveform is still shown";

    // The tab is left in the paused state, the one with the Pause box ticked, so the checks cover
    // both the track and the box.
    act(Tab::ID_PLAY);
    act(Tab::ID_PAUSE);
    ASSERT_EQ(track()->status(), PS_PAUSED);
    openTab(CtrlVideos::TAB_ID);
    // The item stays open when the tab is left; its track is stopped, not closed.
    EXPECT_EQ(track()->status(), PS_STOPPED) << "leaving the tab stops its track";
    EXPECT_EQ(audio->getPlayState(), Tab::STOPPED);
    EXPECT_FALSE(checked(panel, Tab::ID_PAUSE));
}

TEST_F(AudioTab, ATagBoxClickedTicksItAloneAndRetagsTheTrack) {
    Widget* voice = panel->getWidgetByID(Tab::ID_VOICE);
    ASSERT_NE(voice, nullptr);
    // The centre is worked out once and used for all clicks, which go through the mouse and so
    // meet the disabled state as a user would.
    const SDL_FPoint at = centreOf(panel, voice);
    runFrames(1);
    click(at.x, at.y);
    EXPECT_FALSE(checked(panel, Tab::ID_VOICE)) << "disabled without a track";
    EXPECT_TRUE(checked(panel, Tab::ID_SFX));

    importFile(media("tone.wav"));
    ASSERT_EQ(track()->getTag(), ATT_SFX) << "imported with the ticked tag";
    // Saving clears the modified mark, so the mark checked further down comes from the change of
    // tag.
    saveAs("tone");
    runFrames(1);
    click(at.x, at.y);
    EXPECT_TRUE(checked(panel, Tab::ID_VOICE));
    EXPECT_FALSE(checked(panel, Tab::ID_SFX));
    EXPECT_EQ(track()->getTag(), ATT_VOICE);
    EXPECT_TRUE(audio->isModified());
    // The boxes work as one choice: a click on the ticked one must not leave the track without a
    // tag.
    click(at.x, at.y);
    EXPECT_TRUE(checked(panel, Tab::ID_VOICE)) << "clicking the ticked box keeps it";

    act(CtrlBase::ID_SAVE);
    act(CtrlBase::ID_NEW);
    choose(panel, "tone");
    EXPECT_EQ(track()->getTag(), ATT_VOICE) << "the tag is saved with the track";
    EXPECT_TRUE(checked(panel, Tab::ID_VOICE));
}

TEST_F(AudioTab, ABlockNamedLikeTheOpenImportIsReadFromTheArchive) {
    // The stored track is a WAV and the later import a FLAC, both named "tone", so the type label
    // tells which of the two is open.
    importFile(media("tone.wav"));
    saveAs("tone");
    act(CtrlBase::ID_NEW);
    // A second import of the same file: the kit names it "tone" too, like the open import.
    importFile(media("tone.flac"));
    importFile(media("tone.flac"));
    ASSERT_NE(track(), nullptr) << "importing the open item's file again keeps an item";
    EXPECT_EQ(labelText(panel, Tab::ID_TYPE), "flac");
    // The list entry "tone" while the unsaved import is named "tone"; the import is let go.
    answering(SDLK_Y, [&] { choose(panel, "tone"); });
    ASSERT_NE(track(), nullptr) << "the block is read, not the import closed and kept";
    EXPECT_EQ(labelText(panel, Tab::ID_TYPE), "wav");
    // One track is left, so the import that was let go has been closed and not just hidden.
    EXPECT_EQ(kit().audioTrackMgr().getCount(), 1);
}

TEST_F(AudioTab, ABrokenBlockKeepsTheOpenItemSelectionNameAndMark) {
    importFile(media("tone.wav"));
    saveAs("tone");
    Archive* archive = kit().archiveMgr().get(status->archiveId);
    Archive::Block broken;
    std::snprintf(broken.name, sizeof broken.name, "broken");
    std::snprintf(broken.type, sizeof broken.type, "ZOV_AUDIOTRACK");
    // Forty bytes that begin 1, 2, 3 and are otherwise zero do not form a track record.
    uint8_t junk[40] = {1, 2, 3};
    broken.data = junk;
    broken.size = sizeof junk;
    ASSERT_GE(archive->blockAdd(broken), 0);
    // The block was added directly to the archive, so the tab's list has to be read again before
    // it can be chosen.
    audio->refreshList();
    // The id is kept to show that the same item stays open, and the click on Music gives it an
    // unsaved change that must survive the failed load as well.
    const int open = audio->getItemId();
    act(Tab::ID_MUSIC);
    ASSERT_TRUE(audio->isModified());

    std::string box;
    {
        RunningClock running;
        // The keys are set up before choose(), which returns after the boxes are answered. Y lets
        // the unsaved change go, the text of the next box is taken while it is open, and O closes
        // that box.
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        // The unsaved mark is asked about first; going on meets the broken block.
        script.key(SDLK_Y).then([&] { box = frontBox(); }).key(SDLK_O);
        choose(panel, "broken");
    }
    EXPECT_EQ(box, "Loading resource\nAudio track could not be loaded.");
    EXPECT_EQ(audio->getItemId(), open);
    EXPECT_EQ(fieldText(panel, CtrlBase::ID_NAME_FIELD), "tone");
    EXPECT_TRUE(audio->isModified());
    // The list has to jump back as well: "broken" was clicked, but the selection must name the
    // item that is still open.
    Kestrova::string selected;
    panel->getList(CtrlBase::ID_LIST)->getSelectedText(&selected);
    EXPECT_EQ(selected, "tone");
}

// Stored Ogg Vorbis tracks whose set-up would overflow the decoder's stack (a book of a million
// entries) or build a gigabyte of tables for seconds (a residue classified by a book of 16384
// entries of 65535 dimensions), or whose last page declares an hour of 44.1 kHz stereo, more
// than a track decoded into memory keeps: chosen in the list, each gives the box of a track
// that cannot be loaded with the reason, and the editor goes on.
TEST_F(AudioTab, AVorbisTrackBeyondWhatTheDecodersTakeIsRefusedWithABox) {
    Archive* archive = kit().archiveMgr().get(status->archiveId);
    // The counts give the number of entries for each code length, starting at firstLength, and
    // fill the code tree exactly. For "million", one entry of length 19 and 1048574 of length 20
    // come to 2/2^20 + 1048574/2^20 = 1. For "wide" it is 16384 = 2^14 entries of length 14. So
    // the books are well formed and it is their size that gets them refused.
    const struct {
        const char* name;
        int dims, firstLength;
        std::vector<uint64_t> counts;
        // An hour at 44100 frames a second is 158760000 frames. With 2 channels of 4 bytes that is
        // 1270080000 bytes, 1211.2 MiB, which the message gives as 1212.
        uint64_t declared;
        const char* reason;
    } cases[] = {
        {"million", 1, 19, {1, 1048574}, 0, "The Vorbis set-up declares tables larger than the kit decodes."},
        {"wide", 65535, 14, {16384}, 0, "The Vorbis set-up declares tables larger than the kit decodes."},
        {"hour", 1, 1, {2}, uint64_t(3600) * 44100,
         "The audio decodes to 1212 MiB, more than the 512 MiB a track decoded into memory may keep, as every "
         "archive and buffer track is; stream it from its file in ALM_STREAM mode."},
    };
    for (const auto& c : cases) {
        // The set-up is written bit after bit in the order a decoder reads it, so the book under
        // test has to go in between the start and the tail.
        ogg_vorbis::BitWriter setup = ogg_vorbis::setupOf(1);
        ogg_vorbis::putOrderedCodebook(setup, c.dims, c.firstLength, c.counts);
        ogg_vorbis::putSilentSetupTail(setup, 0);
        const ogg_vorbis::Bytes ogg = ogg_vorbis::silentStream(setup.bytes, 400, 0x4B455354, c.declared);
        AudioTrackRecord::Header header;
        header.formatText = "ogg";
        header.sourcePath = Kestrova::string(c.name) + ".ogg";
        // Must equal the number of audio bytes appended below. The record is correct in itself, so
        // the refusal comes from the audio.
        header.sourceSize = int32_t(ogg.size());
        header.info.format = AF_OGG;
        // The vector gets the header's full size before build() writes into it, and the audio is
        // appended after that.
        std::vector<uint8_t> record(AudioTrackRecord::HEADER_SIZE);
        AudioTrackRecord::build(header, record.data());
        record.insert(record.end(), ogg.begin(), ogg.end());
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", c.name);
        std::snprintf(block.type, sizeof block.type, "%s", AudioTrackRecord::BLOCK_TYPE);
        // Taken after the last insert, since a growing vector may move its bytes and leave an
        // older pointer dangling.
        block.data = record.data();
        block.size = record.size();
        ASSERT_GE(archive->blockAdd(block), 0) << c.name;
    }
    audio->refreshList();
    for (const auto& c : cases) {
        std::string box;
        {
            RunningClock running;
            ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
            script.then([&] { box = frontBox(); }).key(SDLK_O);
            choose(panel, c.name);
        }
        // Both texts go through oneLine(), because the box breaks the long reason at places that
        // depend on its width.
        EXPECT_EQ(oneLine(box), oneLine(std::string("Loading resource\nAudio track could not be loaded.\n\n") + c.reason))
            << c.name;
        EXPECT_EQ(track(), nullptr) << c.name;
    }
    // No track stays open in the manager after three refused loads.
    EXPECT_EQ(kit().audioTrackMgr().getCount(), 0);
}

// An Ogg Vorbis file whose last page declares an hour of 44.1 kHz stereo cannot be decoded into
// memory, which an import needs: the box says so and why, and the open track stays.
TEST_F(AudioTab, AnImportTooLongToDecodeIntoMemorySaysWhyAndKeepsTheOpenTrack) {
    importFile(media("tone.wav"));
    // The id is kept so that the check after the refusal can tell the same item from a new one of
    // the same type.
    const int open = audio->getItemId();
    // The smallest book, two entries of one bit, keeps the set-up itself within bounds, so the
    // declared length is the reason left to refuse the file.
    ogg_vorbis::BitWriter setup = ogg_vorbis::setupOf(1);
    ogg_vorbis::putOrderedCodebook(setup, 1, 1, {2});
    ogg_vorbis::putSilentSetupTail(setup, 0);
    const ogg_vorbis::Bytes ogg = ogg_vorbis::silentStream(setup.bytes, 400, 0x4B455354, uint64_t(3600) * 44100);
    const std::string path = archiveDir + "/hour.ogg";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the import opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
    const std::string box = answering(SDLK_O, [&] { importFile(path); });
    EXPECT_EQ(oneLine(box), oneLine("Sound import\nSound could not be imported.\n\nThe audio decodes to 1212 MiB, more "
                                    "than the 512 MiB a track decoded into memory may keep, as every archive and "
                                    "buffer track is; stream it from its file in ALM_STREAM mode."));
    EXPECT_EQ(audio->getItemId(), open);
    EXPECT_EQ(labelText(panel, Tab::ID_TYPE), "wav");
    EXPECT_EQ(kit().audioTrackMgr().getCount(), 1);
}

// Two Ogg files made by ffmpeg joined one after the other, a mono one and a 7.1 one: decoding
// such a chain into memory once crashed the editor as soon as its stored track was chosen. It
// imports, is stored, and chosen again from the list shows the widest link's channels and both
// links' length, and plays.
TEST_F(AudioTab, AStoredChainWhoseLinksChangeChannelsShowsAndPlays) {
    const std::string chain = archiveDir + "/chain.ogg";
    // Makes link1.ogg and link8.ogg, 3 seconds each, and joins them; Ogg allows streams to follow
    // one another in a file. "exit 1" inside the loop matters: without it a failed first encoding
    // would be hidden by a good second one.
    const std::string command = "cd '" + archiveDir + "' && for channels in 1 8; do ffmpeg -v quiet -y -f lavfi "
                                "-i sine=frequency=441:sample_rate=44100:duration=3 -ac $channels -c:a libvorbis "
                                "-q:a 3 link$channels.ogg || exit 1; done && cat link1.ogg link8.ogg > chain.ogg";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    importFile(chain);
    ASSERT_NE(track(), nullptr);
    saveAs("chain");
    act(CtrlBase::ID_NEW);
    ASSERT_EQ(track(), nullptr);
    choose(panel, "chain");
    ASSERT_NE(track(), nullptr);
    // The first link is mono, so a reader that looked at it alone would show 1 channel and 3
    // seconds. Both links together last 3 + 3 = 6.
    EXPECT_EQ(fieldText(panel, Tab::ID_CHANNELS_BOX), "8");
    EXPECT_EQ(fieldText(panel, Tab::ID_FREQUENCY_BOX), "44100");
    EXPECT_EQ(fieldText(panel, Tab::ID_DURATION_BOX), "6");
    act(Tab::ID_PLAY);
    ASSERT_EQ(audio->getPlayState(), Tab::PLAYING);
    EXPECT_TRUE(waitForColumns(20)) << "the audio thread fills the rings while playing";
}

TEST_F(AudioTab, SavingNeedsANameAnOpenTrackAndAValidName) {
    struct Refusal {
        const char* what;
        std::function<void()> prepare;
        const char* box;
    };
    // Each preparation leaves one thing wrong. The first row relies on the import above the loop,
    // the second closes that item and gives a name, and the third imports again so that the name
    // alone is at fault.
    const Refusal refusals[] = {
        {"no name", [&] { setField(panel, CtrlBase::ID_NAME_FIELD, ""); },
         "AudioTrack: save to KDC\nAudio track name cannot be empty."},
        {"no track", [&] { act(CtrlBase::ID_NEW); setField(panel, CtrlBase::ID_NAME_FIELD, "x"); },
         "AudioTrack: save to KDC\nCould not get the audio track."},
        {"a name of the editor's own", [&] { importFile(media("tone.wav")); setField(panel, CtrlBase::ID_NAME_FIELD, "#x"); },
         "AudioTrack: save to KDC\nNames beginning with \"#\" are the editor's own: they mark the hidden companions of "
         "other resources.\nPlease choose another name."},
    };
    importFile(media("tone.wav"));
    for (const Refusal& refusal : refusals) {
        refusal.prepare();
        // saveItem() is called directly to get its result, -1 for a refusal, which a click on Save
        // would not return.
        EXPECT_EQ(audio->saveItem(), -1) << refusal.what;
        EXPECT_EQ(frontBox(), refusal.box) << refusal.what;
    }
    // None of the three refusals may have stored a block on the way.
    EXPECT_TRUE(listed(panel).empty());
}

TEST_F(AudioTab, SavingOverAnotherStoredTrackAsksFirst) {
    importFile(media("tone.wav"));
    saveAs("kept");
    const std::string kept = blockBytes("kept", "ZOV_AUDIOTRACK");
    act(CtrlBase::ID_NEW);
    importFile(media("tone.flac"));
    setField(panel, CtrlBase::ID_NAME_FIELD, "kept");

    EXPECT_EQ(answering(SDLK_N, [&] { act(CtrlBase::ID_SAVE); }),
              "Replace sound\nThe archive already holds a sound named \"kept\".\nDo you want to replace it?");
    // Compared inside EXPECT_TRUE, because a failed EXPECT_EQ would print both blocks of audio.
    EXPECT_TRUE(blockBytes("kept", "ZOV_AUDIOTRACK") == kept);
    // After No the import is still unsaved and keeps its mark, so the user can choose another
    // name.
    EXPECT_TRUE(audio->isModified());
    EXPECT_EQ(answering(SDLK_Y, [&] { act(CtrlBase::ID_SAVE); }).rfind("Replace sound\n", 0), 0u);
    const std::string replaced = blockBytes("kept", "ZOV_AUDIOTRACK");
    // The record holds the source file's bytes unchanged behind its head, so finding the whole
    // FLAC shows that the new sound was stored.
    EXPECT_NE(replaced.find(readWholeFile(media("tone.flac"))), std::string::npos);

    // The open item saved again under its own name replaces nothing else: no question.
    EXPECT_EQ(answering(SDLK_N, [&] { act(CtrlBase::ID_SAVE); }), "");
    EXPECT_TRUE(blockBytes("kept", "ZOV_AUDIOTRACK") == replaced);
}

TEST_F(AudioTab, DeleteAsksFirstAndRemovesOnlyTheChosenBlock) {
    importFile(media("tone.wav"));
    saveAs("keep");
    act(CtrlBase::ID_NEW);
    importFile(media("tone.flac"));
    saveAs("drop");
    choose(panel, "drop");
    // No must leave both blocks listed. They were saved as keep, then drop, and the list shows
    // them in order of name.
    EXPECT_EQ(answering(SDLK_N, [&] { act(CtrlBase::ID_DELETE); }),
              "Delete Sound\nAre you sure you want to delete \"drop\" Sound?");
    EXPECT_EQ(listed(panel), (std::vector<std::string>{"drop", "keep"}));
    answering(SDLK_Y, [&] { act(CtrlBase::ID_DELETE); });
    EXPECT_EQ(listed(panel), (std::vector<std::string>{"keep"}));
    // The deleted block was also the open item, so the tab is left without a track.
    EXPECT_EQ(track(), nullptr);
    EXPECT_TRUE(blockBytes("drop", "ZOV_AUDIOTRACK").empty());
    EXPECT_FALSE(blockBytes("keep", "ZOV_AUDIOTRACK").empty());
}

TEST_F(AudioTab, ExportWritesTheSourceBytesBesideTheArchiveUnderTheNamesLastComponent) {
    const std::string flac = media("tone.flac");
    importFile(flac);
    struct Export {
        const char* name;
        const char* file;
    };
    // The part after the last slash or backslash counts, cut at its last dot, and the source's own
    // extension is added. "vault.tmx_crypt Sound.ogg" therefore keeps its first dot and ends in
    // .flac.
    const Export exports[] = {
        {"sounds/boom.take2", "boom.flac"},
        {"vault.tmx_crypt Sound.ogg", "vault.tmx_crypt Sound.flac"},
        {"../../escape", "escape.flac"},
        {"a\\b\\windows", "windows.flac"},
    };
    for (const Export& e : exports) {
        // The export takes the name from the field, so the same open track can be written under
        // each name without being saved.
        setField(panel, CtrlBase::ID_NAME_FIELD, e.name);
        EXPECT_EQ(audio->exportAudio(archivePath.c_str()), 0) << e.name;
        EXPECT_EQ(frontBox(), "Audio: export\nAudio saved to \"" + archiveDir + "/" + e.file + "\".") << e.name;
        EXPECT_EQ(readWholeFile(archiveDir + "/" + e.file), readWholeFile(flac)) << e.name;
    }
    // The dots in "../../escape" must not lead out: the file went beside the archive, and the
    // folder above has none.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(archiveDir).parent_path() / "escape.flac"));

    // An existing file is replaced only after a Yes.
    std::ofstream(archiveDir + "/boom.flac") << "older";
    setField(panel, CtrlBase::ID_NAME_FIELD, "boom");
    // After No the export returns -1 like a failure, and the old content stays.
    answering(SDLK_N, [&] { EXPECT_EQ(audio->exportAudio(archivePath.c_str()), -1); });
    EXPECT_EQ(readWholeFile(archiveDir + "/boom.flac"), "older");
    answering(SDLK_Y, [&] { EXPECT_EQ(audio->exportAudio(archivePath.c_str()), 0); });
    EXPECT_EQ(readWholeFile(archiveDir + "/boom.flac"), readWholeFile(flac));

    // Each of these leaves nothing for a file name: "dir/" has an empty last part, and ".hidden"
    // has nothing before its last dot.
    for (const char* nameless : {"", "..", "dir/", ".hidden"}) {
        setField(panel, CtrlBase::ID_NAME_FIELD, nameless);
        EXPECT_EQ(audio->exportAudio(archivePath.c_str()), -1) << nameless;
        EXPECT_EQ(frontBox(), "Audio export\nCould not export the audio.\nAn audio name is required.") << nameless;
    }
    // With a name but no open track the export gets past the check of the name and then fails,
    // which is told in a different box.
    act(CtrlBase::ID_NEW);
    setField(panel, CtrlBase::ID_NAME_FIELD, "ghost");
    EXPECT_EQ(answering(SDLK_O, [&] { EXPECT_EQ(audio->exportAudio(archivePath.c_str()), -1); }),
              "Audio export\nAudio exported to \"" + archiveDir + "\": Failed");
}

// A source without an extension, in a folder whose name has a dot: the kit decides the
// extension of the file it writes, and the question and the note name that file.
TEST_F(AudioTab, ExportOfASourceWithoutExtensionAsksAboutTheFileTheKitWrites) {
    // The dot in the folder's name is the trap: searching the whole path for the last dot would
    // take "d/snd" for the extension.
    const std::string folder = archiveDir + "/from.d";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(media("tone.flac"), folder + "/snd");
    importFile(folder + "/snd");
    ASSERT_NE(track(), nullptr);
    // The track itself is asked for the path it would write, so the test does not assume an
    // extension.
    const std::string target = track()->savedFilePath((archiveDir + "/snd").c_str()).c_str();
    ASSERT_EQ(target.rfind(archiveDir + "/snd.", 0), 0u) << target;
    // "/snd." has 5 characters, so a longer path means that at least one character of extension
    // follows the dot.
    ASSERT_GT(target.size(), archiveDir.size() + 5) << target;
    std::ofstream(target, std::ios::binary) << "older";
    setField(panel, CtrlBase::ID_NAME_FIELD, "snd");

    const std::string fileName = target.substr(archiveDir.size() + 1);
    // The question has to name the file that would really be replaced, extension included, and not
    // the bare "snd" from the field.
    EXPECT_EQ(clickAnswering(panel, Tab::ID_EXPORT, SDLK_N),
              "Export file\nThe file \"" + fileName + "\" already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(readWholeFile(target), "older");

    clickAnswering(panel, Tab::ID_EXPORT, SDLK_Y);
    EXPECT_TRUE(readWholeFile(target) == readWholeFile(folder + "/snd"));
    EXPECT_EQ(frontBox(), "Audio: export\nAudio saved to \"" + target + "\".");
    // Collects the names beginning with "snd" directly in the archive's folder; the source in
    // from.d is not visited. A single name shows that no second file, such as one without the
    // extension, was written.
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(archiveDir))
        if (entry.path().filename().string().rfind("snd", 0) == 0) written.insert(entry.path().filename());
    EXPECT_EQ(written, std::set<std::string>{fileName});
}

}  // namespace
