#pragma once
// The scene manager's registry of scenes, and what its last level load met.
#include <Kestrova/Scene.h>

#include "core/framework/pimpl_manager.h"

namespace Kestrova {

class SceneMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x60000000, ZeroId::FirstObject) {}
    // The first problem the last level load met, in words (SceneMgr::getLoadError).
    string loadError;
};

inline SceneMgr::PIMPL& sceneMgrPart(const SceneMgr& manager) { return partOf<SceneMgr::PIMPL>(manager); }

}  // namespace Kestrova
