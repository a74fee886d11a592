// What the dialog makes of a picked file: kind, size, duration, type text, proposed settings
// and the widgets it leaves on. The readers of animated pictures, videos, still pictures and
// Universal VTT maps belong to the importers; cases that need a reader's real answer say so
// and are skipped while that reader still refuses every file.
#include <gtest/gtest.h>

#include "scene_import_fixture.h"
#include "scenes/scene_frame_sources.h"
#include "scenes/scene_image_import.h"

namespace {

using namespace SceneImportIds;
using Kestrova::Panel;

// The counts and sizes the last test expects come from this map: a 4 x 3 grid at 70 pixels a cell,
// two wall lines, one object outline, one portal and two lights. It embeds no picture, which
// decides the map mode proposed for it.
constexpr const char* UVTT_MAP = R"({
 "format": 0.3, "software": "Dungeondraft",
 "resolution": {"map_origin": {"x": 0, "y": 0}, "map_size": {"x": 4, "y": 3}, "pixels_per_grid": 70},
 "line_of_sight": [[{"x": 0, "y": 0}, {"x": 4, "y": 0}], [{"x": 0, "y": 3}, {"x": 4, "y": 3}]],
 "objects_line_of_sight": [[{"x": 1, "y": 1}, {"x": 2, "y": 1}, {"x": 2, "y": 2}, {"x": 1, "y": 1}]],
 "portals": [{"position": {"x": 2, "y": 0}, "bounds": [{"x": 1.5, "y": 0}, {"x": 2.5, "y": 0}], "closed": true}],
 "lights": [{"position": {"x": 1, "y": 1}, "range": 3, "intensity": 1, "color": "ffffffff", "shadows": true},
            {"position": {"x": 3, "y": 2}, "range": 2}],
 "environment": {"baked_lighting": false}
})";

// Probes files through a dialog that is built but never run modally, so no scripted user is
// needed. The tests call the dialog's methods directly and read the settings and widgets it
// leaves.
class SceneImportProbe : public SceneImportTest {
protected:
    struct Probed {
        // Both start at -1, which no test expects, so a value that was never filled in cannot pass
        // for kind 0, "unsupported".
        int kind = -1, sub = -1;
        std::string type, resolution, duration, name;
        bool ok = false;
    };
    // Builds the dialog as a command would, probes `path` in it and reads what it shows.
    Probed probe(const std::string& path, bool newScene, SceneImportSettings* keep = nullptr,
                 const std::function<void(Panel*)>& look = {}) {
        // Used when the caller passes no `keep`: each such probe starts from fresh settings, so
        // nothing carries over from one file to the next. A caller that presets a name or reads
        // proposals afterwards passes its own object, made with the same `newScene` value.
        SceneImportSettings local(newScene);
        SceneImportSettings& settings = keep ? *keep : local;
        SceneImportDialog dialog(*tab(), resources, settings, newScene);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // method has to return a Probed.
        EXPECT_TRUE(dialog.build(nullptr));
        dialog.probeImportSource(path.c_str());
        Panel* panel = dialog.getPanel();
        Probed out;
        out.kind = settings.sourceKind;
        out.sub = settings.sourceSubKind;
        out.type = labelText(panel, SOURCE_TYPE);
        out.resolution = labelText(panel, RESOLUTION);
        out.duration = labelText(panel, DURATION_VALUE);
        out.name = fieldText(panel, LAYER_NAME);
        out.ok = isEnabled(panel, OK);
        // Runs while the dialog, a local here, still exists. Callers should copy what they need
        // out of the panel and not keep the pointer past this call.
        if (look) look(panel);
        return out;
    }
    // Writes 4096 bytes from a linear congruential generator that starts at the same seed on each
    // call. Runs are repeatable, and the noise files hold identical bytes, so only their names can
    // make the dialog treat them differently.
    std::string randomBytes(const std::string& name) {
        std::string bytes;
        uint32_t state = 0x9E3779B9u;
        for (int i = 0; i < 4096; ++i) {
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of a generator that wraps at 2^32 repeat
            // after very short cycles.
            bytes += char(state >> 24);
        }
        return writeFile(name, bytes);
    }
};

