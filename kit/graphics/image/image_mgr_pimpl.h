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
    // Removes one image that is free to close; a child gives its root a share back, and a
    // root let go of while shared goes with its last child. The entry after the removed one.
    Registry::iterator closeOne(Registry::iterator at);
    // Closes an image nobody owns now, or, while children share it, once the last child goes:
    // the holder of a shared picture can let go of it without taking it from the others. 0;
    // close's code otherwise.
    int release(int id);

    Image* image(int id) const { return getAs<Image>(id); }
};

inline ImageMgr::PIMPL& imageMgrPart(const ImageMgr& manager) { return partOf<ImageMgr::PIMPL>(manager); }

}  // namespace Kestrova
