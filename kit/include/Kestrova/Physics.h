#pragma once
// Collision helpers: colliders, collision sets, the spatial grid and integration.
#include <Kestrova/Base.h>

namespace Kestrova {

class Physics : public Base {
public:
    Physics();
    ~Physics() override;
    bool info(int key) override;

    class PIMPL;
};

}  // namespace Kestrova
