#pragma once
#include <Kestrova/Memory.h>

namespace Kestrova::platform {

// The local date and time as 'Www Mmm dd hh:mm:ss yyyy' (English names, zero-padded).
string localTimeText();

}  // namespace Kestrova::platform
