// The colour key a level gives an image: Tiled's `trans`, red in the top byte.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

#include "scene/tmx_reader.h"

namespace Kestrova {

void setImageColourKey(int imageId, uint32_t rgb) {
    if (Image* image = Main::instance().imageMgr().get(imageId))
        image->setColorKey(short((rgb >> 16) & 0xFF), short((rgb >> 8) & 0xFF), short(rgb & 0xFF));
}

}  // namespace Kestrova
