#include "core/framework/pimpl.h"

namespace Kestrova {

// The derived destructors run first, so a module can still reach its private part
// while it warns about what it leaves behind.
Base::~Base() { delete pImpl; }

ObjectBase::~ObjectBase() = default;

ManagerBase::~ManagerBase() = default;

}  // namespace Kestrova
