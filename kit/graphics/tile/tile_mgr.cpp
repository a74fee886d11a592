/*
 * Supplies what is particular to tiles to the shared image resource manager, and wraps that
 * manager in the public TileMgr calls. The overrides create a tile, copy its settings to a child,
 * and move them to and from a stored record. Loading needs two steps in order: applyRecord sets
 * the mode, tile size and position, then finishLoad derives the counts once the image is there.
 * Saving needs only writeRecord, because the counts are not stored.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Routines.h>

#include "core/framework/report.h"
#include "core/main/kit_modules.h"
#include "graphics/resource/record_bytes.h"
#include "graphics/resource/resource_errors.h"
#include "graphics/tile/tile_pimpl.h"
#include "graphics/tile/tile_record.h"

namespace Kestrova {

namespace {

// The values are matched to the fields of ImageResourceKind by position, so their order matters,
// and each text must keep its placeholders in number and type.
const ImageResourceKind kTileKind = {
    kTileTag,
    "#T_",
    TileRecord::BLOCK_TYPE,
    "tmp_tile_image_%06u",
    "TileForkTmp",
    "\n[TileMgr] Warning: couldn't create new tile '%s' as its name is already in use.\n",
    "\n[TileMgr] Warning: requested tile version '%d' has not a valid loader.\n",
    "\n[TileMgr] Warning: couldn't load '%s|%s' tile.\n",
    "\n[TileMgr] Warning: couldn't modify the tile name to '%s' as it is already in use.\n",
    "TileMgr",
    "tile",
    ResourceError::NO_SURFACE,
    true,
    false,
};

const ManagerReportTexts kReportTexts = {"\n[Tile Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened : %d\n",
    "Current elements opened : %d\n",
    "Shared elements: opened %d and closed %d\n",
    "\n",
    "- There is not any tile opened.\n"};

Tile::PIMPL& tilePart(const ObjectBase& object) { return partOf<Tile::PIMPL>(object); }

}  // namespace

TileMgr::PIMPL::PIMPL() : ImageResourceManager(kTileKind) {}

// Null when memory for the Tile object runs out; the caller has to test for it.
ObjectBase* TileMgr::PIMPL::newObject(int id, const string& name) { return new (std::nothrow) Tile(id, name); }

// The settings are copied by value, so parent and child can later be moved or cut apart from each
// other. The image is not dealt with here.
void TileMgr::PIMPL::shareSettings(const ObjectBase& parent, ObjectBase& child) {
    const Tile::PIMPL& from = tilePart(parent);
    Tile::PIMPL& to = tilePart(child);
    to.grid = from.grid;
    to.x = from.x;
    to.y = from.y;
}

string TileMgr::PIMPL::recordImageName(const uint8_t* data) const {
    TileRecord::Fields fields;
    // No size comes in, so the caller must supply at least RECORD_SIZE bytes.
    TileRecord::parse(data, RecordBytes::RECORD_SIZE, fields);
    return fields.imageName;
}

void TileMgr::PIMPL::applyRecord(ObjectBase& object, const uint8_t* data, size_t size) {
    TileRecord::Fields fields;
    TileRecord::parse(data, size, fields);
    Tile::PIMPL& tile = tilePart(object);
    // Only the mode and tile size are set. The counts depend on the image, so the grid is not
    // ready for drawing until finishLoad has run.
    tile.grid.tilesetMode = fields.tilesetMode;
    tile.grid.tileWidth = fields.tileWidth;
    tile.grid.tileHeight = fields.tileHeight;
    tile.x = float(fields.x);
    tile.y = float(fields.y);
}

int TileMgr::PIMPL::finishLoad(ObjectBase& object, const uint8_t*, size_t) {
    Tile::PIMPL& tile = tilePart(object);
    ImageMgr* images = kitImageMgr();
    Image* image = images ? images->get(tile.imageId) : nullptr;
    if (!image || !image->getSurface()) return ResourceError::NO_SURFACE;
    TileGrid& grid = tile.grid;
    // The grid's own fields go in as values, so restore can overwrite them while it works. It
    // clamps the sizes to at least 1 and fills in the counts.
    grid.restore(image->getWidth(), image->getHeight(), grid.tilesetMode, grid.tileWidth, grid.tileHeight);
    return 0;
}

void TileMgr::PIMPL::writeRecord(const ObjectBase& object, const string& imageName, uint8_t* out) const {
    const Tile::PIMPL& tile = tilePart(object);
    TileRecord::Fields fields;
    fields.tilesetMode = tile.grid.tilesetMode;
    fields.tileWidth = tile.grid.tileWidth;
    fields.tileHeight = tile.grid.tileHeight;
    // The record holds whole numbers, so the conversion drops the fraction: 12.7 is saved as 12
    // and -3.5 as -3.
    fields.x = int32_t(tile.x);
    fields.y = int32_t(tile.y);
    fields.imageName = imageName;
    TileRecord::build(fields, out);
}

// A tile that already had an image in tile set mode keeps its tile size on the new one: 32x32
// tiles on a 256x64 image give 8 by 2. A first image is used whole. The result is -1 when
// setOffset finds no image.
int TileMgr::PIMPL::completeImage(ObjectBase& object, bool hadImage) {
    Tile& tile = static_cast<Tile&>(object);
    const TileGrid& grid = tilePart(object).grid;
    bool keepCut = hadImage && grid.tilesetMode;
    return tile.setOffset(keepCut ? 1 : 0, grid.tileWidth, grid.tileHeight) ? 0 : -1;
}

static TileMgr::PIMPL& part(const TileMgr& manager) { return partOf<TileMgr::PIMPL>(manager); }

TileMgr::TileMgr() {
    pImpl = new (std::nothrow) PIMPL();
    // The test runs before any other call can reach the missing part.
    if (!pImpl) fatalError("Out of memory for TileMgr allocation.");
}

TileMgr::~TileMgr() { warnLeftOpen(*this, "\n[TileMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

int TileMgr::create(const string& name, unsigned version) { return part(*this).create(name, version); }

Tile* TileMgr::get(int id) { return part(*this).getAs<Tile>(id); }

int TileMgr::close(int id) { return part(*this).close(id); }

int TileMgr::setName(int id, const string& name) { return part(*this).setName(id, name); }

int TileMgr::getCount() const { return part(*this).count(); }

bool TileMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

int TileMgr::child(int id) { return part(*this).child(id); }

bool TileMgr::exists(const string& path, const string& name) { return part(*this).exists(path, name); }

bool TileMgr::exists(int archiveId, const string& name) { return part(*this).exists(archiveId, name); }

int TileMgr::load(const string& path, const string& name) { return part(*this).load(path, name); }

int TileMgr::load(int archiveId, const string& name) { return part(*this).load(archiveId, name); }

// The image is always cut here, and a size of 0 stands for the image's full extent in that
// direction: a 256x64 image with width 32 and height 0 becomes one row of 8 tiles. With both at 0
// there is a single tile, but tile set mode is on, so only index 1 is drawn.
int TileMgr::loadFromBuffer(const void* data, int size, const string& name, unsigned tileWidth, unsigned tileHeight) {
    int id = part(*this).loadFromBuffer(data, size, name);
    // A negative id is the load's error code and is passed on before anything is looked up.
    if (id < 0) return id;
    Tile& tile = *get(id);
    Image* image = kitImageMgr()->get(tile.getImage());
    tile.setOffset(1, tileWidth == 0 ? image->getWidth() : int(tileWidth),
                   tileHeight == 0 ? image->getHeight() : int(tileHeight));
    return id;
}

int TileMgr::remove(int archiveId, const string& name) { return part(*this).remove(archiveId, name); }

}  // namespace Kestrova
