/*
 * Keeps a map as a grid of 32-bit cell values and draws the part that reaches the viewport. The
 * values lie in one block with a table of row pointers into it, and a null table means the layer
 * has no cells. Drawing starts from the range calculateVisibleRange finds, which render clips to
 * the map or wraps around it. Each non-empty value is resolved through the scene to a Tile,
 * prepared once by prepareCell, and then placed by drawCell for every cell that repeats it. Cell
 * sizes serve as divisors throughout, so the setters refuse values below 1.
 */
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tile.h>

#include "graphics/image/quarter_turn.h"
#include "graphics/tile/tile_source.h"
#include "scene/cell_turn.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_tile_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Kestrova {

namespace {

// Rounds down where plain division rounds toward zero: -1 by 32 gives -1 here, not 0. Cells left
// of or above the map's origin depend on this.
int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// Rounds up by negating twice: 33 by 32 becomes -floorDiv(-33, 32), which is 2.
int ceilDiv(int a, int b) { return -floorDiv(-a, b); }
// For a positive b the result lies in 0 to b - 1, so -1 with 10 gives 9. This is what wraps a
// repeated map.
int positiveMod(int a, int b) {
    const int m = a % b;
    return m < 0 ? m + b : m;
}

// The drawings of the cell values met during one render. Most cells repeat a few values, and a
// value met again costs no lookup of its tile set, Tile or image.
class CellDrawings {
public:
    // Both are only referred to, so they must outlive this object. Without an owner no value
    // resolves and find returns null.
    CellDrawings(const SceneLayerTile::PIMPL& cells, const Scene::PIMPL* owner) : cells(cells), owner(owner) {}

    // How a non-zero cell value is drawn; null when it does not resolve to a tile, and a drawing
    // without a Tile when its Tile does not exist.
    const CellDrawing* find(uint32_t value) {
        // The top eight bits of the product choose one of 256 slots, which spreads neighbouring
        // values: 1 goes to slot 158 and 2 to slot 60. Two values that share a slot replace each
        // other, so a returned pointer holds only until the next find.
        Slot& slot = slots[(value * 2654435761u) >> 24];
        if (slot.value != value) {
            slot.value = value;
            int tileId = 0;
            uint32_t tileIndex = 0;
            // A value that fails to resolve is remembered as well, so it costs one lookup and not
            // one per cell.
            slot.resolved = owner && owner->resolveCellTile(value, tileId, tileIndex) == 0;
            Tile* tile = slot.resolved ? Main::instance().tileMgr().get(tileId) : nullptr;
            slot.drawing = tile ? cells.prepareCell(*tile, tileIndex) : CellDrawing{};
        }
        return slot.resolved ? &slot.drawing : nullptr;
    }

private:
    struct Slot {
        uint32_t value = 0;
        bool resolved = false;
        CellDrawing drawing;
    };
    const SceneLayerTile::PIMPL& cells;
    const Scene::PIMPL* owner;
    // The size has to match the eight bits that find keeps from its product.
    std::array<Slot, 256> slots;
};

}  // namespace

// Sets the members only when both allocations succeed, so a failure leaves the layer as it was. It
// does not release an earlier block, which is why callers first check that there are no cells.
bool SceneLayerTile::PIMPL::allocate(int rowCount, int columnCount, uint32_t fill) {
    if (rowCount < 1 || columnCount < 1) return false;
    // Multiplied in 64 bits, because 100000 by 100000 cells would already overflow an int.
    const uint64_t cells = static_cast<uint64_t>(rowCount) * static_cast<uint64_t>(columnCount);
    if (cells > (SIZE_MAX / sizeof(uint32_t)) || cells > 0x7FFFFFFFull) return false;
    auto* newBlock = static_cast<uint32_t*>(CMem::alloc(static_cast<size_t>(cells) * sizeof(uint32_t), MM_ZOV));
    auto* newRows = static_cast<uint32_t**>(CMem::alloc(static_cast<size_t>(rowCount) * sizeof(uint32_t*), MM_ZOV));
    if (!newBlock || !newRows) {
        CMem::free(newBlock);
        CMem::free(newRows);
        return false;
    }
    for (uint64_t i = 0; i < cells; ++i) newBlock[i] = fill;
    // Row r starts r * columnCount cells into the block: with 100 columns, row 3 starts at cell
    // 300. The rows follow each other without gaps, which the single memcpy in clone relies on.
    for (int r = 0; r < rowCount; ++r) newRows[r] = newBlock + static_cast<size_t>(r) * columnCount;
    block = newBlock;
    rows = newRows;
    height = rowCount;
    width = columnCount;
    return true;
}

