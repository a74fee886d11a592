// Velocity steps of a fixed-step loop, one axis at a time.
#include <Kestrova/Physics.h>

#include <algorithm>

namespace Kestrova {

namespace {

// A NaN result counts as a change, so the caller learns that the value went bad.
bool changed(float before, float after) { return !(after == before); }

}  // namespace

bool Physics::integrateVelocity(float& v, float a, float dt) {
    if (dt < 0.0f) return false;
    const float before = v;
    v = v + a * dt;
    return changed(before, v);
}

bool Physics::applyLinearDamping(float& v, float damping, float dt) {
    if (damping < 0.0f || dt < 0.0f) return false;
    const float before = v;
    v = v * std::max(0.0f, 1.0f - damping * dt);
    return changed(before, v);
}

bool Physics::clampVelocity(float& v, float maxSpeed) {
    if (maxSpeed < 0.0f) return false;
    if (v > maxSpeed) {
        v = maxSpeed;
        return true;
    }
    if (v < -maxSpeed) {
        v = -maxSpeed;
        return true;
    }
    return false;
}

}  // namespace Kestrova
