#include <Kestrova/Tile.h>

namespace Kestrova {

Tile::~Tile() = default;

}  // namespace Kestrova
