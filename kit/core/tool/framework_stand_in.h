#pragma once
// Stand-in for the framework's private base until it lands on this branch.
#include <Kestrova/Base.h>

namespace Kestrova {

class PIMPL_B : public CMemAllocator {
public:
    virtual ~PIMPL_B() = default;
};

}  // namespace Kestrova
