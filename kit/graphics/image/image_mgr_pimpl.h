#pragma once
// What the image manager keeps behind its public shell, and the steps its operations and
// loaders share.
#include <Kestrova/Image.h>

#include "core/framework/pimpl_manager.h"
#include "graphics/image/image_pimpl.h"

namespace Kestrova {

class ImageMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(kImageTag, ZeroId::NoObject) {}

    // create, with '#' and '@' admitted at the start of the name when `allowPrefix` is set.
    int createImage(const string& name, unsigned version, bool allowPrefix);
    // create(name, 10) for a name whose leading '#' or '@' survives.
    int createKeepingPrefix(const string& name);
    // A new image holding `surface` (taken or copied) under `name`, whose leading '#' or '@'
    // survives; -5 when the surface cannot be assigned, or create's code.
    int createFromSurface(SDL_Surface* surface, const string& name, bool take);
    // The image whose surface `image` shares: itself unless it is a child.
    Image* rootOf(Image* image) const;

    Image* image(int id) const { return getAs<Image>(id); }
};

inline ImageMgr::PIMPL& imageMgrPart(const ImageMgr& manager) { return partOf<ImageMgr::PIMPL>(manager); }

}  // namespace Kestrova
