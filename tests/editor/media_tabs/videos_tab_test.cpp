// The Videos tab as a user meets it: importing mp4, mov, avi and raw H.264 files, the
// properties box, what each state enables, a solid-colour video played inside the fitted
// viewport, saving and reloading, and the files an export writes.
#include <Kestrova/Tool.h>

#include <algorithm>
#include <fstream>

#include "media_fixture.h"
#include "tabs/video_layout.h"

using namespace Kestrova;

namespace {

using Tab = CtrlVideos;

// The expected values pin three rules: matching ignores case, "h264" is found inside a longer
// name, and whatever is not recognised becomes mp4. The last covers the empty name, so an export
// has an extension even when the container is unknown.
TEST(VideoLayout, TheContainerNameDecidesTheExportExtension) {
    struct Case {
        const char* container;
        const char* extension;
    };
    const Case cases[] = {
        {"mov,mp4,m4a,3gp,3g2,mj2", "mp4"}, {"MOV", "mp4"},      {"mp4", "mp4"},       {"avi", "avi"},
        {"AVI", "avi"},                     {"h264", "h264"},    {"raw h264", "h264"}, {"matroska,webm", "mp4"},
        {"", "mp4"},                        {"nut", "mp4"},      {"mp", "mp4"},
    };
    for (const Case& c : cases) {
        VideoInfo info;
        // The container field is a fixed array, so the copy is bounded by its size and ends with a
        // terminator.
        std::snprintf(info.container, sizeof info.container, "%s", c.container);
        EXPECT_EQ(videoFileExtension(info), c.extension) << c.container;
    }
}

// Puts the Videos tab in front of the base fixture's new archive and gives the tests short ways to
// import, save and read the properties box.
class VideosTab : public MediaTabTest {
protected:
    // The base set-up comes first because it opens the editor and creates the archive the tab
    // works on. A failed ASSERT here keeps the test body from running, which is why the tests use
    // both pointers without checking them.
    void SetUp() override {
        MediaTabTest::SetUp();
        openTab(Tab::TAB_ID);
        videos = controller<Tab>();
        panel = panelNamed("Videos");
        ASSERT_NE(videos, nullptr);
        ASSERT_NE(panel, nullptr);
    }
    // Looked up by the current id at each call, because importing, New and choosing an entry all
    // change the item. Call it again after such a step instead of keeping the pointer. It is null
    // once the open item has been deleted.
    Video* video() { return kit().videoMgr().get(videos->getItemId()); }
    void importFile(const std::string& path) { importThrough(Tab::ID_IMPORT, path); }
    // Use it with a name no other stored video has: saving over one raises a question, and nothing
    // here answers it. Such a save belongs inside answering().
    void saveAs(const std::string& name) {
        setField(panel, CtrlBase::ID_NAME_FIELD, name);
        act(CtrlBase::ID_SAVE);
    }
    // Splits the box's text at each newline. The piece after the last newline is added even when
    // empty, so "a\nb" gives two lines, "a\nb\n" three, and an empty text one empty line.
    std::vector<std::string> infoLines() {
        std::vector<std::string> lines;
        std::string text = fieldText(panel, Tab::ID_INFO);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        lines.push_back(text.substr(start));
        return lines;
    }

