#pragma once
// Time stamps of archives and entries: nanoseconds since 1970-01-01 00:00:00 UTC.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova::kdc {

uint64_t timeNow();
// Local date and time "YYYY-MM-DD hh:mm:ss", or the raw number when it is no date.
string timeText(uint64_t stamp);

}  // namespace Kestrova::kdc
