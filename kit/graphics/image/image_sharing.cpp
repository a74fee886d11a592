// Telling a child image from the image it shares.
#include "graphics/image/image_sharing.h"

#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

#include "graphics/image/image_pimpl.h"

namespace Kestrova {

bool isChildImage(int imageId) {
    const Image* image = imageId > 0 ? Main::instance().imageMgr().get(imageId) : nullptr;
    return image && imagePart(*image).shareState == kChild;
}

}  // namespace Kestrova