void SceneLayerTile::PIMPL::release() {
    CMem::free(block);
    CMem::free(rows);
    // A null row table is how the other methods tell that there are no cells, so the pointers must
    // be reset together with the sizes.
    block = nullptr;
    rows = nullptr;
    width = height = 0;
}

// Returns null when the layer or the cells it was asked for cannot be allocated. Zero or negative
// sizes are no error: they give a layer without cells, to be filled in later by allocateCells.
SceneLayerTile* SceneAccess::newTileLayer(const string& name, int rows, int columns) {
    auto* layer = new (std::nothrow) SceneLayerTile(name, rows, columns);
    if (layer && rows > 0 && columns > 0 && !layer->getCells()) {
        sceneLog(LL_ERROR,
                 "[Scene] Error: tile layer '%s' cannot hold %d by %d cells (more than 2147483647 cells, or out of "
                 "memory).\n",
                 name.c_str(), columns, rows);
        delete layer;
        return nullptr;
    }
    return layer;
}

SceneLayerTile::SceneLayerTile(const string& name, int rows, int columns) : SceneLayer(name) {
    tilePart = new (std::nothrow) PIMPL();
    if (!tilePart) fatalError("Out of memory for SceneLayerTile allocation.");
    // A map too large to allocate leaves the layer without cells; the maker decides.
    if (rows > 0 && columns > 0) tilePart->allocate(rows, columns, 0);
}

SceneLayerTile::~SceneLayerTile() { delete tilePart; }

float SceneLayerTile::getTotalWidth() const {
    // Converted before multiplying, so a large map does not overflow int.
    return static_cast<float>(tilePart->width) * static_cast<float>(tilePart->cellWidth);
}
float SceneLayerTile::getTotalHeight() const {
    return static_cast<float>(tilePart->height) * static_cast<float>(tilePart->cellHeight);
}
eSceneLayerType SceneLayerTile::getType() { return SLT_TILE; }

bool SceneLayerTile::allocateCells(int rows, int columns, unsigned fill) {
    // Existing cells must be freed first; allocate would otherwise drop the old block without
    // releasing it.
    if (tilePart->rows) return false;
    return tilePart->allocate(rows, columns, fill);
}

bool SceneLayerTile::freeCells() {
    if (!tilePart->rows) return false;
    // Row pointers obtained earlier from getCells are invalid after this.
    tilePart->release();
    return true;
}

bool SceneLayerTile::clone(SceneLayerTile* target) {
    if (!target || !tilePart->rows) return false;
    PIMPL& to = *target->tilePart;
    // A target without cells gets a grid of the same size; one that has cells must already match,
    // or nothing is copied. The cell size goes along, while the settings kept in the base layer do
    // not.
    if (!to.rows && !to.allocate(tilePart->height, tilePart->width, 0)) return false;
    if (to.width != tilePart->width || to.height != tilePart->height) return false;
    std::memcpy(to.block, tilePart->block,
                static_cast<size_t>(tilePart->width) * static_cast<size_t>(tilePart->height) * sizeof(uint32_t));
    to.cellWidth = tilePart->cellWidth;
    to.cellHeight = tilePart->cellHeight;
    return true;
}

