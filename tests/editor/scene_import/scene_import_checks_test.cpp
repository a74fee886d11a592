// Every refusal of the import checks and of the record validation, with the limits at their
// boundary and one past it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "scene_import_fixture.h"
#include "scenes/scene_import_checks.h"

namespace {

// These texts are compared character for character with what checkFrameGrid writes, so a message
// reworded there has to be reworded here as well.
constexpr const char* INVALID = "Frame sequence dimensions or frame counts are invalid.";
constexpr const char* TILE_TOO_BIG = "Tile size exceeds the maximum generated atlas dimension.";
constexpr const char* NOT_DIVISIBLE = "Frame resolution is not divisible by tile size.";
constexpr const char* GRID = "Frame tile grid is invalid or too large.";
constexpr const char* FRAME_SIZE = "Decoded frame size exceeds the import limit.";
constexpr const char* FRAME_DATA = "Decoded frame data exceeds the import limit.";
constexpr const char* SAMPLES =
    "Frame sequence has too many tile samples. Increase tile size, reduce frames, or crop the source.";

// One call of checkFrameGrid with its outcome. The error field says two things: a text means the
// call must return false with exactly that message, null means it must return true.
struct GridCase {
    // decoded weighs on the memory limit and sampled on the sample limit, so a row can keep one
    // and break the other.
    int width, height, tileWidth, tileHeight, decoded, sampled;
    bool pad;
    const char* error;  // null: accepted
};

// Some rows break several limits at once and so pin the order of the checks. The 4097-wide tile
// cuts a source of 8192 x 4096 x 4 bytes = 128 MiB but is refused for its tile, and 4097 x 4096 in
// one-pixel tiles has far too many samples but is refused for its size.
TEST(SceneImportChecks, FrameGridsAreRefusedAtTheFirstLimitTheyPass) {
    // Padded 1920 x 1080 makes 120 x 68 = 8,160 cells a frame. Eight frames give 65,280 samples
    // and 66,846,720 bytes, just under the limits of 65,536 and 67,108,864; a ninth goes over
    // whichever limit it counts towards.
    const GridCase cases[] = {
        {0, 8, 8, 8, 1, 1, false, INVALID},
        {8, 8, 8, 8, 1, 0, false, INVALID},
        {8, 8, 8, -1, 1, 1, false, INVALID},
        {4096, 4096, 4096, 4096, 1, 1, false, nullptr},
        {8192, 4096, 4097, 4096, 1, 1, true, TILE_TOO_BIG},
        {1920, 1080, 16, 16, 1, 1, false, NOT_DIVISIBLE},
        // Padded, 1920 x 1080 makes 120 x 68 cells of a 1920 x 1088 frame (8,355,840 bytes).
        {1920, 1080, 16, 16, 8, 8, true, nullptr},
        {1920, 1080, 16, 16, 9, 8, true, FRAME_DATA},
        {1920, 1080, 16, 16, 8, 9, true, SAMPLES},
        // 4096 x 4096 in 16 x 16 tiles: exactly 64 MiB and exactly 65,536 samples.
        {4096, 4096, 16, 16, 1, 1, false, nullptr},
        {4096, 4096, 16, 16, 2, 1, false, FRAME_DATA},
        {4096, 4096, 16, 16, 1, 2, false, SAMPLES},
        {4097, 4096, 1, 1, 1, 1, false, FRAME_SIZE},
        // The cell count at the grid limit passes on to the memory limits; one more row does not.
        {INT_MAX, 1, 1, 1, 1, 1, false, FRAME_SIZE},
        {INT_MAX, 2, 1, 1, 1, 1, false, GRID},
        // Padding INT_MAX up to whole 4096-pixel tiles makes a side of 2^31 pixels.
        {INT_MAX, 1, 4096, 1, 1, 1, true, FRAME_SIZE},
    };
    for (const GridCase& c : cases) {
        // The text is not empty on purpose: an accepted row then shows that the check neither
        // writes nor clears the caller's message.
        Kestrova::string error = "untouched";
        const bool accepted =
            checkFrameGrid(c.width, c.height, c.tileWidth, c.tileHeight, c.decoded, c.sampled, c.pad, error);
        // Every row fails on the same two lines below, so the trace adds the row's numbers to tell
        // which one it was.
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tiles " << c.tileWidth << "x"
                                        << c.tileHeight << " decoded " << c.decoded << " sampled " << c.sampled);
        EXPECT_EQ(accepted, c.error == nullptr);
        EXPECT_STREQ(error.c_str(), c.error ? c.error : "untouched");
    }
}

