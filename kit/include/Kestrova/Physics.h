#pragma once
// Collision helpers: colliders, collision sets, the spatial grid and integration.
#include <Kestrova/Base.h>

namespace Kestrova {

// The first surface a moving point meets: the collision set and collider it hit (both 0 when
// the sweep went against one scene object), where, the surface's unit normal facing against
// the motion, and the fraction of the motion travelled, 0 to 1.
struct KESTROVA_API PhysicsSweepHit {
    int setId = 0;
    int colliderId = 0;
    float x = 0.0f;
    float y = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
    float t = 0.0f;
};

class KESTROVA_API Physics : public Base {
public:
    // An axis-aligned box in screen orientation (y grows downwards, so minY is the top edge).
    struct AABB {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;
    };

    Physics();
    ~Physics() override;
    bool info(int key) override;

    class PIMPL;
};

}  // namespace Kestrova
