#include <Kestrova/Config.h>

namespace Kestrova {

Screen::~Screen() = default;

}  // namespace Kestrova
