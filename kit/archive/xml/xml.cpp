#include <Kestrova/XML.h>

namespace Kestrova {

XML::~XML() = default;

}  // namespace Kestrova
