#include <Kestrova/Sprite.h>

namespace Kestrova {

Sprite::~Sprite() = default;

}  // namespace Kestrova
