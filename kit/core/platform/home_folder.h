#pragma once
// The user's home folder holds each of that user's projects side by side, so no one game's tree
// takes it in whole.
#include <Kestrova/Memory.h>

namespace Kestrova::platform {

// Whether `folder` is the home folder of the user running the process (as HOME names it; the
// same folder however it is spelled, through links too). False when there is no home or
// either cannot be reached.
bool isHomeFolder(const string& folder);

}  // namespace Kestrova::platform
