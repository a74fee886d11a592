// Scene reports in the log, and the "scene" console group driving scenes at run time.
#include <Kestrova/Console.h>
#include <Kestrova/GUI.h>

#include "gui/console/console_pimpl.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_pimpl.h"
#include "scene_fixture.h"

using namespace Kestrova;

// Opens a console on top of the fixture's scene and checks two kinds of text: the report that
// scene->info writes to the log, and what the "scene" commands print. Tests start with buildLevel,
// because the fixture's scene has only empty slots. Commands go through run, which executes a
// line, checks its return code and hands back just the text that line added. State changed by a
// command is then read from the scene itself, so printing and effect are checked apart.
class SceneConsoleTest : public SceneKitTest {
protected:
    // The base SetUp goes first because it prepares the kit that the GUI manager belongs to. A
    // fatal failure here keeps the test body from running, so tests use console without a null
    // check.
    void SetUp() override {
        SceneKitTest::SetUp();
        const int id = Main::instance().guiMgr().create("scene console", GUIMgr::KIND_CONSOLE);
        ASSERT_GT(id, 0);
        console = Main::instance().guiMgr().getConsole(id);
        ASSERT_NE(console, nullptr);
    }

    std::string printed() {
        ConsoleOutput& output = partOf<Console::PIMPL>(*console).output;
        output.flush();
        std::string text;
        for (size_t i = 1; i < output.lines().size(); ++i) {
            if (i > 1) text += '\n';
            text.append(output.lines()[i].data(), output.lines()[i].size());
        }
        // The loop puts breaks only between lines, so a closing one has to be added here; without
        // it, text that run compares with a string ending in a line break would not match.
        if (output.endsWithLineBreak()) text += '\n';
        return text;
    }

    // What the console printed for this line.
    std::string run(const char* line, int expected) {
        // Cutting at the old length works only while the output grows at its end: a command that
        // cleared or shortened it would make substr cut in the wrong place or throw.
        const size_t before = printed().size();
        // A non-fatal check, since GoogleTest's fatal ones cannot be used in a function that
        // returns a value.
        EXPECT_EQ(console->executeCmd(line), expected) << line;
        return printed().substr(before);
    }

    // Level: a drawn tile layer in slot 1, slot 2 empty, an object layer in slot 3 with two objects.
    void buildLevel() {
        sheetTileLayer(1, 100, 60);
        // These two flags are what the layer listing later shows as 40: update is 8 and render is
        // 32.
        ASSERT_TRUE(scene->setLayerFeatures(1, eSceneLayerFeature(SLF_UPDATE | SLF_RENDER), true));
        // The 32 comes back in the report as the spatial grid cell size.
        ASSERT_EQ(scene->createLayer("things", SLT_OBJECT, 3, 32, 0), 3);
        for (const char* name : {"hero", "door"}) {
            auto* object = new (std::nothrow) SceneObject();
            object->setName(name);
            // The first letter picks the type: "hero" becomes a Player and "door" a ZovPortal, the
            // words shown in brackets by "scene objects".
            object->setType(name[0] == 'h' ? "Player" : "ZovPortal");
            scene->accessLayerObject(3)->addObject(object);
        }
    }

    // Obtained from the GUI manager in SetUp and not deleted here.
    Console* console = nullptr;
};

TEST_F(SceneConsoleTest, ReportDescribesSettingsLayersAndTileSets) {
    buildLevel();
    // A ratio of zero on both axes makes the report say "Independent" where layer 1 shows its two
    // ratios.
    ASSERT_TRUE(scene->setLayerParallaxRatio(3, 0.0f, 0.0f));
    ASSERT_TRUE(scene->setCameraMode(1, SCM_AUTOSCROLL));
    // Two type bits are reported by name, while the full mask 0x1F below is reported as 'all'.
    // Shape and trigger overlays are left alone and must read 'none'.
    ASSERT_TRUE(scene->setDebugObjectOverlay(SDO_NAMES, eSceneDebugObjectType(SDOT_LIGHT | SDOT_PORTAL), true));
    ASSERT_TRUE(scene->setDebugObjectOverlay(SDO_BOUNDS, eSceneDebugObjectType(0x1F), true));
    // A tile set whose sheet entry is gone reports the warning, and the report goes on as usual.
    const int bare = scene->createTileSetFromFile(sceneData("tile_sheet.png").c_str(), 50, -1, -1);
    // With -1 for both tile sizes the image becomes a COLLECTION of one tile; the same image cut
    // into 8x8 cells for layer 1 is a TILESET of four.
    ASSERT_EQ(bare, 50);
    EXPECT_EQ(scene->info(-1), false);
    // Zero asks for every layer in use, -1 is refused, and a layer's own id, as used further down,
    // limits the report to that layer.
    ASSERT_TRUE(scene->info(0));
    const std::string log = logText();
    // Each line is searched for on its own, so their order is not checked. The storage line stops
    // before the path, which depends on where the test data lies.
    for (const char* line : {
             "- Scene id 0x60000000 - Level name 'Level':\n",
             "  Version '4.0' - Allocated layers 3 - Number of TileSets 2\n",
             "  Viewport: (0, 0) 320x200 (Effective: 320x200)\n",
             "  Background color: 'disabled'\n",
             "  Scene lighting: ambient '#FFFFFFFF', intensity 1.000.\n",
             "  Debug overlays: tile-grid disabled, camera-deadzone disabled.\n",
             "  Object debug: AABB 'all' - Shape 'none' - Name 'light,portal' - Triggers 'none'.\n",
             "  - Layer ID '1' name 'tiles' (Parallax: 1.00, 1.00)\n",
             "    Flags: update render - Alpha: 255\n",
             "    Camera mode: autoscroll\n",
             "      Autoscroll speed: (0.000, 0.000) px/s - Damping: '0.000'\n",
             "      Clamp: 'yes' - Bounds: automatic (layer/world) - Offset callback: 'none'\n",
             "    Type: LayerTile - Map size 100x60 - Cell size 8x8 - TileSet ready: yes\n",
             "    Callbacks: Update(no) Render(no)\n",
             "  - Layer ID '3' name 'things' (Independent)\n",
             "    Flags: none - Alpha: 255\n",
             "    Type: LayerObject - Draw order: topdown - Spatial Grid cell size 32 - Number of object: 2 objects\n",
             "  - TileSet Global ID '1' - Type: TILESET - Tiles: 4\n",
             "    Storage: DISK - Path: '",
             "  - TileSet Global ID '50' - Type: COLLECTION - Tiles: 1\n",
             "    Animations: 0 entries\n",
         })
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("Layer ID '2'"), std::string::npos) << "empty slots are not reported";

    // Removes the entry directly from the scene's private part, leaving the tile set listed but
    // without its sheet.
    scenePart(*scene).tileSets[0]->tileResources.erase(0);
    ASSERT_TRUE(scene->info(3));
    // The log keeps the first report, so it is cut off here. Otherwise its "Layer ID '1'" would
    // fail the last check, and its tile set 50 would satisfy the one before even if the second
    // report had stopped at the warning.
    const std::string again = logText().substr(log.size());
    EXPECT_NE(again.find("    Warning: TileSet Global ID '1' has no local tile resource.\n"), std::string::npos) << again;
    EXPECT_NE(again.find("\n  - TileSet Global ID '50'"), std::string::npos) << again;
    EXPECT_EQ(again.find("Layer ID '1'"), std::string::npos) << "one layer asked for, one reported";
}