    // Both are borrowed from the editor and set in SetUp; the fixture does not free them.
    Tab* videos = nullptr;
    Panel* panel = nullptr;
};

// The scale is the smaller of 800/width and 450/height, and the result is centred. For 640x480
// that is min(1.25, 0.9375), giving 600x450 at x = 400 + (800 - 600) / 2 = 500. For 480x800 it is
// 0.5625, giving 270x450 at x = 665. The 161x97 row shows that the width stays fractional, about
// 746.9, and is not rounded to whole pixels.
TEST_F(VideosTab, ThePictureFitsThe800By450BoxKeepingItsAspect) {
    SDL_FRect box{};
    ASSERT_TRUE(videoPreviewRect(status.get(), &box));
    EXPECT_EQ(box.x, 400);
    EXPECT_EQ(box.y, 295);
    EXPECT_FALSE(videoPreviewRect(nullptr, &box));
    struct Fit {
        const char* file;
        SDL_FRect picture;
    };
    const Fit fits[] = {
        {"wide.mp4", {400, 295, 800, 450}},
        {"red.mp4", {500, 295, 600, 450}},
        {"tall.mp4", {665, 295, 270, 450}},
        {"odd.avi", {400 + (800 - 161 * (450.0f / 97)) / 2, 295, 161 * (450.0f / 97), 450}},
    };
    // Each import becomes the current item without a New in between, so video() is the file of
    // this row.
    for (const Fit& fit : fits) {
        importFile(media(fit.file));
        SDL_FRect picture{};
        ASSERT_TRUE(fitVideoRect(status.get(), video(), nullptr, &picture)) << fit.file;
        EXPECT_FLOAT_EQ(picture.x, fit.picture.x) << fit.file;
        EXPECT_FLOAT_EQ(picture.y, fit.picture.y) << fit.file;
        EXPECT_FLOAT_EQ(picture.w, fit.picture.w) << fit.file;
        EXPECT_FLOAT_EQ(picture.h, fit.picture.h) << fit.file;
    }
    SDL_FRect picture{};
    EXPECT_FALSE(fitVideoRect(status.get(), nullptr, nullptr, &picture));
}

// The steps form one sequence: each starts in the state the one before left, so their order
// matters. Pause does nothing while stopped, and otherwise switches between playing and paused.
TEST_F(VideosTab, EachStateEnablesWhatItCanDoAndSilentVideosKeepTheirTag) {
    struct Step {
        const char* what;
        std::function<void()> action;
        bool item, tags;
        int playState;
    };
    const Step steps[] = {
        {"no item", [] {}, false, false, Tab::STOPPED},
        {"with sound", [&] { importFile(media("clip.mov")); }, true, true, Tab::STOPPED},
        {"pause while stopped", [&] { act(Tab::ID_PAUSE); }, true, true, Tab::STOPPED},
        {"playing", [&] { act(Tab::ID_PLAY); }, true, true, Tab::PLAYING},
        {"paused", [&] { act(Tab::ID_PAUSE); }, true, true, Tab::PAUSED},
        {"resumed", [&] { act(Tab::ID_PAUSE); }, true, true, Tab::PLAYING},
        {"stopped", [&] { act(Tab::ID_STOP); }, true, true, Tab::STOPPED},
        {"silent", [&] { importFile(media("red.mp4")); }, true, false, Tab::STOPPED},
        {"new", [&] { act(CtrlBase::ID_NEW); }, false, false, Tab::STOPPED},
    };
    for (const Step& step : steps) {
        step.action();
        for (int id : {Tab::ID_EXPORT, Tab::ID_INFO, Tab::ID_PLAY, Tab::ID_PAUSE, Tab::ID_STOP})
            EXPECT_EQ(enabled(panel, id), step.item) << step.what << " widget " << id;
        for (int id : {Tab::ID_MUSIC, Tab::ID_SFX, Tab::ID_VOICE, Tab::ID_CUSTOM})
            EXPECT_EQ(enabled(panel, id), step.tags) << step.what << " tag " << id;
        EXPECT_EQ(videos->getPlayState(), step.playState) << step.what;
        // The Pause box follows the play state and is checked in PAUSED alone, so the action on a
        // stopped video must leave it clear.
        EXPECT_EQ(checked(panel, Tab::ID_PAUSE), step.playState == Tab::PAUSED) << step.what;
        if (!step.item) {
            EXPECT_FALSE(enabled(panel, CtrlBase::ID_SAVE)) << step.what;
        }
    }
    EXPECT_EQ(fieldText(panel, Tab::ID_INFO), "No video loaded");
    EXPECT_TRUE(checked(panel, Tab::ID_MUSIC));

    importFile(media("red.mp4"));
    // Sent straight to the controller although the tag boxes are disabled for a silent video, so
    // the controller itself has to ignore it. The same call on odd.avi, which has sound, does
    // change the tag.
    videos->onAction(Tab::ID_VOICE, 0);
    EXPECT_TRUE(checked(panel, Tab::ID_MUSIC)) << "a video without sound ignores the tag boxes";
    EXPECT_EQ(video()->getTag(), ATT_MUSIC);
    importFile(media("odd.avi"));
    videos->onAction(Tab::ID_VOICE, 0);
    EXPECT_TRUE(checked(panel, Tab::ID_VOICE));
    EXPECT_EQ(video()->getTag(), ATT_VOICE);
}

// Each format makes a full round: import, save, New, choose from the list, save again. The
// properties must read the same after the reload, and the second save must store the same bytes,
// so nothing is lost or altered on the way.
TEST_F(VideosTab, EveryContainerImportsShowsItsPropertiesAndSurvivesSaveAndReload) {
    struct Format {
        const char* file;
        std::vector<std::string> lines;  // the first eleven of the twelve lines that do not vary
    };
    // A row lists lines that must be present, in whatever order; the count of twelve and the
    // comparison after the reload cover the others. With 10 frames at 25 a second, the duration
    // reads 0.40s.
    const Format formats[] = {
        {"clip.mov", {"Video: h264", "Resolution: 160x120", "FPS: 25.00", "Frames: 10", "Duration: 0.40s",
                      "Pixel: yuv420p", "Audio: aac", "Audio channels: 1", "Audio frequency: 44100 Hz"}},
        {"odd.avi", {"Video: mjpeg", "Resolution: 161x97", "FPS: 25.00", "Frames: 10", "Pixel: yuvj420p",
                     "Audio: pcm_s16le", "Audio channels: 1", "Audio frequency: 22050 Hz"}},
        {"red.mp4", {"Video: h264", "Resolution: 640x480", "Pixel: yuv420p", "Audio: None", "Audio channels: 0",
                     "Audio frequency: 0 Hz", "Audio bitrate: 0 Kbps"}},
        {"raw.h264", {"Container: h264", "Video: h264", "Resolution: 160x120", "Audio: None"}},
    };
    int number = 0;
    for (const Format& format : formats) {
        // The numbered name differs from the file's stem and from earlier rows, so no save meets a
        // stored block and asks about replacing it.
        const std::string name = "clip" + std::to_string(++number);
        act(CtrlBase::ID_NEW);
        importFile(media(format.file));
        ASSERT_NE(video(), nullptr) << format.file;
        const std::vector<std::string> lines = infoLines();
        ASSERT_EQ(lines.size(), 12u) << format.file;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the container's own name open.
        EXPECT_EQ(lines[0].rfind("Container: ", 0), 0u);
        for (const std::string& line : format.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << format.file << ": " << line;
        std::string stem = format.file;
        stem = stem.substr(0, stem.find('.'));
        EXPECT_EQ(fieldText(panel, CtrlBase::ID_NAME_FIELD), stem) << "the file's name goes into an empty field";
        EXPECT_TRUE(videos->isModified());

        saveAs(name);
        const std::string saved = blockBytes(name.c_str(), "ZOV_VIDEO");
        ASSERT_FALSE(saved.empty()) << format.file;
        // New closes the imported item, so what choose() opens next has to come from the stored
        // block.
        act(CtrlBase::ID_NEW);
        choose(panel, name);
        ASSERT_NE(video(), nullptr) << format.file;
        EXPECT_EQ(infoLines(), lines) << format.file;
        act(CtrlBase::ID_SAVE);
        EXPECT_EQ(blockBytes(name.c_str(), "ZOV_VIDEO"), saved) << format.file;
    }

    // A typed name stays when a file is imported.
    act(CtrlBase::ID_NEW);
    setField(panel, CtrlBase::ID_NAME_FIELD, "typed");
    importFile(media("red.mp4"));
    EXPECT_EQ(fieldText(panel, CtrlBase::ID_NAME_FIELD), "typed");
}

TEST_F(VideosTab, ASolidColourVideoPlaysInsideTheFittedViewportAndEndsStopped) {
    const auto near = [](SDL_Color c, int r, int g, int b) {
        // Pure red comes back through studio-range YUV within rounding.
        return std::abs(c.r - r) <= 2 && std::abs(c.g - g) <= 2 && std::abs(c.b - b) <= 2;
    };
    // The box covers x 400 to 1200 and y 295 to 745. The three points lie outside it, inside it,
    // and just below it where the progress bar goes.
    runFrames(1);
    EXPECT_TRUE(near(driver->pixel(300, 200), 128, 128, 128)) << "the grey screen";
    EXPECT_TRUE(near(driver->pixel(900, 500), 32, 32, 32)) << "the empty box";
    EXPECT_TRUE(near(driver->pixel(900, 765), 128, 128, 128)) << "no bar without a video";

    // 640 x 480 drawn 600 x 450 from x 500: the box's colour stays in the 100-pixel strips.
    importFile(media("red.mp4"));
    act(Tab::ID_PLAY);
    ASSERT_EQ(videos->getPlayState(), Tab::PLAYING);
    runFrames(3);
    // These points lie inside the 600x450 picture, the outer two 10 pixels from its left and right
    // edges. The next loop probes the strips beside it, 10 pixels beyond those edges at 490 and
    // 1110.
    for (const auto& [x, y] : {std::pair{510, 300}, std::pair{800, 500}, std::pair{1090, 740}})
        EXPECT_TRUE(near(driver->pixel(x, y), 255, 0, 0)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{490, 500}, std::pair{410, 300}, std::pair{1110, 740}})
        EXPECT_TRUE(near(driver->pixel(x, y), 32, 32, 32)) << x << "," << y;
    EXPECT_TRUE(near(driver->pixel(300, 500), 128, 128, 128));
    // One pixel in from the box's left edge, where even the short bar of the first frames reaches.
    EXPECT_TRUE(near(driver->pixel(401, 765), 0, 0, 170)) << "the bar under the box has started";

    act(Tab::ID_PAUSE);
    EXPECT_EQ(video()->status(), PS_PAUSED);
    runFrames(5);
    app->updateFrame();
    EXPECT_EQ(videos->getPlayState(), Tab::PAUSED) << "update leaves a paused video alone";
    act(Tab::ID_PAUSE);
    // The frame limit turns a video that never stops into a failed check instead of an endless
    // loop.
    for (int frame = 0; frame < 120 && videos->getPlayState() != Tab::STOPPED; ++frame) {
        runFrames(1);
        app->updateFrame();
    }
    EXPECT_EQ(videos->getPlayState(), Tab::STOPPED) << "the 0.4 s video ended";
    EXPECT_FALSE(checked(panel, Tab::ID_PAUSE));
}

// 2 s of pictures in an AVI whose headers declare 250 frames (10 s): played to its end, the bar
// stands full and the box gives the duration the video really had.
TEST_F(VideosTab, AVideoShorterThanItsHeaderEndsWithAFullBarAndItsRealDuration) {
    const std::string dir = uniqueTempPath("videos_tab") + "/";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "declared.avi";
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                                "color=c=red:size=64x48:rate=25:duration=2 -c:v mjpeg -pix_fmt yuvj420p '" + file + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string bytes;
    {
        // The inner block closes the reader before the same file is rewritten below.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Overwrites a 32-bit little-endian number in the first chunk of that name. The 8 skips the
    // chunk's four-letter name and its four-byte size, and offset counts from the data after them.
    // The value 250 goes in as the bytes 250, 0, 0, 0. There is only one stream, so the first
    // "strh" is the picture's.
    const auto declare = [&](const char* chunk, size_t offset) {
        const size_t at = bytes.find(chunk);
        ASSERT_NE(at, std::string::npos) << chunk;
        for (size_t i = 0; i < 4; ++i) bytes[at + 8 + offset + i] = char(250 >> (8 * i));
    };
    declare("avih", 16);  // the file's frame count
    declare("strh", 32);  // the picture stream's length
    // The temporary stream is flushed and closed at the end of this statement, so the import below
    // reads the complete file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    importFile(file);
    ASSERT_NE(video(), nullptr);
    const std::vector<std::string> declared = infoLines();
    EXPECT_NE(std::find(declared.begin(), declared.end(), "Duration: 10.00s"), declared.end());
    act(Tab::ID_PLAY);
    for (int frame = 0; frame < 600 && videos->getPlayState() != Tab::STOPPED; ++frame) {
        runFrames(1);
        app->updateFrame();
    }
    ASSERT_EQ(videos->getPlayState(), Tab::STOPPED);
    // One more frame draws the stopped state before the pixel is read.
    runFrames(1);
    // Five pixels short of the box's right edge. Measured against the declared 10 s, a bar at 2 s
    // would end near x = 400 + 800 * 0.2 = 560, far to the left of this point.
    const SDL_Color end = driver->pixel(1195, 770);
    EXPECT_TRUE(end.r < 3 && end.g < 3 && std::abs(end.b - 170) <= 2) << "the bar's end: " << int(end.r) << ","
                                                                         << int(end.g) << "," << int(end.b);
    const std::vector<std::string> lines = infoLines();
    const auto duration = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Duration: ", 0) == 0;
    });
    ASSERT_NE(duration, lines.end());
    // "Duration: " is 10 characters long, and stof stops at the trailing "s". The tolerance of 0.1
    // s is two and a half frames at 25 a second.
    EXPECT_NEAR(std::stof(duration->substr(10)), 2.0f, 0.1f) << *duration;
    std::filesystem::remove_all(dir);
}