// Files every reader refuses: the dialog names them plainly and keeps Add layer closed.
TEST_F(SceneImportProbe, UnreadableFilesAreNamedPlainlyAndKeepAddLayerClosed) {
    const std::string gif = makeGif("whole.gif", 3, {100});
    ASSERT_FALSE(gif.empty());
    // At most the first 64 bytes of a well-formed GIF are kept, so the file opens with a proper
    // signature but breaks off early. A shorter read would leave zeros at the end of the buffer.
    std::string head(64, '\0');
    std::ifstream(gif, std::ios::binary).read(head.data(), 64);
    struct Case {
        std::string path;
        int kind, sub;
        const char* type;
        bool ok;
    };
    // The files are written while this table is built, so they all exist before the first probe.
    // noise.gif and noise.png have the same content, yet the first is refused and the second
    // accepted by its extension.
    const Case cases[] = {
        {writeFile("truncated.gif", head), 0, 0, "unsupported", false},
        {randomBytes("noise.gif"), 0, 0, "unsupported", false},
        {randomBytes("noise.webp"), 0, 0, "unsupported", false},
        {randomBytes("noise.bin"), 0, 0, "unsupported", false},
        // Still pictures and videos are recognised by name; the import decodes them later and
        // refuses there, while the dialog shows no size.
        {randomBytes("noise.png"), 1, 1, "image", true},
        {randomBytes("noise.mp4"), 2, 2, "video", true},
        {randomBytes("noise.uvtt"), 4, 0, "invalid uvtt", true},
    };
    // Each file is probed as a layer source. The two Universal VTT labels are copied out in the
    // callback, since the dialog is gone once probe() returns.
    for (const Case& c : cases) {
        std::string metadata, details;
        const Probed got = probe(c.path, false, nullptr, [&](Panel* panel) {
            metadata = labelText(panel, UVTT_METADATA);
            details = labelText(panel, UVTT_DETAILS);
        });
        EXPECT_EQ(got.kind, c.kind) << c.path;
        EXPECT_EQ(got.sub, c.sub) << c.path;
        EXPECT_EQ(got.type, c.type) << c.path;
        EXPECT_EQ(got.resolution, "-") << c.path;
        EXPECT_EQ(got.duration, "0 ms") << c.path;
        EXPECT_EQ(got.ok, c.ok) << c.path;
        // Comparing two booleans checks both directions: a refused file must leave the name empty,
        // and a recognised one must propose a name.
        EXPECT_EQ(got.name.empty(), c.kind == 0) << c.path;
        if (c.kind == 4) {
            EXPECT_FALSE(metadata.empty()) << "the reader's reason is shown";
            // This is the hint for when no map has been picked; the reader's reason has to replace
            // it.
            EXPECT_NE(metadata, "Select a .dd2vtt, .df2vtt, or .uvtt file");
            EXPECT_EQ(details, "");
        }
    }
}

TEST_F(SceneImportProbe, ATiledMapIsASceneSourceOnlyAndLeavesJustTheNameAndOk) {
    const std::string map = writeFile("Dungeon.tmx", mapText(2, 2, ""));
    // As a scene source the map brings its own tiles and layers, so the tile, padding and target
    // fields are closed and the frames for the other kinds are hidden.
    const Probed asScene = probe(map, true, nullptr, [](Panel* panel) {
        for (int id : {LAYER_NAME, OK}) EXPECT_TRUE(isEnabled(panel, id)) << id;
        for (int id : {TILE_SIZE_X, TILE_SIZE_Y, MATCH, PAD_TO_TILE, TARGET_LAYER})
            EXPECT_FALSE(isEnabled(panel, id)) << id;
        for (int id : {IMAGE_FRAME, VIDEO_FRAME, UVTT_FRAME, IMAGE_HELP, VIDEO_HELP}) EXPECT_FALSE(isShown(panel, id)) << id;
    });
    EXPECT_EQ(asScene.kind, 3);
    EXPECT_EQ(asScene.type, "tmx");
    EXPECT_EQ(asScene.name, "Dungeon.tmx");
    EXPECT_TRUE(asScene.ok);

    // The same file with `newScene` false: kind 3 is offered for a new scene only, so here it
    // falls back to kind 0 and OK stays closed.
    const Probed asLayer = probe(map, false);
    EXPECT_EQ(asLayer.kind, 0);
    EXPECT_EQ(asLayer.type, "unsupported");
    EXPECT_FALSE(asLayer.ok);
}

