#include <Kestrova/Routines.h>

namespace Kestrova {

// Codes are fixed per failure site and mean different things in different operations, so
// no single text would be right for a code on its own.
const char* getErrorString(int) { return "Unknown"; }

}  // namespace Kestrova