TEST_F(VideosTab, SavingOverAnotherStoredVideoAsksFirst) {
    importFile(media("red.mp4"));
    saveAs("kept");
    const std::string kept = blockBytes("kept", "ZOV_VIDEO");
    act(CtrlBase::ID_NEW);
    importFile(media("tall.mp4"));
    setField(panel, CtrlBase::ID_NAME_FIELD, "kept");

    EXPECT_EQ(answering(SDLK_N, [&] { act(CtrlBase::ID_SAVE); }),
              "Replace video\nThe archive already holds a video named \"kept\".\nDo you want to replace it?");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole video blocks. Answering no
    // must leave both sides as they were: the stored block unchanged and the open import still
    // unsaved.
    EXPECT_TRUE(blockBytes("kept", "ZOV_VIDEO") == kept);
    EXPECT_TRUE(videos->isModified());
    EXPECT_EQ(answering(SDLK_Y, [&] { act(CtrlBase::ID_SAVE); }).rfind("Replace video\n", 0), 0u);
    const std::string replaced = blockBytes("kept", "ZOV_VIDEO");
    // The block holds the imported file's bytes unbroken, so finding them shows that the new video
    // took the old one's place.
    EXPECT_NE(replaced.find(readWholeFile(media("tall.mp4"))), std::string::npos);

    // The open item saved again under its own name replaces nothing else: no question.
    EXPECT_EQ(answering(SDLK_N, [&] { act(CtrlBase::ID_SAVE); }), "");
    EXPECT_TRUE(blockBytes("kept", "ZOV_VIDEO") == replaced);
}

