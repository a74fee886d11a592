#pragma once
// Names of the memory modules as reports print them.

namespace Kestrova::Accounting {

// The module's name, or "User" for a module without one.
const char* displayName(unsigned module);

}  // namespace Kestrova::Accounting
