// Videos and animated pictures made by ffmpeg, ImageMagick and img2webp, checked and imported
// through the Scenes tab's importers as a user's dialog would run them.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Video.h>
#include <Kestrova/WidgetSimple.h>

#include <filesystem>
#include <string>

#include "../shell/editor_fixture.h"
#include "frame_media.h"
#include "frame_surfaces.h"
#include "importers/animated_tile_atlas.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_frame_sources.h"
#include "scenes/scene_import_settings.h"

using Kestrova::vector;

namespace {

// Runs real GIF, WebP and video sources through the animation and video readers and the Scenes
// tab's importers, and checks what comes out. An import test builds its settings with
// frameSettings(), calls the controller found by tab() on a scene from newScene(), then reads the
// result from the report text, the new layer, the resource counts or the tile set written to disk.
// The media macro has to come first in a test, since it declares the folder variable and may end
// the test there. The event pump is the one hook a test swaps, so TearDown() takes it out again.
class FrameSourcesTest : public EditorTest {
protected:
    // The pump is taken out before the base class tears the editor down, so a test's counting pump
    // can't cancel an import in a later test.
    void TearDown() override {
        replaceImportEventPump(nullptr);
        EditorTest::TearDown();
    }
    // Finds the controller by its tab id. It gives null when no controller has that id, and the
    // tests call through the result without checking.
    CtrlScenes* tab() {
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlScenes::TAB_ID) return dynamic_cast<CtrlScenes*>(controller);
        return nullptr;
    }
    // The counter gives each scene of a test its own name: level1.tmx, level2.tmx and so on. Null
    // means the manager gave no positive id.
    Kestrova::Scene* newScene() {
        const int id = kit().sceneMgr().create(("level" + std::to_string(++scenes) + ".tmx").c_str(), 0);
        return id > 0 ? kit().sceneMgr().get(id) : nullptr;
    }
    // Settings shared by the tests: at most 4 frames and a 95 percent match. The tile size stays
    // as the constructor set it, and the layer sizes expected below (320x240 gives 20x15 cells)
    // rely on that being 16.
    static SceneImportSettings frameSettings(const std::string& path) {
        SceneImportSettings s(true);
        s.sourceKind = SceneImportSettings::SOURCE_FRAMES;
        s.sourcePath = path.c_str();
        s.matchPercent = 95.0f;
        s.maxFrames = 4;
        return s;
    }
    // The tile set text the scene saves beside its map.
    std::string tileSetText(Kestrova::Scene& scene) {
        // The map goes to a folder of its own, so the .tsx files found there are the ones this
        // save wrote. Their texts are joined in directory order, which is unspecified, so callers
        // should only search the result. A failed save gives an empty text.
        const std::string dir = uniqueTempPath("saved");
        std::filesystem::create_directories(dir);
        std::string text;
        if (scene.save((dir + "/map.tmx").c_str(), "", "", false) == 0)
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                if (entry.path().extension() == ".tsx") text += readWholeFile(entry.path().string());
        std::filesystem::remove_all(dir);
        return text;
    }
    static std::string line(const Kestrova::string& report, const std::string& start) {
        const size_t at = std::string(report.c_str()).find(start);
        if (at == std::string::npos) return "<none>";
        const size_t end = report.find('\n', at);
        return std::string(report.c_str()).substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    // GoogleTest builds a new fixture for each test, so the numbering starts again at level1.
    int scenes = 0;
};

TEST_F(FrameSourcesTest, TenFrameGifIsReadWithItsDelays) {
    REQUIRE_FRAME_MEDIA(dir);
    int width = 0, height = 0, count = 0, duration = 0;
    ASSERT_TRUE(readAnimationInfo((dir + "/ten.gif").c_str(), width, height, count, duration));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(count, 10);
    // Eight frames of 50 ms, one of 120 ms and the zero delay counted as 100 ms: 400 + 120 + 100 =
    // 620.
    EXPECT_EQ(duration, 620);
    vector<SDL_Surface*> frames;
    vector<int32_t> delays;
    ASSERT_EQ(decodeAnimationFrames((dir + "/ten.gif").c_str(), frames, delays, width, height), 0);
    EXPECT_EQ(delays, (vector<int32_t>{50, 50, 50, 120, 50, 50, 50, 100, 50, 50}));
    ASSERT_EQ(frames.size(), 10u);
    // The square's left edge moves 4 px a frame.
    EXPECT_EQ(pixelAt(frames[5], 20, 16) & 0x00FFFFFF, 0xFF0000u);
    // Frame 5 draws its square from x = 5 * 4 = 20 to 35, so column 19 is the last white one
    // before it. The mask drops the alpha byte.
    EXPECT_EQ(pixelAt(frames[5], 19, 16) & 0x00FFFFFF, 0xFFFFFFu);
    // The decoded surfaces belong to the caller, so the test destroys them.
    EditorZov::destroySurfaces(frames);
    EXPECT_FALSE(readAnimationInfo((dir + "/missing.gif").c_str(), width, height, count, duration));
    EXPECT_EQ(decodeAnimationFrames((dir + "/missing.gif").c_str(), frames, delays, width, height), -767);
}

// Whole range: the GIF's own frames with their own delays (frame 3 shows for 120 ms). A
// sub-range picks frames 2, 3 and 3 for 60 ms each. A range inside frame 7 repeats it, so
// nothing moves.
TEST_F(FrameSourcesTest, GifTimeRangesPickTheirFrames) {
    REQUIRE_FRAME_MEDIA(dir);
    // On the GIF's timeline frame 2 shows from 100 to 150 ms, frame 3 from 150 to 270 and frame 7
    // from 420 to 520. The sub-range has slots of 180 / 3 = 60 ms starting at 100, 160 and 220,
    // and the repeating range fills frame 7 exactly.
    struct Case {
        const char* what;
        int start, duration, frames;
        const char* framesLine;
        const char* shownFor;  // null: no animation at all
    } cases[] = {
        {"whole", 0, 620, 10, "Frames: 10", "duration=\"120\"/>"},
        {"sub-range", 100, 180, 3, "Frames: 3", "duration=\"60\"/>"},
        {"repeats", 420, 100, 4, "Frames: 4", nullptr},
    };
    for (const Case& c : cases) {
        Kestrova::Scene* scene = newScene();
        SceneImportSettings s = frameSettings(dir + "/ten.gif");
        s.sourceSubKind = SceneImportSettings::SUB_ANIMATION;
        s.videoStartMs = c.start;
        s.videoDurationMs = c.duration;
        s.maxFrames = c.frames;
        s.matchPercent = 100.0f;
        Kestrova::string report;
        ASSERT_EQ(tab()->importAnimatedImageLayer(scene, s, nullptr, &report), 0) << c.what;
        EXPECT_EQ(line(report, "GIF was"), "GIF was converted to an animated tile layer.") << c.what;
        EXPECT_EQ(line(report, "Frames:"), c.framesLine) << c.what;
        // Both sides are booleans: the report must count zero animated cells exactly in the case
        // that expects no animation.
        EXPECT_EQ(line(report, "Animated cells:") == "Animated cells: 0", c.shownFor == nullptr) << c.what;
        const std::string tiles = tileSetText(*scene);
        // The quotes in the searched text pin the whole number, so "60" can't be found inside
        // "160".
        if (c.shownFor) {
            EXPECT_NE(tiles.find(c.shownFor), std::string::npos) << c.what << "\n" << tiles;
        } else {
            EXPECT_EQ(tiles.find("<animation>"), std::string::npos) << c.what << "\n" << tiles;
        }
    }
}

TEST_F(FrameSourcesTest, WebpKeepsItsHalfTransparentPixels) {
    REQUIRE_FRAME_MEDIA(dir);
    Kestrova::Scene* scene = newScene();
    SceneImportSettings s = frameSettings(dir + "/alpha.webp");
    // The two pictures last 100 and 200 ms, so 300 ms covers the whole animation and both frames
    // are taken.
    s.videoDurationMs = 300;
    s.maxFrames = 2;
    s.matchPercent = 100.0f;
    Kestrova::string report;
    ASSERT_EQ(tab()->importAnimatedImageLayer(scene, s, nullptr, &report), 0);
    EXPECT_EQ(line(report, "WebP was"), "WebP was converted to an animated tile layer.");
    // The 48x32 canvas has 3x2 cells, and the ones no square touches share a single transparent
    // tile.
    EXPECT_EQ(line(report, "Transparent tiles:"), "Transparent tiles: 1");
    Kestrova::Tile* tile = kit().tileMgr().get(scene->getTileResourceID(1));
    ASSERT_NE(tile, nullptr);
    SDL_Surface* atlas = kit().imageMgr().get(tile->getImage())->getSurface();
    // The squares keep full red and full blue under their half alpha: nothing was blended.
    int red = 0, blue = 0;
    for (int y = 0; y < atlas->h; ++y)
        for (int x = 0; x < atlas->w; ++x) {
            // pixelAt() reads 32-bit ARGB, so the top byte is the alpha.
            const uint32_t pixel = pixelAt(atlas, x, y), alpha = pixel >> 24;
            // Half alpha is about 128. The window allows for rounding and leaves out clear and
            // opaque pixels.
            if (alpha < 100 || alpha > 150) continue;
            red += (pixel & 0xFFFFFF) == 0xFF0000;
            blue += (pixel & 0xFFFFFF) == 0x0000FF;
        }
    // Each square is 16x16, hence 256 pixels. Blending red over white would give something near
    // FF8080, which the exact colour test wouldn't count.
    EXPECT_GE(red, 256);
    EXPECT_GE(blue, 256);
}

TEST_F(FrameSourcesTest, VideosOfEachContainerBecomeLayers) {
    REQUIRE_FRAME_MEDIA(dir);
    // The odd clips are 321x241: rounding up to 16 px tiles gives 21x16 cells, or 336x256 px,
    // which leaves 15 px to pad on each of the two sides.
    struct Case {
        const char* file;
        bool pad;
        int columns, rows;
        int metaDuration;  // -1: any above 0
        const char* padding;
    } cases[] = {
        {"testsrc.mp4", false, 20, 15, 2000, nullptr},
        {"testsrc.mov", false, 20, 15, 2000, nullptr},
        {"testsrc.avi", false, 20, 15, 2000, nullptr},
        {"testsrc.h264", false, 20, 15, 0, nullptr},
        {"colour.mp4", false, 20, 15, 2000, nullptr},
        {"odd.avi", true, 21, 16, 2000, "Padding: right 15 px, bottom 15 px, white"},
        {"odd.mp4", true, 21, 16, 2000, "Padding: right 15 px, bottom 15 px, white"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.file;
        // The duration starts at -1 so that the 0 expected for raw H.264 must have been written by
        // the reader.
        int width = 0, height = 0, duration = -1;
        ASSERT_TRUE(readVideoMetadata(kit(), path.c_str(), width, height, duration)) << c.file;
        EXPECT_EQ(width, c.pad ? 321 : 320) << c.file;
        EXPECT_EQ(duration, c.metaDuration) << c.file;
        SceneImportSettings s = frameSettings(path);
        s.padToTile = c.pad;
        s.padTransparent = false;
        s.padColor = 0xFFFFFF;
        Kestrova::string error;
        EXPECT_TRUE(tab()->validateVideoImport(nullptr, s, error)) << c.file << ": " << error;
        Kestrova::Scene* scene = newScene();
        Kestrova::string report;
        // Counted before the import, so the check after it shows that the importer left no video
        // open.
        const int videos = kit().videoMgr().getCount();
        ASSERT_EQ(tab()->importVideoLayer(scene, s, nullptr, &report), 0) << c.file;
        EXPECT_EQ(kit().videoMgr().getCount(), videos) << c.file << ": the video is closed again";
        Kestrova::SceneLayerTile* layer = scene->accessLayerTile(1);
        ASSERT_NE(layer, nullptr);
        // The layer's size is in cells, not pixels.
        EXPECT_EQ(layer->getWidth(), c.columns) << c.file;
        EXPECT_EQ(layer->getHeight(), c.rows) << c.file;
        EXPECT_EQ(line(report, "Frames:"), "Frames: 4") << c.file;
        EXPECT_EQ(line(report, "Padding:"), c.padding ? c.padding : "<none>") << c.file;
        // A plain colour never moves; the test pattern's counter does.
        const bool still = std::string(c.file) == "colour.mp4";
        EXPECT_EQ(line(report, "Animated cells:") == "Animated cells: 0", still) << c.file;
    }
}

// Raw H.264 tells no duration, so the range is sampled as asked: 4 frames over 4000 ms show
// 1000 ms each. The same range of the MP4 (2000 ms) is cut to the 1500 ms left after the start.
TEST_F(FrameSourcesTest, VideoOfUnknownDurationIsSampledOverTheRequestedRange) {
    REQUIRE_FRAME_MEDIA(dir);
    struct Case {
        const char* file;
        const char* shownFor;
    } cases[] = {{"testsrc.h264", "duration=\"1000\"/>"}, {"testsrc.mp4", "duration=\"375\"/>"}};
    for (const Case& c : cases) {
        SceneImportSettings s = frameSettings(dir + "/" + c.file);
        s.videoStartMs = 500;
        s.videoDurationMs = 4000;
        Kestrova::Scene* scene = newScene();
        Kestrova::string report;
        ASSERT_EQ(tab()->importVideoLayer(scene, s, nullptr, &report), 0) << c.file;
        EXPECT_EQ(line(report, "Frames:"), "Frames: 4") << c.file;
        const std::string tiles = tileSetText(*scene);
        EXPECT_NE(tiles.find(c.shownFor), std::string::npos) << c.file << "\n" << tiles;
    }
}

TEST_F(FrameSourcesTest, ChecksRefuseWithTheirMessages) {
    REQUIRE_FRAME_MEDIA(dir);
    struct Case {
        const char* file;
        // Picks the validator called below; it isn't stored in the settings.
        int sub;
        int tile;
        // A start equal to the duration is already refused: 620 is exactly the length of ten.gif.
        int start;
        // With 1 px tiles the 64x32 GIF has 2048 cells, and asking for 256 frames makes 524288
        // samples.
        int maxFrames;
        const char* message;  // null: accepted
    } cases[] = {
        {"testsrc.mp4", SceneImportSettings::SUB_VIDEO, 16, 0, 4, nullptr},
        {"nothing.mp4", SceneImportSettings::SUB_VIDEO, 16, 0, 4, "Source video file does not exist."},
        {"odd.avi", SceneImportSettings::SUB_VIDEO, 16, 0, 4,
         "Video resolution 321x241 is not divisible by tile size 16x16. Enable padding to import edge tiles."},
        {"testsrc.mp4", SceneImportSettings::SUB_VIDEO, 16, 2500, 4, "Start time is beyond the video duration."},
        {"testsrc.mp4", SceneImportSettings::SUB_VIDEO, 16, 0, 0, "Number of frames must be greater than zero."},
        {"ten.gif", SceneImportSettings::SUB_ANIMATION, 16, 0, 4, nullptr},
        {"single.gif", SceneImportSettings::SUB_ANIMATION, 16, 0, 4, "Image animation requires more than one frame."},
        {"ten.gif", SceneImportSettings::SUB_ANIMATION, 16, 620, 4, "Start time is beyond the animated image duration."},
        {"ten.gif", SceneImportSettings::SUB_ANIMATION, 24, 0, 4,
         "Animated image resolution 64x32 is not divisible by tile size 24x24. Enable padding to import edge tiles."},
        {"ten.gif", SceneImportSettings::SUB_ANIMATION, 1, 0, 256,
         "Frame sequence has too many tile samples. Increase tile size, reduce frames, or crop the source."},
    };
    for (const Case& c : cases) {
        SceneImportSettings s = frameSettings(dir + "/" + c.file);
        s.tileWidth = s.tileHeight = c.tile;
        s.videoStartMs = c.start;
        s.maxFrames = c.maxFrames;
        // The old text shows that an accepted check clears the message and a refused one replaces
        // it.
        Kestrova::string error = "left over";
        const bool accepted = c.sub == SceneImportSettings::SUB_VIDEO ? tab()->validateVideoImport(nullptr, s, error)
                                                                      : tab()->validateAnimatedImageImport(nullptr, s, error);
        EXPECT_EQ(accepted, c.message == nullptr) << c.file << " " << c.start;
        EXPECT_EQ(error, c.message ? c.message : "") << c.file << " " << c.start;
    }
}

TEST_F(FrameSourcesTest, FirstGifFrameBecomesAStillLayer) {
    REQUIRE_FRAME_MEDIA(dir);
    Kestrova::Scene* scene = newScene();
    SceneImportSettings s = frameSettings(dir + "/ten.gif");
    s.sourceKind = SceneImportSettings::SOURCE_IMAGE;
    // 64x32 in 24 px tiles is not even, so padding rounds it up to 3x2 cells (72x48 px).
    s.tileWidth = s.tileHeight = 24;
    s.padToTile = true;
    const int images = kit().imageMgr().getCount();
    ASSERT_EQ(tab()->importAnimatedImageFrame(scene, s, "Still"), 0);
    Kestrova::SceneLayerTile* layer = scene->accessLayerTile(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getWidth(), 3);
    EXPECT_EQ(layer->getHeight(), 2);
    EXPECT_EQ(kit().imageMgr().getCount(), images + 1) << "only the tile set's picture stays";
}

TEST_F(FrameSourcesTest, QuitWhileDecodingCancelsAndClosesEverything) {
    REQUIRE_FRAME_MEDIA(dir);
    Kestrova::Scene* scene = newScene();
    ImportProgress progress;
    {
        // The panel is drawn once: the kit's loop runs until a logic tick, so time must pass.
        RunningClock running;
        progress = openImportProgress(kit(), resources, "Creating video Scene", 4);
    }
    ASSERT_NE(progress.bar, nullptr);
    int max = 0;
    progress.bar->getRange(nullptr, &max);
    // Four frames plus the three steps of the conversion that follows them.
    EXPECT_EQ(max, 7);
    // Static, so the lambda can count without capturing anything. It is set to 0 separately
    // because a static keeps its value when the test is repeated in one process.
    static int pumps = 0;
    pumps = 0;
    // The first two calls let the import go on and the third stops it, which leaves the bar at 2.
    replaceImportEventPump([](Kestrova::Main&) { return ++pumps < 3; });
    // Counted after the panel is open, so whatever the panel itself loaded doesn't disturb the
    // comparison.
    const int images = kit().imageMgr().getCount(), tiles = kit().tileMgr().getCount();
    const int videos = kit().videoMgr().getCount();
    Kestrova::string report = "left over";
    EXPECT_EQ(tab()->importVideoLayer(scene, frameSettings(dir + "/testsrc.mp4"), progress.bar, &report), -1948);
    EXPECT_EQ(progress.bar->getValue(), 2);
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(kit().imageMgr().getCount(), images);
    EXPECT_EQ(kit().tileMgr().getCount(), tiles);
    EXPECT_EQ(kit().videoMgr().getCount(), videos);
    // Cancelling must leave the scene as it was, with no half-made layer.
    EXPECT_EQ(scene->getLayerCount(Kestrova::SLT_TILE), 0);
    // Closing sets the id in `progress` to 0, so a copy is kept to look the panel up afterwards.
    const int panelId = progress.panelId;
    closeImportProgress(kit(), progress);
    EXPECT_EQ(progress.panelId, 0);
    EXPECT_EQ(kit().guiMgr().getPanel(panelId), nullptr);
}

}  // namespace
