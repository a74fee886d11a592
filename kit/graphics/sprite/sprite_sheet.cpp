// Giving a sprite a sheet: attaching an image while keeping the settings of every animation
// the new sheet also has, and replacing the pixels of a sheet of the same grid. Names are
// changed step by step and put back on every failure, so the sprite keeps its old sheet.
#include <Kestrova/Image.h>

#include "core/main/kit_modules.h"
#include "graphics/resource/image_name_taken.h"
#include "graphics/resource/resource_errors.h"
#include "graphics/sprite/sprite_pimpl.h"

#include <cstdio>

namespace Kestrova {

namespace {

// assignImage compares an image's owner with this value before taking it over; an image with
// another owner is refused with IMAGE_OWNED.
constexpr uint32_t kUnowned = 0x10000000;
constexpr int kErrLayout = EC_REFUSED_3;

// The format must take two unsigned values, the id and a counter that callers raise on each use,
// so two calls for one sprite give different names. The longer format here yields 36 characters,
// well inside the 64 of the buffer; snprintf would cut a longer one.
string temporaryName(const char* format, uint32_t id, unsigned counter) {
    char name[64];
    std::snprintf(name, sizeof name, format, id, counter);
    return name;
}

// An owned image's name without its owner's prefix.
string withoutOwnerPrefix(const string& name, const char* prefix) {
    size_t length = std::char_traits<char>::length(prefix);
    // A name without the prefix comes back whole, so names can pass through here whether or not
    // the prefix was added.
    return name.compare(0, length, prefix) == 0 ? name.substr(length) : name;
}

// The sheet's animations: a fresh layout of its pixels over which the sprite's old settings
// are laid for every row both have. Null with the code when it cannot be made.
AnimationTable* layOutSheet(const Sprite::PIMPL& sprite, Image& image, SheetGrid& grid, int& error) {
    // A sprite that already has a sheet keeps its frame size, which is what lets its rows line up
    // with the new sheet. For a first sheet the frame is the whole image.
    int width = sprite.hasImage() ? sprite.frameWidth : image.getWidth();
    int height = sprite.hasImage() ? sprite.frameHeight : image.getHeight();
    if (!sheetGrid(image.getWidth(), image.getHeight(), width, height, grid)) {
        error = kErrLayout;
        return nullptr;
    }
    AnimationTable* table = AnimationTable::laidOut(image.getSurface(), grid, sprite.table);
    if (!table) error = ResourceError::OUT_OF_MEMORY;
    return table;
}

}  // namespace

// Works in three stages: lay out the new table, swap the names, then commit to the sprite. The
// sprite's own fields change only in the last stage, so each earlier return leaves them as they
// were.
int SpriteMgr::PIMPL::assignImage(ObjectBase& object, int imageId, int take) {
    Sprite::PIMPL& sprite = partOf<Sprite::PIMPL>(object);
    if (!sprite.isUnshared()) return ResourceError::SHARED;
    ImageMgr* images = kitImageMgr();
    Image* image = images ? images->get(imageId) : nullptr;
    if (!image) return ResourceError::UNKNOWN;
    if (!image->getSurface()) return ResourceError::NO_SURFACE;
    if (take && uint32_t(image->getOwner()) != kUnowned) return ResourceError::IMAGE_OWNED;
    if (sprite.imageId == imageId) return 0;

    SheetGrid grid;
    int error = 0;
    // Made before any image is duplicated or renamed, so a sheet that doesn't fit the grid needs
    // nothing undone.
    AnimationTable* table = layOutSheet(sprite, *image, grid, error);
    if (!table) return error;

    int attached = imageId;
    if (!take) {
        // Without take the sprite gets its own duplicate and the caller's image keeps its name and
        // owner.
        attached = images->duplicate(imageId, temporaryName("_zov_sprite_assign_%08x_%08x", sprite.id, assignCounter++));
        if (attached <= 0) {
            delete table;
            return attached;
        }
    }
    Image& incoming = *images->get(attached);
    const string incomingName = incoming.getName();
    Image* oldSheet = sprite.hasImage() ? images->get(sprite.imageId) : nullptr;
    const string oldName = oldSheet ? withoutOwnerPrefix(oldSheet->getName(), kind.ownerPrefix) : string();

    // The old sheet steps aside first, because the new one may need the very same name: "hero"
    // becomes "hero_old", then the incoming image is named "hero".
    int result = oldSheet ? images->setName(sprite.imageId, oldName + "_old") : 0;
    if (result == 0) {
        string sheetName = sprite.name;
        // A leading '#' or '@' is not carried over into the image name: a sprite "#hero" gets a
        // sheet "_hero".
        if (!sheetName.empty() && (sheetName[0] == '#' || sheetName[0] == '@')) sheetName[0] = '_';
        result = images->setName(attached, sheetName);
        if (result == EC_IMAGE_NAME_IN_USE)
            warnImageNameTaken(kind, sprite.name, image->getName(), sheetName, !take, !take && image->getName() == sheetName);
        if (result == 0) result = incoming.setOwner(int(kind.tag));
        // Undone in reverse order: the incoming image must give up the sheet name before the old
        // sheet can have it back.
        if (result != 0) images->setName(attached, incomingName);
        if (result != 0 && oldSheet) images->setName(sprite.imageId, oldName);
    }
    if (result != 0) {
        // Only the duplicate is closed; an image offered with take stays open for the caller.
        if (!take) images->close(attached);
        delete table;
        return result;
    }
    // Closed only once the new sheet has its name and owner, since nothing after this point
    // restores the old one.
    if (oldSheet) images->closeEx(sprite.imageId, kind.tag);
    sprite.imageId = attached;
    sprite.shareState = 1;
    // The table is handed over here, while the failure exits after layOutSheet delete it.
    sprite.takeTable(table, grid.frameWidth, grid.frameHeight);
    return 0;
}

int SpriteMgr::PIMPL::replaceSheet(Sprite& object, SDL_Surface* sheet, int frameWidth, int frameHeight) {
    Sprite::PIMPL& sprite = partOf<Sprite::PIMPL>(object);
    ImageMgr* images = kitImageMgr();
    Image* oldSheet = images && sprite.hasImage() ? images->get(sprite.imageId) : nullptr;
    if (sprite.shareState != 1 || !oldSheet || !oldSheet->getSurface() || !sprite.table) return ResourceError::SHARED;
    if (!sheet || frameWidth <= 0 || frameHeight <= 0 || sprite.frameWidth <= 0 || sprite.frameHeight <= 0)
        return ResourceError::BAD_ARGUMENT;
    int columns = sheet->w / frameWidth, rows = sheet->h / frameHeight;
    // The frame size may change but the grid may not, because the animation table is kept as it
    // is. A 256x128 sheet of 32x32 frames is 8 by 4, so a 512x256 sheet of 64x64 frames fits it.
    if (columns != oldSheet->getWidth() / sprite.frameWidth || rows != oldSheet->getHeight() / sprite.frameHeight ||
        rows < sprite.animCount())
        return ResourceError::BAD_ARGUMENT;

    const string temporary = temporaryName("_zov_sprite_sheet_%08x_%08x", sprite.id, sheetCounter++);
    int fresh = images->create(temporary, unsigned(ImageResourcePart::VERSION));
    // An id of 0 is turned into an error, as returning it would read as success.
    if (fresh <= 0) return fresh < 0 ? fresh : ResourceError::OUT_OF_MEMORY;
    Image& incoming = *images->get(fresh);
    int result = incoming.assignSurface(sheet, 0);
    if (result == 0) result = incoming.setOwner(int(kind.tag));
    if (result != 0) {
        // Closed under whatever owner the image has at this moment, since setOwner may not have
        // gone through.
        images->closeEx(fresh, uint32_t(incoming.getOwner()));
        return result;
    }
    // Colour, alpha and blend mode belong to the image, so they are copied while the old sheet is
    // still open.
    uint8_t red = 255, green = 255, blue = 255;
    oldSheet->getColorMod(red, green, blue);
    incoming.setColorMod(red, green, blue);
    incoming.setAlphaMod(oldSheet->getAlphaMod());
    incoming.setBlendMode(oldSheet->getBlendMode());

    const int oldId = sprite.imageId;
    const string oldName = withoutOwnerPrefix(oldSheet->getName(), kind.ownerPrefix);
    result = images->setName(oldId, temporary + "_old");
    if (result != 0) {
        images->closeEx(fresh, kind.tag);
        return result;
    }
    result = images->setName(fresh, oldName);
    if (result == 0) {
        // Closing the old sheet is the last step that can fail. If it does, the new image gives
        // the name back first, so that the block below can return it to the old sheet.
        result = images->closeEx(oldId, kind.tag);
        if (result != 0) images->setName(fresh, temporary);
    }
    if (result != 0) {
        images->setName(oldId, oldName);
        images->closeEx(fresh, kind.tag);
        return result;
    }
    sprite.imageId = fresh;
    sprite.frameWidth = frameWidth;
    sprite.frameHeight = frameHeight;
    return 0;
}

}  // namespace Kestrova
