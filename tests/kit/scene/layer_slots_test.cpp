// Layer slots: where layers go, their features and settings, and closes deferred while the
// scene is busy.
#include "scene_fixture.h"

#include <cmath>

using namespace Kestrova;

namespace {

// Adds nothing to SceneKitTest. The empty class gives these tests a suite name of their own, while
// the scene and the log they read come from the base, which is built anew for each test.
class LayerSlots : public SceneKitTest {};

}  // namespace

TEST_F(LayerSlots, SlotsAreTakenFirstFreeOrByIdWithinTheGapLimit) {
    // An ID of -1 asks for the first free slot, and a positive ID names the slot wanted.
    EXPECT_EQ(scene->createLayer("a", SLT_TILE, -1, 10, 5), 1);
    EXPECT_EQ(scene->accessLayerTile(1)->getWidth(), 10);
    EXPECT_EQ(scene->accessLayerTile(1)->getHeight(), 5);
    // A size below one cell is raised rather than refused: the width of 0 asked here is stored as
    // 1.
    EXPECT_EQ(scene->createLayer("a2", SLT_TILE, -1, 0, -3), 2);
    EXPECT_EQ(scene->accessLayerTile(2)->getWidth(), 1);
    // Three slots exist at this point, as the next count shows, so ID 20 would need slots 4 to 20.
    // That is 17, one over the limit of 16, and the refusal must add none of them.
    EXPECT_EQ(scene->createLayer("b", SLT_OBJECT, 20, 0, 0), -1);
    EXPECT_EQ(scene->getLayerCount(SLT_NONE), 3);
    // ID 19 needs slots 4 to 19, exactly the 16 allowed. Fifteen of them stay empty and the last
    // holds the layer itself, hence the 15 in the warning checked below.
    EXPECT_EQ(scene->createLayer("b", SLT_OBJECT, 19, 0, 0), 19);
    EXPECT_EQ(scene->createLayer("c", SLT_IMAGE, 2, 0, 0), -1);
    // Only -1 stands for "first free"; zero and other negative IDs are refused.
    EXPECT_EQ(scene->createLayer("c", SLT_IMAGE, 0, 0, 0), -1);
    EXPECT_EQ(scene->createLayer("c", SLT_IMAGE, -5, 0, 0), -1);
    // A missing type and an unknown type have different codes, so a caller can tell them apart.
    EXPECT_EQ(scene->createLayer("c", SLT_NONE, -1, 0, 0), -511);
    EXPECT_EQ(scene->createLayer("c", eSceneLayerType(7), -1, 0, 0), -510);
    // Slot 3 is still free, so the gap is filled before the scene grows beyond 19. It also shows
    // that none of the refused attempts above took a slot.
    EXPECT_EQ(scene->createLayer("c", SLT_IMAGE, -1, 0, 0), 3);
    EXPECT_EQ(scene->addLayer(nullptr, -1), -511);
    // SLT_NONE counts the slots whatever they hold: 19 includes the four occupied ones. A real
    // type counts only its own layers.
    EXPECT_EQ(scene->getLayerCount(SLT_NONE), 19);
    EXPECT_EQ(scene->getLayerCount(SLT_TILE), 2);
    EXPECT_TRUE(scene->isObjectLayer(19));
    const std::string log = logText();
    for (const char* line :
         {"[Scene] Warning: layer ID 20 exceeds maximum gap limit (17 layers needed, max 16). creation aborted.\n",
          "[Scene] Warning: inserted 15 empty layers to reach ID 19.\n",
          "[Scene] Error: layer ID 2 is already occupied by 'a2'.\n", "[Scene] Error: createLayer() invalid layer type.\n",
          "[Scene] Error: createLayer() unknown layer type 7.\n", "[Scene] Info: created layer 'b' (type 2) at index 19.\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

// A tile map too large to hold is an error the caller gets back, never the end of the process;
// its slot stays free, and a map of ordinary size beside it is made as asked.
TEST_F(LayerSlots, TileMapsTooLargeToHoldAreRefusedWithTheirCode) {
    // The products straddle what 32 bits can show. 65536 x 32768 and 2 x 1073741824 are both
    // 2147483648, one above the limit. Cut to 32 bits, 100000 x 100000 would look like 1410065408
    // cells and 2147483647 squared like a single cell, so the size has to be judged in a wider
    // type.
    struct Case {
        int columns, rows;
    } tooLarge[] = {{100000, 100000}, {65536, 32768}, {2147483647, 2147483647}, {2, 1073741824}};
    for (const Case& c : tooLarge) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        // Each round asks for slot 1 again. Had an earlier refusal kept the slot, the answer would
        // be the -1 of an occupied slot instead of this code.
        EXPECT_EQ(scene->createLayer("huge", SLT_TILE, 1, c.columns, c.rows), -1534);
        EXPECT_EQ(scene->accessLayerTile(1), nullptr);
        const std::string line = "[Scene] Error: tile layer 'huge' cannot hold " + std::to_string(c.columns) + " by " +
                                 std::to_string(c.rows) + " cells (more than 2147483647 cells, or out of memory).\n";
        EXPECT_NE(logText().find(line), std::string::npos) << line;
    }
    ASSERT_EQ(scene->createLayer("ordinary", SLT_TILE, 1, 1000, 1000), 1);
    SceneLayerTile* ordinary = scene->accessLayerTile(1);
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->getWidth(), 1000);
    EXPECT_EQ(scene->getLayerFeatures(1), eSceneLayerFeature(0));  // a created layer starts without features
    // The same sizes asked of an existing layer answer false.
    ASSERT_TRUE(ordinary->freeCells());
    // allocateCells takes rows before columns, the reverse of createLayer, so the arguments are
    // swapped here.
    for (const Case& c : tooLarge) EXPECT_FALSE(ordinary->allocateCells(c.rows, c.columns, 0));
    // The refusals must leave the layer able to allocate. Three rows of two columns make [2][1]
    // the last cell, row index first, and finding 7 there shows that the fill value reached the
    // end.
    EXPECT_TRUE(ordinary->allocateCells(3, 2, 7));
    EXPECT_EQ(ordinary->getCells()[2][1], 7u);
}

TEST_F(LayerSlots, RenderingSwitchesUpdatingOnAndTileLayersNeedTheirTileSets) {
    const int objects = scene->createLayer("o", SLT_OBJECT, 1, 0, 0);
    // Only Render is asked for, yet the next line finds Update beside it, and the log holds a line
    // for each flag.
    EXPECT_TRUE(scene->setLayerFeatures(objects, SLF_RENDER, true));
    EXPECT_EQ(scene->getLayerFeatures(objects), SLF_UPDATE | SLF_RENDER);
    const int tiles = scene->createLayer("t", SLT_TILE, 2, 2, 2);
    // No tile set is loaded, so this value refers to nothing. It is the tile the expected error
    // names.
    scene->accessLayerTile(tiles)->setCellValue(0, 0, 5);
    EXPECT_FALSE(scene->setLayerFeatures(tiles, SLF_UPDATE, true));
    // Repeating needs no tile set, so it is accepted where Update was refused. The exact
    // comparison that follows also shows that the refused call left no bit behind.
    EXPECT_TRUE(scene->setLayerFeatures(tiles, SLF_REPEAT_X, true));
    EXPECT_EQ(scene->getLayerFeatures(tiles), SLF_REPEAT_X);
    EXPECT_FALSE(scene->setLayerFeatures(3, SLF_RENDER, true));
    const std::string log = logText();
    for (const char* line : {"[Scene] Info: set Update flag for layer 'o' with ID '1'.\n",
                             "[Scene] Info: set Render flag for layer 'o' with ID '1'.\n",
                             "[Scene] Warning: attempt to set Update flag for layer 't' with ID '2' failed (TileSets not "
                             "loaded).\n",
                             "Error: tile '5' in layer 't' not found in loaded TileSets.\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(LayerSlots, AlphaParallaxAndNamesKeepTheirRanges) {
    const int layer = scene->createLayer("o", SLT_OBJECT, 1, 0, 0);
    // Values outside 0 to 255 are brought to the nearest end and the call still succeeds.
    struct {
        int asked, stored;
    } alphas[] = {{300, 255}, {-4, 0}, {128, 128}};
    for (const auto& a : alphas) {
        EXPECT_TRUE(scene->setLayerAlphaMod(layer, a.asked));
        EXPECT_EQ(scene->getLayerAlphaMod(layer), a.stored);
    }
    // Slot 2 exists but is empty, while slot 9 lies beyond the slots the scene has; the two have
    // separate codes.
    EXPECT_EQ(scene->getLayerAlphaMod(2), -1790);
    EXPECT_EQ(scene->getLayerAlphaMod(9), -1791);
    // A ratio that is not a number is refused.
    EXPECT_FALSE(scene->setLayerParallaxRatio(layer, NAN, 1.0f));
    EXPECT_TRUE(scene->setLayerParallaxRatio(layer, 0.5f, 0.25f));
    float x = 0, y = 0;
    EXPECT_EQ(scene->getLayerParallaxRatio(layer, &x, &y), 0);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.25f);
    EXPECT_EQ(scene->getLayerParallaxRatio(2, nullptr, nullptr), -1);
    EXPECT_FALSE(scene->setLayerName(layer, ""));
    EXPECT_TRUE(scene->setLayerName(layer, "renamed"));
    Kestrova::string name;
    EXPECT_TRUE(scene->getLayerName(layer, name));
    EXPECT_EQ(name, "renamed");
}

TEST_F(LayerSlots, ALayerClosedFromItsRenderCallbackGoesAfterThePass) {
    const int layer = scene->createLayer("o", SLT_OBJECT, 2, 0, 0);
    scene->accessLayerObject(layer)->setSize(64, 48);
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_RENDER, true));
    bool closed = false;
    bool presentInCallback = false;
    // The close is accepted while the pass runs, but the layer must still be found inside the
    // callback, since render is still working on it. Both flags are captured by reference so that
    // they can be checked after the pass.
    scene->setLayerOnRenderEnd(layer, [&](const SceneLayerContext& context) {
        closed = scene->closeLayer(context.layerId);
        presentInCallback = scene->getLayerType(context.layerId) == SLT_OBJECT;
    });
    EXPECT_EQ(scene->render(0, 0), 0);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(presentInCallback);
    EXPECT_EQ(scene->getLayerType(layer), SLT_NONE);
    // Closing empties the slot without removing it, so the count of slots is still 3.
    EXPECT_EQ(scene->getLayerCount(SLT_NONE), 3);
}

