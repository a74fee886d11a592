#include <Kestrova/Archive.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[Archive Manager] Info:\n",
    "Total unique elements opened: %d\n",
    "Maximum unique elements opened: %d\n",
    "Current unique elements opened: %d\n",
    "Shared elements: opened %d and closed %d\n",
    nullptr,
    "\n- There is not any KDC opened.\n"};

}  // namespace

class ArchiveMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x02000000, ZeroId::FirstObject) {}
};

static ArchiveMgr::PIMPL& part(const ArchiveMgr& manager) { return partOf<ArchiveMgr::PIMPL>(manager); }

ArchiveMgr::ArchiveMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for ArchiveMgr allocation.");
}

ArchiveMgr::~ArchiveMgr() { warnLeftOpen(*this, "\n[ArchiveMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

// Archive objects arrive with their subsystem; until then there is nothing to create.
int ArchiveMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

Archive* ArchiveMgr::get(int id) { return part(*this).getAs<Archive>(id); }

int ArchiveMgr::close(int id) { return part(*this).close(id); }

// An archive's name is its path.
int ArchiveMgr::setName(int, const string&) { return -2204; }

int ArchiveMgr::getCount() const { return part(*this).count(); }

bool ArchiveMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
