#include "core/framework/pimpl.h"

namespace Kestrova {

// The derived destructors run first, so a module can still reach its private part
// while it warns about what it leaves behind.
Base::~Base() { delete pImpl; }

ObjectBase::~ObjectBase() = default;

const string& ObjectBase::getName() const { return objectPart(*this).name; }

int ObjectBase::getID() const { return static_cast<int>(objectPart(*this).id); }

ManagerBase::~ManagerBase() = default;

}  // namespace Kestrova
