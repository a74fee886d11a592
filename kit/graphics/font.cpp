#include <Kestrova/Font.h>

namespace Kestrova {

Font::~Font() = default;

}  // namespace Kestrova
