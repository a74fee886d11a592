#include <Kestrova/GUI.h>

namespace Kestrova {

Panel::~Panel() = default;

}  // namespace Kestrova