bool SceneLayerTile::setCellValue(int row, int column, unsigned value) {
    const PIMPL& t = *tilePart;
    if (!t.rows || t.width == 0 || t.height == 0) return false;
    if (row < -1 || row >= t.height || column < -1 || column >= t.width) return false;
    // An index of -1 selects the whole row or column range. On a map 10 rows high, row -1 with
    // column 3 covers rows 0 to 9 of that column, and -1 for both fills the map.
    const int r0 = row < 0 ? 0 : row, r1 = row < 0 ? t.height : row + 1;
    const int c0 = column < 0 ? 0 : column, c1 = column < 0 ? t.width : column + 1;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) t.rows[r][c] = value;
    return true;
}

bool SceneLayerTile::setCellWidth(int pixels) {
    if (pixels < 1) return false;
    tilePart->cellWidth = pixels;
    return true;
}

bool SceneLayerTile::setCellHeight(int pixels) {
    if (pixels < 1) return false;
    tilePart->cellHeight = pixels;
    return true;
}

int SceneLayerTile::getCellWidth() const { return tilePart->cellWidth; }
int SceneLayerTile::getCellHeight() const { return tilePart->cellHeight; }
int SceneLayerTile::getWidth() const { return tilePart->width; }
int SceneLayerTile::getHeight() const { return tilePart->height; }
// Hands out the layer's own table, not a copy: writes through it change the map, and it is null
// while there are no cells.
uint32_t** SceneLayerTile::getCells() const { return tilePart->rows; }

bool SceneLayerTile::isValid() const {
    const PIMPL& t = *tilePart;
    return t.rows && t.width != 0 && t.height != 0 && t.cellWidth > 0 && t.cellHeight > 0;
}

// Gives half-open ranges of columns and rows that may lie outside the map. With a camera at 50,
// cells of 32 and a view 100 wide, startX is 32 and endX 150, so columns 1 up to but not including
// 5 are covered.
SceneLayerTile::VisibleRange SceneLayerTile::calculateVisibleRange(const SDL_Rect& viewport, float cameraX,
                                                                   float cameraY) const {
    VisibleRange range;
    range.cellWidth = tilePart->cellWidth;
    range.cellHeight = tilePart->cellHeight;
    const int cw = range.cellWidth, ch = range.cellHeight;
    if (cw <= 0 || ch <= 0) return range;
    // Beyond this the pixel arithmetic below would leave int; such a camera shows nothing.
    constexpr float kFar = 1.0e9f;
    // Written as a negated comparison so that a NaN camera is turned away too.
    if (!(std::fabs(cameraX) < kFar && std::fabs(cameraY) < kFar)) return range;
    const int camX = static_cast<int>(std::floor(cameraX));
    const int camY = static_cast<int>(std::floor(cameraY));
    range.startX = camX - positiveMod(camX, cw);
    range.startY = camY - positiveMod(camY, ch);
    range.endX = static_cast<int>(std::ceil(static_cast<float>(viewport.w) + cameraX));
    range.endY = static_cast<int>(std::ceil(static_cast<float>(viewport.h) + cameraY));
    const SceneLayer::PIMPL& base = SceneAccess::layer(*this);
    // Pictures start at the left of their cell and stand on its bottom edge, so larger ones reach
    // in from cells to the left and below. The range grows on just those sides: an offset of 40
    // with cells of 32 adds two columns.
    const int extraColumns = ceilDiv(base.maxOffsetX, cw);
    const int extraRows = ceilDiv(base.maxOffsetY, ch);
    range.firstColumn = floorDiv(range.startX, cw) - extraColumns;
    range.endColumn = ceilDiv(range.endX, cw);
    range.firstRow = floorDiv(range.startY, ch);
    range.endRow = ceilDiv(range.endY, ch) + extraRows;
    return range;
}

