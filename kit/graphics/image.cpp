#include <Kestrova/Image.h>

namespace Kestrova {

Image::~Image() = default;

}  // namespace Kestrova