TEST_F(SceneImportProbe, NamesComeFromTheFileUnlessTheUserTypedOne) {
    // An empty file is enough because a .png is recognised by name. The upper-case extension
    // checks that case does not matter and that the extension is cut off: "Photo.PNG" gives
    // "Photo", or "Photo.tmx" for a new scene.
    const std::string photo = writeFile("Photo.PNG", "");
    EXPECT_EQ(probe(photo, false).name, "Photo");
    EXPECT_EQ(probe(photo, true).name, "Photo.tmx");
    SceneImportSettings typed(false);
    // A name already in the settings counts as the user's own, and the probe must not replace it
    // with "Photo".
    typed.name = "Mine";
    EXPECT_EQ(probe(photo, false, &typed).name, "Mine");
}

// One dialog serves the whole test, so the second probe also shows that the layout of the first
// kind is undone.
TEST_F(SceneImportProbe, TheLayoutFollowsTheKindAndTheSwitches) {
    SceneImportSettings settings(false);
    SceneImportDialog dialog(*tab(), resources, settings, false);
    ASSERT_TRUE(dialog.build(nullptr));
    Panel* panel = dialog.getPanel();
    dialog.probeImportSource(writeFile("wall.png", "").c_str());
    EXPECT_TRUE(isShown(panel, IMAGE_FRAME));
    EXPECT_FALSE(isShown(panel, VIDEO_FRAME));
    EXPECT_TRUE(isEnabled(panel, TILE_SIZE_X));
    EXPECT_FALSE(isEnabled(panel, COLOR_KEY));
    EXPECT_FALSE(isEnabled(panel, PAD_WHITE));
    // The boxes are set directly and not by clicks, so the test applies the layout itself after
    // each change.
    for (int id : {IMAGE_LAYER, USE_COLOR_KEY, PAD_TO_TILE}) panel->getCheckBox(id)->setChecked(true);
    dialog.applySourceKindLayout(true, settings.sourceKind);
    EXPECT_FALSE(isEnabled(panel, TILE_SIZE_X)) << "an image layer has no tiles";
    EXPECT_TRUE(isEnabled(panel, COLOR_KEY));
    // Padding to the tile is still ticked; with the image layer off there are tiles again, and the
    // padding colour opens.
    panel->getCheckBox(IMAGE_LAYER)->setChecked(false);
    dialog.applySourceKindLayout(true, settings.sourceKind);
    EXPECT_TRUE(isEnabled(panel, PAD_WHITE));
    EXPECT_STREQ(panel->getWidgetByID(IMAGE_HELP)->getTooltip().c_str(), "Image import tips");

    // Going from a picture to a video in the same dialog must hide the picture's frame and help,
    // not just show the video's.
    dialog.probeImportSource(writeFile("clip.mov", "").c_str());
    EXPECT_FALSE(isShown(panel, IMAGE_FRAME));
    EXPECT_TRUE(isShown(panel, VIDEO_FRAME));
    EXPECT_TRUE(isEnabled(panel, MAX_FRAMES));
    EXPECT_FALSE(isShown(panel, IMAGE_HELP));
    EXPECT_STREQ(labelText(panel, LAYER_NAME_LABEL).c_str(), "Layer:");
}

