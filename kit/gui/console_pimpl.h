#pragma once
#include <Kestrova/GUI.h>

#include "core/framework/pimpl.h"
#include "core/framework/spin_lock.h"

namespace Kestrova {

class Console::PIMPL : public PIMPL_O {
public:
    using PIMPL_O::PIMPL_O;

    // Any thread may print; the console shows the text on the application's thread.
    SpinLock outputLock;
    string output;
};

}  // namespace Kestrova
