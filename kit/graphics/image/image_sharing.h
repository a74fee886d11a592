#pragma once
// Whether an image is a child: ImageMgr::load of a name another holder keeps open hands out a
// child of that image, sharing its pixels. A child cannot be renamed or taken by a resource
// without taking the picture from the other holder, so a resource takes a copy instead.
#include <Kestrova/Base.h>

namespace Kestrova {

// True for a child image of the kit's image manager; false for any other id. Application
// thread only.
bool isChildImage(int imageId);

}  // namespace Kestrova
