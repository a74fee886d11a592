#pragma once
// The scene manager's registry of scenes.
#include <Kestrova/Scene.h>

#include "core/framework/pimpl_manager.h"

namespace Kestrova {

class SceneMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x60000000, ZeroId::FirstObject) {}
};

inline SceneMgr::PIMPL& sceneMgrPart(const SceneMgr& manager) { return partOf<SceneMgr::PIMPL>(manager); }

}  // namespace Kestrova
