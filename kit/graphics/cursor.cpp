#include <Kestrova/Cursor.h>

namespace Kestrova {

Cursor::~Cursor() = default;

}  // namespace Kestrova
