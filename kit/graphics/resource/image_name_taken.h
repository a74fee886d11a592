#pragma once
// Why a cursor, font, tile set or sprite could not give the image it keeps its name.
#include "graphics/resource/image_resource_manager.h"

namespace Kestrova {

// Logs the refusal of assignImage: the image an object keeps (the one given, or a copy of it)
// is named `plainName` after the object before the owner's prefix goes in front, and an open
// image holds that name already. `givenHoldsIt` tells that the holder is the image given for
// a copy, which the object could take instead.
void warnImageNameTaken(const ImageResourceKind& kind, const string& objectName, const string& givenImage,
                        const string& plainName, bool copy, bool givenHoldsIt);

}  // namespace Kestrova
