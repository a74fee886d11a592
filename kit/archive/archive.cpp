#include <Kestrova/Archive.h>

namespace Kestrova {

Archive::~Archive() = default;

}  // namespace Kestrova
