#pragma once
#include <Kestrova/Memory.h>

namespace Kestrova::platform {

// The local date and time as 'Www Mmm dd hh:mm:ss yyyy' (English names, zero-padded).
string localTimeText();

// The local date and time in a strftime format of fixed-width numeric fields (such as
// "%Y-%m-%d %H:%M:%S"); empty when the local time cannot be read.
string localTimeFormatted(const char* format);

}  // namespace Kestrova::platform
