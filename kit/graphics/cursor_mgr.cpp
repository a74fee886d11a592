/*
 * Provides a cursor manager that has the usual bookkeeping but makes no cursors. create() answers
 * with an error code and update() does nothing, while lookup, closing, renaming, counting and
 * reports go to the generic manager part behind pImpl. That part is allocated in the constructor,
 * and the other methods need it.
 */
#include <Kestrova/Cursor.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[Cursor Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened: %d\n",
    "Current elements opened: %d\n",
    "Shared elements: opened %d and closed %d\n",
    "\n",
    "- There is not any cursor opened.\n"};

}  // namespace

class CursorMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x12000000, ZeroId::NoObject) {}
};

static CursorMgr::PIMPL& part(const CursorMgr& manager) { return partOf<CursorMgr::PIMPL>(manager); }

CursorMgr::CursorMgr() {
    // The nothrow form gives null when memory runs out, so the failure reaches fatalError()
    // instead of throwing.
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for CursorMgr allocation.");
}

// The full count serves for the warning, since the constructor makes no cursors of its own that
// would have to be left out.
CursorMgr::~CursorMgr() { warnLeftOpen(*this, "\n[CursorMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

// Cursor objects arrive with their subsystem; until then there is nothing to create.
int CursorMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

// Nothing to track until cursors arrive.
int CursorMgr::update() { return 0; }

Cursor* CursorMgr::get(int id) { return part(*this).getAs<Cursor>(id); }

int CursorMgr::close(int id) { return part(*this).close(id); }

int CursorMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, -2046,
                             "\n[CursorMgr] Warning: couldn't modify the cursor name to '%s' as it is already in use.\n");
}

int CursorMgr::getCount() const { return part(*this).count(); }

bool CursorMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
