#pragma once
// Writing a value back into a command line so that it splits into that value again.
#include <Kestrova/Memory.h>

namespace Kestrova {

// Unchanged when it is not empty and has no blank or quote; otherwise in double quotes,
// with backslashes and double quotes escaped.
string quoteArgument(const string& value);

}  // namespace Kestrova