// Draws a single cell with its corner at x, y, by the same two steps as render but without the
// cache. A missing Tile gives the same code as there.
int SceneLayerTile::cellRender(int, int, float x, float y, int alpha, int tileId, unsigned tileIndex, int target) {
    Tile* tile = Main::instance().tileMgr().get(tileId);
    if (!tile) return -1791;
    return tilePart->drawCell(tilePart->prepareCell(*tile, tileIndex), x, y, alpha, target);
}

CellDrawing SceneLayerTile::PIMPL::prepareCell(Tile& tile, uint32_t tileIndex) const {
    CellDrawing drawing;
    drawing.tile = &tile;
    // Indices handed to tileSource count from 1. The flip bits are read for the turn and then
    // masked off.
    const uint32_t index = tileIndex + 1;
    const bool flipped = (index & kFlipMask) != 0;
    drawing.turn = cellTurnOf(index);
    // A failure here is kept in the drawing, and drawCell returns it each time the cell is drawn.
    drawing.error = tileSource(tile, static_cast<int>(flipped ? index & kGidMask : index), drawing.image, drawing.source);
    int tileWidth = 0, tileHeight = 0;
    // The lift sets the picture on the bottom of its cell: a tile 48 high in a cell of 32 gets -16
    // and rises above it.
    tile.getOffset(&tileWidth, &tileHeight);
    // A tile on its side stands as high as it is wide.
    drawing.lift = static_cast<float>(cellHeight - (drawing.turn.onItsSide() ? tileWidth : tileHeight));
    return drawing;
}

// The drawing must have a Tile, which render checks beforehand.
int SceneLayerTile::PIMPL::drawCell(const CellDrawing& drawing, float x, float y, int alpha, int target) const {
    drawing.tile->setPosition(x, y + drawing.lift);
    if (drawing.error != 0) return drawing.error;
    Image& image = *drawing.image;
    // The alpha belongs to the image, which other cells draw from too, so it is changed for this
    // one call and then put back. At 255 it is left alone.
    const int savedAlpha = alpha != 255 ? image.getAlphaMod() : 255;
    if (alpha != 255) image.setAlphaMod(alpha);
    SDL_FRect source = drawing.source;
    SDL_FRect destination{x, y + drawing.lift, source.w, source.h};
    // A source 32 wide and 64 high moves by 16 across and -16 down; turned about its centre at
    // (32, 16) it then covers 64 by 32 from the corner.
    if (drawing.turn.onItsSide()) {
        // Turned about its centre, the picture must cover source.h x source.w from (x, y + lift).
        destination.x += (source.h - source.w) / 2.0f;
        destination.y += (source.w - source.h) / 2.0f;
    }
    // Turned also when the target is an image, as a layer exported to a picture is.
    const int result = renderQuarterTurned(image, int(drawing.turn.angle / 90.0), drawing.turn.flip, target, source,
                                           destination);
    if (alpha != 255) image.setAlphaMod(savedAlpha);
    return result;
}

int SceneLayerTile::update(Scene*, SceneLayerContext&) { return 0; }

