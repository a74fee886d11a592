#include <Kestrova/GUI.h>

namespace Kestrova {

Console::~Console() = default;

}  // namespace Kestrova
