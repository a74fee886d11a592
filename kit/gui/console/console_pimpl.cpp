#include "gui/console/console_pimpl.h"

#include <Kestrova/Routines.h>
#include <Kestrova/Widget.h>

namespace Kestrova {

Console::PIMPL::PIMPL(uint32_t id, const string& name) : PIMPL_O(id, name), output(name) {
    baseWidget = new (std::nothrow) Widget(static_cast<int>(id), name);
    if (!baseWidget) fatalError("Out of memory for Console BaseWidget allocation.");
}

Console::PIMPL::~PIMPL() { delete baseWidget; }

}  // namespace Kestrova