// Returns -1 without cells, otherwise 0 or the first negative result met. A cell that fails does
// not stop the others.
int SceneLayerTile::render(Scene* scene, SceneLayerContext& context) {
    const PIMPL& t = *tilePart;
    if (!t.rows || t.width == 0 || t.height == 0) return -1;
    const VisibleRange range = calculateVisibleRange(context.viewport, context.cameraX, context.cameraY);
    SceneLayerResults& results = context.layerResults;
    // Reported before clipping, so the first column or row can be negative and the counts can
    // exceed the map.
    results.firstColumn = range.firstColumn;
    results.firstRow = range.firstRow;
    results.cellWidth = range.cellWidth;
    results.cellHeight = range.cellHeight;
    results.columnCount = range.endColumn - range.firstColumn;
    results.rowCount = range.endRow - range.firstRow;
    if (range.cellWidth <= 0 || range.cellHeight <= 0) return 0;

    const SceneLayer::PIMPL& base = SceneAccess::layer(*this);
    const bool wrapX = base.has(SLF_REPEAT_X), wrapY = base.has(SLF_REPEAT_Y);
    int firstRow = range.firstRow, endRow = range.endRow;
    int firstColumn = range.firstColumn, endColumn = range.endColumn;
    // Without repetition the range is cut to the map, which keeps the row and column indices below
    // within the table.
    if (!wrapY) {
        firstRow = std::max(firstRow, 0);
        endRow = std::min(endRow, t.height);
    }
    if (!wrapX) {
        firstColumn = std::max(firstColumn, 0);
        endColumn = std::min(endColumn, t.width);
    }
    CellDrawings drawings(t, scene ? &scenePart(*scene) : nullptr);
    int result = 0;
    for (int r = firstRow; r < endRow; ++r) {
        // Only the lookup wraps; the position still comes from the unwrapped r, so each repetition
        // lands beside the last. Row -1 of a map 10 high shows row 9.
        const uint32_t* row = t.rows[wrapY ? positiveMod(r, t.height) : r];
        float y = static_cast<float>(r) * static_cast<float>(range.cellHeight) - context.originY +
                  static_cast<float>(context.viewport.y);
        if (context.pixelSnap == 1) y = std::floor(y);
        for (int c = firstColumn; c < endColumn; ++c) {
            const uint32_t value = row[wrapX ? positiveMod(c, t.width) : c];
            if (value == 0) continue;
            const CellDrawing* drawing = drawings.find(value);
            // A value that resolves to no tile is passed over silently, while one whose Tile is
            // missing counts as an error below.
            if (!drawing) continue;
            float x = static_cast<float>(c) * static_cast<float>(range.cellWidth) - context.originX +
                      static_cast<float>(context.viewport.x);
            if (context.pixelSnap == 1) x = std::floor(x);
            const int drawn = drawing->tile ? t.drawCell(*drawing, x, y, context.alphaMod, context.targetId) : -1791;
            if (drawn < 0 && result == 0) result = drawn;
        }
    }
    if (scene && scene->isDebugOverlayEnabled(SDO_GRID)) {
        const uint32_t colour = scene->getDebugOverlayColor(SDO_GRID);
        if (colour != 0) {
            const SDL_Rect& v = context.viewport;
            GFX& gfx = Main::instance().gfx();
            const float right = static_cast<float>(v.x + v.w), bottom = static_cast<float>(v.y + v.h);
            // The second fmod makes the remainder positive for a negative camera: -10 with cells
            // of 32 gives 22, so lines fall at 22 above the viewport's top and 10 below it.
            const float my = std::fmod(std::fmod(context.cameraY, static_cast<float>(range.cellHeight)) +
                                           static_cast<float>(range.cellHeight),
                                       static_cast<float>(range.cellHeight));
            for (float y = static_cast<float>(v.y) - my; y < bottom; y += static_cast<float>(range.cellHeight))
                gfx.lineH(static_cast<float>(v.x), right, y, colour, context.targetId);
            const float mx = std::fmod(std::fmod(context.cameraX, static_cast<float>(range.cellWidth)) +
                                           static_cast<float>(range.cellWidth),
                                       static_cast<float>(range.cellWidth));
            for (float x = static_cast<float>(v.x) - mx; x < right; x += static_cast<float>(range.cellWidth))
                gfx.lineV(x, static_cast<float>(v.y), bottom, colour, context.targetId);
        }
    }
    return result;
}

int SceneLayerTile::info(signed char ready, eLogLevel level) {
    const PIMPL& t = *tilePart;
    if (!t.rows) return -2046;
    // A negative ready leaves the tile set remark out, for callers that have nothing to say about
    // it.
    const char* suffix = ready < 0 ? "" : (ready > 0 ? " - TileSet ready: yes" : " - TileSet ready: no");
    sceneLog(level, "Map size %dx%d - Cell size %dx%d%s\n", t.width, t.height, t.cellWidth, t.cellHeight, suffix);
    return 0;
}

}  // namespace Kestrova