// The cases below need the importers' readers; each names the branch that brings it.
TEST_F(SceneImportProbe, AnimatedPicturesAreMeasuredFromTheirHeaderAndFrameTable) {
    struct Case {
        std::string path;
        int kind, sub;
        const char* type;
        const char* resolution;
        const char* duration;
        int maxFrames, videoDurationMs;
    };
    const std::string oneGif = makeGif("one.gif", 1, {100});
    // Needs ImageMagick's `convert`; where the command fails, makeFile returns "" and the
    // assertion below stops the test.
    const std::string oneWebp = makeFile("one.webp", "convert -size 16x8 xc:red %s");
    // The six delays repeat over the 300 frames: one round lasts 5 x 40 + 50 = 250 ms, and 50
    // rounds make 12500 ms.
    const std::string longGif = makeGif("long.gif", 300, {40, 40, 40, 40, 40, 50});
    ASSERT_FALSE(oneGif.empty() || oneWebp.empty() || longGif.empty());
    int w = 0, h = 0, f = 0, d = 0;
    ASSERT_TRUE(readAnimationInfo(oneGif.c_str(), w, h, f, d));
    const Case cases[] = {
        // A single frame has no running time, whatever its delay.
        {oneGif, 1, 3, "gif image", "16x8", "0 ms", 16, 1000},
        {oneWebp, 1, 1, "webp image", "16x8", "0 ms", 16, 1000},
        // 250 frames of 40 ms and 50 of 50 ms: 12.5 s; at most 256 frames are proposed.
        {longGif, 2, 3, "gif animation", "16x8", "12500 ms", 256, 12500},
    };
    for (const Case& c : cases) {
        // Passed as `keep`, so the proposed values can still be read after the dialog is gone. The
        // frame count is checked in both the settings and the widget, which must agree.
        SceneImportSettings settings(false);
        int proposedFrames = 0;
        const Probed got = probe(c.path, false, &settings,
                                 [&](Panel* panel) { proposedFrames = numberValue(panel, MAX_FRAMES); });
        EXPECT_EQ(got.kind, c.kind) << c.path;
        EXPECT_EQ(got.sub, c.sub) << c.path;
        EXPECT_EQ(got.type, c.type) << c.path;
        EXPECT_EQ(got.resolution, c.resolution) << c.path;
        EXPECT_EQ(got.duration, c.duration) << c.path;
        EXPECT_EQ(settings.maxFrames, c.maxFrames) << c.path;
        EXPECT_EQ(settings.videoDurationMs, c.videoDurationMs) << c.path;
        EXPECT_EQ(proposedFrames, c.maxFrames) << c.path;
        EXPECT_TRUE(settings.animationProbed) << c.path;
        // The probe records which file its measurements belong to.
        EXPECT_STREQ(settings.animationProbePath.c_str(), c.path.c_str());
    }
}

// Two pictures of 4096 x 4096 on a logical screen of one pixel, a stray byte between them, and
// a few LZW bytes each: the decoder makes each picture its own size, and passes over the byte.
std::string largePicturesOnATinyScreen() {
    // One image block: the separator, then left, top, width and height. The same block is used
    // twice below.
    std::string picture = ",";
    for (int value : {0, 0, 4096, 4096}) gif_writer::putShort(picture, value);
    // The explicit length keeps the zero bytes; built from the bare literal, the string would end
    // at the first of them.
    picture += std::string("\0\x02\x01\x04\0", 5);  // no local palette, code size 2, a clear code
    std::string out = "GIF89a";
    // The logical screen is 1 x 1, far smaller than the pictures drawn on it.
    for (int value : {1, 1}) gif_writer::putShort(out, value);
    out += std::string("\xF0\0\0\0\0\0\xFF\xFF\xFF", 9);  // a global table of 2 colours
    return out + picture + '\x07' + picture + ';';
}

// Tiny files whose frames are decoded 64 MiB each: two of them pass the limit, which the checks
// must see from the probed header before anything is decoded.
TEST_F(SceneImportProbe, AnAnimationBeyondTheFrameLimitIsRefusedFromItsHeader) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a canvas of 4096 x 4096", gif_writer::animation(4096, 4096, 2, {100}, 1, 1)},
        {"pictures larger than their canvas", largePicturesOnATinyScreen()},
    };
    openTab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases write the same name, the second replacing the first.
        const std::string gif = writeFile("huge.gif", c.bytes);
        int w = 0, h = 0, f = 0, d = 0;
        ASSERT_TRUE(readAnimationInfo(gif.c_str(), w, h, f, d));
        // For the second case this also shows that the stray byte does not hide the picture behind
        // it.
        EXPECT_EQ(f, 2);
        SceneImportSettings settings(false);
        SceneImportDialog dialog(*tab(), resources, settings, false);
        ASSERT_TRUE(dialog.build(nullptr));
        dialog.probeImportSource(gif.c_str());
        // For the second case the size shown is that of the pictures, not the declared screen of
        // one pixel.
        EXPECT_EQ(labelText(dialog.getPanel(), RESOLUTION), "4096x4096");
        dialog.close();
        // A name and a usable tile size are filled in so that the frame limit is the check that
        // answers. Asking for a single frame does not avoid the refusal: 4096 x 4096 x 4 bytes is
        // 64 MiB a frame, and the file has two.
        settings.name = "huge";
        settings.tileWidth = settings.tileHeight = 16;
        settings.maxFrames = 1;
        Kestrova::string title, error;
        EXPECT_FALSE(tab()->validateImportSettings(nullptr, settings, false, title, error));
        EXPECT_STREQ(error.c_str(), "Decoded frame data exceeds the import limit.");
    }
}