// 5 tiles of 16 x 16 take 3 columns and 2 rows, so 48 x 32. 65,536 tiles fill 256 x 256 cells, a
// full 4096 x 4096 atlas, and one tile more no longer fits. Two tiles of 4096 x 4096 already need
// a side of 8192.
TEST(SceneImportChecks, AtlasPlansAreNearSquareAndRefusedPastTheLargestAtlas) {
    struct Case {
        int tileWidth, tileHeight, tiles, columns, width, height;
        const char* error;
    };
    const Case cases[] = {
        {16, 16, 5, 3, 48, 32, nullptr},
        {16, 16, 1, 1, 16, 16, nullptr},
        {16, 16, 65536, 256, 4096, 4096, nullptr},
        {16, 16, 65537, 0, 0, 0, "Generated atlas exceeds the maximum atlas size. Reduce frames or crop the source."},
        {4096, 4096, 2, 0, 0, 0, "Generated atlas exceeds the maximum atlas size. Reduce frames or crop the source."},
        {16, 16, 0, 0, 0, 0, "Generated atlas dimensions are invalid."},
        {0, 16, 4, 0, 0, 0, "Generated atlas dimensions are invalid."},
    };
    for (const Case& c : cases) {
        // The outputs start at -1, so the zeros expected in the refused rows prove that
        // planTileAtlas sets them itself and does not leave the caller's old values.
        int columns = -1, width = -1, height = -1;
        Kestrova::string error = "untouched";
        EXPECT_EQ(planTileAtlas(c.tileWidth, c.tileHeight, c.tiles, columns, width, height, error), c.error == nullptr)
            << c.tiles;
        EXPECT_EQ(columns, c.columns) << c.tiles;
        EXPECT_EQ(width, c.width) << c.tiles;
        EXPECT_EQ(height, c.height) << c.tiles;
        EXPECT_STREQ(error.c_str(), c.error ? c.error : "untouched") << c.tiles;
    }
}

TEST(SceneImportChecks, MatchPercentagesMustBeFiniteFromOneToAHundred) {
    // NaN compares false with both bounds, so a plain "below 1 or above 100" test would let it
    // through. The NaN row keeps the check for finite values in place.
    const float inf = std::numeric_limits<float>::infinity();
    // The first element spells out the pair type and the braces after it take that type; without
    // it the list would not compile.
    for (const auto& [value, ok] : {std::pair{1.0f, true}, {100.0f, true}, {50.5f, true}, {0.99f, false},
                                    {100.01f, false}, {inf, false}, {-inf, false}, {std::nanf(""), false}}) {
        Kestrova::string error;
        EXPECT_EQ(checkMatchPercent(value, error), ok) << value;
        EXPECT_STREQ(error.c_str(), ok ? "" : "Match percentage must be a finite value between 1 and 100.") << value;
    }
}

// Adds a scene with three layer slots to the base fixture: 1 and 3 are taken by "Ground" and
// "Top", 2 is empty. The expected targets and names in the tests below depend on exactly this
// layout.
class SceneImportValidation : public SceneImportTest {
protected:
    void SetUp() override {
        // The base goes first because the scene is made through its kit; TearDown runs in the
        // opposite order for the same reason.
        SceneImportTest::SetUp();
        sceneId = kit().sceneMgr().create("checks.tmx", 3);
        scene = kit().sceneMgr().get(sceneId);
        // A fatal failure in SetUp keeps the test body from running, so the tests use scene
        // without checking it again.
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->createLayer("Ground", Kestrova::SLT_OBJECT, 1, 64, 0), 1);
        ASSERT_EQ(scene->createLayer("Top", Kestrova::SLT_OBJECT, 3, 64, 0), 3);
    }
    void TearDown() override {
        kit().sceneMgr().close(sceneId);
        SceneImportTest::TearDown();
    }
    int sceneId = 0;
    // Borrowed from the scene manager: it is closed through sceneId and not deleted here.
    Kestrova::Scene* scene = nullptr;
};

