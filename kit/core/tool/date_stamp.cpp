// The current local date and time as text, 'Www Mmm dd hh:mm:ss yyyy'.
#include <Kestrova/Tool.h>

#include "core/platform/local_time.h"

namespace Kestrova {

bool Tool::getDateStamp(string& out) const {
    out = platform::localTimeText();
    return true;
}

}  // namespace Kestrova