TEST_F(LayerSlots, AClearAskedDuringAnUpdateRunsWhenItEnds) {
    const int layer = scene->createLayer("o", SLT_OBJECT, 1, 0, 0);
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_UPDATE, true));
    // Clearing at once would take away the layers update is still walking through, so the request
    // has to wait for the end of the pass.
    scene->setLayerOnUpdateEnd(layer, [&](const SceneLayerContext&) { scene->clear(); });
    EXPECT_EQ(scene->update(0), 0);
    EXPECT_EQ(scene->getLayerCount(SLT_OBJECT), 0);
    EXPECT_EQ(scene->getCreationDate(), "");
}

TEST_F(LayerSlots, PauseTouchesOnlyLayersWithFeatures) {
    const int idle = scene->createLayer("idle", SLT_OBJECT, 1, 0, 0);
    const int live = scene->createLayer("live", SLT_OBJECT, 2, 0, 0);
    ASSERT_TRUE(scene->setLayerFeatures(live, SLF_UPDATE, true));
    EXPECT_TRUE(scene->pause());
    // Pausing succeeds for the scene, but a layer without features does not get the paused bit.
    EXPECT_EQ(scene->getLayerFeatures(idle), 0u);
    EXPECT_EQ(scene->getLayerFeatures(live), SLF_UPDATE | SLF_PAUSED);
    EXPECT_TRUE(scene->resume());
    EXPECT_EQ(scene->getLayerFeatures(live), SLF_UPDATE);
}

