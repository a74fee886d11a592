#pragma once
// The private part every cursor, font, tile set and sprite shares: the framework's image
// resource fields, and the companion image that goes when the object goes.
#include "core/framework/pimpl.h"

namespace Kestrova {

class ImageResourcePart : public PIMPL_ImageResourceObject {
public:
    static constexpr int32_t VERSION = 10;

    ImageResourcePart(uint32_t id, const string& name, uint32_t ownerTag);
    // Closes the companion image while it still belongs to this kind.
    ~ImageResourcePart() override;

    bool hasImage() const { return imageId >= 0; }
    bool isChild() const { return shareState == 0; }
    // Uninitialised or stand-alone: free to take another image, a new name or to close.
    bool isUnshared() const { return shareState == -1 || shareState == 1; }

    const uint32_t ownerTag;
    // Its holder let go of it while children shared it: it goes with the last child.
    bool closesWithLastChild = false;
};

}  // namespace Kestrova
