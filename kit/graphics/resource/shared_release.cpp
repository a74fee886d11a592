// The release of shared pictures, sprites and fonts through their managers.
#include "graphics/resource/shared_release.h"

#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>

#include "core/main/kit_modules.h"
#include "graphics/font/font_pimpl.h"
#include "graphics/image/image_mgr_pimpl.h"
#include "graphics/sprite/sprite_pimpl.h"

namespace Kestrova {

int releaseSharedImage(int imageId) {
    ImageMgr* images = kitImageMgr();
    // Without an image manager nothing is released and the answer is -1791; otherwise the
    // manager's own code is passed on unchanged.
    return images ? imageMgrPart(*images).release(imageId) : -1791;
}

int releaseSharedSprite(int spriteId) {
    SpriteMgr* sprites = kitSpriteMgr();
    // The release belongs to the manager's part, not its public class, so it is reached through
    // partOf.
    return sprites ? partOf<SpriteMgr::PIMPL>(*sprites).release(spriteId) : -1791;
}

int releaseSharedFont(int fontId) {
    FontMgr* fonts = kitFontMgr();
    return fonts ? partOf<FontMgr::PIMPL>(*fonts).release(fontId) : -1791;
}

}  // namespace Kestrova
