#include <Kestrova/Scene.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[Scene Manager] Info:\n",
    "Total unique elements opened: %d\n",
    "Maximum unique elements opened : %d\n",
    "Current unique elements opened : %d\n",
    nullptr,
    "\n",
    "- There is not any Scene opened.\n"};

}  // namespace

class SceneMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x60000000, ZeroId::FirstObject) {}
};

static SceneMgr::PIMPL& part(const SceneMgr& manager) { return partOf<SceneMgr::PIMPL>(manager); }

SceneMgr::SceneMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for SceneMgr allocation.");
}

SceneMgr::~SceneMgr() { warnLeftOpen(*this, "[SceneMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

// Scene objects arrive with their subsystem; until then there is nothing to create.
int SceneMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

Scene* SceneMgr::get(int id) { return part(*this).getAs<Scene>(id); }

int SceneMgr::close(int id) { return part(*this).close(id); }

int SceneMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, -2038,
                             "[SceneMgr] Warning: couldn't modify the Scene name to '%s' as it is already in use.\n");
}

int SceneMgr::getCount() const { return part(*this).count(); }

bool SceneMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
