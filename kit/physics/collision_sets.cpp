// Creating, clearing, closing and counting the module's collision sets.
#include "core/framework/names.h"
#include "physics/physics_errors.h"
#include "physics/physics_pimpl.h"

namespace Kestrova {

namespace {

// Keeps the module's collision sets in a list where the set with id n sits at index n - 1. Closing
// a set leaves a null in its place rather than shortening the list, so the other ids stay valid
// and a closed id is not issued again. Each set owns its colliders and deletes them when cleared
// or destroyed.
constexpr unsigned kSetNameLimit = 64;
constexpr int kLastId = 2147483646;

}  // namespace

Physics::CollisionSet::~CollisionSet() { clear(); }

void Physics::CollisionSet::clear() {
    for (Collider* collider : colliders) delete collider;
    collidersById.clear();
    colliders.clear();
    cells.clear();
    oversize.clear();
    freeSlots.clear();
    // Slots restart at 0, but the collider id counter is left alone, so ids from before the clear
    // are not handed out again.
    slotCounter = 0;
    ++revision;
}

int Physics::createCollisionSet(const string& name) {
    PIMPL& module = partOf<PIMPL>(*this);
    if (checkNameLimit(name, kSetNameLimit, false) != 0) return PhysicsError::BAD_ARGUMENT;
    if (module.nextSetId < 1 || module.nextSetId > kLastId) return PhysicsError::IDS_EXHAUSTED;
    // Closed sets are null and skipped, which frees their names for use.
    for (const CollisionSet* set : module.sets)
        if (set && set->name == name) return PhysicsError::TAKEN;
    // The place is made first, so growing the list cannot fail while a new set is held by nothing
    // else; it is taken back if the allocation fails.
    module.sets.push_back(nullptr);
    CollisionSet* set = new (std::nothrow) CollisionSet(name);
    if (!set) {
        module.sets.pop_back();
        return PhysicsError::NO_MEMORY;
    }
    module.sets.back() = set;
    return module.nextSetId++;
}

int Physics::clearCollisionSet(int id) {
    CollisionSet* set = partOf<PIMPL>(*this).find(id);
    if (!set) return PhysicsError::NO_SET;
    set->clear();
    return 0;
}

int Physics::closeCollisionSet(int id) {
    if (id <= 0) return PhysicsError::BAD_ARGUMENT;
    PIMPL& module = partOf<PIMPL>(*this);
    CollisionSet* set = module.find(id);
    if (!set) return PhysicsError::NO_SET;
    // Emptied before the delete so that the list does not keep a dangling pointer.
    module.sets[size_t(id) - 1] = nullptr;
    delete set;
    return 0;
}

int Physics::getColliderCount(int id) const {
    const CollisionSet* set = partOf<PIMPL>(*this).find(id);
    return set ? int(set->colliders.size()) : PhysicsError::NO_SET;
}

}  // namespace Kestrova