// The file goes into the archive's folder, named after what follows the last slash. The extension
// is added unless the name already ends in it, and that test minds case: "clip.MP4" becomes
// "clip.MP4.mp4". A mov is written under an mp4 name with its bytes unchanged.
TEST_F(VideosTab, ExportWritesTheContainerBytesUnderTheNamesLastComponent) {
    struct Export {
        const char* source;
        const char* name;
        const char* file;
    };
    const Export exports[] = {
        {"clip.mov", "intro", "intro.mp4"},          {"clip.mov", "intro.mp4", "intro.mp4"},
        {"clip.mov", "clip.MP4", "clip.MP4.mp4"},   {"odd.avi", "a/b/movie", "movie.avi"},
        {"raw.h264", "../../raw", "raw.h264"},
    };
    for (const Export& e : exports) {
        act(CtrlBase::ID_NEW);
        importFile(media(e.source));
        setField(panel, CtrlBase::ID_NAME_FIELD, e.name);
        const std::string path = archiveDir + "/" + e.file;
        // The first two rows write the same intro.mp4; without the removal the second would meet
        // an existing file and have to ask.
        std::filesystem::remove(path);
        EXPECT_EQ(videos->exportVideo(archivePath.c_str()), 0) << e.name;
        EXPECT_EQ(frontBox(), "Video: export\nVideo saved to \"" + path + "\".") << e.name;
        EXPECT_EQ(readWholeFile(path), readWholeFile(media(e.source))) << e.name;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(archiveDir).parent_path() / "raw.h264"));

    setField(panel, CtrlBase::ID_NAME_FIELD, "raw");
    // The last row left its video open and raw.h264 on disk, so this name leads to the same path.
    // Refusing to overwrite counts as a failed export.
    answering(SDLK_N, [&] { EXPECT_EQ(videos->exportVideo(archivePath.c_str()), -1); });
    // The video is still open here, so the name alone is at fault: none of these leaves a usable
    // last component.
    for (const char* nameless : {"", "..", "dir/"}) {
        setField(panel, CtrlBase::ID_NAME_FIELD, nameless);
        EXPECT_EQ(videos->exportVideo(archivePath.c_str()), -1) << nameless;
        EXPECT_EQ(frontBox(), "Video export\nCould not export the video.\nA video name is required.") << nameless;
    }
    // The opposite case: the name is good, but New has closed the item, and the message says so.
    act(CtrlBase::ID_NEW);
    setField(panel, CtrlBase::ID_NAME_FIELD, "ghost");
    EXPECT_EQ(videos->exportVideo(archivePath.c_str()), -1);
    EXPECT_EQ(frontBox(), "Video export\nVideo could not be exported:\nvideo resource is not opened.");
}