TEST_F(LayerSlots, SizeIsTheLargestLayerAndWarnsWithoutTileSize) {
    EXPECT_EQ(scene->getWidth(), 0);
    // The log is read before getHeight is called, so asking for the width alone must warn about
    // both dimensions.
    const std::string log = logText();
    EXPECT_NE(log.find("[Scene] Warning: No valid tile width found, using default of 32.\n"), std::string::npos);
    EXPECT_NE(log.find("[Scene] Warning: No valid tile height found, using default of 32.\n"), std::string::npos);
    const int tiles = scene->createLayer("t", SLT_TILE, 1, 10, 4);
    scene->accessLayerTile(tiles)->setCellWidth(16);
    scene->accessLayerTile(tiles)->setCellHeight(8);
    const int objects = scene->createLayer("o", SLT_OBJECT, 2, 0, 0);
    scene->accessLayerObject(objects)->setSize(100.9f, 300.5f);
    // The tile layer covers 10 x 16 = 160 by 4 x 8 = 32 pixels and the object layer 100.9 by
    // 300.5. Each dimension takes its own maximum, so the width comes from one layer and the
    // height from the other, with the fraction dropped.
    EXPECT_EQ(scene->getWidth(), 160);
    EXPECT_EQ(scene->getHeight(), 300);
}

namespace {

// Removes itself and adds a newcomer from inside its own update.
class SelfReplacing : public SceneObject {
public:
    void update(Scene* scene, SceneLayerContext& context) override {
        // The layer is looked up before the object closes itself, and nothing of the object is
        // used after closeObject.
        SceneLayerObject* layer = scene->accessLayerObject(context.layerId);
        layer->closeObject(getID());
        layer->addObject(new (std::nothrow) SceneObject());
    }
};

}  // namespace

TEST_F(LayerSlots, ObjectsRemovedOrAddedDuringAnUpdateChangeTheLayerAfterIt) {
    const int layer = scene->createLayer("o", SLT_OBJECT, 1, 0, 0);
    SceneLayerObject& objects = *scene->accessLayerObject(layer);
    const int id = objects.addObject(new (std::nothrow) SelfReplacing());
    EXPECT_EQ(id, 16384);
    ASSERT_EQ(objects.getObjectCount(), 1);  // outside an update a query commits the addition
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_UPDATE, true));
    int countDuring = 0;
    // One object counted means the pass saw neither the removal alone, which would give 0, nor the
    // addition alone, which would give 2.
    scene->setLayerOnUpdateEnd(layer, [&](const SceneLayerContext& c) { countDuring = c.layerResults.objectCount; });
    EXPECT_EQ(scene->update(0), 0);
    EXPECT_EQ(countDuring, 1);
    EXPECT_EQ(objects.getObjectByID(id), nullptr);
    EXPECT_EQ(objects.getObjectCount(), 1);
    // IDs go up by one from 16384 and the removed object's ID is not given to the newcomer.
    EXPECT_NE(objects.getObjectByID(16385), nullptr);
}
