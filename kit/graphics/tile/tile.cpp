/*
 * Gives a tile its public calls: settings are read and written directly in its hidden part, while
 * attaching an image and saving go through the tile manager. Drawing runs from render to renderEx,
 * which asks tileSource for the image and the source rectangle and then lets the image draw
 * itself. The tile holds only an image id, so each call that needs the image looks it up again. An
 * image must be attached before setOffset or drawing can succeed.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Routines.h>

#include "core/main/kit_modules.h"
#include "graphics/resource/resource_errors.h"
#include "graphics/resource/resource_report.h"
#include "graphics/tile/tile_pimpl.h"
#include "graphics/tile/tile_source.h"

namespace Kestrova {

namespace {

// Gives a writable part even from a const Tile, so the const getters and the setters share it.
Tile::PIMPL& part(const Tile& tile) { return partOf<Tile::PIMPL>(tile); }

// Null when there is no tile manager; the callers then return UNKNOWN.
TileMgr::PIMPL* manager() {
    TileMgr* tiles = kitTileMgr();
    return tiles ? &partOf<TileMgr::PIMPL>(*tiles) : nullptr;
}

Image* imageOf(const Tile::PIMPL& tile) {
    ImageMgr* images = kitImageMgr();
    return images && tile.hasImage() ? images->get(tile.imageId) : nullptr;
}

}  // namespace

Tile::Tile(int id, const string& name) {
    pImpl = new (std::nothrow) PIMPL(id, name);
    if (!pImpl) fatalError("Out of memory for Tile allocation.");
}

Tile::~Tile() = default;

int Tile::assignImage(int imageId, int take) {
    TileMgr::PIMPL* tiles = manager();
    return tiles ? tiles->assignImage(*this, imageId, take) : ResourceError::UNKNOWN;
}

int Tile::getImage() const { return part(*this).imageId; }

int Tile::save(int archiveId, const string& name) {
    TileMgr::PIMPL* tiles = manager();
    return tiles ? tiles->save(*this, archiveId, name) : ResourceError::UNKNOWN;
}

int Tile::save(const string& path, const string& name) {
    TileMgr::PIMPL* tiles = manager();
    return tiles ? tiles->save(*this, path, name) : ResourceError::UNKNOWN;
}

bool Tile::setOffset(int enabled, int tileWidth, int tileHeight) {
    PIMPL& tile = part(*this);
    Image* image = imageOf(tile);
    if (!image) return false;
    // With enabled at 0 the two sizes are ignored. The result is true whenever an image was found,
    // even if cut fell back to the whole image, so getOffset is the way to learn which mode came
    // out.
    if (enabled)
        tile.grid.cut(image->getWidth(), image->getHeight(), tileWidth, tileHeight);
    else
        tile.grid.whole(image->getWidth(), image->getHeight());
    return true;
}

// Either pointer may be null. The result is the mode, not success: false means that the image is
// drawn whole.
bool Tile::getOffset(int* tileWidth, int* tileHeight) const {
    const TileGrid& grid = part(*this).grid;
    if (tileWidth) *tileWidth = grid.tileWidth;
    if (tileHeight) *tileHeight = grid.tileHeight;
    return grid.tilesetMode;
}

int Tile::getTileCount(int* across, int* down) const {
    const TileGrid& grid = part(*this).grid;
    if (across) *across = grid.across;
    if (down) *down = grid.down;
    return grid.tileCount;
}

bool Tile::setPosition(float x, float y) {
    part(*this).x = x;
    part(*this).y = y;
    return true;
}

float Tile::getX() const { return part(*this).x; }

float Tile::getY() const { return part(*this).y; }

int Tile::render(int index, int target) { return renderEx(index, 1.0f, 1.0f, 0.0, nullptr, SDL_FLIP_NONE, target); }

// On failure source is left unwritten, but image may already be set, so callers must test the code
// first.
int tileSource(const Tile& tile, int index, Image*& image, SDL_FRect& source) {
    const Tile::PIMPL& p = part(tile);
    if (!p.hasImage()) return ResourceError::NO_SURFACE;
    image = imageOf(p);
    if (!image) return ResourceError::UNKNOWN;
    if (!image->getSurface()) return ResourceError::IMAGE_WITHOUT_SURFACE;
    SDL_Rect cell;
    // The image's present size is passed in for whole-image mode; in tile set mode the rectangle
    // comes from the stored cut alone.
    const int found = p.grid.source(index, image->getWidth(), image->getHeight(), cell);
    if (found != 0) return found;
    source = SDL_FRect{float(cell.x), float(cell.y), float(cell.w), float(cell.h)};
    return 0;
}

int Tile::renderEx(int index, float scaleX, float scaleY, double angle, const SDL_FPoint* centre, SDL_FlipMode flip,
                   int target) {
    Image* image = nullptr;
    SDL_FRect source;
    const int found = tileSource(*this, index, image, source);
    if (found != 0) return found;
    // A scale of zero or less becomes 0.001 and so never mirrors the tile; mirroring is what flip
    // is for. A tile 32 wide at scale 0 is drawn 0.032 wide.
    if (scaleX <= 0.0f) scaleX = 0.001f;
    if (scaleY <= 0.0f) scaleY = 0.001f;
    const PIMPL& tile = part(*this);
    // The position is the top left corner and scaling grows right and down: a 32x32 tile at
    // (100,50) with scales 2 and 1 covers 64x32 from that point.
    SDL_FRect destination{tile.x, tile.y, source.w * scaleX, source.h * scaleY};
    return image->renderEx(angle, centre, flip, target, &source, &destination);
}

bool Tile::info(int) {
    const PIMPL& tile = part(*this);
    ResourceObjectReport report("- Tile id %#6x '%s':\n", tile);
    // Having nowhere to report to still counts as success.
    if (!report) return true;
    report->msg(LL_INFO, "Position (%.1f,%.1f) - %s\n", double(tile.x), double(tile.y), imageText(tile).c_str());
    const TileGrid& grid = tile.grid;
    if (grid.tilesetMode)
        report->msg(LL_INFO, "Tileset mode enabled - Offsets (%d,%d) - Number of tiles (%dx%d)\n", grid.tileWidth,
                    grid.tileHeight, grid.across, grid.down);
    else
        report->msg(LL_INFO, "Tileset mode disabled\n");
    return true;
}

}  // namespace Kestrova
