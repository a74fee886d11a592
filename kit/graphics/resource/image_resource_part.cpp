/*
 * Ties the companion image to the life of its object, closing it under the kind's own tag.
 */
#include "graphics/resource/image_resource_part.h"

#include <Kestrova/Image.h>

#include "core/main/kit_modules.h"

namespace Kestrova {

ImageResourcePart::ImageResourcePart(uint32_t id, const string& name, uint32_t ownerTag)
    : PIMPL_ImageResourceObject(id, name), ownerTag(ownerTag) {}

ImageResourcePart::~ImageResourcePart() {
    // assignImage sets imageId to -1 after closing an old image, so that one is not closed again.
    if (!hasImage()) return;
    if (ImageMgr* images = kitImageMgr()) images->closeEx(imageId, ownerTag);
}

}  // namespace Kestrova
