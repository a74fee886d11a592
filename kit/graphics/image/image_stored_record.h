#pragma once
// The bytes an image is stored as, for modules that compare an image with a stored block
// before they write it.
#include <Kestrova/Base.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova {

class Image;

// The record Image::save stores for `image` as the ZOV_IMAGE block `name` (its own name when
// empty). 0 with `data` (the caller frees it with CMem::free) and `size`; otherwise the code
// Image::save gives for the same image and name, `data` null.
int buildStoredImageRecord(const Image& image, const string& name, uint8_t*& data, size_t& size);

}  // namespace Kestrova
