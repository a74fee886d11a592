// Which manager reads a record of each type, for the picture it names.
#include "graphics/resource/record_picture.h"

#include <Kestrova/Main.h>

#include "graphics/cursor/cursor_pimpl.h"
#include "graphics/cursor/cursor_record.h"
#include "graphics/font/font_pimpl.h"
#include "graphics/font/font_record.h"
#include "graphics/sprite/sprite_pimpl.h"
#include "graphics/sprite/sprite_record.h"
#include "graphics/tile/tile_pimpl.h"
#include "graphics/tile/tile_record.h"

#include <cstring>

namespace Kestrova {

namespace {

// Picks the manager by an exact match of the block type, because each kind reads the image's name
// out of its own record layout. The type must not be null, as strcmp reads it; one that matches
// none gives nullptr.
const ImageResourceManager* recordsOf(const char* type) {
    Main& kit = Main::instance();
    if (std::strcmp(type, TileRecord::BLOCK_TYPE) == 0) return &partOf<TileMgr::PIMPL>(kit.tileMgr());
    if (std::strcmp(type, SpriteRecord::BLOCK_TYPE) == 0) return &partOf<SpriteMgr::PIMPL>(kit.spriteMgr());
    if (std::strcmp(type, FontRecord::BLOCK_TYPE) == 0) return &partOf<FontMgr::PIMPL>(kit.fontMgr());
    if (std::strcmp(type, CursorRecord::BLOCK_TYPE) == 0) return &partOf<CursorMgr::PIMPL>(kit.cursorMgr());
    return nullptr;
}

}  // namespace

bool namesAPicture(const char* type) { return recordsOf(type) != nullptr; }

// The result is empty both for a type without a manager and for a record that fails its checks.
// namesAPicture tells the first case from the second.
string pictureOfRecord(const char* type, const uint8_t* data, size_t size) {
    const ImageResourceManager* records = recordsOf(type);
    return records ? records->imageOfRecord(data, size) : string();
}

}  // namespace Kestrova
