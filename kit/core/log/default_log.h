#pragma once
#include <Kestrova/Log.h>

namespace Kestrova {

// The log the whole kit writes to: the log manager's first log, while the kit is up and
// its log manager exists; null otherwise.
Log* defaultLog();

}  // namespace Kestrova
