// Boxes moved through and grounded on tile grids: where they stop, which axes were blocked,
// and which cells the solid rule is asked about.
#include <Kestrova/Scene.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "physics/tile_sweep.h"
#include "physics_fixture.h"

namespace {

using Kestrova::Physics;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A map of 10 x 10 cells of 32 x 32 units.
struct Grid {
    // The view needs an array of row pointers, so each entry is aimed at its row inside this same
    // object. The pointers are good only while this Grid lives.
    Grid() {
        for (int r = 0; r < 10; ++r) rowPointers[r] = cells[r];
    }
    // Units per cell come before the number of cells; the view borrows the row pointers and copies
    // no cells.
    Kestrova::TileGridView view() { return {nullptr, 32, 32, 10, 10, rowPointers}; }
    uint32_t cells[10][10] = {};
    uint32_t* rowPointers[10];
};

// A rule that overrides the default one entirely, including the closed sides and bottom of the
// map.
bool nothingIsSolid(const Kestrova::SceneLayerTile*, int, int, unsigned, void*) { return false; }

// One call of the solid rule, kept so that a test can compare which cells were asked about and in
// what order.
struct Asked {
    int column, row;
    unsigned value;
    bool operator==(const Asked&) const = default;
};

// The user pointer must be a vector of Asked. Calls are appended, so a test that reuses the vector
// has to clear it first.
bool recordAndUseValues(const Kestrova::SceneLayerTile*, int column, int row, unsigned value, void* user) {
    static_cast<std::vector<Asked>*>(user)->push_back({column, row, value});
    return value != 0;
}

struct Move {
    SDL_FRect box;
    bool hitX, hitY, grounded;
};

TEST(TileSweep, BoxesStopAtTheFirstBlockingColumnOrRow) {
    // The stops follow from cell edges at multiples of 32. Column 2 begins at 64, so a box 16 wide
    // halts at 48; the map ends at 320, so its closed side halts the box at 304. In the diagonal
    // case x is settled first, at row 0, where the wall is. Had y moved first, the box would have
    // been in row 1 and passed the wall.
    const struct {
        const char* what;
        // A solid cell under the box at the start does not hold it: the box at 2 inside cell 0
        // moves on by 40 to 42.
        int solidColumn, solidRow;  // -1: none
        SDL_FRect box;
        float dx, dy;
        Move expected;
    } rows[] = {
        {"right into a wall", 2, 0, {0, 0, 16, 16}, 100, 0, {{48, 0, 16, 16}, true, false, false}},
        {"down onto a floor", 0, 1, {0, 0, 16, 16}, 0, 50, {{0, 16, 16, 16}, false, true, true}},
        {"up out of the open top", -1, -1, {0, 64, 16, 16}, 0, -100, {{0, -36, 16, 16}, false, false, false}},
        {"left against the closed side", -1, -1, {10, 0, 16, 16}, -20, 0, {{0, 0, 16, 16}, true, false, false}},
        {"right against the closed side", -1, -1, {250, 0, 16, 16}, 500, 0, {{304, 0, 16, 16}, true, false, false}},
        {"down onto the closed bottom", -1, -1, {0, 280, 16, 16}, 0, 100, {{0, 304, 16, 16}, false, true, true}},
        {"up into a ceiling", 1, 0, {32, 64, 16, 16}, 0, -100, {{32, 32, 16, 16}, false, true, false}},
        {"no move", 0, 0, {40, 40, 16, 16}, 0, 0, {{40, 40, 16, 16}, false, false, false}},
        {"resting against a wall", 2, 0, {48, 0, 16, 16}, 10, 0, {{48, 0, 16, 16}, true, false, false}},
        {"already inside a solid cell", 0, 0, {2, 2, 16, 16}, 40, 0, {{42, 2, 16, 16}, false, false, false}},
        {"diagonal: x blocked, y goes on", 2, 0, {0, 0, 16, 16}, 100, 40, {{48, 40, 16, 16}, true, false, false}},
        {"a wide box hits with any row", 3, 2, {0, 40, 16, 40}, 100, 0, {{80, 40, 16, 40}, true, false, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Grid grid;
        // With no callback a nonzero cell value is solid, and 7 is just such a value. Rows with -1
        // leave the map empty and test its borders alone.
        if (row.solidColumn >= 0) grid.cells[row.solidRow][row.solidColumn] = 7;
        SDL_FRect out{};
        // The flags start as true so that an expected false proves the sweep wrote it.
        bool hitX = true, hitY = true, grounded = true;
        ASSERT_TRUE(Kestrova::sweepBoxOnTileGrid(grid.view(), row.box, row.dx, row.dy, &out, &hitX, &hitY, &grounded,
                                                 nullptr, nullptr));
        // Exact comparison is fine here because all the coordinates are whole numbers that a float
        // holds exactly.
        EXPECT_EQ(out.x, row.expected.box.x);
        EXPECT_EQ(out.y, row.expected.box.y);
        EXPECT_EQ(out.w, row.expected.box.w);
        EXPECT_EQ(out.h, row.expected.box.h);
        EXPECT_EQ(hitX, row.expected.hitX);
        EXPECT_EQ(hitY, row.expected.hitY);
        EXPECT_EQ(grounded, row.expected.grounded);
    }
}

TEST(TileSweep, TheCallbackDecidesAndIsAskedAboutCellsOutsideTheMap) {
    Grid grid;
    // The top bit is set to show that the callback receives the cell's full 32 bits, unmasked.
    grid.cells[0][3] = 0x80000005u;
    std::vector<Asked> asked;
    SDL_FRect out{};
    bool hitX = false;
    ASSERT_TRUE(Kestrova::sweepBoxOnTileGrid(grid.view(), {0, 0, 16, 16}, 100, 0, &out, &hitX, nullptr, nullptr,
                                             recordAndUseValues, &asked));
    // The right edge travels from 16 to 116, which is from column 0 into column 3. Column 0 is not
    // asked about because the box is already in it. Column 3 begins at 96, hence the stop at 80.
    EXPECT_EQ(asked, (std::vector<Asked>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0x80000005u}}));
    EXPECT_EQ(out.x, 80.0f);
    EXPECT_TRUE(hitX);

    asked.clear();
    ASSERT_TRUE(Kestrova::sweepBoxOnTileGrid(grid.view(), {10, 0, 16, 16}, -20, 0, &out, &hitX, nullptr, nullptr,
                                             recordAndUseValues, &asked));
    // The left edge goes from 10 to -10, into column -1. That cell lies outside the map and is
    // reported with value 0, leaving the decision to the callback.
    EXPECT_EQ(asked, (std::vector<Asked>{{-1, 0, 0}}));
    ASSERT_TRUE(Kestrova::sweepBoxOnTileGrid(grid.view(), {10, 0, 16, 16}, -20, 0, &out, &hitX, nullptr, nullptr,
                                             nothingIsSolid, nullptr));
    // The default rule would have stopped this move at 0; a callback that finds nothing solid lets
    // the box leave the map.
    EXPECT_EQ(out.x, -10.0f);
    EXPECT_FALSE(hitX);
}

TEST(TileSweep, InvalidInputWritesNothing) {
    Grid grid;
    // A copy of the view, so a zero cell width here leaves the other table rows with a valid grid.
    Kestrova::TileGridView flat = grid.view();
    flat.cellWidth = 0;
    // The two long moves fail for different reasons. 200000 cells still fit an int but are too
    // many for one sweep, while 1e12 / 32 is about 31 billion and has no int index at all.
    const struct {
        const char* what;
        Kestrova::TileGridView view;
        SDL_FRect box;
        float dx, dy;
    } rows[] = {
        {"negative width", grid.view(), {0, 0, -1, 16}, 10, 0},
        {"NaN coordinate", grid.view(), {kNaN, 0, 16, 16}, 10, 0},
        {"NaN motion", grid.view(), {0, 0, 16, 16}, 0, kNaN},
        {"cell width 0", flat, {0, 0, 16, 16}, 10, 0},
        {"200000 cells across", grid.view(), {0, 0, 16, 16}, 32.0f * 200000, 0},
        {"beyond the int range of cells", grid.view(), {0, 0, 16, 16}, 1e12f, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Values that no sweep here would produce, so any write before the refusal shows up.
        SDL_FRect out{-5, -5, -5, -5};
        bool hitX = true;
        EXPECT_FALSE(
            Kestrova::sweepBoxOnTileGrid(row.view, row.box, row.dx, row.dy, &out, &hitX, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(out.x, -5.0f);
        EXPECT_TRUE(hitX);
    }
    // A null layer, a null output box and a NaN probe are each answered with false.
    SDL_FRect out{};
    EXPECT_FALSE(Physics::sweepAABBOnLayerTile({0, 0, 16, 16}, 10, 0, nullptr, &out, nullptr, nullptr, nullptr, nullptr,
                                               nullptr));
    EXPECT_FALSE(Kestrova::sweepBoxOnTileGrid(grid.view(), {0, 0, 16, 16}, 10, 0, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr));
    EXPECT_FALSE(Physics::isGroundedOnLayerTile({0, 0, 16, 16}, nullptr, 1, nullptr, nullptr));
    EXPECT_FALSE(Kestrova::boxGroundedOnTileGrid(grid.view(), {0, 0, 16, 16}, kNaN, nullptr, nullptr));
}

TEST(TileSweep, GroundIsFoundWithinTheProbeBelowTheBox) {
    Grid grid;
    // This cell covers y from 32 to 64, so a box 16 high stands on it at y 16.
    grid.cells[1][0] = 1;
    // The bottom edge plus the probe has to reach 32. From y 15.5 the bottom is 31.5: a probe of 1
    // gets to 32.5 and finds ground, while 0 or a negative probe does not. From y 0 a probe of
    // 15.9 falls short at 31.9 and 16.1 is enough.
    const struct {
        float y, probe;
        bool grounded;
    } rows[] = {{16, 0, true}, {15.5f, 0, false}, {15.5f, 1, true}, {15.5f, -3, false}, {0, 15.9f, false},
                {0, 16.1f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "y " << row.y << " probe " << row.probe);
        EXPECT_EQ(Kestrova::boxGroundedOnTileGrid(grid.view(), {0, row.y, 16, 16}, row.probe, nullptr, nullptr),
                  row.grounded);
    }
    // This box stands over column 1, which is empty, so the solid cell beside it does not count.
    EXPECT_FALSE(Kestrova::boxGroundedOnTileGrid(grid.view(), {32, 16, 16, 16}, 0, nullptr, nullptr));
    EXPECT_TRUE(Kestrova::boxGroundedOnTileGrid(grid.view(), {0, 304, 16, 16}, 0, nullptr, nullptr))
        << "below the map is solid";
    EXPECT_FALSE(Kestrova::boxGroundedOnTileGrid(grid.view(), {0, 16, 16, 16}, 0, nothingIsSolid, nullptr));
}

TEST(TileCellIndex, FloorsWithinOneLessThanTheIntRange) {
    int index = 99;
    // Rounding goes down and not toward zero: -0.5 / 32 belongs to cell -1. Truncation would put
    // it in cell 0, inside the map.
    EXPECT_TRUE(Kestrova::tileCellIndex(-0.5f, 32, &index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(Kestrova::tileCellIndex(64.0f, 32, &index));
    EXPECT_EQ(index, 2);
    // This is the largest float below 2^31, and the next one up is already refused.
    EXPECT_TRUE(Kestrova::tileCellIndex(2147483520.0f, 1, &index));
    EXPECT_EQ(index, 2147483520);
    EXPECT_FALSE(Kestrova::tileCellIndex(2147483648.0f, 1, &index));
    // -2^31 would fit an int, yet it is refused as an index. With cells 2 wide the same coordinate
    // gives -2^30 and is accepted.
    EXPECT_FALSE(Kestrova::tileCellIndex(-2147483648.0f, 1, &index));
    EXPECT_TRUE(Kestrova::tileCellIndex(-2147483648.0f, 2, &index));
    EXPECT_EQ(index, -1073741824);
    // A cell size of 0 and an infinite coordinate have no index, so both are refused.
    EXPECT_FALSE(Kestrova::tileCellIndex(1.0f, 0, &index));
    EXPECT_FALSE(Kestrova::tileCellIndex(INFINITY, 32, &index));
}

TEST_F(PhysicsTest, SceneTileLayersAreSweptThroughTheirCells) {
    Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
    Kestrova::Scene* scene = scenes.get(scenes.create("level", 1));
    ASSERT_NE(scene, nullptr);
    const int id = scene->createLayer("ground", Kestrova::SLT_TILE, 1, 10, 10);
    ASSERT_GT(id, 0);
    Kestrova::SceneLayerTile* layer = scene->accessLayerTile(id);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->setCellWidth(32));
    ASSERT_TRUE(layer->setCellHeight(32));
    // The row comes first here, then the column: the callback below reports this cell as column 0,
    // row 1.
    ASSERT_TRUE(layer->setCellValue(1, 0, 3));
    SDL_FRect out{};
    bool grounded = false;
    ASSERT_TRUE(Physics::sweepAABBOnLayerTile({0, 0, 16, 16}, 0, 50, layer, &out, nullptr, nullptr, &grounded, nullptr,
                                              nullptr));
    // Row 1 begins at 32 and the box is 16 high, so it rests at 16 and not at 50.
    EXPECT_EQ(out.y, 16.0f);
    EXPECT_TRUE(grounded);
    // The swept box goes straight into the ground check with a probe of 0, so both must agree on
    // what touching the floor means.
    EXPECT_TRUE(Physics::isGroundedOnLayerTile(out, layer, 0, nullptr, nullptr));

    std::vector<Asked> asked;
    ASSERT_TRUE(Physics::sweepAABBOnLayerTile({0, 0, 16, 16}, 0, 50, layer, &out, nullptr, nullptr, nullptr,
                                              recordAndUseValues, &asked));
    EXPECT_EQ(asked, (std::vector<Asked>{{0, 1, 3}, {0, 2, 0}}));

    // Without cells every cell reads as 0.
    ASSERT_TRUE(layer->freeCells());
    asked.clear();
    ASSERT_TRUE(Physics::sweepAABBOnLayerTile({0, 0, 16, 16}, 0, 50, layer, &out, nullptr, nullptr, nullptr,
                                              recordAndUseValues, &asked));
    // With the cells freed the layer can still be swept, and the box falls the full 50 units.
    EXPECT_EQ(out.y, 50.0f);
    EXPECT_EQ(asked, (std::vector<Asked>{{0, 1, 0}, {0, 2, 0}}));
}

}  // namespace