TEST_F(SceneConsoleTest, CommandsDriveScenesAndRefuseBadWords) {
    buildLevel();
    EXPECT_EQ(run("scene layers Level", 0), " 1 - tiles (type 1, flags 40)\n 3 - things (type 2, flags 0)\n");
    run("scene layer Level 1 hide", 0);
    EXPECT_EQ(scene->getLayerFeatures(1) & SLF_RENDER, 0u);
    // Hiding clears only the render bit: 40 - 32 leaves 8, the update flag.
    EXPECT_EQ(run("scene layer Level 1 info", 0), " 1 - tiles; type 1; flags 8\n");
    // Object ids count up from 16384 in the order buildLevel added them.
    EXPECT_EQ(run("scene objects Level 3", 0), " 16384 - hero (Player)\n 16385 - door (ZovPortal)\n");
    run("scene camera Level 1 10 20", 0);
    // Without coordinates the same command reads the position instead of setting it.
    EXPECT_EQ(run("scene camera Level 1", 0), " Camera mode 0; layer position 10.00, 20.00\n");

    EXPECT_EQ(run("scene overlay Level triggers on", 0), "");
    EXPECT_TRUE(scene->isDebugObjectOverlayEnabled(SDO_TRIGGERS, eSceneDebugObjectType(0x1F)));
    EXPECT_EQ(run("scene overlay Level grid on", 0), "");
    EXPECT_TRUE(scene->isDebugOverlayEnabled(SDO_GRID));
    EXPECT_EQ(run("scene lighting Level on", 0), "");
    EXPECT_TRUE(scene->isLightingEnabled());
    EXPECT_EQ(run("scene effects Level on", 0), "");
    EXPECT_TRUE(scene->isEffectsEnabled());

    struct Refusal {
        const char* line;
        int code;
    };
    // Two codes are told apart. -1791 means the scene or layer named is not there, which covers an
    // empty slot (2), an id past the last slot (9) and a word that is no number (x1). -511 means a
    // missing, unknown or unusable word, including an infinite coordinate and a tile layer where
    // objects are asked for.
    for (const Refusal& r : {Refusal{"scene lighting Level", -511}, Refusal{"scene overlay Level grid", -511},
                             Refusal{"scene camera Level 1 10 inf", -511}, Refusal{"scene camera Level 1 10", -511},
                             Refusal{"scene objects Level 1", -511}, Refusal{"scene layer Level 9 info", -1791},
                             Refusal{"scene layer Level 2 info", -1791}, Refusal{"scene layer Level 1", -511},
                             Refusal{"scene layer Level x1 show", -1791}, Refusal{"scene pause Nowhere", -1791},
                             Refusal{"scene dance Level", -511}, Refusal{"scene objects Level", -511},
                             // The console takes only the words a usage lists.
                             Refusal{"scene overlay Level trigers on", -511}, Refusal{"scene lighting Level yes", -511}})
        run(r.line, r.code);
}

TEST_F(SceneConsoleTest, LayerWordsCompleteWithTheScenesLayers) {
    buildLevel();
    vector<Console::Completion> out;
    // 19 is the length of the typed text, so completion is asked for at its end, just after the
    // space. Slot 2 is empty, which leaves layers 1 and 3.
    console->getCmdCompletions("scene camera Level ", 19, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(std::string(out[0].text.c_str()), "1");
    EXPECT_EQ(std::string(out[0].description.c_str()), "tiles");
    out.clear();
    console->getCmdCompletions("scene objects Level ", 20, out);
    // Only layer 3 holds objects, so tile layer 1 is not offered for this command.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::string(out[0].text.c_str()), "3");
}