TEST_F(SceneImportValidation, TargetSlotsMustBeEmptyOrNewAndLayerNamesAreComparedExactly) {
    const char* occupied = "Target layer is already occupied. Select an empty slot or create a new layer.";
    // Slot 2 is the gap between the two layers. 4 is the first number past the three slots and 10
    // lies further out; both count as a new layer and are accepted.
    for (const auto& [target, error] : {std::pair<int, const char*>{0, "Target layer is invalid."},
                                        {-1, "Target layer is invalid."},
                                        {1, occupied},
                                        {3, occupied},
                                        {2, nullptr},
                                        {4, nullptr},
                                        {10, nullptr}}) {
        Kestrova::string message;
        EXPECT_EQ(checkTargetLayer(scene, target, message), error == nullptr) << target;
        EXPECT_STREQ(message.c_str(), error ? error : "") << target;
    }
    Kestrova::string message;
    // Without a scene there is no slot to compare, so even target 0, refused above, is accepted.
    EXPECT_TRUE(checkTargetLayer(nullptr, 0, message));

    EXPECT_TRUE(isLayerNameInUse(scene, "Ground"));
    EXPECT_TRUE(isLayerNameInUse(scene, "Top"));
    EXPECT_FALSE(isLayerNameInUse(scene, "ground"));
    EXPECT_FALSE(isLayerNameInUse(scene, ""));
    EXPECT_FALSE(isLayerNameInUse(nullptr, "Ground"));
}

TEST_F(SceneImportValidation, AnArchiveIsReadyOnlyWithASceneNameAFileAndAnOpenArchive) {
    openTab();
    Kestrova::string error;
    // The tab is in the same state for both calls: with no scene the check passes, with one it
    // asks for a name.
    EXPECT_TRUE(tab()->checkArchiveReady(nullptr, error));
    EXPECT_FALSE(tab()->checkArchiveReady(scene, error));
    EXPECT_STREQ(error.c_str(), "Scene name is required to save imported resources to the KDC.");

    openBlock("tiles.tsx");  // the list's selection stands in for an empty name field
    // With the field emptied, only the selected list entry is left to supply the name.
    widget<Kestrova::WidgetTextEdit>(CtrlBase::ID_NAME_FIELD)->setText("");
    error.clear();
    EXPECT_TRUE(tab()->checkArchiveReady(scene, error)) << error.c_str();

    // Both values are set aside because the lines below spoil the shared status. The expectations
    // in between do not leave the test when they fail, so the last two lines always put the values
    // back.
    const int archiveId = status->archiveId;
    status->archiveId = 0x7ffffff0;
    EXPECT_FALSE(tab()->checkArchiveReady(scene, error));
    EXPECT_STREQ(error.c_str(), "KDC archive is not available.");
    // This has to be a copy: a bare c_str() pointer would not outlive the clear() below.
    const std::string path = status->filePath.c_str();
    status->filePath.clear();
    // The archive id is still wrong here, yet the message is about the filename, which shows that
    // the filename is looked at first.
    EXPECT_FALSE(tab()->checkArchiveReady(scene, error));
    EXPECT_STREQ(error.c_str(), "KDC filename is not available.");
    status->filePath = path.c_str();
    status->archiveId = archiveId;
}

