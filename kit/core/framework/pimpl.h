#pragma once
// Private parts of the class tree: what every module, manager and managed object keeps
// behind its public shell.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {

class PIMPL_B : public CMemAllocator {
public:
    PIMPL_B() = default;
    virtual ~PIMPL_B() = default;
    PIMPL_B(const PIMPL_B&) = delete;
    PIMPL_B& operator=(const PIMPL_B&) = delete;
};

class PIMPL_O : public PIMPL_B {
public:
    PIMPL_O(uint32_t objectId, const string& objectName) : id(objectId), name(objectName) {}
    uint32_t id = 0;
    string name;
};

// Resources that several objects may share once loaded.
class PIMPL_ResourceObject : public PIMPL_O {
public:
    using PIMPL_O::PIMPL_O;
    int32_t version = 0;
    int32_t shareState = -1;
    uint32_t parentId = 0;
};

// Resources that keep a companion image.
class PIMPL_ImageResourceObject : public PIMPL_ResourceObject {
public:
    using PIMPL_ResourceObject::PIMPL_ResourceObject;
    int32_t imageId = -1;
};

// The one door from the framework to a public object's private part.
struct FrameworkAccess {
    static PIMPL_B* part(const Base& owner) { return owner.pImpl; }
};

template <class Part>
Part& partOf(const Base& owner) {
    return *static_cast<Part*>(FrameworkAccess::part(owner));
}

inline PIMPL_O& objectPart(const ObjectBase& object) { return partOf<PIMPL_O>(object); }

}  // namespace Kestrova