TEST_F(VideosTab, ABlockNamedLikeTheOpenImportIsReadFromTheArchiveAndDeleteAsksFirst) {
    importFile(media("red.mp4"));
    saveAs("red");
    act(CtrlBase::ID_NEW);
    // The kit names both imports "red", like the block and like the open import.
    importFile(media("red.mp4"));
    importFile(media("red.mp4"));
    ASSERT_NE(video(), nullptr) << "importing the open item's file again keeps an item";
    EXPECT_TRUE(videos->isModified());
    // The unsaved import is asked about first and let go.
    answering(SDLK_Y, [&] { choose(panel, "red"); });
    ASSERT_NE(video(), nullptr) << "the block is read, not the import closed and kept";
    EXPECT_FALSE(videos->isModified());
    // One video remains loaded, the one read from the block; a second would mean the abandoned
    // import was never released.
    EXPECT_EQ(kit().videoMgr().getCount(), 1);

    EXPECT_EQ(answering(SDLK_N, [&] { act(CtrlBase::ID_DELETE); }),
              "Delete Video\nAre you sure you want to delete \"red\" Video?");
    EXPECT_EQ(listed(panel), std::vector<std::string>{"red"});
    answering(SDLK_Y, [&] { act(CtrlBase::ID_DELETE); });
    EXPECT_TRUE(listed(panel).empty());
    // Deleting the stored block closes the open item too, so the controller is not left holding a
    // video the archive no longer has.
    EXPECT_EQ(video(), nullptr);
}

}  // namespace
