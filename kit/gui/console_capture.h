#pragma once
#include <Kestrova/GUI.h>

namespace Kestrova {

// The console running a command on the calling thread, null otherwise. Console::executeCmd
// sets it for the length of a handler (and restores the previous value after), and every
// log message of that thread is captured by it.
Console*& currentConsole();

}  // namespace Kestrova