// The steps shared by every source; what follows them belongs to the importer of the kind.
TEST_F(SceneImportValidation, TheSharedStepsRefuseWithTheirMessageAndTitle) {
    openTab();
    // The title is part of the outcome. A layer import refused in the shared steps keeps "Add
    // layer", and one that gets past them carries the title of its kind, such as "Add tile layer".
    struct Case {
        const char* what;
        bool newScene;
        int kind, sub;
        const char* path;
        const char* name;
        // A plain function pointer, which lambdas without captures convert to. It runs after the
        // other fields are set, so it can override them.
        void (*tweak)(SceneImportSettings&);
        const char* title;
        const char* error;  // null: past the shared steps; "": accepted
    };
    const char* unsupported = "Unsupported source. Use BMP/GIF/JPG/PCX/PNG/TGA/WebP, FFmpeg video, or UVTT files.";
    const char* tileSize = "Tile width and height are required for tile/video import.";
    // Rows without a change use this, as the loop calls tweak without testing it for null.
    const auto none = [](SceneImportSettings&) {};
    const Case cases[] = {
        {"empty new scene", true, 0, 0, "", "Level", none, "New Scene", ""},
        {"unrecognised new source", true, 0, 0, "notes.txt", "Level", none, "New Scene", "Unsupported source."},
        {"new scene without name", true, 0, 0, "", "", none, "New Scene", "Scene name is required."},
        {"tiled map", true, 3, 0, "map.tmx", "Level", none, "New Scene", ""},
        {"empty object layer", false, 1, 1, "", "L", [](SceneImportSettings& s) { s.targetLayer = 9; },
         "Add object layer", ""},
        {"object layer on a taken slot", false, 1, 1, "", "L", [](SceneImportSettings& s) { s.targetLayer = 1; },
         "Add layer", "Target layer is already occupied. Select an empty slot or create a new layer."},
        {"layer without source or name", false, 1, 1, "", "", none, "Add layer",
         "Load a picture, video or Universal VTT map to import, or type a name for an empty object layer."},
        {"object layer name in use", false, 1, 1, "", "Ground", none, "Add layer", "Layer name is already in use."},
        {"tiled map as layer", false, 3, 0, "map.tmx", "L", none, "Add layer", unsupported},
        {"layer without name", false, 1, 1, "a.png", "", none, "Add layer", "Layer name is required."},
        {"layer name in use", false, 1, 1, "a.png", "Ground", none, "Add layer", "Layer name is already in use."},
        {"other letter case", false, 1, 1, "a.png", "ground", none, "Add tile layer", nullptr},
        {"uvtt prefix not compared", false, 4, 0, "a.uvtt", "Ground", none, "Import UVTT layers", nullptr},
        {"colour key unread", false, 1, 1, "a.png", "L",
         [](SceneImportSettings& s) {
             s.useColorKey = true;
             // -1 is what the dialog records for a colour text it cannot read.
             s.colorKey = -1;
         },
         "Add layer", "Color key must use #RRGGBB format."},
        {"tile layer without tile size", false, 1, 1, "a.png", "L", [](SceneImportSettings& s) { s.tileHeight = 0; },
         "Add layer", tileSize},
        {"video without tile size", false, 2, 2, "a.mp4", "L", [](SceneImportSettings& s) { s.tileWidth = 0; },
         "Add layer", tileSize},
        {"video", false, 2, 2, "a.mp4", "L", none, "Import video layer", nullptr},
        {"animation", false, 2, 3, "a.gif", "L", none, "Import animated image layer", nullptr},
        {"new video scene", true, 2, 2, "a.mp4", "Level", none, "New Scene", nullptr},
        {"new uvtt scene", true, 4, 0, "a.uvtt", "Level", none, "New UVTT Scene", nullptr},
    };
    for (const Case& c : cases) {
        // The constructor's defaults matter: rows that touch neither side must get past the tile
        // size check, so both default sides have to be above zero.
        SceneImportSettings settings(c.newScene);
        settings.sourceKind = c.kind;
        settings.sourceSubKind = c.sub;
        settings.sourcePath = c.path;
        settings.name = c.name;
        c.tweak(settings);
        // The accepted rows expect an empty message, so validateImportSettings has to clear what
        // an earlier attempt left in it.
        Kestrova::string title, error = "stale";
        const bool accepted =
            tab()->validateImportSettings(c.newScene ? nullptr : scene, settings, c.newScene, title, error);
        EXPECT_STREQ(title.c_str(), c.title) << c.what;
        // Null must be ruled out before the first character is read. An empty text and null are
        // different outcomes here.
        if (c.error && !*c.error) {
            EXPECT_TRUE(accepted) << c.what;
            EXPECT_STREQ(error.c_str(), "") << c.what;
        } else if (c.error) {
            EXPECT_FALSE(accepted) << c.what;
            EXPECT_STREQ(error.c_str(), c.error) << c.what;
        } else {
            // Past the shared steps the kind's importer decides; none of the shared messages.
            for (const char* shared : {"Layer name is already in use.", "Scene name is required.", tileSize})
                EXPECT_STRNE(error.c_str(), shared) << c.what;
        }
    }
}

TEST_F(SceneImportValidation, AnImageLayerImportIgnoresTheTileSize) {
    openTab();
    SceneImportSettings settings(false);
    settings.sourceKind = SceneImportSettings::SOURCE_IMAGE;
    settings.sourceSubKind = SceneImportSettings::SUB_IMAGE;
    settings.sourcePath = "a.png";
    settings.name = "Picture";
    settings.imageLayer = true;
    // Only the width is zeroed. The height is expected to be 0 at the end, so validation itself
    // clears the tile size of an image layer in the caller's record.
    settings.tileWidth = 0;
    Kestrova::string title, error;
    // The return value is left alone, because after the shared steps the image importer decides
    // about "a.png". Only the title and the missing tile size message are of interest.
    tab()->validateImportSettings(scene, settings, false, title, error);
    EXPECT_STREQ(title.c_str(), "Add image layer");
    EXPECT_STRNE(error.c_str(), "Tile width and height are required for tile/video import.");
    EXPECT_EQ(settings.tileWidth, 0);
    EXPECT_EQ(settings.tileHeight, 0);
}

}  // namespace