TEST_F(SceneImportProbe, AStillPictureShowsItsSize) {
    const std::string png = makeFile("wall.png", "convert -size 40x30 xc:teal %s");
    ASSERT_FALSE(png.empty());
    int w = 0, h = 0;
    // Asks the reader directly first, so a reader that fails is told apart from a dialog that
    // shows the wrong size.
    ASSERT_TRUE(probeImageSize(png.c_str(), w, h));
    const Probed got = probe(png, false);
    EXPECT_EQ(got.kind, 1);
    EXPECT_EQ(got.sub, 1);
    EXPECT_EQ(got.type, "image");
    EXPECT_EQ(got.resolution, "40x30");
}

TEST_F(SceneImportProbe, AUniversalVttMapProposesItsSettingsOnceAndSummarisesForTheTileSize) {
    const std::string map = writeFile("keep.dd2vtt", UVTT_MAP);
    // The reader is tried on separate settings, so the ones given to the dialog have received no
    // proposals before its first probe.
    SceneImportSettings scratch(false);
    Kestrova::string error;
    ASSERT_TRUE(tab()->readUvttSummary(map.c_str(), scratch, error)) << error.c_str();

    SceneImportSettings settings(false);
    SceneImportDialog dialog(*tab(), resources, settings, false);
    ASSERT_TRUE(dialog.build(nullptr));
    Panel* panel = dialog.getPanel();
    dialog.probeImportSource(map.c_str());
    EXPECT_EQ(settings.sourceKind, 4);
    EXPECT_EQ(labelText(panel, SOURCE_TYPE), "universal vtt");
    // The grid times the pixels per cell: 4 x 70 by 3 x 70. The 70 is also proposed as the tile
    // width below.
    EXPECT_EQ(labelText(panel, RESOLUTION), "280x210");
    EXPECT_EQ(labelText(panel, LAYER_NAME_LABEL), "Prefix:");
    EXPECT_EQ(labelText(panel, TARGET_LABEL), "Start:");
    EXPECT_EQ(settings.tileWidth, 70);
    EXPECT_EQ(settings.uvttMapMode, 2) << "no embedded picture";
    EXPECT_FALSE(isEnabled(panel, UVTT_MAP_MODE));
    EXPECT_TRUE(settings.uvttImportWalls && settings.uvttImportObjectOccluders && settings.uvttImportLights);
    EXPECT_FALSE(settings.uvttMergePortals) << "only proposed for Arkenforge maps";
    // Occluders are counted by outline and not by edge: the object's four points form three edges
    // but count as one.
    EXPECT_EQ(labelText(panel, UVTT_METADATA), "Grid: 4 x 3 cells | Occluders: 2 walls / 1 objects");
    EXPECT_EQ(labelText(panel, UVTT_DETAILS), "Portals: 1 segments (1 if merged) | Lights: 2");
    EXPECT_STREQ(panel->getWidgetByID(IMAGE_HELP)->getTooltip().c_str(), "Universal VTT import tips");

    // With a tile size of 0 the grid cannot be worked out, but the occluder counts do not depend
    // on it and must stay. The refresh takes the size from the field, without another probe.
    panel->getNumberEdit(TILE_SIZE_X)->setValue(0);
    dialog.refreshUvttSummary();
    EXPECT_EQ(labelText(panel, UVTT_METADATA), "Grid: invalid tile size | Occluders: 2 walls / 1 objects");

    // A second probe of the same map keeps what the user chose.
    settings.uvttImportLights = false;
    dialog.probeImportSource(map.c_str());
    EXPECT_FALSE(settings.uvttImportLights);
    // The choice was changed in the settings alone, so the box must have been brought into line
    // with them.
    EXPECT_FALSE(isChecked(panel, UVTT_LIGHTS));
}

}  // namespace
